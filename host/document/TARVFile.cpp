#include "TARVFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

TARVFilePath TARVFilePath::GetDirectory() const {
    const size_t cut = path_.find_last_of("/\\");
    if (cut == std::string::npos) return TARVFilePath();
    return TARVFilePath(path_.substr(0, cut));
}

std::FILE* TARVFilePath::OpenFile(const char* mode) const {
    if (!IsValid() || !mode) return nullptr;
    return std::fopen(path_.c_str(), mode);
}

TARVFile::TARVFile(const TARVFilePath& path) : kind_(Path), path_(path) {}

TARVFile* TARVFile::OnStream(std::FILE* stream) {
    TARVFile* f = new TARVFile(HostStream);
    f->host_ = stream;
    return f;
}

TARVFile* TARVFile::OnBytes(const char* data, size_t n) {
    TARVFile* f = new TARVFile(MemoryInput);
    if (data) f->bytes_.assign(data, n);
    return f;
}

TARVFile* TARVFile::ForMemoryOutput() { return new TARVFile(MemoryOutput); }

TARVFile::~TARVFile() {
    if (writing_) DiscardWriting();
    if (memIn_) std::fclose(memIn_);
    closeMemoryOutput();
}

QELMResult TARVFile::GetFilePath(TARVFilePath& path) const {
    if (kind_ != Path) {
        path = TARVFilePath();
        return QELMResult(QELMResult::NotDone);
    }
    path = path_;
    return QELMResult(path_.IsValid() ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVFile::GetFilePointer(std::FILE*& stream) {
    stream = nullptr;
    switch (kind_) {
    case Path:
        return QELMResult(QELMResult::NotDone);
    case HostStream:
        stream = host_;
        return QELMResult(host_ ? QELMResult::Success : QELMResult::NotDone);
    case MemoryInput:
        if (!memIn_) memIn_ = fmemopen(bytes_.data(), bytes_.size(), "r");
        stream = memIn_;
        return QELMResult(memIn_ ? QELMResult::Success : QELMResult::Failure);
    case MemoryOutput:
        if (!memOut_ && !openMemoryOutput()) return QELMResult(QELMResult::Failure);
        stream = memOut_;
        return QELMResult(QELMResult::Success);
    }
    return QELMResult(QELMResult::Failure);
}

bool TARVFile::openMemoryOutput() {
    closeMemoryOutput();
    written_.clear();
    memOut_ = open_memstream(&memBuf_, &memLen_);
    return memOut_ != nullptr;
}

void TARVFile::closeMemoryOutput() {
    if (memOut_) {
        std::fclose(memOut_);
        memOut_ = nullptr;
        if (memBuf_) written_.assign(memBuf_, memLen_);
    }
    std::free(memBuf_);
    memBuf_ = nullptr;
    memLen_ = 0;
}

std::string TARVFile::GetBytes() {
    if (kind_ == MemoryInput) return bytes_;
    if (kind_ != MemoryOutput) return std::string();
    if (memOut_) {
        std::fflush(memOut_);
        return memBuf_ ? std::string(memBuf_, memLen_) : std::string();
    }
    return written_;
}

namespace {

// The file a write to `path` replaces: the target of a symbolic link, else
// the path itself.
std::string resolvedTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (realpath(path.c_str(), buf)) return std::string(buf);
    }
    return path;
}

// The path through which an unnamed file can be given a name.
std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Closes the descriptor keeping errno.
void closeKeepingErrno(int fd) {
    const int e = errno;
    close(fd);
    errno = e;
}

// A new name of the folder for the unnamed file: ".TARVtmp" and six
// characters. False with errno set when none could be made.
bool linkUnnamed(int fd, int dir, std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
                 (static_cast<uint64_t>(getpid()) << 40) ^ static_cast<uint64_t>(fd);
    const std::string from = procPath(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".TARVtmp";
        for (int i = 0; i < 6; ++i) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            name += kChars[(x >> 33) % (sizeof kChars - 1)];
        }
        if (linkat(AT_FDCWD, from.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

} // namespace

QELMResult TARVFile::OpenForWriting(std::FILE*& stream) {
    stream = nullptr;
    if (writing_) return QELMResult(QELMResult::Failure);
    switch (kind_) {
    case Path: {
        if (!path_.IsValid()) {
            errno = ENOENT;
            return QELMResult(QELMResult::CannotOpenFile);
        }
        if (!openPathForWriting()) return QELMResult(QELMResult::CannotOpenFile);
        break;
    }
    case HostStream:
        if (!host_) return QELMResult(QELMResult::NotDone);
        writing_ = host_;
        break;
    case MemoryInput:
        return QELMResult(QELMResult::NotDone);
    case MemoryOutput:
        if (!openMemoryOutput()) return QELMResult(QELMResult::Failure);
        writing_ = memOut_;
        break;
    }
    stream = writing_;
    return QELMResult(QELMResult::Success);
}

bool TARVFile::openPathForWriting() {
    const std::string target = resolvedTarget(path_.GetNativePath());
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A FIFO or a device is written in place, never replaced, its mode
        // kept; nothing is created or truncated.
        const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat opened;
        if (fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
            // Replaced by a file or folder meanwhile: not written in place.
            close(fd);
            errno = EBUSY;
            return false;
        }
        std::FILE* f = fdopen(fd, "w");
        if (!f) {
            closeKeepingErrno(fd);
            return false;
        }
        writing_ = f;
        inPlace_ = true;
        return true;
    }

    const size_t cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : target.substr(0, cut);
    const std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    // The bytes go to a file without a name, which gets one only when the
    // write is committed: a failure, or the end of the process, leaves
    // nothing behind, even in a folder that no longer takes changes.
    std::string name;
    int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
    struct stat probe;
    if (fd >= 0 && stat(procPath(fd).c_str(), &probe) != 0) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        // A file system without unnamed files: a named temporary file.
        std::string temp = folder + "/.TARVtmpXXXXXX";
        fd = mkostemp(&temp[0], O_CLOEXEC);
        if (fd >= 0) name = temp.substr(temp.find_last_of('/') + 1);
    }
    if (fd < 0) {
        closeKeepingErrno(dir);
        return false;
    }
    std::FILE* f = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        const int e = errno;
        close(fd);
        if (!name.empty()) unlinkat(dir, name.c_str(), 0);
        close(dir);
        errno = e;
        return false;
    }
    writing_ = f;
    dir_ = dir;
    tempName_ = name;
    targetName_ = base;
    return true;
}

void TARVFile::endPathWriting() {
    if (!tempName_.empty()) unlinkat(dir_, tempName_.c_str(), 0);
    if (dir_ >= 0) close(dir_);
    dir_ = -1;
    tempName_.clear();
    targetName_.clear();
    inPlace_ = false;
}

QELMResult TARVFile::CommitWriting() {
    if (!writing_) return QELMResult(QELMResult::NotDone);
    std::FILE* f = writing_;
    writing_ = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    switch (kind_) {
    case Path:
        if (inPlace_) {
            ok = std::fclose(f) == 0 && ok;
        } else {
            ok = fsync(fileno(f)) == 0 && ok;
            // An unnamed file gets its name while it is still open.
            if (ok && tempName_.empty()) ok = linkUnnamed(fileno(f), dir_, tempName_);
            ok = std::fclose(f) == 0 && ok;
            ok = ok && renameat(dir_, tempName_.c_str(), dir_, targetName_.c_str()) == 0;
            if (ok) tempName_.clear();
        }
        endPathWriting();
        break;
    case MemoryOutput:
        closeMemoryOutput();
        break;
    case HostStream:
    case MemoryInput:
        break;
    }
    return QELMResult(ok ? QELMResult::Success : QELMResult::Failure);
}

void TARVFile::DiscardWriting() {
    if (!writing_) return;
    std::FILE* f = writing_;
    writing_ = nullptr;
    switch (kind_) {
    case Path:
        std::fclose(f);
        endPathWriting();
        break;
    case MemoryOutput:
        closeMemoryOutput();
        written_.clear();
        break;
    case HostStream:
    case MemoryInput:
        break;
    }
}

QELMResult TARVFileHandle::GetFile(TARVFile*& file) const {
    file = file_.get();
    return QELMResult(file ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVFileHandle::GetFilePath(TARVFilePath& path) const {
    if (!file_) {
        path = TARVFilePath();
        return QELMResult(QELMResult::NotDone);
    }
    return file_->GetFilePath(path);
}

QELMResult TARVFileHandle::GetFilePointer(std::FILE*& stream) const {
    if (!file_) {
        stream = nullptr;
        return QELMResult(QELMResult::NotDone);
    }
    return file_->GetFilePointer(stream);
}
