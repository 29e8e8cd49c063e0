/*
 * Decides which rounds' inputs the run reads whole, reads one into its round result, and writes a
 * fixed input where a generator's output would go.
 */
#include "engine/cases/round_input_capture.h"

#include "engine/platform/files.h"

namespace tavro {

bool WantsInput(const TRunOptions& options, const TRoundResult& result, std::int64_t& slowestSeenMicros) {
    if ((options.shrink || options.captureFailingInputs) && result.Failed()) return true;
    // Ties count: when the slowest so far took 300000 µs, a passing round at 300000 µs is captured
    // again, and one at 250000 µs is not.
    if (!options.findSlowest || result.Failed() || result.contestant.userTimeMicros < slowestSeenMicros) return false;
    slowestSeenMicros = result.contestant.userTimeMicros;
    return true;
}

void CaptureInput(const platform::TFileHandle& input, TRoundResult& result) {
    platform::TOpenResult reader = platform::ReopenForReading(input);
    if (!reader.file.IsOpen()) return;
    std::string bytes;
    char buffer[65536];
    for (long n; (n = platform::ReadSome(reader.file.Native(), buffer, sizeof buffer)) != 0;) {
        // A failed read leaves fullInput and inputCaptured as they were, so nothing partial is
        // kept.
        if (n < 0) return;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.fullInput = std::move(bytes);
    result.inputCaptured = true;
}

TStageOutcome WriteFixedInput(const std::string& input, const platform::TFileHandle& file) {
    TStageOutcome outcome;
    std::string error;
    if (!platform::WriteAll(file.Native(), input.data(), input.size(), &error)) {
        outcome.kind = soCannotRun;
        outcome.reason = "cannot write the input: " + error;
    }
    return outcome;
}

}  // namespace tavro
