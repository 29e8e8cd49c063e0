// A run refused before it starts, for a reason the user can act on (the
// scratch folder is in use, the result file is one of the programs).
#pragma once

#include <stdexcept>
#include <string>

namespace tavro {

// What the refusal is about, so that a front end can add its own advice
// without reading the message.
enum class TRunErrorKind {
    Containment,           // the programs cannot be contained here
    ScratchFolder,         // the scratch folder cannot be made, opened or taken
    ResultFileIsAProgram,  // the result file is one of the run's programs
    ResultFileInScratch,   // the result file lies in the scratch folder
    TooManyJobs,           // more rounds at once than the machine's limits allow
};

class TRunError : public std::runtime_error {
public:
    TRunError(TRunErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    TRunErrorKind Kind() const noexcept { return kind_; }
    // Another scratch folder would let the run start.
    bool AnotherScratchFolderHelps() const noexcept {
        return kind_ == TRunErrorKind::ScratchFolder || kind_ == TRunErrorKind::ResultFileInScratch;
    }

private:
    TRunErrorKind kind_;
};

}  // namespace tavro
