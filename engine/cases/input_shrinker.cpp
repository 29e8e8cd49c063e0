#include "engine/cases/input_shrinker.h"

#include <functional>
#include <vector>

#include "engine/report/failure_words.h"
#include "engine/programs/placeholders.h"

namespace tavro {

namespace {

using TUnits = std::vector<std::string>;

// A candidate's answer: it fails the same way, it does not, or the search
// must end (time, a stop, the tool).
enum class TTry { Fails, Passes, End };

std::string Joined(const TUnits& units, const std::string& between) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) out += (i ? between : "") + units[i];
    return out;
}

// Lines with their line feeds, so that joining them gives the input back.
TUnits Lines(const std::string& text) {
    TUnits out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

TUnits Tokens(const std::string& line) {
    TUnits out;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
        std::size_t end = line.find_first_of(" \t", pos);
        if (end == std::string::npos) end = line.size();
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// Delta debugging by complements (Zeller's ddmin): drop one of n chunks at a
// time while what is left still fails, refining n up to single units. The
// result is 1-minimal: no single unit of it can go. With `mayEmpty`, a lone
// unit is also tried away.
TUnits Minimise(TUnits units, const std::function<TTry(const TUnits&)>& fails, bool mayEmpty, bool& ended) {
    std::size_t n = 2;
    while (units.size() >= 2) {
        const std::size_t chunk = (units.size() + n - 1) / n;
        bool reduced = false;
        for (std::size_t start = 0; start < units.size(); start += chunk) {
            TUnits rest(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(rest.end(), units.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, units.size())),
                        units.end());
            TTry answer = fails(rest);
            if (answer == TTry::End) {
                ended = true;
                return units;
            }
            if (answer == TTry::Fails) {
                units = std::move(rest);
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
                break;
            }
        }
        if (reduced) continue;
        if (n >= units.size()) break;
        n = std::min(units.size(), n * 2);
    }
    if (mayEmpty && units.size() == 1) {
        TTry answer = fails({});
        if (answer == TTry::End) ended = true;
        if (answer == TTry::Fails) units.clear();
    }
    return units;
}

// The sizes a range placeholder is tried at: every value near the low end,
// then steps that grow by a quarter, so a wide range costs few rounds.
std::vector<std::int64_t> SizesToTry(std::int64_t low, std::int64_t high) {
    std::vector<std::int64_t> out;
    for (std::int64_t v = low;;) {
        out.push_back(v);
        const std::int64_t step = std::max<std::int64_t>(1, (v - low) / 4);
        if (v > high - step) break;
        v += step;
    }
    return out;
}

class TShrinkSearch {
public:
    TShrinkSearch(TRoundRunner& runner, const TShrinkTarget& target, std::chrono::milliseconds budget,
                  const TLineCallback& warning)
        : runner_(runner),
          target_(target),
          deadline_(std::chrono::steady_clock::now() + budget),
          warning_(warning),
          kind_(FailureKind(target.failing)) {
        outcome_.input = target.failing.fullInput;
    }

    TShrinkOutcome Run() {
        if (target_.expandPlaceholders) ShrinkByGenerator();
        if (!ended_) ShrinkLines();
        if (!ended_) ShrinkTokens();
        return std::move(outcome_);
    }

private:
    bool OutOfTime() {
        if (std::chrono::steady_clock::now() < deadline_) return false;
        outcome_.outOfTime = true;
        return true;
    }

    // One candidate round; with `input`, that input instead of the generator's.
    TTry RunRound(const TRoundCommands& commands, const std::string* input, TRoundResult& result) {
        if (OutOfTime()) return TTry::End;
        ++outcome_.candidates;
        runner_.UseFixedInput(input);
        bool complete = runner_.Run(target_.failing.round, commands, target_.timeLimitMs, target_.ignoreSpace,
                                    [](const std::string&) {}, warning_, result);
        runner_.UseFixedInput(nullptr);
        if (!complete) {
            if (result.cannotRun.empty()) outcome_.stopped = true;
            else outcome_.cannotRun = result.cannotRun;
            return TTry::End;
        }
        return result.Failed() && FailureKind(result) == kind_ ? TTry::Fails : TTry::Passes;
    }

    TTry TryInput(const std::string& input) {
        if (input.size() >= outcome_.input.size()) return TTry::Passes;
        TRoundResult result;
        TTry answer = RunRound(target_.commands, &input, result);
        if (answer == TTry::Fails) outcome_.input = input;
        return answer;
    }

    // Each {a..b} of the generator tried from small to large, the others and
    // the seed as in the failing round; the first size that fails the same
    // way with a smaller input is kept.
    void ShrinkByGenerator() {
        std::string line = target_.generatorTemplate;
        const std::size_t count = RangePlaceholders(line).size();
        for (std::size_t i = 0; i < count && !ended_; ++i) {
            const TRangePlaceholder range = RangePlaceholders(line)[i];
            for (std::int64_t size : SizesToTry(range.low, range.high)) {
                // {v..v} draws from the seed as {a..b} did, so the later
                // placeholders keep their values.
                std::string fixed = "{";
                fixed += std::to_string(size) + ".." + std::to_string(size) + "}";
                std::string candidate = line;
                candidate.replace(range.pos, range.length, fixed);
                TRoundCommands commands = target_.commands;
                commands.generator = ExpandPlaceholders(candidate, target_.failing.round, target_.roundSeed);
                TRoundResult result;
                TTry answer = RunRound(commands, nullptr, result);
                if (answer == TTry::End) {
                    ended_ = true;
                    return;
                }
                if (answer == TTry::Fails && result.inputCaptured && result.fullInput.size() < outcome_.input.size()) {
                    outcome_.input = result.fullInput;
                    line = candidate;
                    break;
                }
            }
        }
    }

    void ShrinkLines() {
        TUnits kept = Minimise(
            Lines(outcome_.input), [&](const TUnits& lines) { return TryInput(Joined(lines, "")); }, true, ended_);
        (void)kept;  // outcome_.input follows every success
    }

    void ShrinkTokens() {
        TUnits lines = Lines(outcome_.input);
        for (std::size_t i = 0; i < lines.size() && !ended_; ++i) {
            const bool feed = !lines[i].empty() && lines[i].back() == '\n';
            const std::string body = feed ? lines[i].substr(0, lines[i].size() - 1) : lines[i];
            TUnits tokens = Tokens(body);
            if (tokens.size() < 2) continue;
            auto with = [&](const TUnits& some) {
                TUnits candidate = lines;
                candidate[i] = Joined(some, " ") + (feed ? "\n" : "");
                return Joined(candidate, "");
            };
            TUnits kept = Minimise(tokens, [&](const TUnits& some) { return TryInput(with(some)); }, false, ended_);
            if (with(kept) == outcome_.input) lines[i] = Joined(kept, " ") + (feed ? "\n" : "");
        }
    }

    TRoundRunner& runner_;
    const TShrinkTarget& target_;
    const std::chrono::steady_clock::time_point deadline_;
    const TLineCallback& warning_;
    const std::string kind_;
    TShrinkOutcome outcome_;
    bool ended_ = false;
};

}  // namespace

std::string FailureKind(const TRoundResult& result) { return RoundCategory(result, false); }

TShrinkOutcome ShrinkInput(TRoundRunner& runner, const TShrinkTarget& target, std::chrono::milliseconds budget,
                           const TLineCallback& warning) {
    return TShrinkSearch(runner, target, budget, warning).Run();
}

}  // namespace tavro
