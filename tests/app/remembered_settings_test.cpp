#include <gtest/gtest.h>

#include <map>

#include "app/remembered_settings.h"

namespace tavro::app {
namespace {

struct TMapStore final : TSettingsStore {
    std::map<std::string, std::string> values;
    std::optional<std::string> Value(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void SetValue(const std::string& key, const std::string& value) override { values[key] = value; }
    void Clear() override { values.clear(); }
};

TWindowState EverythingChanged() {
    TWindowState s;
    s.rememberSettings = true;
    s.fields = {"./brute", "./fast --quick", "./gen {seed} 10", "-1", "$A", true, true, "/tmp/r s.txt"};
    TRunMenuOptions& o = s.options;
    o.stopAtFirstFailure = o.keepFailingRounds = o.expandPlaceholders = true;
    o.keepDir = "/tmp/kept";
    o.compareMode = TCompareMode::Float;
    o.floatEps = 1e-9;
    o.generatorTimeLimitMs = 2500;
    o.standardTimeLimitMs = 4294967294u;
    o.memoryLimitMb = 256;
    o.outputLimitMb = 64;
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
    SaveSettings(store, withChecker);
    EXPECT_EQ(LoadSettings(store), withChecker);
}

TEST(RememberedSettings, NotRememberingForgetsAndGivesTheDefaults) {
    TMapStore store;
    SaveSettings(store, EverythingChanged());
    TWindowState off = EverythingChanged();
    off.rememberSettings = false;
    SaveSettings(store, off);
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(LoadSettings(store), TWindowState{});
    // A window that never remembered writes nothing at all.
    struct TNoWrites final : TSettingsStore {
        std::optional<std::string> Value(const std::string&) const override { return std::nullopt; }
        void SetValue(const std::string& key, const std::string&) override { ADD_FAILURE() << "wrote " << key; }
        void Clear() override { ADD_FAILURE() << "cleared"; }
    } untouched;
    SaveSettings(untouched, off);
    EXPECT_EQ(LoadSettings(untouched), TWindowState{});
}

TEST(RememberedSettings, ValuesThatCannotBeReadKeepTheirDefaults) {
    TMapStore store;
    store.values = {{"RememberSettings", "true"},      {"Fields/IgnoreSpace", "yes"},
                    {"Run/MemoryLimitMb", "12abc"},    {"Run/CompareMode", "fuzzy"},
                    {"Fields/SaveResult", "true"},     {"Run/KeepFailingRounds", "true"},
                    {"Fields/StandardProgram", "./std"}, {"Run/StackLimit", "-5"},
                    {"Run/ShrinkTimeSeconds", "0"},    {"Run/CpuTimeLimitMs", "-1"}};
    const TWindowState loaded = LoadSettings(store);
    EXPECT_TRUE(loaded.rememberSettings);
    EXPECT_EQ(loaded.fields.standard, "./std");
    EXPECT_FALSE(loaded.fields.ignoreSpace);
    EXPECT_EQ(loaded.options.memoryLimitMb, 0u);
    EXPECT_EQ(loaded.options.compareMode, TCompareMode::Bytes);
    EXPECT_EQ(loaded.options.stackLimit, "");
    EXPECT_EQ(loaded.options.shrinkTimeSeconds, TRunMenuOptions{}.shrinkTimeSeconds);
    EXPECT_EQ(loaded.options.cpuTimeLimitMs, 0u);
    // A ticked box needs its name, which the store does not have.
    EXPECT_FALSE(loaded.fields.saveResult);
    EXPECT_FALSE(loaded.options.keepFailingRounds);
}

}  // namespace
}  // namespace tavro::app
