/*
 * Turns --tests into the run's inputs. It lists the folder, reports the entries left out, checks
 * that --first-round and --rounds fit the number of inputs, and fills in the round count when none
 * was given. Every refusal comes back as a message naming the option, and the options receive the
 * input paths only on success.
 */
#include "cli/replay_setup.h"

#include <cstdio>

#include "engine/cases/test_folder_source.h"
#include "engine/report/visible_bytes.h"
#include "engine/text/convert.h"

namespace tavro::cli {

std::string SetUpReplay(TCliOptions& options) {
    const std::string dir = VisibleText(options.testsDir);
    TTestInputs inputs = ListTestInputs(options.testsDir);
    if (!inputs.error.empty()) return "--tests " + dir + ": " + inputs.error;
    // Never read: a FIFO would hold the run up, a device never end.
    for (const std::string& skipped : inputs.skipped)
        std::fprintf(stderr, "tavro: --tests: skipped %s\n", skipped.c_str());
    if (inputs.paths.empty()) return "--tests " + dir + ": no *.in file in it";
    const std::uint64_t have = inputs.paths.size();
    const std::uint64_t first = options.run.firstRound;
    // Rounds count from 1, so a first round equal to the number of inputs is still allowed and
    // runs the last input alone.
    if (first > have)
        return "--first-round " + std::to_string(first) + ": " + dir + " holds only " + std::to_string(have) +
               (have == 1 ? " input" : " inputs");
    if (!options.roundsGiven) {
        // All inputs from the first round on are used: 10 inputs from round 3 make 8 rounds.
        options.settings.repeatCount = static_cast<std::uint32_t>(have - first + 1);
    } else if (!options.roundsError) {  // one that is no integer is refused by the run, as for any run
        const std::uint64_t count = options.settings.repeatCount;
        // The last round read is first + count - 1. For example, 10 inputs with round 3 and
        // --rounds 9 need 11 inputs and are refused.
        if (first + count - 1 > have)
            return "--rounds " + std::to_string(count) + " from round " + std::to_string(first) + " needs " +
                   std::to_string(first + count - 1) + " inputs; " + dir + " holds " + std::to_string(have);
    }
    options.run.testInputs = std::move(inputs.paths);
    return {};
}

}  // namespace tavro::cli
