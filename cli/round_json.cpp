#include "cli/round_json.h"

#include <cstdio>

namespace tavro::cli {

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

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
    return "";
}

std::string StageJson(const TStageOutcome& o) {
    std::string out = "{\"outcome\":" + Quoted(OutcomeName(o.kind));
    if (o.kind == soRuntimeError) out += ",\"exit_code\":" + std::to_string(o.exitCode);
    if (o.kind == soFinished) out += ",\"user_ms\":" + std::to_string(o.userTimeMs);
    if (o.kind == soTimeLimitExceeded)
        out += ",\"cpu_ms\":" + std::to_string(o.cpuTimeMs) + ",\"wall_ms\":" + std::to_string(o.wallTimeMs);
    if (o.kind == soCannotStart || o.kind == soCannotRun) out += ",\"reason\":" + Quoted(o.reason);
    out += ",\"peak_memory_kb\":" + std::to_string(o.peakMemoryKb);
    return out + "}";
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

}  // namespace

std::string RoundJson(const TRoundResult& r, bool withSeed) {
    std::string out = "{\"round\":" + std::to_string(r.round);
    if (withSeed) out += ",\"seed\":" + std::to_string(r.seed);
    if (r.inputFile.empty()) {
        out += ",\"generator_command\":" + Quoted(r.generatorCommand);
        out += ",\"generator\":" + StageJson(r.generator);
    } else {
        // Replayed: no generator ran, the input came from this file.
        out += ",\"input_file\":" + Quoted(r.inputFile);
        if (r.generator.kind != soFinished) out += ",\"input_error\":" + Quoted(r.generator.reason);
    }
    // A refused input: neither solution ran on it.
    const bool refused = r.verdict == TVerdict::InvalidInput || r.verdict == TVerdict::ValidatorFailed;
    out += ",\"standard\":" + (refused ? std::string("null") : StageJson(r.standard));
    out += ",\"contestant\":" + (refused ? std::string("null") : StageJson(r.contestant));
    const bool interactorFailed = r.interactive && r.verdict == TVerdict::CheckerFailed;
    out += ",\"verdict\":" + Quoted(interactorFailed ? "interactor failed" : VerdictName(r.verdict));
    if (r.interactive) out += ",\"interactive\":true";
    if (refused) out += ",\"validator_message\":" + Quoted(r.validatorMessage);
    if (r.verdict == TVerdict::ValidatorFailed) out += ",\"validator_failure\":" + Quoted(r.validatorFailure);
    if (r.verdict == TVerdict::CheckerFailed)
        out += std::string(interactorFailed ? ",\"interactor_failure\":" : ",\"checker_failure\":") +
               Quoted(r.checkerFailure);
    if (r.verdict == TVerdict::Partial) out += ",\"checker_score\":" + Quoted(r.checkerScore);
    if (!r.keptFiles.empty()) {
        out += ",\"kept\":[";
        for (std::size_t i = 0; i < r.keptFiles.size(); ++i) out += (i ? "," : "") + Quoted(r.keptFiles[i]);
        out += "]";
    }
    if (!r.droppedFiles.empty()) {
        // A larger case kept before, removed to make room under --keep-max.
        out += ",\"dropped\":[";
        for (std::size_t i = 0; i < r.droppedFiles.size(); ++i) out += (i ? "," : "") + Quoted(r.droppedFiles[i]);
        out += "]";
    }
    if (r.crowdedOut) out += ",\"crowded_out\":true";
    return out + "}";
}

}  // namespace tavro::cli
