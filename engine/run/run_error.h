// A run refused before it starts, for a reason the user can act on (the
// scratch folder is in use, the result file is one of the programs).
#pragma once

#include <stdexcept>
#include <string>

namespace tavro {

class TRunError : public std::runtime_error {
public:
    explicit TRunError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tavro
