/*
 * Checks SaveSettings and LoadSettings against stores held in memory: a full round trip,
 * forgetting when remembering is off, values the menu would refuse being dropped and named, stores
 * that hold something else or could not be read, failed writes reported as text, and a keep folder
 * that no longer exists. TMapStore backs the store with a std::map, and its flushError and
 * readProblem let a test make writing or reading fail. LoadSettings fills an optional notice with
 * what it left out, and SaveSettings returns its trouble as a sentence, empty when all went well.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/remembered_settings.h"
#include "engine/run/run_options.h"
#include "tests/support/test_support.h"

namespace tavro::app {
namespace {

// Keys come back sorted because std::map orders them.
struct TMapStore final : TSettingsStore {
    std::map<std::string, std::string> values;
    std::string flushError;   // what writing it out says
    std::string readProblem;  // what reading it said
    std::optional<std::string> Value(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void SetValue(const std::string& key, const std::string& value) override { values[key] = value; }
    void Clear() override { values.clear(); }
    // The flushError text is handed back as is; an empty string means the write went through.
    std::string Flush() override { return flushError; }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& [key, value] : values) keys.push_back(key);
        return keys;
    }
    std::string ReadProblem() const override { return readProblem; }
};

// Builds a store in one expression so a table of cases can hold it.
TMapStore StoreOf(std::map<std::string, std::string> values, std::string readProblem = "") {
    TMapStore store;
    store.values = std::move(values);
    store.readProblem = std::move(readProblem);
    return store;
}

// A folder that exists for as long as the tests run, as a remembered keep folder must.
const std::string& ExistingFolder() {
    // The static folder is made on the first call and lives until the program exits, so every test
    // sees the same existing path.
    static const test::TTempDir folder;
    return folder.Path();
}

// Every field and option is set away from its default, so a round trip catches any value that is
// not saved or not loaded back.
TWindowState EverythingChanged() {
    TWindowState s;
    s.rememberSettings = true;
    s.fields = {"./brute", "./fast --quick", "./gen {seed} 10", "-1", "$A", true, true, "/tmp/r s.txt"};
    TRunMenuOptions& o = s.options;
    o.stopAtFirstFailure = o.keepFailingRounds = o.expandPlaceholders = true;
    o.keepDir = ExistingFolder();
    o.compareMode = TCompareMode::Float;
    o.floatEps = 1e-9;
    o.generatorTimeLimitMs = 2500;
    // 4294967294 is 2^32 - 2; it only comes back if the stored text is read as a full unsigned
    // 32-bit number.
    o.standardTimeLimitMs = 4294967294u;
    o.memoryLimitMb = 256;
    o.outputLimitMb = 64;
    // Quotes and spaces inside a command must come back as one unchanged text.
    o.interactor = "./interact --log 'a b'";
    o.validator = "./validate 1 100";
    o.shrink = o.findSlowest = true;
    o.shrinkTimeSeconds = 5;
    o.stackLimit = "unlimited";
    o.cpuTimeLimitMs = 1500;
    return s;
}

TEST(RememberedSettings, EverythingComesBackWhenRemembered) {
    TMapStore store;
    const TWindowState state = EverythingChanged();
    SaveSettings(store, state);
    EXPECT_EQ(LoadSettings(store), state);
    TWindowState withChecker = state;
    withChecker.options.compareMode = TCompareMode::Bytes;
    withChecker.options.checker = "./check --strict";
    // Saving into the same store again must replace the first save, so the load gives the checker
    // case and not a mix of the two.
    SaveSettings(store, withChecker);
    EXPECT_EQ(LoadSettings(store), withChecker);
}

TEST(RememberedSettings, NotRememberingForgetsAndGivesTheDefaults) {
    TMapStore store;
    SaveSettings(store, EverythingChanged());
    TWindowState off = EverythingChanged();
    off.rememberSettings = false;
    SaveSettings(store, off);
    // Turning remembering off empties what was stored, so the next load gives the default state.
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(LoadSettings(store), TWindowState{});
    // A window that never remembered writes nothing at all.
    struct TNoWrites final : TSettingsStore {
        std::optional<std::string> Value(const std::string&) const override { return std::nullopt; }
        void SetValue(const std::string& key, const std::string&) override { ADD_FAILURE() << "wrote " << key; }
        void Clear() override { ADD_FAILURE() << "cleared"; }
    } untouched;
    // With remembering off and a store that reads back nothing, saving must neither set nor clear
    // anything.
    SaveSettings(untouched, off);
    EXPECT_EQ(LoadSettings(untouched), TWindowState{});
}

TEST(RememberedSettings, ValuesThatCannotBeReadKeepTheirDefaults) {
    TMapStore store;
    std::string notice;
    // "yes" is not a spelling the boolean reader takes, "12abc" has trailing letters, "fuzzy"
    // names no compare mode, "-5" and "-1" are negative and a shrink time of 0 is refused.
    store.values = {{"RememberSettings", "true"},        {"Fields/IgnoreSpace", "yes"},
                    {"Run/MemoryLimitMb", "12abc"},      {"Run/CompareMode", "fuzzy"},
                    {"Fields/SaveResult", "true"},       {"Run/KeepFailingRounds", "true"},
                    {"Fields/StandardProgram", "./std"}, {"Run/StackLimit", "-5"},
                    {"Run/ShrinkTimeSeconds", "0"},      {"Run/CpuTimeLimitMs", "-1"}};
    const TWindowState loaded = LoadSettings(store, &notice);
    EXPECT_TRUE(loaded.rememberSettings);
    EXPECT_EQ(loaded.fields.standard, "./std");
    // The refused entries are listed in the order the loader reads its keys, not in sorted order:
    // Run/CpuTimeLimitMs comes last.
    EXPECT_EQ(notice,
              "Remembered settings the menu would refuse were left out: Fields/IgnoreSpace=yes, "
              "Run/CompareMode=fuzzy, Run/MemoryLimitMb=12abc, Run/ShrinkTimeSeconds=0, Run/StackLimit=-5, "
              "Run/CpuTimeLimitMs=-1.");
    EXPECT_FALSE(loaded.fields.ignoreSpace);
    // Each refused value keeps its default: 0 for the memory and CPU limits, Bytes for the compare
    // mode, an empty stack limit.
    EXPECT_EQ(loaded.options.memoryLimitMb, 0u);
    EXPECT_EQ(loaded.options.compareMode, TCompareMode::Bytes);
    EXPECT_EQ(loaded.options.stackLimit, "");
    EXPECT_EQ(loaded.options.shrinkTimeSeconds, TRunMenuOptions{}.shrinkTimeSeconds);
    EXPECT_EQ(loaded.options.cpuTimeLimitMs, 0u);
    // A ticked box needs its name, which the store does not have.
    EXPECT_FALSE(loaded.fields.saveResult);
    // Keep Failing Rounds is likewise stored ticked with no folder, so it loads unticked.
    EXPECT_FALSE(loaded.options.keepFailingRounds);
}

TEST(RememberedSettings, AValueItsMenuItemWouldRefuseIsDroppedAndNamed) {
    struct TCase {
        const char* key;
        const char* value;
        bool refused;
    };
    // The menus' own maximums are taken and one past them is refused, so the test follows the
    // constants.
    const std::string cpuMax = std::to_string(kMaxCpuTimeLimitMs), shrinkMax = std::to_string(kMaxShrinkTimeSeconds);
    const std::string cpuPast = std::to_string(kMaxCpuTimeLimitMs + 1),
                      shrinkPast = std::to_string(kMaxShrinkTimeSeconds + 1);
    const TCase cases[] = {
        // Compare Numbers Within: inf or NaN would call every pair of numbers the same.
        {"Run/FloatEps", "inf", true},
        {"Run/FloatEps", "nan", true},
        {"Run/FloatEps", "-0.5", true},
        {"Run/FloatEps", "1e300", true},
        {"Run/FloatEps", "0", false},
        {"Run/FloatEps", "1e-09", false},
        {"Run/MemoryLimitMb", "4294967296", true},
        {"Run/MemoryLimitMb", "2147483647", false},
        {"Run/OutputLimitMb", "99999999999", true},
        {"Run/OutputLimitMb", "0", false},
        {"Run/ShrinkTimeSeconds", shrinkPast.c_str(), true},
        {"Run/ShrinkTimeSeconds", shrinkMax.c_str(), false},
        {"Run/CpuTimeLimitMs", cpuPast.c_str(), true},
        {"Run/CpuTimeLimitMs", cpuMax.c_str(), false},
        {"Run/StackLimit", "0", true},
        {"Run/StackLimit", "unlimited", false},
        {"Run/GeneratorTimeLimitMs", "4294967296", true},
        {"Run/GeneratorTimeLimitMs", "4294967295", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        TMapStore store;
        // Both this store and the defaults below set the float compare mode, so the two saves can
        // differ only in c.key.
        store.values = {{"RememberSettings", "true"}, {"Run/CompareMode", "float"}, {c.key, c.value}};
        std::string notice;
        const TWindowState loaded = LoadSettings(store, &notice);
        TMapStore saved;
        // Saving the loaded state turns the value back into text, so an accepted value must keep
        // its spelling: 1e-9 must be written as "1e-09".
        SaveSettings(saved, loaded);
        if (c.refused) {
            TMapStore defaults;
            // An immediately called lambda builds the default state with remembering on and the
            // float compare mode.
            SaveSettings(defaults, [] {
                TWindowState s;
                s.rememberSettings = true;
                s.options.compareMode = TCompareMode::Float;
                return s;
            }());
            EXPECT_EQ(saved.values[c.key], defaults.values[c.key]) << "the default is kept";
            EXPECT_EQ(notice, std::string("Remembered settings the menu would refuse were left out: ") + c.key + "=" +
                                  c.value + ".");
        } else {
            EXPECT_EQ(saved.values[c.key], c.value);
            EXPECT_EQ(notice, "");
        }
    }
}

TEST(RememberedSettings, AStoreOfSomethingElseGivesTheDefaultsWithANotice) {
    // The first two stores have no usable RememberSettings value, a stray key in one and "maybe"
    // in the other; the third reports a read problem, which is quoted in its notice.
    const std::pair<TMapStore, const char*> cases[] = {
        {StoreOf({{"\x89PNG", ""}, {"Fields/StandardProgram", "./x"}}),
         "The remembered settings hold no settings of this window; it shows its defaults."},
        {StoreOf({{"RememberSettings", "maybe"}, {"Fields/StandardProgram", "./x"}}),
         "The remembered settings hold no settings of this window; it shows its defaults."},
        {StoreOf({{"RememberSettings", "true"}, {"Fields/StandardProgram", "./x"}}, "line 1 of s.ini is no setting"),
         "The remembered settings could not be read (line 1 of s.ini is no setting); the window shows its defaults."},
    };
    for (const auto& [store, expected] : cases) {
        SCOPED_TRACE(expected);
        std::string notice;
        EXPECT_EQ(LoadSettings(store, &notice), TWindowState{});
        EXPECT_EQ(notice, expected);
    }
    // Nothing remembered at all is no trouble.
    std::string notice = "stale";
    EXPECT_EQ(LoadSettings(TMapStore{}, &notice), TWindowState{});
    EXPECT_EQ(notice, "");
}

TEST(RememberedSettings, SettingsThatCannotBeWrittenAreSaidSo) {
    TMapStore store;
    store.flushError = "cannot write /ro/tavro-compare.conf";
    EXPECT_EQ(SaveSettings(store, EverythingChanged()),
              "The settings could not be saved: cannot write /ro/tavro-compare.conf.");
    TWindowState off = EverythingChanged();
    off.rememberSettings = false;
    // With remembering off the same write failure is worded as forgetting.
    EXPECT_EQ(SaveSettings(store, off),
              "The remembered settings could not be forgotten: cannot write "
              "/ro/tavro-compare.conf.");
    store.flushError.clear();
    EXPECT_EQ(SaveSettings(store, EverythingChanged()), "");
}

TEST(RememberedSettings, AKeepFolderThatIsGoneIsAskedForAgainAndNeverMade) {
    TMapStore store;
    // A path under the test folder that was never made.
    const std::string gone = ExistingFolder() + "/gone/kept";
    TWindowState state = EverythingChanged();
    state.options.keepDir = gone;
    SaveSettings(store, state);
    std::string notice;
    const TWindowState loaded = LoadSettings(store, &notice);
    // The box is unticked but its folder is kept (see the line below).
    EXPECT_FALSE(loaded.options.keepFailingRounds);
    EXPECT_EQ(loaded.options.keepDir, gone);  // where the folder dialog starts
    EXPECT_EQ(notice,
              "The folder for Keep Failing Rounds, " + gone + ", no longer exists; tick the item to choose one.");
    // Loading must create nothing along the path, not even the first missing folder.
    EXPECT_FALSE(test::PathExists(ExistingFolder() + "/gone"));
}

}  // namespace
}  // namespace tavro::app
