// Read-only views of an open file's bytes in memory, so that big outputs are
// compared where they lie in the page cache instead of being copied out first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/files.h"

namespace tavro::platform {

// One mapped stretch of a file, unmapped with the object; empty when nothing
// is mapped.
class TFileView {
public:
    TFileView() = default;
    TFileView(TFileView&& other) noexcept;
    TFileView& operator=(TFileView&& other) noexcept;
    TFileView(const TFileView&) = delete;
    TFileView& operator=(const TFileView&) = delete;
    ~TFileView() { Unmap(); }

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return data_ == nullptr; }
    void Unmap();

private:
    friend TFileView MapForReading(const TFileHandle& file, std::uint64_t offset, std::size_t size);

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Views start at multiples of this (the page size, or 64 KiB on Windows).
std::size_t MapGranularity();
// Maps `size` bytes of the regular file `file` from `offset`, a multiple of
// MapGranularity(). Empty when it cannot be mapped (a pipe, a device, a
// failure); the caller then reads the file instead.
TFileView MapForReading(const TFileHandle& file, std::uint64_t offset, std::size_t size);

// Runs work(context) and returns true. Returns false instead, and the process
// lives on, when the work touched a view of a file that had meanwhile been
// cut short below it (POSIX raises SIGBUS for that; Windows refuses to
// shorten a mapped file). The work is abandoned where it stood, so no frame
// active while it reads a view may hold an object that needs destroying.
bool ReadViews(void (*work)(void*), void* context);

}  // namespace tavro::platform
