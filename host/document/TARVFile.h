// Files of the host document library: a path, a file and the handle by which
// documents share a file.
//
// TARVFilePath holds a path as the bytes the operating system takes (UTF-8
// here). A path is valid when it is not empty. GetPath answers the bytes as a
// 16-bit text, one Latin-1 character per byte (as every 8-bit text of the
// host converts), so GetPath().toZrString() gives the bytes back. OpenFile is
// a plain open with a C mode text; it answers null for an invalid path, a
// null mode or a file that cannot be opened. A "w" mode truncates the file at
// once: a save writes through TARVFile::OpenForWriting instead.
//
// TARVFile is one of:
//   - a path: GetFilePath answers it, GetFilePointer answers NotDone and null;
//   - a host stream: an open C stream the host owns; GetFilePointer answers
//     it, GetFilePath answers NotDone (an invalid path); it is never closed;
//   - bytes in memory, for reading: GetFilePointer answers an open C stream
//     over a copy of the bytes, the same stream at every call (a reader
//     rewinds it); the file owns and closes it;
//   - memory output: GetFilePointer answers an open C stream whose bytes
//     GetBytes answers once they are flushed or committed.
//
// Writing (OpenForWriting, then CommitWriting or DiscardWriting):
//   - a path to a regular file, or to none: the bytes go to a new file in
//     the target's folder that has no name (where the file system cannot
//     make one, a temporary file ".TARVtmp" and six characters).
//     CommitWriting flushes it, names it ".TARVtmp" and six characters and
//     renames it over the target, so the target changes in one step and
//     only when every byte was written; a failure on the way leaves the
//     target and the folder as they were, also when the folder no longer
//     takes changes. DiscardWriting, and destroying the file while writing,
//     do the same. The written file takes the permissions of the file it
//     replaces, or those a new file gets (0666 less the umask). A target
//     that is a symbolic link is written through the link. A folder that
//     cannot take a new file answers CannotOpenFile, even when the target
//     itself could be written in place.
//   - a path to a FIFO or a device: the target itself is opened for writing
//     (a FIFO waits for its reader) and written in place, never replaced,
//     its mode unchanged; CommitWriting flushes and closes it, and what was
//     written before a failure or DiscardWriting stays written. A folder, or
//     anything else that cannot be opened for writing, answers
//     CannotOpenFile. When OpenForWriting answers CannotOpenFile, errno
//     tells why.
//   - a host stream: writing goes to the stream itself; CommitWriting flushes
//     it, DiscardWriting cannot take back what was written and only ends the
//     write. The stream stays open.
//   - memory output: CommitWriting makes the bytes visible to GetBytes;
//     DiscardWriting drops them.
//   - bytes in memory for reading: not writable (NotDone).
// OpenForWriting while a write is open answers Failure; CommitWriting and
// DiscardWriting without one answer NotDone.
//
// TARVFileHandle shares one TARVFile between the host and its documents (a
// counted reference); copies refer to the same file. An empty handle yields
// no file (GetFile answers NotDone and null); its GetFilePath and
// GetFilePointer answer NotDone with an invalid path and a null stream, and
// otherwise those of the file.
#pragma once

#include "QELMResult.h"
#include "TARVReferenceCount.h"
#include "TARVString.h"
#include "Zr_String.h"

#include <cstddef>
#include <cstdio>
#include <string>

class TARVFilePath {
public:
    TARVFilePath() = default;
    TARVFilePath(const char* path) : path_(path ? path : "") {}
    explicit TARVFilePath(const std::string& path) : path_(path) {}
    // Each character up to 0xFF becomes one byte.
    explicit TARVFilePath(const TARVString& path) : path_(path.toZrString().str()) {}

    bool IsValid() const { return !path_.empty(); }
    TARVString GetPath() const { return TARVString(Zr_String(path_)); }
    // The bytes of the path.
    const std::string& GetNativePath() const { return path_; }
    // Everything before the last "/" or "\"; empty when there is none.
    TARVFilePath GetDirectory() const;
    std::FILE* OpenFile(const char* mode) const;

private:
    std::string path_;
};

class TARVFile : public TARVReferenceCount {
public:
    enum Kind { Path, HostStream, MemoryInput, MemoryOutput };

    explicit TARVFile(const TARVFilePath& path);
    // The stream is the host's: not closed here. A null stream makes a file
    // that yields neither path nor stream.
    static TARVFile* OnStream(std::FILE* stream);
    static TARVFile* OnBytes(const char* data, size_t n);
    static TARVFile* OnBytes(const std::string& bytes) { return OnBytes(bytes.data(), bytes.size()); }
    static TARVFile* ForMemoryOutput();

    ~TARVFile() override;
    TARVFile(const TARVFile&) = delete;
    TARVFile& operator=(const TARVFile&) = delete;
    const char* GetName() const override { return "TARVFile"; }

    Kind GetKind() const { return kind_; }
    // Success and the path for a path file with a valid path; NotDone and an
    // invalid path otherwise.
    QELMResult GetFilePath(TARVFilePath& path) const;
    // Success and an open stream for a stream or memory file; NotDone and
    // null for a path file (or a null host stream); Failure and null when the
    // memory stream cannot be made.
    QELMResult GetFilePointer(std::FILE*& stream);

    QELMResult OpenForWriting(std::FILE*& stream);
    QELMResult CommitWriting();
    void DiscardWriting();
    bool IsWriting() const { return writing_ != nullptr; }
    // An open write that goes to the target itself (a FIFO or a device).
    bool IsWritingInPlace() const { return writing_ != nullptr && inPlace_; }

    // Memory files: the bytes read, or those written and flushed.
    std::string GetBytes();

private:
    explicit TARVFile(Kind kind) : kind_(kind) {}
    bool openMemoryOutput();
    void closeMemoryOutput();
    bool openPathForWriting();
    void endPathWriting();

    Kind kind_;
    TARVFilePath path_;
    std::FILE* host_ = nullptr;      // host stream, not owned
    std::string bytes_;              // memory input
    std::FILE* memIn_ = nullptr;     // owned
    std::FILE* memOut_ = nullptr;    // owned
    char* memBuf_ = nullptr;         // of memOut_
    size_t memLen_ = 0;
    std::string written_;            // memory output after close
    std::FILE* writing_ = nullptr;   // the stream of an open write
    // Path writing: the target's folder, the name of the temporary file
    // (empty while it has none), the target's name in the folder, and
    // whether the target itself is written.
    int dir_ = -1;
    std::string tempName_;
    std::string targetName_;
    bool inPlace_ = false;
};

class TARVFileHandle {
public:
    TARVFileHandle() = default;
    // Takes a reference to the file (a new file with no reference becomes
    // owned by its handles).
    explicit TARVFileHandle(TARVFile* file) : file_(file) {}
    explicit TARVFileHandle(const TARVFilePath& path) : file_(new TARVFile(path)) {}

    static TARVFileHandle OnPath(const char* path) { return TARVFileHandle(TARVFilePath(path)); }
    static TARVFileHandle OnStream(std::FILE* stream) { return TARVFileHandle(TARVFile::OnStream(stream)); }
    static TARVFileHandle OnBytes(const std::string& bytes) { return TARVFileHandle(TARVFile::OnBytes(bytes)); }
    static TARVFileHandle ForMemoryOutput() { return TARVFileHandle(TARVFile::ForMemoryOutput()); }

    bool IsValid() const { return file_.IsValid(); }
    QELMResult GetFile(TARVFile*& file) const;
    TARVFile* get() const { return file_.get(); }
    QELMResult GetFilePath(TARVFilePath& path) const;
    QELMResult GetFilePointer(std::FILE*& stream) const;

    // The same file.
    friend bool operator==(const TARVFileHandle& a, const TARVFileHandle& b) { return a.file_.get() == b.file_.get(); }
    friend bool operator!=(const TARVFileHandle& a, const TARVFileHandle& b) { return !(a == b); }

private:
    TARVReferenceHandle<TARVFile> file_;
};
