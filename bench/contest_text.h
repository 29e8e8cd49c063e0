// Contest-like output for the comparison benchmarks: lines of 1 to 16
// pseudo-random numbers separated by single spaces, the same lines every time.
#pragma once

#include <cstdint>
#include <string>

namespace tavro::bench {

class TContestLines {
public:
    // The next line, without its line end.
    const std::string& Next();

private:
    std::uint64_t Step();

    std::uint64_t state_ = 88172645463325252ULL;
    std::string line_;
};

// Writes lines to `path` until the LF form of them holds at least `lfBytes`
// bytes; with crlf every line ends in CR LF instead of LF. Both forms of one
// size hold the same lines. Returns the bytes written, or -1 on failure.
long long WriteContestFile(const std::string& path, long long lfBytes, bool crlf);

}  // namespace tavro::bench
