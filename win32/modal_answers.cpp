/*
 * Holds one answer function for the whole process; a scope installs its own and, on leaving,
 * restores the previous one, so scopes nest.
 */
#include "win32/modal_answers.h"

#include <utility>

namespace tavro::win32 {

namespace {
// Only the window's thread shows boxes.
TModalAnswer& Installed() {
    static TModalAnswer answer;
    return answer;
}
}  // namespace

// An empty function counts as none installed.
const TModalAnswer* InstalledModalAnswer() { return Installed() ? &Installed() : nullptr; }

TModalAnswerScope::TModalAnswerScope(TModalAnswer answer) : previous_(std::move(Installed())) {
    Installed() = std::move(answer);
}

TModalAnswerScope::~TModalAnswerScope() { Installed() = std::move(previous_); }

}  // namespace tavro::win32
