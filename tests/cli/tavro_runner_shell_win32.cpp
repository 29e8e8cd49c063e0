#include "tests/cli/tavro_runner.h"

namespace tavro::test {

// The command line goes to cmd.exe as it is, as when pasted into a console.
TCliResult TTavroRunner::RunShell(const std::string& commandLine) const {
    platform::TSpawnRequest request;
    request.argv = {"cmd", "/d", "/c", commandLine};
    request.typedCommand = "cmd /d /c " + commandLine;
    request.typedWords = request.argv.size();
    platform::TChildProcess child = Spawn(std::move(request), platform::kNoHandle, false);
    return Finish(child);
}

}  // namespace tavro::test
