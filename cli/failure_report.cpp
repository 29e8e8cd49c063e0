/*
 * Builds the text that follows a failing round: the failure in words, where the input came from,
 * the input itself or only its size, and the command that re-runs the round. The constructor
 * copies the arguments, run options, time limit and seed into its members, so later changes to the
 * TCliOptions do not reach the report.
 */
#include "cli/failure_report.h"

#include "cli/rerun_command.h"
#include "engine/report/failure_words.h"
#include "engine/report/visible_bytes.h"

namespace tavro::cli {

namespace {

std::string Plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Bytes a terminal shows as they are; anything else gets only its size.
bool IsText(const std::string& bytes) {
    // Control bytes other than line feed, tab and carriage return make the bytes non-text, and so
    // does DEL; bytes 0x80 and above pass, so UTF-8 text still counts as text.
    for (unsigned char c : bytes)
        if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f) return false;
    return true;
}

std::string InputLines(const TRoundResult& r) {
    const TInputPreview& in = r.input;
    if (!in.readable) return "Input: could not be read.\n";
    const std::string size = Plural(in.lines, "line", "lines") + ", " + Plural(in.bytes, "byte", "bytes");
    // The input is printed only when the preview holds all of it and it is text; a missing final
    // line feed is added so the next line starts on its own line.
    if (in.Whole() && IsText(in.text)) {
        std::string text = "Input (" + size + "):\n" + in.text;
        if (!in.text.empty() && in.text.back() != '\n') text += "\n";
        return text;
    }
    // When the input is not printed, the text says where it is: the first kept file, or why it was
    // not kept.
    std::string where = !r.keptFiles.empty() ? "kept as " + r.keptFiles[0]
                        : r.crowdedOut       ? "not kept: the cases --keep-max allows are all smaller"
                                             : "not kept; --keep DIR keeps it";
    return "Input: " + size + " (" + where + ").\n";
}

}  // namespace

TFailureReport::TFailureReport(const TCliOptions& options, std::optional<std::uint64_t> seed)
    : arguments_(options.arguments),
      options_(options.run),
      contestantTimeLimitMs_(options.settings.timeLimitMs),
      seed_(seed) {}

std::string TFailureReport::Rerun(std::uint32_t round) const { return RerunCommand(arguments_, seed_, round); }

std::string TFailureReport::Failure(const TRoundResult& result) const {
    return FailureInWords(result, options_, contestantTimeLimitMs_);
}

std::string TFailureReport::Describe(const TRoundResult& r) const {
    std::string text = "Failure in round " + std::to_string(r.round) + ": " + Failure(r) + ".\n";
    // An empty inputFile means the generator made the input, so its command is shown; otherwise
    // the file's name is passed through VisibleText.
    if (r.inputFile.empty()) text += "Generator command: " + r.generatorCommand + "\n";
    else text += "Input file: " + VisibleText(r.inputFile) + "\n";
    text += InputLines(r);
    text += "Re-run: " + Rerun(r.round) + "\n";
    return text;
}

}  // namespace tavro::cli
