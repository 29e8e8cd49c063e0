/*
 * Writes the window's state to a key/value store and reads it back. EachSetting is the single list
 * of keys, each paired with its field and, for some, the menu's check. SaveSettings runs it with a
 * writer and LoadSettings with a reader. The RememberSettings key marks a store this window wrote.
 * On load, every value must both parse and pass its menu check or it keeps its default, and a few
 * settings are then made consistent with each other.
 */
#include "app/remembered_settings.h"

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "app/menu_values.h"
#include "engine/platform/files.h"

namespace tavro::app {

namespace {

constexpr const char* kRemember = "RememberSettings";

std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(std::uint64_t value) { return std::to_string(value); }
std::string Text(double value) {
    char buffer[64];
    // If to_chars cannot write the value, "0" is stored.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest that reads back the same
    return error == std::errc() ? std::string(buffer, end) : "0";
}
std::string Text(TCompareMode mode) {
    return mode == TCompareMode::Tokens ? "tokens" : mode == TCompareMode::Float ? "float" : "bytes";
}

// Each Parse takes a stored text into its value; false when it is no such value.
bool Parse(const std::string& text, std::string& into) {
    // Any stored text is a valid string.
    into = text;
    return true;
}

bool Parse(const std::string& text, bool& into) {
    if (text != "true" && text != "false") return false;
    into = text == "true";
    return true;
}

template <class Number>
bool Parse(const std::string& text, Number& into) {
    Number number{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be read; on failure `into` is left unchanged. For a double, from_chars
    // also reads "inf" and "nan", which is why Run/FloatEps has a menu check too.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    into = number;
    return true;
}

bool Parse(const std::string& text, TCompareMode& into) {
    if (text == "bytes") into = TCompareMode::Bytes;
    else if (text == "tokens") into = TCompareMode::Tokens;
    else if (text == "float") into = TCompareMode::Float;
    else return false;
    return true;
}

// The menu item's own check of a remembered value; a value at its "off"
// (0, empty) was never typed and needs none.
using TMenuCheck = void (*)(const std::string& text);
void FloatEps(const std::string& text) { FloatEpsFromText(text); }
void ShrinkSeconds(const std::string& text) { ShrinkSecondsFromText(text); }
void CpuTimeLimit(const std::string& text) {
    // "0" means the limit is off, so only other values are checked against the 1 to
    // kMaxCpuTimeLimitMs range.
    if (text != "0") CpuTimeLimitFromText(text);
}
void Megabytes(const std::string& text) {
    if (text != "0") MegabytesFromText(text);
}
void StackLimit(const std::string& text) {
    // An empty stack limit is the off value and is not checked.
    if (!text.empty()) StackLimitFromText(text);
}

// One table for both directions, so that a key cannot be written and not
// read; a key whose menu item checks what is typed names that check.
template <class Visit>
void EachSetting(Visit&& visit, TWindowState& s) {
    // The table takes a non-const state so the reader can fill it; it is the only place keys are
    // listed.
    TWindowFields& f = s.fields;
    TRunMenuOptions& o = s.options;
    visit("Fields/StandardProgram", f.standard, nullptr);
    visit("Fields/ContestantProgram", f.contestant, nullptr);
    visit("Fields/DataGeneratedProgram", f.generator, nullptr);
    visit("Fields/TimeLimitation", f.timeLimit, nullptr);
    visit("Fields/RepeatTimes", f.repeatCount, nullptr);
    visit("Fields/IgnoreSpace", f.ignoreSpace, nullptr);
    visit("Fields/SaveResult", f.saveResult, nullptr);
    visit("Fields/ResultFile", f.resultPath, nullptr);
    visit("Run/StopAtFirstFailure", o.stopAtFirstFailure, nullptr);
    visit("Run/KeepFailingRounds", o.keepFailingRounds, nullptr);
    visit("Run/KeepFolder", o.keepDir, nullptr);
    visit("Run/ExpandPlaceholders", o.expandPlaceholders, nullptr);
    visit("Run/Checker", o.checker, nullptr);
    visit("Run/CompareMode", o.compareMode, nullptr);
    visit("Run/FloatEps", o.floatEps, FloatEps);
    visit("Run/GeneratorTimeLimitMs", o.generatorTimeLimitMs, nullptr);
    visit("Run/StandardTimeLimitMs", o.standardTimeLimitMs, nullptr);
    visit("Run/MemoryLimitMb", o.memoryLimitMb, Megabytes);
    visit("Run/OutputLimitMb", o.outputLimitMb, Megabytes);
    visit("Run/Interactor", o.interactor, nullptr);
    visit("Run/Validator", o.validator, nullptr);
    visit("Run/ShrinkFailingInput", o.shrink, nullptr);
    visit("Run/ShrinkTimeSeconds", o.shrinkTimeSeconds, ShrinkSeconds);
    visit("Run/FindSlowestInput", o.findSlowest, nullptr);
    visit("Run/StackLimit", o.stackLimit, StackLimit);
    visit("Run/CpuTimeLimitMs", o.cpuTimeLimitMs, CpuTimeLimit);
}

}  // namespace

std::string SaveSettings(TSettingsStore& store, const TWindowState& state) {
    std::string error;
    if (!state.rememberSettings) {
        // A window that never remembered leaves no trace; one that did forgets.
        if (!store.Value(kRemember)) return {};
        // Every key goes, including ones this window never wrote.
        store.Clear();
        error = store.Flush();
        return error.empty() ? "" : "The remembered settings could not be forgotten: " + error + ".";
    }
    // Old keys are removed first, so a hand-added key does not survive a save.
    store.Clear();
    store.SetValue(kRemember, Text(true));
    // A copy, because EachSetting takes a non-const state.
    TWindowState copy = state;
    EachSetting(
        [&store](const char* key, const auto& value, TMenuCheck) {
            // A uint32_t is widened to uint64_t so that exactly one Text overload fits it; other
            // values use the overload of their own type.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) store.SetValue(key, value);
            else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint32_t>)
                store.SetValue(key, Text(std::uint64_t{value}));
            else store.SetValue(key, Text(value));
        },
        copy);
    error = store.Flush();
    return error.empty() ? "" : "The settings could not be saved: " + error + ".";
}

TWindowState LoadSettings(const TSettingsStore& store, std::string* notice) {
    TWindowState state;
    auto tell = [notice](std::string text) {
        if (notice) *notice = std::move(text);
    };
    // The notice starts as "", which is what it stays when nothing goes wrong.
    tell({});
    if (std::string problem = store.ReadProblem(); !problem.empty()) {
        tell("The remembered settings could not be read (" + problem + "); the window shows its defaults.");
        return state;
    }
    const std::optional<std::string> remember = store.Value(kRemember);
    // A store with no marker passes this check only when it is empty. A marker that is neither
    // "true" nor "false" counts as foreign.
    if (!remember ? !store.Keys().empty() : !Parse(*remember, state.rememberSettings)) {
        // Not what this window writes, which always starts with RememberSettings=true.
        tell("The remembered settings hold no settings of this window; it shows its defaults.");
        return state;
    }
    // With the marker at "false", or an empty store where the default is off, the defaults are
    // shown.
    if (!state.rememberSettings) return state;
    std::vector<std::string> dropped;
    EachSetting(
        [&](const char* key, auto& value, TMenuCheck check) {
            const std::optional<std::string> text = store.Value(key);
            if (!text) return;
            // Parsing goes into a copy so that a refused text leaves the default in place.
            auto parsed = value;
            bool usable = Parse(*text, parsed);
            if (usable && check) {
                try {
                    // The check sees the stored text, not the parsed value. Any std::exception it
                    // throws marks the value unusable.
                    check(*text);
                } catch (const std::exception&) {
                    usable = false;
                }
            }
            if (usable) value = parsed;
            else dropped.push_back(std::string(key) + "=" + *text);
        },
        state);
    // A ticked box always has its name; a store edited by hand may not.
    if (state.fields.resultPath.empty()) state.fields.saveResult = false;
    if (state.options.keepDir.empty()) state.options.keepFailingRounds = false;
    // A named checker puts the compare mode back to bytes, whatever was stored.
    if (!state.options.checker.empty()) state.options.compareMode = TCompareMode::Bytes;
    std::string text;
    if (!dropped.empty()) {
        text = "Remembered settings the menu would refuse were left out:";
        // Gives, for example, "... were left out: Run/FloatEps=inf, Run/MemoryLimitMb=0." The
        // first entry follows a space and later ones a comma.
        for (std::size_t i = 0; i < dropped.size(); ++i) text += (i ? ", " : " ") + dropped[i];
        text += ".";
    }
    // Ticked again, the item asks for a folder; a run never makes one that is gone.
    if (state.options.keepFailingRounds && !platform::IsDirectory(state.options.keepDir)) {
        state.options.keepFailingRounds = false;
        text += std::string(text.empty() ? "" : " ") + "The folder for Keep Failing Rounds, " + state.options.keepDir +
                ", no longer exists; tick the item to choose one.";
    }
    tell(text);
    return state;
}

}  // namespace tavro::app
