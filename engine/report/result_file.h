// The result file: one three-line header block per round, CR LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/files.h"

namespace tavro {

// The chosen result file's name, for the whole life of the program. Set only
// when the user confirms a name; never cleared.
class TResultPath {
public:
    // UTF-8 on every system; the platform's file calls take it as it is.
    void SetResultPath(const std::string& path) { resultPath_ = path; }
    const std::string& ResultPath() const { return resultPath_; }

private:
    std::string resultPath_;
};

// The result file of one run. Text goes through a 512-byte buffer (counted
// before line-end translation) and reaches the disk only when a request would
// overflow it, and at close.
class TResultFile {
public:
    static constexpr std::size_t kBufferSize = 512;

    TResultFile() = default;
    TResultFile(const TResultFile&) = delete;
    TResultFile& operator=(const TResultFile&) = delete;
    ~TResultFile() { CloseResultFile(); }

    // With save, creates or empties the file. Returns why it could not be
    // opened, or an empty text; the run then goes on without a file.
    std::string OpenResultFile(bool save, const TResultPath& path);
    void WriteRoundHeader(std::uint32_t round);
    // Returns why what was written did not all reach the file (a full disk),
    // or an empty text.
    std::string CloseResultFile();

    bool IsOpen() const { return file_.IsOpen(); }

private:
    void Write(std::string_view request);
    void Flush();

    platform::TFileHandle file_;
    std::string name_;
    std::string writeError_;  // the first write that failed
    char buffer_[kBufferSize] = {};
    std::size_t count_ = 0;
};

}  // namespace tavro
