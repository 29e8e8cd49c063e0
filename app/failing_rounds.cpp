/*
 * Builds the text shown for one failing round: its failure, the generator command, its report
 * block, and a bounded preview of each kept file.
 */
#include "app/failing_rounds.h"

#include <cerrno>

#include "engine/platform/files.h"

namespace tavro::app {

std::string TFailingRound::ListText() const { return "#" + std::to_string(result.round) + ": " + what; }

std::string FilePreview(const std::string& path, std::size_t limit) {
    platform::TOpenResult opened = platform::OpenForReading(path);
    if (!opened.file.IsOpen()) return "(cannot be read: " + opened.error + ")\n";
    // One byte past the limit is read so that a file of exactly `limit` bytes is not reported as
    // cut.
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    // Reads until the buffer is full or the file ends; a read error replaces the whole preview
    // with its message.
    while (got < text.size()) {
        const long n = platform::ReadSome(opened.file.Native(), text.data() + got, text.size() - got);
        if (n < 0) return "(cannot be read: " + platform::LastErrorText() + ")\n";
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    const bool cut = got > limit;
    text.resize(cut ? limit : got);
    if (text.empty()) return "(empty)\n";
    // The file's last line gets a feed, so the cut note or the next title starts on a line of its
    // own.
    if (text.back() != '\n') text += '\n';
    if (cut) text += "(only the first " + std::to_string(limit) + " bytes are shown)\n";
    return text;
}

std::string RoundDetails(const TFailingRound& failing, const std::vector<std::string>& block) {
    const TRoundResult& r = failing.result;
    std::string out = "Round " + std::to_string(r.round) + ": " + failing.what + "\n";
    out += "Data generated Program as run: " + r.generatorCommand + "\n\n";
    for (const std::string& line : block) out += line + "\n";
    // The files are shown only when exactly three paths are present, taken in the order of the
    // titles below.
    if (r.keptFiles.size() != 3) {
        out += "\nThe round's files were not kept (Run > Keep Failing Rounds… keeps them).\n";
        return out;
    }
    const char* titles[] = {"Input", "Standard Program's output", "Contestant's Program's output"};
    for (std::size_t i = 0; i < 3; ++i)
        out += "\n" + std::string(titles[i]) + " (" + r.keptFiles[i] + "):\n" + FilePreview(r.keptFiles[i]);
    return out;
}

}  // namespace tavro::app
