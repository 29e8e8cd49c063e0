#include "engine/compare/difference_explainer.h"

#include <cstdint>

#include "engine/compare/output_compare.h"
#include "engine/report/visible_bytes.h"

namespace tavro {

namespace {

constexpr int kEnd = TOutputReader::kEnd;
constexpr int kLF = 10;
constexpr int kSpace = 32;
constexpr std::size_t kWidth = 80;
const std::string kCut = "...";

// One output being read, with enough of its current line kept to show the
// place of a difference: the line's first bytes and its most recent ones.
class TTrackedOutput {
public:
    bool Open(platform::TFileHandle file) { return reader_.Open(std::move(file)); }
    bool Failed() const { return reader_.Failed(); }

    // The next delivered byte, or kEnd; it stands at Line(), Column().
    int Next() {
        Keep();
        current_ = reader_.Next();
        return current_;
    }
    int NextNotSpace() {
        while (Next() == kSpace) {}
        return current_;
    }

    std::uint64_t Line() const { return line_; }
    std::uint64_t Column() const { return column_ + 1; }
    bool AtEnd() const { return current_ == kEnd; }

    // The current line's bytes before the current one, as many as can be shown;
    // cut tells whether earlier ones were dropped.
    std::string Before(bool& cut) const {
        cut = column_ > kWidth;
        if (!cut) return head_;
        return recent_.substr(recent_.size() - kWidth);
    }

    // The current byte and the rest of its line, as many as can be shown;
    // cut tells whether more followed.
    std::string After(bool& cut) {
        std::string after;
        for (int c = current_; c != kEnd && c != kLF; c = reader_.Next()) {
            if (after.size() > kWidth) {
                cut = true;
                return after;
            }
            after.push_back(static_cast<char>(c));
        }
        cut = false;
        return after;
    }

private:
    // Files the previous byte into the line it belongs to.
    void Keep() {
        if (current_ == kEnd) return;
        if (current_ == kLF) {
            ++line_;
            column_ = 0;
            head_.clear();
            recent_.clear();
            return;
        }
        ++column_;
        if (head_.size() < kWidth) head_.push_back(static_cast<char>(current_));
        recent_.push_back(static_cast<char>(current_));
        if (recent_.size() >= 2 * kWidth) recent_.erase(0, kWidth);
    }

    // Read a byte at a time and only after a failed round: a small buffer does.
    TOutputReader reader_{4096};
    int current_ = kEnd;  // nothing taken yet
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 0;  // bytes of the line before the current one
    std::string head_, recent_;
};

// A part of a line in visible form: bytes [low, high) of it.
struct TWindow {
    const std::vector<std::string>& units;
    bool cutBefore, cutAfter;
    std::size_t low, high;

    std::size_t Width(std::size_t from, std::size_t to) const {
        std::size_t width = 0;
        for (std::size_t i = from; i < to; ++i) width += units[i].size();
        return width;
    }
    bool Fits(std::size_t from, std::size_t to) const {
        bool markBefore = from > 0 || cutBefore, markAfter = to < units.size() || cutAfter;
        return Width(from, to) + (markBefore ? kCut.size() : 0) + (markAfter ? kCut.size() : 0) <= kWidth;
    }
    void GrowRight() {
        while (high < units.size() && Fits(low, high + 1)) ++high;
    }
    void GrowLeft(std::size_t upToWidth) {
        while (low > 0 && Width(low - 1, high) <= upToWidth && Fits(low - 1, high)) --low;
    }
    std::string Text() const {
        std::string text = low > 0 || cutBefore ? kCut : "";
        for (std::size_t i = low; i < high; ++i) text += units[i];
        return high < units.size() || cutAfter ? text + kCut : text;
    }
};

// The line around position `at`, at most 80 characters: from its start when
// the position fits there, otherwise a window with the position a third of the way in.
std::string ShownLine(const std::string& bytes, std::size_t at, bool cutBefore, bool cutAfter) {
    std::vector<std::string> units;
    for (unsigned char c : bytes) units.push_back(VisibleByte(c));
    std::size_t atLeast = at < units.size() ? at + 1 : at;
    TWindow window{units, cutBefore, cutAfter, 0, atLeast};
    if (!cutBefore && window.Fits(0, atLeast)) {
        window.GrowRight();
        return window.Text();
    }
    window.low = at;
    window.GrowLeft(kWidth / 3);
    window.GrowRight();
    window.GrowLeft(kWidth);
    return window.Text();
}

// The line of one output where the difference stands.
std::string LineAtDifference(TTrackedOutput& output) {
    bool cutBefore, cutAfter;
    bool ended = output.AtEnd();
    std::string before = output.Before(cutBefore);
    std::string after = output.After(cutAfter);
    std::string shown = ShownLine(before + after, before.size(), cutBefore, cutAfter);
    return ended ? shown + "<end of output>" : shown;
}

std::string Position(const TTrackedOutput& output) {
    return "line " + std::to_string(output.Line()) + ", column " + std::to_string(output.Column());
}

std::vector<std::string> Explanation(const std::string& first, const std::string& contestant,
                                     const std::string& standard) {
    return {"First difference: " + first + ".\n", "Contestant: " + contestant + "\n", "Standard:   " + standard + "\n"};
}

// One output or both cannot be read; the one that can shows where reading stopped.
std::vector<std::string> Unreadable(TTrackedOutput& contestant, bool contestantOk, TTrackedOutput& standard,
                                    bool standardOk) {
    const std::string noRead = "<cannot be read>";
    std::string first = !contestantOk && !standardOk ? "neither output can be read"
                        : contestantOk               ? "the standard output cannot be read"
                                                     : "the contestant's output cannot be read";
    std::string contestantLine = contestantOk ? LineAtDifference(contestant) : noRead;
    std::string standardLine = standardOk ? LineAtDifference(standard) : noRead;
    return Explanation(first, contestantLine, standardLine);
}

// Reads both outputs the way CompareOutputs does, up to where the verdict is known.
// Returns whether they are the same.
bool SameUpToDifference(bool ignoreSpace, TTrackedOutput& contestant, TTrackedOutput& standard) {
    // An output's first byte is compared as it is, even a space.
    int a = contestant.Next();
    int b = standard.Next();
    for (;;) {
        if (a == kEnd || b == kEnd) return a == b && !contestant.Failed() && !standard.Failed();
        if (a != b) return false;
        a = ignoreSpace ? contestant.NextNotSpace() : contestant.Next();
        b = ignoreSpace ? standard.NextNotSpace() : standard.Next();
    }
}

}  // namespace

static std::vector<std::string> ExplainOpened(bool ignoreSpace, platform::TFileHandle output,
                                              platform::TFileHandle stdOutput) {
    TTrackedOutput contestant, standard;
    bool contestantOk = contestant.Open(std::move(output));
    bool standardOk = standard.Open(std::move(stdOutput));
    if (!contestantOk || !standardOk) {
        if (contestantOk) contestant.Next();
        if (standardOk) standard.Next();
        return Unreadable(contestant, contestantOk, standard, standardOk);
    }
    if (SameUpToDifference(ignoreSpace, contestant, standard)) return {};
    // A read that failed ends its output early; that is the trouble, not the bytes.
    if (contestant.Failed() || standard.Failed())
        return Unreadable(contestant, !contestant.Failed(), standard, !standard.Failed());
    std::string first =
        Position(contestant) + " of the contestant's output, " + Position(standard) + " of the standard output";
    std::string contestantLine = LineAtDifference(contestant);
    std::string standardLine = LineAtDifference(standard);
    return Explanation(first, contestantLine, standardLine);
}

std::vector<std::string> ExplainDifference(bool ignoreSpace, const std::string& outputPath,
                                           const std::string& stdOutputPath) {
    return ExplainOpened(ignoreSpace, platform::OpenForReading(outputPath).file,
                         platform::OpenForReading(stdOutputPath).file);
}

std::vector<std::string> ExplainDifference(bool ignoreSpace, const platform::TFileHandle& output,
                                           const platform::TFileHandle& stdOutput) {
    return ExplainOpened(ignoreSpace, platform::ReadFromStart(output).file, platform::ReadFromStart(stdOutput).file);
}

}  // namespace tavro
