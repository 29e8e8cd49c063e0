/*
 * Reads and writes the campaign folder laid out in the header. Every write goes through
 * WriteWhole, which writes a temporary file and then moves it over the target. RecordFailure
 * stores a failing input under its content hash and then one hit file for the round. WriteProgress
 * and ReadProgress keep one JSON file per range. Summarize reads the ranges, joins each hit to its
 * input by hash, and reads the STOP file; a file it cannot read goes into the summary's unreadable
 * list instead of ending the summary. Open makes the three subfolders the writers put their files
 * in.
 */
#include "engine/campaign/campaign_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/build/content_hash.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

using nlohmann::json;

// Names of the parts under the campaign folder; Part joins them to dir_.
constexpr const char* kFailures = "failures";
constexpr const char* kHits = "hits";
constexpr const char* kRanges = "ranges";
constexpr const char* kStop = "STOP";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Different on every call, in every process on every machine: a temporary
// name two writers never share.
std::string TemporarySuffix() {
    static std::atomic<std::uint64_t> counter{0};
    // The process value comes from two random_device draws, once per process. The counter keeps
    // calls within one process apart, and the random value keeps processes apart. The pair is
    // hashed and its first 16 characters kept.
    static const std::uint64_t process = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return ".tmp-" + ContentHash(std::to_string(process) + "/" + std::to_string(counter.fetch_add(1))).substr(0, 16);
}

// Command lines and a program's words may hold bytes that are no UTF-8; a
// JSON file cannot, so those come out as U+FFFD rather than not at all.
std::string Dumped(const json& object) { return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

// An absent number is written as JSON null, which NumberOrNothing reads back as nothing.
json OptionalNumber(const std::optional<std::uint64_t>& value) { return value ? json(*value) : json(nullptr); }

template <typename T>
std::optional<T> NumberOrNothing(const json& object, const char* key) {
    // A missing key and a null value both give nothing. A value of the wrong type throws a json
    // exception from get.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return it->get<T>();
}

json HitJson(const TCampaignHit& hit) {
    // The file's keys differ from some field names ("input" holds inputHash, "failure" holds
    // words), so HitFromJson must use the same keys.
    return {{"input", hit.inputHash},           {"range", hit.range},           {"round", hit.round},
            {"seed", OptionalNumber(hit.seed)}, {"category", hit.category},     {"failure", hit.words},
            {"standard", hit.standard},         {"contestant", hit.contestant}, {"rerun", hit.rerun}};
}

TCampaignHit HitFromJson(const json& object) {
    TCampaignHit hit;
    // Only input, range and round are required; at() throws when one is missing. The text fields
    // fall back to empty.
    hit.inputHash = object.at("input").get<std::string>();
    hit.range = object.at("range").get<std::string>();
    hit.round = object.at("round").get<std::uint32_t>();
    hit.seed = NumberOrNothing<std::uint64_t>(object, "seed");
    hit.category = object.value("category", "");
    hit.words = object.value("failure", "");
    hit.standard = object.value("standard", "");
    hit.contestant = object.value("contestant", "");
    hit.rerun = object.value("rerun", "");
    return hit;
}

json ProgressJson(const TRangeProgress& p) {
    // roundsPerSecond is written for readers of the file only. ProgressFromJson ignores it, and
    // the rate is worked out again from roundsDone and busySeconds.
    return {{"range", p.range},
            {"seed", OptionalNumber(p.seed)},
            {"firstRound", p.firstRound},
            {"lastRound", p.lastRound ? json(*p.lastRound) : json(nullptr)},
            {"lastRoundDone", p.lastRoundDone},
            {"roundsDone", p.roundsDone},
            {"failures", p.failures},
            {"busySeconds", p.busySeconds},
            {"roundsPerSecond", p.RoundsPerSecond()},
            {"started", p.startedUnix},
            {"updated", p.updatedUnix},
            {"host", p.host},
            {"finished", p.finished}};
}

TRangeProgress ProgressFromJson(const json& object) {
    TRangeProgress p;
    // range, firstRound, lastRoundDone, roundsDone and failures are required and throw when
    // absent; the other fields fall back to zero, empty or false.
    p.range = object.at("range").get<std::string>();
    p.seed = NumberOrNothing<std::uint64_t>(object, "seed");
    p.firstRound = object.at("firstRound").get<std::uint32_t>();
    p.lastRound = NumberOrNothing<std::uint32_t>(object, "lastRound");
    p.lastRoundDone = object.at("lastRoundDone").get<std::uint32_t>();
    p.roundsDone = object.at("roundsDone").get<std::uint64_t>();
    p.failures = object.at("failures").get<std::uint64_t>();
    p.busySeconds = object.value("busySeconds", 0.0);
    p.startedUnix = object.value("started", std::int64_t{0});
    p.updatedUnix = object.value("updated", std::int64_t{0});
    p.host = object.value("host", "");
    p.finished = object.value("finished", false);
    return p;
}

// The JSON of a file, or nothing with the reason in `error`.
std::optional<json> ReadJson(const std::string& path, std::string& error) {
    // The error names the path and tells a file that cannot be read apart from one that does not
    // parse.
    std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    try {
        return json::parse(*bytes);
    } catch (const json::exception& e) {
        error = path + ": not a campaign file (" + e.what() + ")";
        return std::nullopt;
    }
}

void SummarizeRanges(const std::string& dir, TCampaignSummary& summary) {
    std::string error;
    auto names = platform::RegularFileNames(dir, error);
    if (!names) {
        summary.unreadable.push_back(dir + ": " + error);
        return;
    }
    // Sorting the file names puts summary.ranges in range-name order, since each file is named
    // after its range.
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
        if (!EndsWith(name, ".json")) continue;
        std::optional<json> object = ReadJson(dir + "/" + name, error);
        try {
            // A missing object is thrown too, so both kinds of failure reach the one catch. There,
            // a parse or field error gets the path prefixed, while ReadJson's error already
            // carries it.
            if (!object) throw std::runtime_error(error);
            summary.ranges.push_back(ProgressFromJson(*object));
        } catch (const std::exception& e) {
            summary.unreadable.push_back(object ? dir + "/" + name + ": " + e.what() : error);
            continue;
        }
        const TRangeProgress& range = summary.ranges.back();
        // Rounds and rates are added up only for ranges that parsed; an unreadable range adds
        // nothing.
        summary.rounds += range.roundsDone;
        summary.roundsPerSecond += range.RoundsPerSecond();
    }
}

void SummarizeFailures(const std::string& failuresDir, const std::string& hitsDir, TCampaignSummary& summary) {
    std::string error;
    std::map<std::string, TCampaignFailure> byHash;
    // When the failures folder cannot be listed, byHash stays empty, so every hit below is
    // skipped, but the hits folder is still read for its errors.
    if (auto inputs = platform::RegularFileNames(failuresDir, error)) {
        for (const std::string& name : *inputs) {
            if (!EndsWith(name, ".in")) continue;
            // Drops the three characters of ".in" to get the hash.
            const std::string hash = name.substr(0, name.size() - 3);
            std::optional<platform::TFileStamp> stamp = platform::FileStamp(failuresDir + "/" + name);
            // The input's size is 0 when its stamp cannot be had.
            byHash[hash] = {hash, stamp ? stamp->size : 0, {}};
        }
    } else {
        summary.unreadable.push_back(failuresDir + ": " + error);
    }
    auto hits = platform::RegularFileNames(hitsDir, error);
    if (!hits) {
        summary.unreadable.push_back(hitsDir + ": " + error);
        return;
    }
    for (const std::string& name : *hits) {
        if (!EndsWith(name, ".json")) continue;
        std::optional<json> object = ReadJson(hitsDir + "/" + name, error);
        try {
            if (!object) throw std::runtime_error(error);
            TCampaignHit hit = HitFromJson(*object);
            // A hit whose input is not there yet is a writer between its two
            // files; the next summary shows it.
            auto it = byHash.find(hit.inputHash);
            if (it == byHash.end()) continue;
            it->second.hits.push_back(std::move(hit));
            // failingRounds counts only hits that found their input.
            ++summary.failingRounds;
        } catch (const std::exception& e) {
            summary.unreadable.push_back(object ? hitsDir + "/" + name + ": " + e.what() : error);
        }
    }
    for (auto& [hash, failure] : byHash) {
        // An input with no hits is left out of the summary.
        if (failure.hits.empty()) continue;
        std::sort(failure.hits.begin(), failure.hits.end(), [](const TCampaignHit& a, const TCampaignHit& b) {
            // Orders the hits by range name and then round number.
            return std::tie(a.range, a.round) < std::tie(b.range, b.round);
        });
        summary.failures.push_back(std::move(failure));
    }
    // The map hands the failures over in hash order. The stable sort keeps that order among inputs
    // of equal size, so the list comes out the same on every summary.
    std::stable_sort(summary.failures.begin(), summary.failures.end(),
                     [](const TCampaignFailure& a, const TCampaignFailure& b) { return a.inputBytes < b.inputBytes; });
}

}  // namespace

std::string CampaignRangeName(const std::vector<std::string>& arguments, std::optional<std::uint64_t> seed,
                              std::uint32_t firstRound, std::optional<std::uint32_t> lastRound) {
    // Where the tool and the campaign folder are, and how many rounds run at
    // once, differ from machine to machine without changing the rounds.
    std::string joined;
    // Word 0 is the program's own path and is left out. Each kept word is prefixed with its
    // length, so ["ab", "c"] gives "2:ab;1:c;" and ["a", "bc"] gives "1:a;2:bc;", and the two
    // never hash alike.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--campaign" || word == "--jobs") {
            // Skips the option's value too. When the option is the last word, the loop simply
            // ends.
            ++i;
            continue;
        }
        if (word.rfind("--campaign=", 0) == 0 || word.rfind("--jobs=", 0) == 0) continue;
        joined += std::to_string(word.size()) + ":" + word + ";";
    }
    if (seed) joined += "seed=" + std::to_string(*seed);
    // With firstRound 1 and no last round, the name is "rounds-1-on-" followed by the first 12
    // characters of the hash.
    return "rounds-" + std::to_string(firstRound) + "-" + (lastRound ? std::to_string(*lastRound) : "on") + "-" +
           ContentHash(joined).substr(0, 12);
}

TCampaignFolder::TCampaignFolder(std::string dir) : dir_(std::move(dir)) {}

// Paths are joined with '/', whatever the platform's own separator.
std::string TCampaignFolder::Part(const char* name) const { return dir_ + "/" + name; }

// Stops at the first subfolder that cannot be made. Like every string-returning method here, it
// returns an empty string on success.
std::string TCampaignFolder::Open() const {
    for (const char* part : {kFailures, kHits, kRanges})
        if (std::string error = platform::MakeDirectories(Part(part)); !error.empty())
            return "cannot make the campaign folder " + Part(part) + ": " + error;
    return "";
}

std::string TCampaignFolder::WriteWhole(const std::string& path, const std::string& bytes) const {
    // The temporary file sits beside the target in the same folder, and its suffix differs on
    // every call, so two writers of the same path never write into one temporary file.
    const std::string temporary = path + TemporarySuffix();
    if (std::string error = platform::WriteWholeFile(temporary, bytes); !error.empty()) {
        // A failed write or move removes the temporary file, so failures leave no stray files in
        // the campaign folder.
        platform::RemoveFile(temporary);
        return "cannot write " + path + ": " + error;
    }
    if (std::string error = platform::MoveFileOver(temporary, path); !error.empty()) {
        platform::RemoveFile(temporary);
        return "cannot write " + path + ": " + error;
    }
    return "";
}

std::string TCampaignFolder::RecordFailure(const std::string& input, TCampaignHit hit) const {
    // Whatever inputHash the caller set is replaced by the hash of the input's bytes. When writing
    // the input fails but the file exists afterwards, another writer made it with the same bytes,
    // so the error is dropped.
    hit.inputHash = ContentHash(input);
    const std::string inputPath = Part(kFailures) + "/" + hit.inputHash + ".in";
    // Another range may have kept the same bytes already; writing them again
    // would change nothing but the disk's traffic.
    if (!platform::IsRegularFile(inputPath))
        if (std::string error = WriteWhole(inputPath, input); !error.empty() && !platform::IsRegularFile(inputPath))
            return error;
    // The input first, then the hit: a summary never finds a hit without its input for long.
    const std::string hitPath =
        Part(kHits) + "/" + hit.inputHash + "." + hit.range + "." + std::to_string(hit.round) + ".json";
    // The hit's name holds the hash, range and round, so each round has its own file, and
    // recording the same round again overwrites it.
    return WriteWhole(hitPath, Dumped(HitJson(hit)));
}

std::string TCampaignFolder::WriteProgress(const TRangeProgress& progress) const {
    return WriteWhole(Part(kRanges) + "/" + progress.range + ".json", Dumped(ProgressJson(progress)));
}

// A missing, unreadable or malformed progress file all give nothing, with no reason, so a caller
// cannot tell them apart.
std::optional<TRangeProgress> TCampaignFolder::ReadProgress(const std::string& range) const {
    const std::string path = Part(kRanges) + "/" + range + ".json";
    if (!platform::IsRegularFile(path)) return std::nullopt;
    std::string error;
    std::optional<json> object = ReadJson(path, error);
    if (!object) return std::nullopt;
    try {
        return ProgressFromJson(*object);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Only the existence of the STOP entry is checked, not what it holds.
bool TCampaignFolder::StopRequested() const { return platform::Exists(Part(kStop)); }

std::string TCampaignFolder::RequestStop(const std::string& why) const { return WriteWhole(Part(kStop), why + "\n"); }

TCampaignSummary TCampaignFolder::Summarize() const {
    TCampaignSummary summary;
    SummarizeRanges(Part(kRanges), summary);
    SummarizeFailures(Part(kFailures), Part(kHits), summary);
    if (StopRequested()) {
        summary.stopped = true;
        // Trailing line ends are stripped, so "disk full\r\n" becomes "disk full". An unreadable
        // STOP file still marks the campaign stopped, with an empty reason.
        std::string why = platform::ReadWholeFile(Part(kStop)).value_or("");
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        summary.stopReason = why;
    }
    return summary;
}

}  // namespace tavro
