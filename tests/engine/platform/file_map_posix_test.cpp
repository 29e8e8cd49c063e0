#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/compare/output_compare.h"
#include "engine/platform/file_map.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

void ReadToEnd(void* context) {
    auto& reader = *static_cast<TOutputReader*>(context);
    while (reader.Next() != TOutputReader::kEnd) {}
}

// Something outside the tool cuts a mapped output short: the reading stops
// with the fault caught, and the tool lives on to say it could not read it.
TEST(ReadViews, AFileCutShortUnderAViewEndsTheReadingNotTheProcess) {
    test::TTempDir dir;
    const std::size_t grain = platform::MapGranularity();
    test::WriteFile(dir / "f", std::string(8 * grain, 'a'));
    TOutputReader reader(TReadPlan{grain, 1, 8 * grain});
    ASSERT_TRUE(reader.Open(dir / "f"));
    std::filesystem::resize_file(dir / "f", grain);
    EXPECT_FALSE(platform::ReadViews(ReadToEnd, &reader));

    // The same reader, once the file is whole again, reads it through.
    test::WriteFile(dir / "f", std::string(8 * grain, 'a'));
    ASSERT_TRUE(reader.Open(dir / "f"));
    EXPECT_TRUE(platform::ReadViews(ReadToEnd, &reader));
    EXPECT_FALSE(reader.Failed());
}

// The handler passes every other SIGBUS on: to the default action, or to a
// handler installed before ours (AddressSanitizer's, which reports and exits).
TEST(ReadViewsDeathTest, ABusErrorOutsideTheReadingStillEndsTheProcess) {
    EXPECT_DEATH(
        {
            platform::ReadViews([](void*) {}, nullptr);
            std::raise(SIGBUS);
        },
        "");
}

}  // namespace
}  // namespace tavro
