// Writing an input the run found (a shrunk one, the slowest one) as a file of
// the user's, beside the kept cases.
#pragma once

#include <string>

namespace tavro {

namespace platform {
class TScratchDir;
}

// Writes `bytes` as `folder`/`stem`.in, or `stem`-2.in and so on when that is
// taken: nothing there is ever replaced. The bytes pass through the scratch
// folder's input file, which must be free. Returns "" or why not; `keptPath`
// is the file written.
std::string KeepInput(platform::TScratchDir& scratch, const std::string& bytes, const std::string& folder,
                      const std::string& stem, std::string& keptPath);

// "3 lines, 12 bytes": a last line without a line feed counts.
std::string InputSizeInWords(const std::string& bytes);

// Whether an input is small enough to print: up to 30 lines and 2 KiB.
bool SmallEnoughToPrint(const std::string& bytes);

}  // namespace tavro
