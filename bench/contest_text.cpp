/*
 * Produces the same pseudo-random contest lines on every call sequence from a fixed xorshift64
 * state, and writes them to a file while counting both the bytes written and the size their LF
 * form would have.
 */
#include "bench/contest_text.h"

#include <cstdio>

namespace tavro::bench {

std::uint64_t TContestLines::Step() {
    // xorshift64: fast, and the same sequence on every machine.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
}

const std::string& TContestLines::Next() {
    line_.clear();
    // Each line holds 1 to 16 numbers below 10^9; for example, Step() % 16 == 3 gives four
    // numbers.
    const int count = 1 + static_cast<int>(Step() % 16);
    for (int i = 0; i < count; ++i) {
        if (i) line_ += ' ';
        line_ += std::to_string(Step() % 1000000000ULL);
    }
    return line_;
}

long long WriteContestFile(const std::string& path, long long lfBytes, bool crlf) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return -1;
    TContestLines lines;
    const char* end = crlf ? "\r\n" : "\n";
    const std::size_t endSize = crlf ? 2 : 1;
    long long lfWritten = 0, written = 0;
    bool ok = true;
    while (ok && lfWritten < lfBytes) {
        const std::string& line = lines.Next();
        ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
             std::fwrite(end, 1, endSize, file) == endSize;
        // Counts one byte per line end whatever crlf is, so LF and CRLF files of one target hold
        // the same lines.
        lfWritten += static_cast<long long>(line.size()) + 1;
        written += static_cast<long long>(line.size() + endSize);
    }
    ok = std::fclose(file) == 0 && ok;
    return ok ? written : -1;
}

}  // namespace tavro::bench
