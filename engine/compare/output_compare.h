// Deciding whether the contestant's output is the same as the standard one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/files.h"

namespace tavro {

inline constexpr std::size_t kDefaultCompareBufferSize = 128 * 1024;

// Reads one output file front to back under the text rule: every CR byte is
// dropped, the first Ctrl-Z byte ends the output. The result never depends on
// how the file falls into buffer loads.
class TOutputReader {
public:
    static constexpr int kEnd = -1;

    explicit TOutputReader(std::size_t bufferSize = kDefaultCompareBufferSize);
    ~TOutputReader();
    TOutputReader(const TOutputReader&) = delete;
    TOutputReader& operator=(const TOutputReader&) = delete;

    bool Open(const std::string& path);
    // Takes over an open file and reads it from where it stands.
    bool Open(platform::TFileHandle file);
    // The next delivered byte (0-255), or kEnd once the output is over.
    int Next();
    // The next run of delivered bytes, straight from the buffer; false at the end.
    // The run stays valid until the next call on this reader.
    bool NextRun(const unsigned char*& data, std::size_t& size);
    void Close();

    // A read failed; what was delivered before it is all there is.
    bool Failed() const { return failed_; }
    // Whether every delivered byte has been handed out.
    bool Ended() const { return ended_; }

private:
    bool Fill();

    platform::TFileHandle file_;
    std::vector<unsigned char> buffer_;
    std::size_t fill_ = 0;
    std::size_t pos_ = 0;
    bool ctrlZSeen_ = false;
    bool ended_ = false;
    bool failed_ = false;
};

// True when the two outputs agree. With ignoreSpace, every space byte but an
// output's very first is passed over. A file that cannot be opened or read is
// never the same as anything.
bool CompareOutputs(bool ignoreSpace, const std::string& outputPath, const std::string& stdOutputPath,
                    std::size_t bufferSize = kDefaultCompareBufferSize);
// The same on two open files, each read from its start through a handle of
// its own, whatever has become of their names.
bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    std::size_t bufferSize = kDefaultCompareBufferSize);

}  // namespace tavro
