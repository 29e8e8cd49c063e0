#include "engine/compare/output_compare.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace tavro {

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kSpace = 32;

// The unread part of one output, handed out in pieces that can be compared
// with memcmp: whole runs, or with skipSpaces the stretches between spaces.
struct TCursor {
    TOutputReader& reader;
    bool skipSpaces;
    const unsigned char* p = nullptr;
    std::size_t n = 0;
    std::size_t solid = 0;  // bytes from p up to the next space (or n)

    // False once the output is over.
    bool Ensure() {
        for (;;) {
            if (skipSpaces && solid == 0) {
                while (n && *p == kSpace) {
                    ++p;
                    --n;
                }
            }
            if (n) break;
            if (!reader.NextRun(p, n)) return false;
            solid = 0;
        }
        if (solid == 0) {
            const void* space = skipSpaces ? std::memchr(p, kSpace, n) : nullptr;
            solid = space ? static_cast<std::size_t>(static_cast<const unsigned char*>(space) - p) : n;
        }
        return true;
    }

    void Advance(std::size_t k) {
        p += k;
        n -= k;
        solid -= k;
    }

    // Passes over bytes, spaces or not, known to equal the other side's.
    void AdvanceRaw(std::size_t k) {
        p += k;
        n -= k;
        solid = 0;
    }
};

constexpr std::size_t kBlock = 256;
constexpr std::size_t kPieceBudget = 4096;

// Byte-identical stretches stay identical once spaces are dropped, so with
// skipSpaces whole blocks of equal bytes are passed over at memcmp speed;
// where the outputs part ways, the piece by piece comparison takes over for a
// while before blocks are tried again.
std::size_t SkipEqualBlocks(TCursor& a, TCursor& b) {
    const std::size_t limit = std::min(a.n, b.n);
    std::size_t done = 0;
    while (done + kBlock <= limit && std::memcmp(a.p + done, b.p + done, kBlock) == 0) done += kBlock;
    a.AdvanceRaw(done);
    b.AdvanceRaw(done);
    return done;
}

bool SameRest(TOutputReader& contestant, TOutputReader& standard, bool skipSpaces) {
    TCursor a{contestant, skipSpaces};
    TCursor b{standard, skipSpaces};
    std::size_t pieceBudget = 0;
    for (;;) {
        bool moreA = a.Ensure();
        bool moreB = b.Ensure();
        if (!moreA || !moreB) return !moreA && !moreB;
        if (skipSpaces && pieceBudget == 0) {
            if (SkipEqualBlocks(a, b) > 0) continue;
            pieceBudget = kPieceBudget;
        }
        std::size_t k = std::min(a.solid, b.solid);
        if (std::memcmp(a.p, b.p, k) != 0) return false;
        a.Advance(k);
        b.Advance(k);
        pieceBudget = pieceBudget > k ? pieceBudget - k : 0;
    }
}

}  // namespace

namespace {
bool CompareOpened(bool ignoreSpace, platform::TFileHandle output, platform::TFileHandle stdOutput,
                   const TReadPlan& plan);
}  // namespace

namespace {

// Read buffers wait here between comparisons: a fresh pair every round would
// have the allocator hand the memory back to the system and fault it in
// again, which costs more than the comparison of small outputs. One store for
// all threads, not one per thread: a thread's own would be destroyed as the
// thread ends, which the static MinGW runtime gets wrong (it frees the
// thread's storage first, and the destructor then frees freed memory).
struct TSpareBuffers {
    std::mutex mutex;
    std::vector<std::vector<unsigned char>> buffers;
};

TSpareBuffers& SpareBuffers() {
    static TSpareBuffers spare;
    return spare;
}

std::vector<unsigned char> TakeBuffer(std::size_t size) {
    TSpareBuffers& spare = SpareBuffers();
    {
        const std::lock_guard lock(spare.mutex);
        for (auto it = spare.buffers.begin(); it != spare.buffers.end(); ++it) {
            if (it->size() != size) continue;
            std::vector<unsigned char> buffer = std::move(*it);
            spare.buffers.erase(it);
            return buffer;
        }
    }
    return std::vector<unsigned char>(size);
}

void GiveBack(std::vector<unsigned char>& buffer) {
    // Two a worker, for as many workers as a run is likely to have.
    constexpr std::size_t kKept = 16;
    if (buffer.empty()) return;
    TSpareBuffers& spare = SpareBuffers();
    {
        const std::lock_guard lock(spare.mutex);
        if (spare.buffers.size() < kKept) spare.buffers.push_back(std::move(buffer));
    }
    buffer = {};
}

}  // namespace

TOutputReader::TOutputReader(std::size_t bufferSize)
    : buffer_(TakeBuffer(std::max<std::size_t>(bufferSize, 1))), blockSize_(buffer_.size()) {}

TOutputReader::TOutputReader(const TReadPlan& plan) : TOutputReader(plan.blockSize) {
    plan_ = plan;
    mayMap_ = plan.mapFrom > 0;
}

TOutputReader::~TOutputReader() { GiveBack(buffer_); }

bool TOutputReader::Open(const std::string& path) { return Open(platform::OpenForReading(path).file); }

bool TOutputReader::Open(platform::TFileHandle file) {
    file_ = std::move(file);
    fill_ = pos_ = 0;
    ctrlZSeen_ = ended_ = failed_ = false;
    view_.Unmap();
    viewPos_ = 0;
    mapEnd_ = mapLimit_ = 0;
    mapping_ = false;
    if (!file_.IsOpen()) return false;
    if (mayMap_) {
        std::optional<std::uint64_t> size = platform::RegularFileSize(file_);
        mapping_ = size && *size >= plan_.mapFrom;
        mapLimit_ = size.value_or(0);
    }
    return true;
}

void TOutputReader::Close() {
    file_.Close();
    view_.Unmap();
    mapping_ = false;
    GiveBack(buffer_);
    fill_ = pos_ = 0;
}

// Marks where the output ends when the block holds its Ctrl-Z.
void TOutputReader::TakeBlock(const unsigned char* data, std::size_t size) {
    data_ = data;
    fill_ = size;
    pos_ = 0;
    if (const void* z = std::memchr(data, kCtrlZ, size)) {
        fill_ = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - data);
        ctrlZSeen_ = true;  // nothing after it is ever read
    }
}

bool TOutputReader::FillFromView() {
    if (viewPos_ == view_.Size()) {
        view_.Unmap();
        viewPos_ = 0;
        if (mapEnd_ >= mapLimit_) {
            // All there was at the last look is read; the file may have grown since.
            std::optional<std::uint64_t> size = platform::RegularFileSize(file_);
            if (!size || *size <= mapEnd_) return false;
            mapLimit_ = *size;
        }
        const std::size_t grain = platform::MapGranularity();
        const std::size_t wanted = (std::max(plan_.viewSize, grain) + grain - 1) / grain * grain;
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, mapLimit_ - mapEnd_));
        view_ = platform::MapForReading(file_, mapEnd_, size);
        if (view_.Empty()) {
            // What cannot be mapped is read, from where the views stopped.
            mapping_ = false;
            if (!platform::SeekTo(file_, mapEnd_)) failed_ = true;
            return false;
        }
        mapEnd_ += size;
    }
    const std::size_t take = std::min(blockSize_, view_.Size() - viewPos_);
    TakeBlock(view_.Data() + viewPos_, take);
    viewPos_ += take;
    return true;
}

bool TOutputReader::Fill() {
    if (ctrlZSeen_ || !file_.IsOpen() || buffer_.empty()) return false;
    if (mapping_) {
        if (FillFromView()) return true;
        if (mapping_ || failed_) return false;
    }
    long n = platform::ReadSome(file_.Native(), buffer_.data(), buffer_.size());
    if (n < 0) failed_ = true;
    if (n <= 0) return false;
    TakeBlock(buffer_.data(), static_cast<std::size_t>(n));
    return true;
}

bool TOutputReader::NextRun(const unsigned char*& data, std::size_t& size) {
    for (;;) {
        while (pos_ < fill_ && data_[pos_] == kCR) ++pos_;
        if (pos_ < fill_) break;
        if (ended_ || !Fill()) {
            ended_ = true;
            return false;
        }
    }
    const unsigned char* start = data_ + pos_;
    const void* cr = std::memchr(start, kCR, fill_ - pos_);
    std::size_t end = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - data_) : fill_;
    data = start;
    size = end - pos_;
    pos_ = end;
    return true;
}

int TOutputReader::Next() {
    if (pos_ < fill_ && data_[pos_] != kCR) return data_[pos_++];
    const unsigned char* data;
    std::size_t size;
    if (!NextRun(data, size)) return kEnd;
    pos_ = static_cast<std::size_t>(data - data_) + 1;
    return *data;
}

bool CompareOutputs(bool ignoreSpace, const std::string& outputPath, const std::string& stdOutputPath,
                    std::size_t bufferSize) {
    return CompareOutputs(ignoreSpace, outputPath, stdOutputPath, TReadPlan{bufferSize});
}

bool CompareOutputs(bool ignoreSpace, const std::string& outputPath, const std::string& stdOutputPath,
                    const TReadPlan& plan) {
    return CompareOpened(ignoreSpace, platform::OpenForReading(outputPath).file,
                         platform::OpenForReading(stdOutputPath).file, plan);
}

bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    std::size_t bufferSize) {
    return CompareOutputs(ignoreSpace, output, stdOutput, TReadPlan{bufferSize});
}

bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    const TReadPlan& plan) {
    return CompareOpened(ignoreSpace, platform::ReadFromStart(output).file, platform::ReadFromStart(stdOutput).file,
                         plan);
}

namespace {

struct TComparison {
    TOutputReader& contestant;
    TOutputReader& standard;
    bool ignoreSpace;
    bool same = false;
};

// The comparison proper. It may be abandoned midway by a file that shrinks
// under a view, so it holds nothing that needs destroying.
void CompareReaders(void* context) {
    TComparison& c = *static_cast<TComparison*>(context);
    if (!c.ignoreSpace) {
        c.same = SameRest(c.contestant, c.standard, false);
        return;
    }
    // An output's first byte is compared as it is, even a space.
    int a = c.contestant.Next();
    int b = c.standard.Next();
    if (a == TOutputReader::kEnd || b == TOutputReader::kEnd) c.same = a == b;
    else c.same = a == b && SameRest(c.contestant, c.standard, true);
}

bool CompareOpened(bool ignoreSpace, platform::TFileHandle output, platform::TFileHandle stdOutput,
                   const TReadPlan& plan) {
    TOutputReader contestant(plan);
    TOutputReader standard(plan);
    if (!contestant.Open(std::move(output)) || !standard.Open(std::move(stdOutput))) return false;
    TComparison comparison{contestant, standard, ignoreSpace};
    if (plan.mapFrom == 0) CompareReaders(&comparison);
    else if (!platform::ReadViews(CompareReaders, &comparison))
        return false;  // bytes that vanished while being compared are no output anyone can vouch for
    return comparison.same && !contestant.Failed() && !standard.Failed();
}

}  // namespace

}  // namespace tavro
