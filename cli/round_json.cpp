/*
 * Writes one round's result as a single-line JSON object whose keys come out in a fixed order.
 * RoundJson puts in the round, the seed when asked, and either the generator or the replayed input
 * file. It then adds each solution's stage through StageJson, the verdict, and only the extra
 * fields that verdict or the interactive flag call for. Every string is passed through AsUtf8,
 * which copies well-formed UTF-8 as it is and writes any other byte as \xNN. As a result,
 * nlohmann's dump, which throws on invalid UTF-8 by default, never meets any.
 */
#include "cli/round_json.h"

#include <nlohmann/json.hpp>

namespace tavro::cli {

namespace {

// Insertion order kept: the fields come out in the order they always have.
using TJson = nlohmann::ordered_json;

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte
// there starts none (overlong forms, surrogates and code points past
// U+10FFFF included).
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
    // Reading past the end gives 0, which no tail range accepts, so a sequence cut short by the
    // end of the text yields 0.
    auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    auto tail = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) return tail(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range is narrowed here. After E0 it starts at A0, ruling out overlong
        // forms, and after ED it stops at 9F, ruling out the surrogates U+D800 to U+DFFF.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 the second byte is at least 90, which rules out overlong forms. After F4 it is
        // at most 8F, which rules out anything past U+10FFFF. Leads of F5 and above fall through
        // to 0.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) && tail(at + 3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string AsUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // For example, "é" as C3 A9 is copied as two bytes. A lone C3 followed by 'x' yields 0, so
        // it is written as \xc3 and then 'x' is copied.
        if (const std::size_t length = Utf8SequenceAt(text, at)) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        // A byte that is no UTF-8 shows as \xNN, as the report shows bytes.
        static const char kHex[] = "0123456789abcdef";
        // Only this one byte is escaped and the scan resumes at the next one, so a valid sequence
        // right after a bad byte is kept.
        const auto c = static_cast<unsigned char>(text[at++]);
        // The high nibble comes first, then the low one: 0xFF becomes \xff.
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

namespace {

const char* OutcomeName(TOutcomeKind kind) {
    switch (kind) {
    case soFinished: return "finished";
    case soRuntimeError: return "runtime error";
    case soTimeLimitExceeded: return "time limit exceeded";
    case soCannotStart: return "cannot start";
    case soMemoryLimitExceeded: return "memory limit exceeded";
    case soOutputLimitExceeded: return "output limit exceeded";
    case soStopped: return "stopped";
    case soCannotRun: return "cannot run";
    }
    // This is reached only for a value outside the named kinds.
    return "";
}

TJson StageJson(const TStageOutcome& o) {
    TJson out = {{"outcome", OutcomeName(o.kind)}};
    // Each kind carries only the figures that mean something for it, while peak memory is written
    // for every kind.
    if (o.kind == soRuntimeError) out["exit_code"] = o.exitCode;
    if (o.kind == soFinished) out["user_ms"] = o.UserTimeMs();
    if (o.kind == soTimeLimitExceeded) {
        out["cpu_ms"] = o.cpuTimeMs;
        out["wall_ms"] = o.wallTimeMs;
    }
    if (o.kind == soCannotStart || o.kind == soCannotRun) out["reason"] = AsUtf8(o.reason);
    out["peak_memory_kb"] = o.peakMemoryKb;
    return out;
}

const char* VerdictName(TVerdict verdict) {
    switch (verdict) {
    case TVerdict::Same: return "same";
    case TVerdict::Different: return "different";
    case TVerdict::Partial: return "partial";
    case TVerdict::CheckerFailed: return "checker failed";
    case TVerdict::CannotRun: return "cannot run";
    case TVerdict::InvalidInput: return "invalid input";
    case TVerdict::ValidatorFailed: return "validator failed";
    }
    return "";
}

TJson Names(const std::vector<std::string>& files) {
    TJson out = TJson::array();
    for (const std::string& file : files) out.push_back(AsUtf8(file));
    return out;
}

}  // namespace

std::string RoundJson(const TRoundResult& r, bool withSeed) {
    TJson out = {{"round", r.round}};
    if (withSeed) out["seed"] = r.seed;
    // An empty input file name means the round generated its own input.
    if (r.inputFile.empty()) {
        out["generator_command"] = AsUtf8(r.generatorCommand);
        out["generator"] = StageJson(r.generator);
    } else {
        // Replayed: no generator ran, the input came from this file.
        out["input_file"] = AsUtf8(r.inputFile);
        // A replayed input that could not be used leaves a generator stage that did not finish,
        // and that stage's reason becomes input_error.
        if (r.generator.kind != soFinished) out["input_error"] = AsUtf8(r.generator.reason);
    }
    // A refused input: neither solution ran on it.
    const bool refused = r.verdict == TVerdict::InvalidInput || r.verdict == TVerdict::ValidatorFailed;
    // The stages are written as null rather than left out, so both keys are present in every
    // round.
    out["standard"] = refused ? TJson(nullptr) : StageJson(r.standard);
    out["contestant"] = refused ? TJson(nullptr) : StageJson(r.contestant);
    // An interactive run reports its interactor's failure through the CheckerFailed verdict. That
    // case is renamed here, both in the verdict text and in the failure key.
    const bool interactorFailed = r.interactive && r.verdict == TVerdict::CheckerFailed;
    out["verdict"] = interactorFailed ? "interactor failed" : VerdictName(r.verdict);
    if (r.interactive) out["interactive"] = true;
    if (refused) out["validator_message"] = AsUtf8(r.validatorMessage);
    if (r.verdict == TVerdict::ValidatorFailed) out["validator_failure"] = AsUtf8(r.validatorFailure);
    if (r.verdict == TVerdict::CheckerFailed)
        out[interactorFailed ? "interactor_failure" : "checker_failure"] = AsUtf8(r.checkerFailure);
    if (r.verdict == TVerdict::Partial) out["checker_score"] = AsUtf8(r.checkerScore);
    // Empty lists are left out rather than written as [].
    if (!r.keptFiles.empty()) out["kept"] = Names(r.keptFiles);
    // A larger case kept before, removed to make room under --keep-max.
    if (!r.droppedFiles.empty()) out["dropped"] = Names(r.droppedFiles);
    if (r.crowdedOut) out["crowded_out"] = true;
    return out.dump();
}

}  // namespace tavro::cli
