/*
 * Table-driven tests for StrToInt and WithClosingPeriod. StrToInt accepts leading spaces, one
 * sign, decimal digits or hex after "$", "x", "X" or "0x", and values within int32. Hex patterns
 * of up to 32 bits wrap, so "$FFFFFFFF" is -1. Tabs, inner or trailing spaces, overflow and empty
 * text throw EConvertError, whose message wraps the whole text in doubled quotes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/text/convert.h"

namespace tavro {
namespace {

struct TConversionCase {
    const char* text;
    // When empty, StrToInt must throw EConvertError rather than return a value.
    std::optional<std::int32_t> value;  // nothing: a conversion error
};

TEST(StrToInt, AcceptsTheFieldsForms) {
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    // "$100000000" needs 33 bits and is rejected.
    const TConversionCase cases[] = {
        {"1000", 1000},
        {" 1000", 1000},
        {"   +1000", 1000},
        {"01000", 1000},
        {"$3E8", 1000},
        {"0x3e8", 1000},
        {"x3E8", 1000},
        {"X3e8", 1000},
        {"0X3E8", 1000},
        {"-1", -1},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"-$80000000", -2147483647 - 1},
        {"-$1", -1},
        {"$0000000000A", 10},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0000000000002", 2},
        {"$A", 10},
        {"0", 0},
        {"-0", 0},
        {"1000 ", {}},
        {"1 000", {}},
        {"1e3", {}},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"", {}},
        {"   ", {}},
        {"+", {}},
        {"-", {}},
        {"$", {}},
        {"0x", {}},
        {"x", {}},
        {"$100000000", {}},
        {"\t1", {}},
        {"+-1", {}},
        {"- 1", {}},
        {"$G", {}},
        {"12a", {}},
        {"99999999999999999999", {}},
    };
    for (const TConversionCase& c : cases) {
        // Labels any failure inside this iteration with the text being converted.
        SCOPED_TRACE(std::string("text: [") + c.text + "]");
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError);
        }
    }
}

TEST(StrToInt, ErrorMessageQuotesTheWholeText) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "''abc'' is not a valid integer value"},
        {"", "'''' is not a valid integer value"},
        {"2 ", "''2 '' is not a valid integer value"},
    };
    for (auto [text, message] : cases) {
        try {
            StrToInt(text);
            // Reached only when StrToInt returned instead of throwing.
            ADD_FAILURE() << "no error for [" << text << "]";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(WithClosingPeriod, AddsAPeriodOnlyAfterCharactersPastTheDot) {
    // A period follows letters, digits and '/', but not '.', ',', '-', '!', ')', a quote, a space
    // or empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc."}, {"code 5", "code 5."}, {"done.", "done."},
        {"a,", "a,"},    {"a-", "a-"},          {"wow!", "wow!"},
        {"(x)", "(x)"},  {"it'", "it'"},        {"trailing ", "trailing "},
        {"", ""},        {"a/", "a/."},
    };
    for (auto [in, out] : cases) EXPECT_EQ(WithClosingPeriod(in), out) << in;
}

}  // namespace
}  // namespace tavro
