// The failing cases a run keeps in its --keep folder: at most a set number,
// the smallest inputs seen, a smaller one taking the place of the largest
// kept. Only cases this run kept are ever removed; the workers of a run share
// one of these, and other runs may keep into the same folder at the same time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TFileHandle;
}

// How much of an output a kept case holds when no output limit says: an
// output a program wrote without end is cut, not kept whole.
inline constexpr std::uint64_t kKeptOutputMaxBytes = 16u << 20;

class TKeptCases {
public:
    // `maxName`: how the front end names the cap in its lines ("--keep-max");
    // `outputLimitBytes`: the run's output limit (0: none), past which a kept
    // output is cut; without one, kKeptOutputMaxBytes.
    TKeptCases(std::string folder, std::uint32_t max, std::string maxName, std::uint64_t outputLimitBytes = 0)
        : folder_(std::move(folder)),
          max_(max ? max : 1),
          maxName_(std::move(maxName)),
          outputMaxBytes_(outputLimitBytes ? outputLimitBytes : kKeptOutputMaxBytes) {}

    // One file of a case: the open file and the name's ending (".in"). The
    // first part is the input, kept whole; the others are outputs.
    struct TPart {
        const platform::TFileHandle* file;
        const char* extension;
    };

    // Keeps the parts as round-N.in and so on (round-N-2.* when any of those
    // is taken, by files from before or by another run at the same moment),
    // saying what it did in a line or a few; fills the result's keptFiles,
    // droppedFiles and crowdedOut. A case whose every part the folder holds
    // already, byte for byte, under one name, is not kept again.
    void Keep(const std::vector<TPart>& parts, const std::function<void(const std::string&)>& line,
              TRoundResult& result);

private:
    struct TCase {
        std::uint64_t inputBytes;
        std::uint32_t round;
        std::vector<std::string> files;
    };

    // The stem ("DIR/round-5") of a case in the folder with the same bytes
    // in every part, or "".
    std::string KeptBefore(const std::vector<TPart>& parts) const;
    // Copies the parts under the first name no one holds, claiming it with
    // the input; the reason when a part cannot be kept (nothing is left then).
    std::string KeepUnderAFreeName(const std::vector<TPart>& parts, TRoundResult& result,
                                   std::vector<std::string>& cuts) const;

    std::string folder_;
    std::uint32_t max_;
    std::string maxName_;
    std::uint64_t outputMaxBytes_;
    std::mutex mutex_;
    std::vector<TCase> kept_;
};

}  // namespace tavro
