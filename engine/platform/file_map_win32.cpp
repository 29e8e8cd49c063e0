#include "engine/platform/file_map.h"

#include "engine/platform/file_identity_win32.h"

#include <windows.h>

namespace tavro::platform {

TFileView::TFileView(TFileView&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

TFileView& TFileView::operator=(TFileView&& other) noexcept {
    if (this != &other) {
        Unmap();
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void TFileView::Unmap() {
    if (data_) ::UnmapViewOfFile(data_);
    data_ = nullptr;
    size_ = 0;
}

std::size_t MapGranularity() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

TFileView MapForReading(const TFileHandle& file, std::uint64_t offset, std::size_t size) {
    TFileView view;
    const HANDLE handle = AsHandle(file.Native());
    if (size == 0 || ::GetFileType(handle) != FILE_TYPE_DISK) return view;
    const std::uint64_t end = offset + size;
    HANDLE mapping = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, static_cast<DWORD>(end >> 32),
                                          static_cast<DWORD>(end), nullptr);
    if (!mapping) return view;
    void* p =
        ::MapViewOfFile(mapping, FILE_MAP_READ, static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), size);
    // The view keeps the mapping alive on its own.
    ::CloseHandle(mapping);
    if (!p) return view;
    view.data_ = static_cast<const unsigned char*>(p);
    view.size_ = size;
    return view;
}

// A file cannot be cut short below a view of it here (SetEndOfFile fails with
// ERROR_USER_MAPPED_FILE), so there is no fault to catch.
bool ReadViews(void (*work)(void*), void* context) {
    work(context);
    return true;
}

}  // namespace tavro::platform
