#include "app/remembered_settings.h"

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "engine/run/judge_limits.h"

namespace tavro::app {

namespace {

constexpr const char* kRemember = "RememberSettings";

std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(std::uint64_t value) { return std::to_string(value); }
std::string Text(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest that reads back the same
    return error == std::errc() ? std::string(buffer, end) : "0";
}
std::string Text(TCompareMode mode) {
    return mode == TCompareMode::Tokens ? "tokens" : mode == TCompareMode::Float ? "float" : "bytes";
}

void Read(const TSettingsStore& store, const char* key, std::string& into) {
    if (auto value = store.Value(key)) into = *value;
}

void Read(const TSettingsStore& store, const char* key, bool& into) {
    auto value = store.Value(key);
    if (value == "true") into = true;
    if (value == "false") into = false;
}

template <class Number>
void Read(const TSettingsStore& store, const char* key, Number& into) {
    auto value = store.Value(key);
    if (!value) return;
    Number number{};
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error == std::errc() && end == value->data() + value->size()) into = number;
}

void Read(const TSettingsStore& store, const char* key, TCompareMode& into) {
    auto value = store.Value(key);
    if (value == "bytes") into = TCompareMode::Bytes;
    if (value == "tokens") into = TCompareMode::Tokens;
    if (value == "float") into = TCompareMode::Float;
}

// One table for both directions, so that a key cannot be written and not read.
template <class Visit>
void EachSetting(Visit&& visit, TWindowState& s) {
    TWindowFields& f = s.fields;
    TRunMenuOptions& o = s.options;
    visit("Fields/StandardProgram", f.standard);
    visit("Fields/ContestantProgram", f.contestant);
    visit("Fields/DataGeneratedProgram", f.generator);
    visit("Fields/TimeLimitation", f.timeLimit);
    visit("Fields/RepeatTimes", f.repeatCount);
    visit("Fields/IgnoreSpace", f.ignoreSpace);
    visit("Fields/SaveResult", f.saveResult);
    visit("Fields/ResultFile", f.resultPath);
    visit("Run/StopAtFirstFailure", o.stopAtFirstFailure);
    visit("Run/KeepFailingRounds", o.keepFailingRounds);
    visit("Run/KeepFolder", o.keepDir);
    visit("Run/ExpandPlaceholders", o.expandPlaceholders);
    visit("Run/Checker", o.checker);
    visit("Run/CompareMode", o.compareMode);
    visit("Run/FloatEps", o.floatEps);
    visit("Run/GeneratorTimeLimitMs", o.generatorTimeLimitMs);
    visit("Run/StandardTimeLimitMs", o.standardTimeLimitMs);
    visit("Run/MemoryLimitMb", o.memoryLimitMb);
    visit("Run/OutputLimitMb", o.outputLimitMb);
    visit("Run/Interactor", o.interactor);
    visit("Run/Validator", o.validator);
    visit("Run/ShrinkFailingInput", o.shrink);
    visit("Run/ShrinkTimeSeconds", o.shrinkTimeSeconds);
    visit("Run/FindSlowestInput", o.findSlowest);
    visit("Run/StackLimit", o.stackLimit);
    visit("Run/CpuTimeLimitMs", o.cpuTimeLimitMs);
}

}  // namespace

void SaveSettings(TSettingsStore& store, const TWindowState& state) {
    if (!state.rememberSettings) {
        // A window that never remembered leaves no trace; one that did forgets.
        if (!store.Value(kRemember)) return;
        store.Clear();
        store.Flush();
        return;
    }
    store.Clear();
    store.SetValue(kRemember, Text(true));
    TWindowState copy = state;
    EachSetting([&store](const char* key, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            store.SetValue(key, value);
        else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint32_t>)
            store.SetValue(key, Text(std::uint64_t{value}));
        else
            store.SetValue(key, Text(value));
    }, copy);
    store.Flush();
}

TWindowState LoadSettings(const TSettingsStore& store) {
    TWindowState state;
    Read(store, kRemember, state.rememberSettings);
    if (!state.rememberSettings) return state;
    EachSetting([&store](const char* key, auto& value) { Read(store, key, value); }, state);
    // A ticked box always has its name; a store edited by hand may not.
    if (state.fields.resultPath.empty()) state.fields.saveResult = false;
    if (state.options.keepDir.empty()) state.options.keepFailingRounds = false;
    if (!state.options.checker.empty()) state.options.compareMode = TCompareMode::Bytes;
    if (state.options.shrinkTimeSeconds == 0) state.options.shrinkTimeSeconds = TRunMenuOptions{}.shrinkTimeSeconds;
    if (!state.options.stackLimit.empty() && !ParseStackLimitBytes(state.options.stackLimit))
        state.options.stackLimit.clear();
    return state;
}

}  // namespace tavro::app
