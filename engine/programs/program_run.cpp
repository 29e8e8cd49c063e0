#include "engine/programs/program_run.h"

#include "engine/platform/files.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

TProgramEnd EndOfKind(TProgramEndKind kind, std::string error = {}) {
    TProgramEnd end;
    end.kind = kind;
    end.error = std::move(error);
    return end;
}

}  // namespace

void SetSystemLimits(const TStageLimits& limits, platform::TSpawnRequest& request) {
    // A program that only maps memory it never touches is not held to the
    // limit, so the address-space cap leaves room and peak memory decides.
    request.addressSpaceBytes = limits.memoryLimitKb ? limits.memoryLimitKb * 1024 * 2 + (64u << 20) : 0;
    request.stackBytes = limits.stackBytes;
    // The CPU limit is decided on the time measured; the system's own CPU
    // limit is only a backstop, set at the next whole second.
    request.cpuSeconds = static_cast<std::uint32_t>((std::uint64_t{limits.cpuTimeLimitMs} + 999) / 1000);
    // The output limit is judged on the output file's size; the file-size cap
    // is only a backstop against filling the disk, set well above the limit
    // and above the tool's standard error when that is a file, since it
    // applies to every file the program writes.
    if (limits.outputLimitBytes)
        request.fileSizeBytes =
            platform::StandardErrorFileSize() + limits.outputLimitBytes * 2 + (std::uint64_t{64} << 20);
}

TProgramEnd AwaitEnd(platform::TChildProcess& child, std::uint32_t timeLimitMs, const platform::TStopEvent& stop,
                     platform::TOutputDrain* drain, std::chrono::steady_clock::time_point started) {
    std::optional<std::chrono::milliseconds> timeout;
    if (timeLimitMs != kNoTimeLimit) timeout = std::chrono::milliseconds(timeLimitMs);
    const platform::TWaitStatus status = child.Wait(timeout, stop.Handle(), drain);
    TProgramEnd end;
    end.process = child.KillGroupAndReap();
    end.wallTimeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (drain) end.stderrStart = drain->text;
    // A wait or a clearing away that failed leaves the tool unable to vouch
    // for anything, a stop included: it is said before all else.
    if (status == platform::TWaitStatus::Failed) {
        end.kind = TProgramEndKind::CannotRun;
        end.error = child.WaitError();
        end.waitFailed = true;
    } else if (!end.process.error.empty()) {
        end.kind = TProgramEndKind::CannotRun;
        end.error = end.process.error;
    } else if (status == platform::TWaitStatus::Stopped) {
        end.kind = TProgramEndKind::Stopped;
    } else {
        end.kind = status == platform::TWaitStatus::StillRunning ? TProgramEndKind::OutOfTime : TProgramEndKind::Ended;
    }
    return end;
}

TProgramEnd RunProgram(platform::TSpawnRequest request, const TStageLimits& limits, const platform::TStopEvent& stop,
                       TStderr stderrUse) {
    if (stop.IsRaised()) return EndOfKind(TProgramEndKind::Stopped);
    SetSystemLimits(limits, request);
    platform::TFileHandle errRead, errWrite;
    if (stderrUse == TStderr::KeepStart) {
        std::string error = platform::CreatePipe(errRead, errWrite);
        if (!error.empty()) return EndOfKind(TProgramEndKind::CannotStart, std::move(error));
        request.stderrHandle = errWrite.Native();
    }
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    std::optional<platform::TChildProcess> child = platform::TChildProcess::Spawn(request, error);
    if (!child) return EndOfKind(TProgramEndKind::CannotStart, std::move(error));
    // Only the program may hold the write end, so its end is seen.
    errWrite.Close();
    platform::TOutputDrain drain;
    drain.pipe = errRead.Native();
    return AwaitEnd(*child, limits.timeLimitMs, stop, errRead.IsOpen() ? &drain : nullptr, started);
}

std::string FirstLineOf(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string PastTimeLimitInWords(std::uint32_t timeLimitMs) {
    return "it ran past its time limit of " + std::to_string(timeLimitMs) + " ms";
}

}  // namespace tavro
