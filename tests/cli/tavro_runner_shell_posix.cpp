/*
 * Runs a command line through /bin/sh -c in the runner's folder, capturing output the same way as
 * for tavro.
 */
#include "tests/cli/tavro_runner.h"

namespace tavro::test {

TCliResult TTavroRunner::RunShell(const std::string& commandLine) const {
    platform::TSpawnRequest request;
    request.argv = {"/bin/sh", "-c", commandLine};
    platform::TChildProcess child = Spawn(std::move(request), platform::kNoHandle, false);
    return Finish(child);
}

}  // namespace tavro::test
