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
    }
    return "";
}

}  // namespace

std::string RoundJson(const TRoundResult& r, bool withSeed) {
    std::string out = "{\"round\":" + std::to_string(r.round);
    if (withSeed) out += ",\"seed\":" + std::to_string(r.seed);
    out += ",\"generator_command\":" + Quoted(r.generatorCommand);
    out += ",\"generator\":" + StageJson(r.generator);
    out += ",\"standard\":" + StageJson(r.standard);
    out += ",\"contestant\":" + StageJson(r.contestant);
    const bool interactorFailed = r.interactive && r.verdict == TVerdict::CheckerFailed;
    out += ",\"verdict\":" + Quoted(interactorFailed ? "interactor failed" : VerdictName(r.verdict));
    if (r.interactive) out += ",\"interactive\":true";
    if (r.verdict == TVerdict::CheckerFailed)
        out += std::string(interactorFailed ? ",\"interactor_failure\":" : ",\"checker_failure\":") +
               Quoted(r.checkerFailure);
    if (r.verdict == TVerdict::Partial) out += ",\"checker_score\":" + Quoted(r.checkerScore);
    if (!r.keptFiles.empty()) {
        out += ",\"kept\":[";
        for (std::size_t i = 0; i < r.keptFiles.size(); ++i) out += (i ? "," : "") + Quoted(r.keptFiles[i]);
        out += "]";
    }
    return out + "}";
}

}  // namespace tavro::cli
