// Deciding whether the contestant's output is the same as the standard one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/file_map.h"
#include "engine/platform/files.h"

namespace tavro {

inline constexpr std::size_t kDefaultCompareBufferSize = 128 * 1024;

// How a reader comes by the file's bytes: read through a buffer, or, for
// regular files at least `mapFrom` big, mapped a view at a time and scanned
// in place a block at a time (each block still in the cache for the
// comparison after its scans). Reading is the default: on the virtual
// machines we measure on, the first touch of a mapped page costs about 2 us,
// which made a mapped comparison of page-cached files 4-7 times slower than
// reading them, while reading ran at the speed of `cat`.
struct TReadPlan {
    // Bytes scanned at a time; the read buffer's size.
    std::size_t blockSize = kDefaultCompareBufferSize;
    // Regular files at least this big are mapped; 0 never maps.
    std::uint64_t mapFrom = 0;
    // Bytes mapped at a time, rounded up to the system's granularity. Only
    // one view of each file is mapped at once, so memory stays flat.
    std::size_t viewSize = 4 * 1024 * 1024;
};

// Reads one output file front to back under the text rule: every CR byte is
// dropped, the first Ctrl-Z byte ends the output. The result never depends on
// how the file falls into buffer loads.
class TOutputReader {
public:
    static constexpr int kEnd = -1;

    explicit TOutputReader(std::size_t bufferSize = kDefaultCompareBufferSize);
    // A reader that may map the file it reads, following `plan`. Such a
    // reader always reads from the file's start, and the runs it hands out
    // may lie in a view: touch them only inside platform::ReadViews.
    explicit TOutputReader(const TReadPlan& plan);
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

    // A read failed, or the file shrank under a view; what was delivered
    // before it is all there is.
    bool Failed() const { return failed_; }
    // Whether every delivered byte has been handed out.
    bool Ended() const { return ended_; }

private:
    bool Fill();
    bool FillFromView();
    void TakeBlock(const unsigned char* data, std::size_t size);

    platform::TFileHandle file_;
    std::vector<unsigned char> buffer_;
    std::size_t blockSize_;
    TReadPlan plan_{};
    bool mayMap_ = false;
    bool mapping_ = false;
    platform::TFileView view_;
    std::size_t viewPos_ = 0;              // scanned bytes of view_
    std::uint64_t mapEnd_ = 0;             // file offset where view_ ends
    std::uint64_t mapLimit_ = 0;           // the file's size when last looked at
    const unsigned char* data_ = nullptr;  // the block being handed out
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
bool CompareOutputs(bool ignoreSpace, const std::string& outputPath, const std::string& stdOutputPath,
                    const TReadPlan& plan);
// The same on two open files, each read from its start through a handle of
// its own, whatever has become of their names.
bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    std::size_t bufferSize = kDefaultCompareBufferSize);
bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    const TReadPlan& plan);

}  // namespace tavro
