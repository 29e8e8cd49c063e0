// One round: the three stages, the verdict, and what the run keeps of it.
#pragma once

#include <functional>
#include <string>

#include "engine/run_options.h"
#include "engine/run_source.h"

namespace tavro {

namespace platform {
class TStopEvent;
}

// The scratch files of one round, under one scratch directory.
struct TScratchFiles {
    explicit TScratchFiles(const std::string& dir)
        : dir(dir),
          input(dir + "/Input.txt"),
          stdOutput(dir + "/StdOutput.txt"),
          output(dir + "/Output.txt"),
          checkerLog(dir + "/Checker.txt") {}
    std::string dir, input, stdOutput, output, checkerLog;
    void RemoveAll() const;  // failures are of no concern
};

struct TRoundCommands {
    std::string generator, standard, contestant;
};

using TLineCallback = std::function<void(const std::string&)>;

class TRoundRunner {
public:
    TRoundRunner(const TScratchFiles& files, const platform::TStopEvent& stop, const TRunOptions& options)
        : files_(files), stop_(stop), options_(options) {}

    // Runs the round, handing each report line to `line` as soon as it is
    // known. False when a stop cut the round short; its files are gone either way.
    bool Run(std::uint32_t round, const TRoundCommands& commands, std::uint32_t timeLimitMs,
             const std::function<bool()>& ignoreSpace, const TLineCallback& line, TRoundResult& result);

private:
    void Judge(bool ignoreSpace, const TLineCallback& line, TRoundResult& result);
    void Keep(const TLineCallback& line, TRoundResult& result);

    const TScratchFiles& files_;
    const platform::TStopEvent& stop_;
    const TRunOptions& options_;
};

}  // namespace tavro
