#include "engine/compare/output_compare.h"

#include <algorithm>
#include <cstring>
#include <mutex>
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
                   std::size_t bufferSize);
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

TOutputReader::TOutputReader(std::size_t bufferSize) : buffer_(TakeBuffer(std::max<std::size_t>(bufferSize, 1))) {}

TOutputReader::~TOutputReader() { GiveBack(buffer_); }

bool TOutputReader::Open(const std::string& path) { return Open(platform::OpenForReading(path).file); }

bool TOutputReader::Open(platform::TFileHandle file) {
    file_ = std::move(file);
    fill_ = pos_ = 0;
    ctrlZSeen_ = ended_ = failed_ = false;
    return file_.IsOpen();
}

void TOutputReader::Close() {
    file_.Close();
    GiveBack(buffer_);
    fill_ = pos_ = 0;
}

bool TOutputReader::Fill() {
    if (ctrlZSeen_ || !file_.IsOpen() || buffer_.empty()) return false;
    long n = platform::ReadSome(file_.Native(), buffer_.data(), buffer_.size());
    if (n < 0) failed_ = true;
    if (n <= 0) return false;
    fill_ = static_cast<std::size_t>(n);
    pos_ = 0;
    if (const void* z = std::memchr(buffer_.data(), kCtrlZ, fill_)) {
        fill_ = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - buffer_.data());
        ctrlZSeen_ = true;  // nothing after it is ever read
    }
    return true;
}

bool TOutputReader::NextRun(const unsigned char*& data, std::size_t& size) {
    for (;;) {
        while (pos_ < fill_ && buffer_[pos_] == kCR) ++pos_;
        if (pos_ < fill_) break;
        if (ended_ || !Fill()) {
            ended_ = true;
            return false;
        }
    }
    const unsigned char* start = buffer_.data() + pos_;
    const void* cr = std::memchr(start, kCR, fill_ - pos_);
    std::size_t end = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - buffer_.data()) : fill_;
    data = start;
    size = end - pos_;
    pos_ = end;
    return true;
}

int TOutputReader::Next() {
    if (pos_ < fill_ && buffer_[pos_] != kCR) return buffer_[pos_++];
    const unsigned char* data;
    std::size_t size;
    if (!NextRun(data, size)) return kEnd;
    pos_ = static_cast<std::size_t>(data - buffer_.data()) + 1;
    return *data;
}

bool CompareOutputs(bool ignoreSpace, const std::string& outputPath, const std::string& stdOutputPath,
                    std::size_t bufferSize) {
    return CompareOpened(ignoreSpace, platform::OpenForReading(outputPath).file,
                         platform::OpenForReading(stdOutputPath).file, bufferSize);
}

bool CompareOutputs(bool ignoreSpace, const platform::TFileHandle& output, const platform::TFileHandle& stdOutput,
                    std::size_t bufferSize) {
    return CompareOpened(ignoreSpace, platform::ReadFromStart(output).file,
                         platform::ReadFromStart(stdOutput).file, bufferSize);
}

namespace {

bool CompareOpened(bool ignoreSpace, platform::TFileHandle output, platform::TFileHandle stdOutput,
                   std::size_t bufferSize) {
    TOutputReader contestant(bufferSize);
    TOutputReader standard(bufferSize);
    if (!contestant.Open(std::move(output)) || !standard.Open(std::move(stdOutput))) return false;
    bool same;
    if (ignoreSpace) {
        // An output's first byte is compared as it is, even a space.
        int a = contestant.Next();
        int b = standard.Next();
        if (a == TOutputReader::kEnd || b == TOutputReader::kEnd)
            same = a == b;
        else
            same = a == b && SameRest(contestant, standard, true);
    } else {
        same = SameRest(contestant, standard, false);
    }
    return same && !contestant.Failed() && !standard.Failed();
}

}  // namespace

}  // namespace tavro
