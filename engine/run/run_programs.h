// The six programs a run may start, listed once: what the engine calls each
// in its messages and how its command line is read. Each front end names
// them in its own words through a switch on TRunProgram, so that a program
// added here is a compile error (-Wswitch) wherever it is not yet handled.
#pragma once

namespace tavro {

enum class TRunProgram { Generator, Standard, Contestant, Checker, Validator, Interactor };

struct TRunProgramFacts {
    TRunProgram program;
    const char* inWords;        // "the data generator"
    bool wholeTextMayNameFile;  // false: its words are always split (the checker, the interactor)
};

// In the order a run's programs are checked and built.
inline constexpr TRunProgramFacts kRunPrograms[] = {
    {TRunProgram::Generator, "the data generator", true},
    {TRunProgram::Standard, "the standard program", true},
    {TRunProgram::Contestant, "the contestant's program", true},
    {TRunProgram::Checker, "the checker", false},
    {TRunProgram::Validator, "the validator", true},
    {TRunProgram::Interactor, "the interactor", false},
};

}  // namespace tavro
