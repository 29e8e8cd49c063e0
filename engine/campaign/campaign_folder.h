// A campaign: many ranges of one stress run, on one machine or many, writing
// into one folder that every range sees (often a network disk).
//
//   DIR/failures/HASH.in                 a distinct failing input, named by its bytes' hash
//   DIR/hits/HASH.RANGE.ROUND.json       one failing round that read that input
//   DIR/ranges/RANGE.json                a range's progress, rewritten a few times a minute
//   DIR/STOP                             every range stops at its next round
//
// Every file is written whole under a temporary name and renamed into place,
// so that a reader never sees half a file and writers need no locks (a
// network disk honours a rename, not every kind of lock). Each file has one
// writer, or many writers of the same bytes, so nothing a range writes can be
// lost to another range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

// One failing round, as the campaign keeps it.
struct TCampaignHit {
    std::string inputHash;
    std::string range;
    std::uint32_t round = 0;
    std::optional<std::uint64_t> seed;
    std::string category;    // the summary's bucket: "different", "runtime error", …
    std::string words;       // the failure in words
    std::string standard;    // how the standard program ended, in the report's words
    std::string contestant;  // the same for the contestant
    std::string rerun;       // the command line that runs the round again
};

// What a range has done so far.
struct TRangeProgress {
    std::string range;
    std::optional<std::uint64_t> seed;
    std::uint32_t firstRound = 1;
    std::optional<std::uint32_t> lastRound;  // nothing: the range has no end set
    std::uint32_t lastRoundDone = 0;         // 0: none yet
    std::uint64_t roundsDone = 0;            // over every start of the range
    std::uint64_t failures = 0;
    double busySeconds = 0;  // over every start of the range
    std::int64_t startedUnix = 0, updatedUnix = 0;
    std::string host;
    bool finished = false;

    double RoundsPerSecond() const { return busySeconds > 0 ? roundsDone / busySeconds : 0; }
};

// A distinct failing input and the rounds that hit it.
struct TCampaignFailure {
    std::string inputHash;
    std::uint64_t inputBytes = 0;
    std::vector<TCampaignHit> hits;  // in range then round order
};

struct TCampaignSummary {
    std::vector<TRangeProgress> ranges;      // by range name
    std::vector<TCampaignFailure> failures;  // smallest input first
    std::uint64_t rounds = 0, failingRounds = 0;
    double roundsPerSecond = 0;  // the ranges' rates added up
    bool stopped = false;
    std::string stopReason;
    std::vector<std::string> unreadable;  // files that could not be read, in words
};

// The name of a range: its first and last round and a fingerprint of the
// run's arguments and seed, so that the same command with the same seed
// started again finds its own progress, and another command never does.
std::string CampaignRangeName(const std::vector<std::string>& arguments, std::optional<std::uint64_t> seed,
                              std::uint32_t firstRound, std::optional<std::uint32_t> lastRound);

class TCampaignFolder {
public:
    explicit TCampaignFolder(std::string dir);

    const std::string& Dir() const { return dir_; }
    // Makes the folder and its parts when missing; the reason on failure.
    std::string Open() const;

    // Keeps the input once, and the round as one more hit on it.
    std::string RecordFailure(const std::string& input, TCampaignHit hit) const;
    std::string WriteProgress(const TRangeProgress& progress) const;
    std::optional<TRangeProgress> ReadProgress(const std::string& range) const;

    bool StopRequested() const;
    // Asks every range to stop; `why` is kept in the STOP file.
    std::string RequestStop(const std::string& why) const;

    TCampaignSummary Summarize() const;

private:
    std::string Part(const char* name) const;
    std::string WriteWhole(const std::string& path, const std::string& bytes) const;

    std::string dir_;
};

}  // namespace tavro
