#include "engine/platform/file_map.h"

#include <csetjmp>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

std::size_t MapGranularity() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

TFileView MapForReading(const TFileHandle& file, std::uint64_t offset, std::size_t size) {
    TFileView view;
    struct stat st;
    const int fd = static_cast<int>(file.Native());
    if (size == 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return view;
    // Populated at once: one call maps every page instead of a fault per few pages.
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) return view;
    view.data_ = static_cast<const unsigned char*>(p);
    view.size_ = size;
    return view;
}

namespace {

// The thread's way back out of ReadViews while it runs, else null. A view's
// fault is delivered to the thread that touched it, so each thread has its own.
thread_local sigjmp_buf* tReading = nullptr;
struct sigaction gEarlierBusAction;

void OnBusError(int sig, siginfo_t* info, void* context) {
    // Only a fault of the memory a reading thread touched, never a SIGBUS sent by someone.
    if (tReading && info->si_code > 0) siglongjmp(*tReading, 1);
    if (gEarlierBusAction.sa_flags & SA_SIGINFO) {
        if (gEarlierBusAction.sa_sigaction) gEarlierBusAction.sa_sigaction(sig, info, context);
        return;
    }
    const bool sent = info->si_code <= 0;
    if (gEarlierBusAction.sa_handler == SIG_IGN && sent) return;
    if (gEarlierBusAction.sa_handler != SIG_DFL && gEarlierBusAction.sa_handler != SIG_IGN) {
        gEarlierBusAction.sa_handler(sig);
        return;
    }
    // Ends the process as it would have ended without us: a fault repeats
    // as the instruction is tried again, a sent signal is sent again.
    ::signal(SIGBUS, SIG_DFL);
    if (sent) ::raise(SIGBUS);
}

void CatchBusErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // Not blocked while handled, so that jumping out leaves the mask as it was.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gEarlierBusAction);
    });
}

}  // namespace

bool ReadViews(void (*work)(void*), void* context) {
    CatchBusErrors();
    sigjmp_buf back;
    sigjmp_buf* const outer = tReading;
    if (sigsetjmp(back, 0) != 0) {
        tReading = outer;
        return false;
    }
    tReading = &back;
    work(context);
    tReading = outer;
    return true;
}

}  // namespace tavro::platform
