#include "engine/cases/input_shrinker.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/cases/candidate_pool.h"
#include "engine/cases/count_structure.h"
#include "engine/cases/value_shrink.h"
#include "engine/programs/placeholders.h"
#include "engine/report/failure_words.h"

namespace tavro {

namespace {

// A program without a limit of its own gets this many times what it took on
// the failing round while shrinking, and never less than this or the
// contestant's limit.
constexpr std::uint32_t kOwnLimitTimes = 10;
constexpr std::uint32_t kOwnLimitFloorMs = 1000;
// Seeds tried at each small size of a generator knob.
constexpr unsigned kSeedsAtSmallSizes = 4;
// Values of a knob that fail without a smaller input before the knob is left,
// (the knobs take at most a third of the budget: cutting needs the rest).
constexpr std::uint64_t kUnsizedTries = 8;

struct TBytesKey {
    std::size_t size, a, b;
    bool operator==(const TBytesKey&) const = default;
};
struct TBytesKeyHash {
    std::size_t operator()(const TBytesKey& k) const { return k.a ^ (k.b * 31) ^ k.size; }
};
TBytesKey KeyOf(const std::string& bytes) {
    std::uint64_t fnv = 1469598103934665603ull;
    for (unsigned char c : bytes) fnv = (fnv ^ c) * 1099511628211ull;
    return {bytes.size(), std::hash<std::string>{}(bytes), static_cast<std::size_t>(fnv)};
}

enum class TAnswer { Fails, Passes, End };

class TShrinkSearch {
public:
    TShrinkSearch(platform::TScratchDir& scratch, const platform::TStopEvent& stop, const TRunOptions& options,
                  const TShrinkTarget& target, std::chrono::milliseconds budget, const TLineCallback& warning)
        : pool_(scratch, stop, options, std::max(1u, options.jobs)),
          options_(options),
          target_(target),
          budget_(budget),
          warning_(warning),
          kind_(FailureKind(target.failing)) {
        outcome_.input = target.failing.fullInput;
        if (target.failing.inputFile.empty()) outcome_.madeBy = target.commands.generator;
        judgedMs_ = options.cpuTimeLimitMs ? options.cpuTimeLimitMs : target.timeLimitMs;
        // A time-out that used its CPU is judged on CPU time, which load on
        // the machine does not change; one that idled is judged as it was.
        onCpu_ = target.failing.contestant.kind == soTimeLimitExceeded &&
                 target.failing.contestant.cpuTimeMs * 2 >= static_cast<std::int64_t>(judgedMs_);
        cpuNeededMs_ = static_cast<std::int64_t>(judgedMs_) + judgedMs_ / 10 + 1;
    }

    TShrinkOutcome Run() {
        const unsigned again = Confirmations(outcome_.input, kConfirmingRuns - 1);
        if (ended_) return std::move(outcome_);
        if (again < kConfirmingRuns - 1) {
            outcome_.unreproducible = true;
            outcome_.reproduced = again + 1;
            return std::move(outcome_);
        }
        accepted_.push_back({outcome_.input, outcome_.madeBy, false});
        // The budget is the search's: confirming the round's own failure is not part of it.
        deadline_ = std::chrono::steady_clock::now() + budget_;
        if (!target_.generatorTemplate.empty()) ShrinkByGenerator();
        for (bool changed = true; changed && !ended_;) {
            const std::string before = current();
            ShrinkRecords();
            ShrinkLines();
            ShrinkTokens();
            ShrinkValues();
            ShrinkCharacters();
            changed = current() != before;
        }
        ConfirmSmallest();
        return std::move(outcome_);
    }

private:
    const std::string& current() const { return outcome_.input; }

    std::int64_t LeftMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now())
            .count();
    }

    TCandidateLimits Limits(std::int64_t leftMs) const {
        auto within = [&](std::uint32_t ms) {
            return static_cast<std::uint32_t>(std::clamp<std::int64_t>(leftMs, 1, ms));
        };
        // What the program took on the failing round, many times over, or the contestant's limit.
        auto own = [&](const TStageOutcome& took) {
            const std::int64_t ms = std::max<std::int64_t>(took.wallTimeMs, 1) * kOwnLimitTimes;
            return static_cast<std::uint32_t>(
                std::clamp<std::int64_t>(ms, std::max(kOwnLimitFloorMs, target_.timeLimitMs), kNoTimeLimit - 1));
        };
        TCandidateLimits limits;
        // Room beyond the limit for the CPU time to show, on a loaded machine too.
        limits.contestantMs = within(onCpu_ ? target_.timeLimitMs * 3 + 200 : target_.timeLimitMs);
        limits.contestantCpuMs = onCpu_ ? 0 : options_.cpuTimeLimitMs;
        limits.generatorMs = within(options_.generatorTimeLimitMs != kNoTimeLimit ? options_.generatorTimeLimitMs
                                                                                  : own(target_.failing.generator));
        limits.standardMs = within(options_.standardTimeLimitMs != kNoTimeLimit ? options_.standardTimeLimitMs
                                                                                : own(target_.failing.standard));
        limits.validatorMs = within(options_.validatorTimeLimitMs);
        limits.checkerMs = within(options_.checkerTimeLimitMs);
        return limits;
    }

    bool SameFailure(const TRoundResult& r) const {
        if (!onCpu_) return r.Failed() && FailureKind(r) == kind_;
        return r.generator.kind == soFinished && r.standard.kind == soFinished && r.verdict != TVerdict::InvalidInput &&
               r.verdict != TVerdict::ValidatorFailed &&
               (r.contestant.kind == soTimeLimitExceeded || r.contestant.kind == soFinished) &&
               r.contestant.cpuTimeMs >= cpuNeededMs_;
    }

    // Runs the batch; false when the search must end. `confirming` runs
    // outside the budget, each program within its own limit.
    bool RunBatch(const std::vector<TCandidate>& batch, std::vector<TAnswer>& answers,
                  std::vector<TRoundResult>* results = nullptr, bool confirming = false) {
        const std::int64_t left = confirming ? std::int64_t{1} << 40 : LeftMs();
        if (left <= 0) {
            outcome_.outOfTime = true;
            ended_ = true;
            return false;
        }
        if (!confirming) outcome_.candidates += batch.size();
        std::vector<TCandidateRun> runs =
            pool_.Run(target_.failing.round, target_.ignoreSpace, batch, Limits(left), warning_);
        answers.clear();
        for (TCandidateRun& run : runs) {
            if (!run.complete) {
                if (run.result.cannotRun.empty()) outcome_.stopped = true;
                else outcome_.cannotRun = run.result.cannotRun;
                ended_ = true;
                return false;
            }
            answers.push_back(SameFailure(run.result) ? TAnswer::Fails : TAnswer::Passes);
            if (results) results->push_back(std::move(run.result));
        }
        return true;
    }

    TCandidate Given(const std::string& input) const {
        TCandidate c;
        c.commands = target_.commands;
        c.input = input;
        return c;
    }

    // How many of `times` more runs of `input` fail the same way.
    unsigned Confirmations(const std::string& input, unsigned times) {
        std::vector<TCandidate> batch(times, Given(input));
        std::vector<TAnswer> answers;
        if (!RunBatch(batch, answers, nullptr, true)) return 0;
        return static_cast<unsigned>(std::count(answers.begin(), answers.end(), TAnswer::Fails));
    }

    // The first of the candidates, in their order, that fails the same way:
    // `part(i)` gives the candidates of part i (all of one part come before
    // the next part's). Batches of as many as there are workers run at once,
    // and a later candidate that happened to end first never wins over an
    // earlier one. Returns the winning part.
    std::optional<std::size_t> FirstFailing(std::size_t parts,
                                            const std::function<std::vector<std::string>(std::size_t)>& part,
                                            bool sameSizeWill = false) {
        const std::size_t width = pool_.Workers();
        std::size_t nextPart = 0;
        while (nextPart < parts && !ended_) {
            std::vector<std::pair<std::size_t, std::string>> batch;  // part, input
            std::size_t fresh = 0;
            while (nextPart < parts && fresh < width) {
                for (std::string& input : part(nextPart)) {
                    const bool smaller = input.size() < current().size() ||
                                         (sameSizeWill && input.size() == current().size() && input != current());
                    if (!smaller) continue;
                    if (!cache_.count(KeyOf(input))) ++fresh;
                    batch.push_back({nextPart, std::move(input)});
                }
                ++nextPart;
            }
            std::vector<TCandidate> runs;
            std::vector<TBytesKey> keys;
            for (const auto& [p, input] : batch) {
                TBytesKey key = KeyOf(input);
                if (cache_.count(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
                keys.push_back(key);
                runs.push_back(Given(input));
            }
            if (!runs.empty()) {
                std::vector<TAnswer> answers;
                if (!RunBatch(runs, answers)) return std::nullopt;
                for (std::size_t k = 0; k < keys.size(); ++k) cache_[keys[k]] = answers[k] == TAnswer::Fails;
            }
            for (auto& [p, input] : batch) {
                auto hit = cache_.find(KeyOf(input));
                if (hit == cache_.end() || !hit->second) continue;
                // A time-out is taken only when a second run times out too.
                if (kind_ == "time limit exceeded" && !Confirmed(input)) {
                    hit->second = false;
                    continue;
                }
                Accept(std::move(input));
                return p;
            }
        }
        return std::nullopt;
    }

    std::optional<std::size_t> FirstFailing(const std::vector<std::string>& inputs, bool sameSizeWill = false) {
        return FirstFailing(
            inputs.size(), [&](std::size_t i) { return std::vector<std::string>{inputs[i]}; }, sameSizeWill);
    }

    bool Confirmed(const std::string& input) {
        std::vector<TAnswer> answers;
        if (!RunBatch({Given(input)}, answers)) return false;
        return answers[0] == TAnswer::Fails;
    }

    void Accept(std::string input, std::string madeBy = {}) {
        outcome_.input = std::move(input);
        outcome_.cut = madeBy.empty();
        if (!madeBy.empty()) outcome_.madeBy = std::move(madeBy);
        accepted_.push_back({outcome_.input, outcome_.madeBy, outcome_.cut});
        ++version_;
    }

    // The current input as lines, and its counts, worked out once for each input taken.
    const TTextLines& Lines() {
        if (linesVersion_ != version_) {
            lines_ = SplitLines(current());
            counters_ = FindCounters(lines_);
            linesVersion_ = version_;
        }
        return lines_;
    }
    const std::vector<TCounter>& Counters() {
        Lines();
        return counters_;
    }

    // --- the generator's knobs ----------------------------------------------

    struct TKnob {
        std::size_t pos, length;
        std::int64_t low, high;
        bool range;
    };

    std::vector<TKnob> Knobs(const std::string& line) const {
        std::vector<TKnob> out;
        if (target_.expandPlaceholders)
            for (const TRangePlaceholder& r : RangePlaceholders(line))
                out.push_back({r.pos, r.length, r.low, r.high, true});
        // A zero stays a knob, with nothing below it to try, so that the knobs keep their places.
        for (const TPlainNumber& n : PlainNumbers(line)) out.push_back({n.pos, n.length, 0, n.value - 1, false});
        std::sort(out.begin(), out.end(), [](const TKnob& a, const TKnob& b) { return a.pos < b.pos; });
        return out;
    }

    static std::string Set(std::string line, const TKnob& knob, std::int64_t value) {
        // {v..v} draws from the seed as {a..b} did, so later placeholders keep their values.
        const std::string text =
            knob.range ? "{" + std::to_string(value) + ".." + std::to_string(value) + "}" : std::to_string(value);
        return line.replace(knob.pos, knob.length, text);
    }

    std::string Expanded(const std::string& line, std::uint64_t seed) const {
        return target_.expandPlaceholders ? ExpandPlaceholders(line, target_.failing.round, seed) : line;
    }

    // One generator run for each (value, seed) in order; the index of the
    // first whose input fails the same way and is smaller, or nothing.
    std::optional<std::size_t> FirstFailingCommand(const std::vector<std::string>& commands) {
        const std::size_t width = pool_.Workers();
        for (std::size_t from = 0; from < commands.size() && !ended_; from += width) {
            std::vector<TCandidate> batch;
            for (std::size_t i = from; i < std::min(commands.size(), from + width); ++i) {
                TCandidate c;
                c.commands = target_.commands;
                c.commands.generator = commands[i];
                batch.push_back(std::move(c));
            }
            std::vector<TAnswer> answers;
            std::vector<TRoundResult> results;
            if (!RunBatch(batch, answers, &results)) return std::nullopt;
            for (std::size_t k = 0; k < batch.size(); ++k) {
                if (answers[k] != TAnswer::Fails || !results[k].inputCaptured) continue;
                if (results[k].fullInput.size() >= current().size()) {
                    ++unsized_;
                    continue;
                }
                if (kind_ == "time limit exceeded" && !Confirmed(results[k].fullInput)) continue;
                Accept(std::move(results[k].fullInput), commands[from + k]);
                return from + k;
            }
        }
        return std::nullopt;
    }

    void ShrinkByGenerator() {
        std::string line = target_.generatorTemplate;
        std::uint64_t seed = target_.roundSeed;
        const bool seeded = target_.expandPlaceholders && UsesSeed(line);
        const std::size_t count = Knobs(line).size();
        for (std::size_t i = 0; i < count && !ended_; ++i) {
            const std::vector<TKnob> knobs = Knobs(line);
            if (i >= knobs.size()) break;
            const TKnob knob = knobs[i];
            if (knob.high < knob.low) continue;
            struct TTry {
                std::int64_t value;
                std::uint64_t seed;
            };
            auto seedsAt = [&](std::int64_t value, bool small, std::vector<TTry>& tries) {
                tries.push_back({value, seed});
                if (seeded && small)
                    for (unsigned k = 1; k < kSeedsAtSmallSizes; ++k) tries.push_back({value, RoundSeed(seed, k)});
            };
            auto attempt = [&](const std::vector<TTry>& tries) -> std::optional<TTry> {
                std::vector<std::string> commands;
                for (const TTry& t : tries) commands.push_back(Expanded(Set(line, knob, t.value), t.seed));
                std::optional<std::size_t> hit = FirstFailingCommand(commands);
                if (!hit) return std::nullopt;
                return tries[*hit];
            };
            TSizeWalk walk(knob.low, knob.high);
            std::optional<std::int64_t> passed;  // the last value that did not fail
            std::optional<TTry> found;
            const std::uint64_t unsizedBefore = unsized_;
            for (std::optional<std::int64_t> v; !found && !ended_ && (v = walk.Next());) {
                // A knob whose values fail alike without making the input smaller sizes nothing.
                if (unsized_ - unsizedBefore >= kUnsizedTries || LeftMs() < budget_.count() * 2 / 3) break;
                std::vector<TTry> tries;
                seedsAt(*v, walk.Offset() < 16, tries);
                found = attempt(tries);
                if (!found) passed = *v;
            }
            if (!found) continue;
            // The walk stepped over the values between: the smallest of them wins.
            if (passed && found->value - *passed > 1) {
                std::int64_t low = *passed, high = found->value;
                while (high - low > 1 && !ended_) {
                    const std::int64_t mid = low + (high - low) / 2;
                    std::optional<TTry> better = attempt(std::vector<TTry>{TTry{mid, found->seed}});
                    if (better) {
                        found = better;
                        high = mid;
                    } else {
                        low = mid;
                    }
                }
            }
            line = Set(line, knob, found->value);
            seed = found->seed;
        }
    }

    // --- delta debugging ----------------------------------------------------

    // Zeller's ddmin by complements over `units` of the current input: drop
    // one of n chunks at a time while what is left still fails, refining n
    // down to single units; `removal` gives the candidates (counts lowered
    // first) for dropping units [from, to). Ends 1-minimal.
    void Minimise(const std::function<std::size_t()>& units,
                  const std::function<std::vector<std::string>(std::size_t, std::size_t)>& removal,
                  std::size_t fewest = 1) {
        std::size_t n = 2;
        while (!ended_) {
            const std::size_t size = units();
            if (size <= fewest) return;
            n = std::min(n, size);
            const std::size_t chunk = (size + n - 1) / n;
            const std::size_t parts = (size + chunk - 1) / chunk;
            if (FirstFailing(parts,
                             [&](std::size_t k) { return removal(k * chunk, std::min(size, (k + 1) * chunk)); })) {
                n = std::max<std::size_t>(n - 1, 2);
                continue;
            }
            if (n >= size) return;
            n = std::min(size, n * 2);
        }
    }

    static std::vector<std::size_t> Range(std::size_t from, std::size_t to) {
        std::vector<std::size_t> out;
        for (std::size_t i = from; i < to; ++i) out.push_back(i);
        return out;
    }

    std::vector<std::string> LinesWithout(const std::vector<std::size_t>& removed) {
        const TTextLines& lines = Lines();
        std::vector<std::string> out;
        if (auto counted = WithoutLinesCounted(lines, Counters(), removed)) out.push_back(JoinLines(*counted));
        TTextLines plain;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!std::binary_search(removed.begin(), removed.end(), i)) plain.push_back(lines[i]);
        out.push_back(JoinLines(plain));
        return out;
    }

    // The test cases after a test count, whole.
    void ShrinkRecords() {
        auto records = [&]() -> std::optional<TCounter> {
            for (const TCounter& c : Counters())
                if (c.of == TCountOf::Records) return c;
            return std::nullopt;
        };
        Minimise(
            [&]() -> std::size_t {
                auto r = records();
                return r ? r->recordStarts.size() : 0;
            },
            [&](std::size_t from, std::size_t to) {
                const TCounter r = *records();
                const std::size_t last = to < r.recordStarts.size() ? r.recordStarts[to] : r.last;
                return LinesWithout(Range(r.recordStarts[from], last));
            });
    }

    void ShrinkLines() {
        Minimise([&] { return Lines().size(); },
                 [&](std::size_t from, std::size_t to) { return LinesWithout(Range(from, to)); }, 0);
    }

    void ShrinkTokens() {
        for (std::size_t line = 0; line < Lines().size() && !ended_; ++line) {
            auto tokens = [&] {
                const TTextLines& lines = Lines();
                return line < lines.size() ? LineTokens(lines[line]) : std::vector<std::string>{};
            };
            Minimise([&] { return tokens().size(); },
                     [&](std::size_t from, std::size_t to) {
                         const TTextLines& lines = Lines();
                         const std::vector<std::string> all = LineTokens(lines[line]);
                         std::vector<std::size_t> kept;
                         std::vector<std::string> left;
                         for (std::size_t k = 0; k < all.size(); ++k)
                             if (k < from || k >= to) {
                                 kept.push_back(k);
                                 left.push_back(all[k]);
                             }
                         std::vector<std::string> out;
                         if (auto counted = WithTokensCounted(lines, Counters(), line, kept))
                             out.push_back(JoinLines(*counted));
                         TTextLines plain = lines;
                         plain[line] = LineOfTokens(left, lines[line]);
                         out.push_back(JoinLines(plain));
                         return out;
                     });
        }
    }

    // Every number that counts nothing, toward zero with its sign kept.
    void ShrinkValues() {
        const unsigned points = std::max(1u, pool_.Workers() - 1);
        for (std::size_t line = 0; line < Lines().size() && !ended_; ++line) {
            for (std::size_t token = 0; !ended_; ++token) {
                TTextLines lines = Lines();
                std::vector<std::string> tokens = LineTokens(lines[line]);
                if (token >= tokens.size()) break;
                if (IsCounter(Counters(), line, token)) continue;
                std::uint64_t passing = 0;  // magnitudes up to this one do not fail; 0: none tried
                auto magnitude = [](std::int64_t v) {
                    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                };
                // Each round narrows the gap to a fraction: 64-bit values take a bounded number.
                for (int round = 0; round < 200 && !ended_; ++round) {
                    lines = Lines();
                    tokens = LineTokens(lines[line]);
                    std::optional<std::int64_t> value = PlainInteger(tokens[token]);
                    if (!value || *value == 0) break;
                    std::vector<std::int64_t> tries = TowardZero(*value, passing, points);
                    if (tries.empty()) break;
                    std::optional<std::size_t> hit = FirstFailing(
                        tries.size(), [&](std::size_t i) { return WithValue(lines, line, token, tries[i], *value); },
                        true);
                    if (!hit) {
                        const std::uint64_t now = std::max<std::uint64_t>(magnitude(tries.back()), 1);
                        if (now <= passing) break;
                        passing = now;
                        continue;
                    }
                    if (*hit > 0) passing = std::max<std::uint64_t>({passing, magnitude(tries[*hit - 1]), 1});
                    if (magnitude(tries[*hit]) <= 1) break;
                }
            }
        }
    }

    // The input with one number set to `v`; then, so that a tie stays a tie,
    // with every number that equalled it (and counts nothing) set along.
    std::vector<std::string> WithValue(const TTextLines& lines, std::size_t line, std::size_t token, std::int64_t v,
                                       std::int64_t was) {
        std::vector<std::string> out;
        TTextLines one = lines;
        std::vector<std::string> tokens = LineTokens(lines[line]);
        tokens[token] = std::to_string(v);
        one[line] = LineOfTokens(tokens, lines[line]);
        out.push_back(JoinLines(one));
        TTextLines all = lines;
        bool more = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::vector<std::string> words = LineTokens(all[i]);
            bool changed = false;
            for (std::size_t k = 0; k < words.size(); ++k)
                if ((i != line || k != token) && PlainInteger(words[k]) == was && !IsCounter(Counters(), i, k)) {
                    words[k] = std::to_string(v);
                    changed = true;
                }
            if (changed) all[i] = LineOfTokens(words, all[i]);
            more = more || changed;
        }
        if (more) {
            all[line] = one[line];
            out.push_back(JoinLines(all));
        }
        return out;
    }

    // Inside long tokens: a string shortened a character at a time, down to what fails.
    void ShrinkCharacters() {
        for (std::size_t line = 0; line < Lines().size() && !ended_; ++line) {
            for (std::size_t token = 0; !ended_; ++token) {
                auto word = [&]() -> std::string {
                    const TTextLines& lines = Lines();
                    std::vector<std::string> tokens = LineTokens(lines[line]);
                    return token < tokens.size() ? tokens[token] : std::string();
                };
                const std::string first = word();
                if (first.empty()) break;
                if (first.size() < 2 || PlainInteger(first)) continue;
                Minimise([&] { return word().size(); },
                         [&](std::size_t from, std::size_t to) {
                             const TTextLines& lines = Lines();
                             std::vector<std::string> tokens = LineTokens(lines[line]);
                             tokens[token].erase(from, to - from);
                             std::vector<std::string> out;
                             if (tokens.size() == 1)
                                 if (auto counted = WithCharsCounted(lines, Counters(), line, tokens[0]))
                                     out.push_back(JoinLines(*counted));
                             TTextLines plain = lines;
                             plain[line] = LineOfTokens(tokens, lines[line]);
                             out.push_back(JoinLines(plain));
                             return out;
                         });
            }
        }
    }

    // --- what is kept -------------------------------------------------------

    // The smallest accepted input that fails on every re-run; the ones that
    // do not are passed over, back to the original, which did. These runs
    // are not bound by the budget: without them nothing can be vouched for.
    void ConfirmSmallest() {
        auto gaveUp = [&] { return !outcome_.cannotRun.empty() || outcome_.stopped; };
        if (gaveUp()) return;
        std::size_t k = accepted_.size() - 1;
        for (; k > 0; --k) {
            const unsigned failed = Confirmations(accepted_[k].input, kConfirmingRuns);
            if (gaveUp()) return;
            if (failed == kConfirmingRuns) break;
            ++outcome_.unconfirmed;
        }
        outcome_.input = accepted_[k].input;
        outcome_.madeBy = accepted_[k].madeBy;
        outcome_.cut = accepted_[k].cut;
    }

    TCandidatePool pool_;
    const TRunOptions& options_;
    const TShrinkTarget& target_;
    const std::chrono::milliseconds budget_;
    std::chrono::steady_clock::time_point deadline_;
    const TLineCallback& warning_;
    const std::string kind_;
    std::uint32_t judgedMs_ = 0;
    bool onCpu_ = false;
    std::int64_t cpuNeededMs_ = 0;
    TShrinkOutcome outcome_;
    std::unordered_map<TBytesKey, bool, TBytesKeyHash> cache_;
    struct TAccepted {
        std::string input, madeBy;
        bool cut;
    };
    std::vector<TAccepted> accepted_;  // every input taken, the original first
    std::uint64_t version_ = 0, linesVersion_ = ~std::uint64_t{0};
    TTextLines lines_;
    std::vector<TCounter> counters_;
    std::uint64_t unsized_ = 0;  // generator runs that failed alike with no smaller input
    bool ended_ = false;
};

}  // namespace

std::string FailureKind(const TRoundResult& result) { return RoundCategory(result, false); }

TShrinkOutcome ShrinkInput(platform::TScratchDir& scratch, const platform::TStopEvent& stop, const TRunOptions& options,
                           const TShrinkTarget& target, std::chrono::milliseconds budget,
                           const TLineCallback& warning) {
    return TShrinkSearch(scratch, stop, options, target, budget, warning).Run();
}

}  // namespace tavro
