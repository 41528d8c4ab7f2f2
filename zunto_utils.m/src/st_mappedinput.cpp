#include "st_mappedinput.h"

#if defined(__linux__)
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ST_MAPPED_INPUT 1
#else
#define ST_MAPPED_INPUT 0
#endif

struct St_MappedInput::Guard {
    char* begin = nullptr;
    char* end = nullptr;
    size_t page = 4096;
#if ST_MAPPED_INPUT
    volatile sig_atomic_t cut = 0;
#else
    volatile int cut = 0;
#endif
    Guard* next = nullptr;
};

#if ST_MAPPED_INPUT

namespace {

// The live mapped inputs, the newest first, and the bus error handling found
// when the first came (put back when the last goes).
St_MappedInput::Guard* g_guards = nullptr;
struct sigaction g_previous;

void onBusError(int, siginfo_t* info, void*) {
    char* at = static_cast<char*>(info->si_addr);
    for (St_MappedInput::Guard* g = g_guards; g; g = g->next) {
        if (at < g->begin || at >= g->end) continue;
        // Zero pages from the one cut off to the end of the mapping.
        char* page = g->begin + static_cast<size_t>(at - g->begin) / g->page * g->page;
        void* z = mmap(page, static_cast<size_t>(g->end - page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (z != MAP_FAILED) {
            g->cut = 1;
            return;
        }
        break;
    }
    // Not ours: the fault comes again under the handling there was before.
    sigaction(SIGBUS, &g_previous, nullptr);
}

void addGuard(St_MappedInput::Guard* g) {
    if (!g_guards) {
        struct sigaction sa{};
        sa.sa_sigaction = &onBusError;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGBUS, &sa, &g_previous);
    }
    g->next = g_guards;
    g_guards = g;
}

void removeGuard(St_MappedInput::Guard* g) {
    for (St_MappedInput::Guard** p = &g_guards; *p; p = &(*p)->next) {
        if (*p != g) continue;
        *p = g->next;
        break;
    }
    if (g_guards) return;
    // Put back only when the handling is still this one.
    struct sigaction now{};
    if (sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == &onBusError)
        sigaction(SIGBUS, &g_previous, nullptr);
}

} // namespace

std::unique_ptr<St_MappedInput> St_MappedInput::open(std::FILE* file, size_t window) {
    if (!file) return nullptr;
    const int fd = fileno(file);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
    const off_t at = ftello(file);
    if (at < 0 || at >= st.st_size) return nullptr;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    const uint64_t from = static_cast<uint64_t>(at) / page * page;
    const uint64_t length = static_cast<uint64_t>(st.st_size) - from;
    if (length > SIZE_MAX) return nullptr;
    void* m = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(from));
    if (m == MAP_FAILED) return nullptr;
    std::unique_ptr<St_MappedInput> in(new St_MappedInput());
    in->fd_ = fd;
    in->base_ = static_cast<char*>(m);
    in->length_ = static_cast<size_t>(length);
    in->first_ = in->base_ + (static_cast<uint64_t>(at) - from);
    in->stop_ = in->base_ + in->length_;
    in->window_ = window > 0 ? window : kWindow;
    in->fileEnd_ = static_cast<uint64_t>(st.st_size);
    in->guard_.reset(new Guard());
    in->guard_->begin = in->base_;
    in->guard_->end = in->base_ + (in->length_ + page - 1) / page * page;
    in->guard_->page = page;
    addGuard(in->guard_.get());
    in->show(in->first_);
    return in;
}

St_MappedInput::~St_MappedInput() {
    if (guard_) removeGuard(guard_.get());
    if (base_) munmap(base_, length_);
}

void St_MappedInput::show(const char* from) {
    const size_t page = guard_->page;
    const char* to = static_cast<size_t>(stop_ - from) > window_ ? from + window_ : stop_;
    // The window before: none of its bytes is read again.
    if (end_ && windowStart_ < end_) {
        char* gone = base_ + static_cast<size_t>(windowStart_ - base_) / page * page;
        char* keep = base_ + static_cast<size_t>(from - base_) / page * page;
        if (keep > gone) madvise(gone, static_cast<size_t>(keep - gone), MADV_DONTNEED);
    }
#if defined(MADV_POPULATE_READ)
    char* head = base_ + static_cast<size_t>(from - base_) / page * page;
    // A refusal (a kernel without it, a file cut short) leaves the pages to
    // their faults.
    madvise(head, static_cast<size_t>(to - head), MADV_POPULATE_READ);
#endif
    setWindow(from, to);
}

bool St_MappedInput::fill() {
    if (cur_ < end_) return true;
    if (end_ == stop_ || cut()) return false;
    // A file that lost bytes since: what is left of it may be cut off at
    // any time, and it ends here.
    struct stat st;
    if (fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) < fileEnd_) {
        guard_->cut = 1;
        return false;
    }
    show(end_);
    return true;
}

bool St_MappedInput::cut() const { return guard_ && guard_->cut != 0; }

#else

std::unique_ptr<St_MappedInput> St_MappedInput::open(std::FILE*, size_t) { return nullptr; }
St_MappedInput::~St_MappedInput() = default;
void St_MappedInput::show(const char*) {}
bool St_MappedInput::fill() { return false; }
bool St_MappedInput::cut() const { return false; }

#endif
