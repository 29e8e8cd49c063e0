// The failing cases a run keeps in its --keep folder: at most a set number,
// the smallest inputs seen, a smaller one taking the place of the largest
// kept. Only cases this run kept are ever removed; the workers of a run share
// one of these.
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

class TKeptCases {
public:
    // `maxName`: how the front end names the cap in its lines ("--keep-max").
    TKeptCases(std::string folder, std::uint32_t max, std::string maxName)
        : folder_(std::move(folder)), max_(max ? max : 1), maxName_(std::move(maxName)) {}

    // One file of a case: the open file and the name's ending (".in").
    struct TPart {
        const platform::TFileHandle* file;
        const char* extension;
    };

    // Keeps the parts as round-N.in and so on (round-N-2.* when those are
    // taken), saying what it did in one or two lines; fills the result's
    // keptFiles, droppedFiles and crowdedOut.
    void Keep(const std::vector<TPart>& parts, const std::function<void(const std::string&)>& line,
              TRoundResult& result);

private:
    struct TCase {
        std::uint64_t inputBytes;
        std::uint32_t round;
        std::vector<std::string> files;
    };

    std::string folder_;
    std::uint32_t max_;
    std::string maxName_;
    std::mutex mutex_;
    std::vector<TCase> kept_;
};

}  // namespace tavro
