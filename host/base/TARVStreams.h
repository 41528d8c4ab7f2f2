// Input and output streams of the host base library.
//
// Input streams expose a window of buffered bytes; read() takes one byte from
// the window inline and calls the virtual refill only when the window is
// used up, so reading a character costs no virtual call and no allocation.
// Output streams take bytes; the packet stream hands its sink full packets of
// kPacketSize bytes and a last, shorter one at flush.
#pragma once

#include "Zr_String.h"

#include <cstdio>
#include <vector>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>

class TARVInputStream {
public:
    static constexpr int kEnd = -1;

    virtual ~TARVInputStream() = default;

    // Next byte (0..255), or kEnd at the end of the input.
    int read() {
        if (cur_ < end_) return static_cast<unsigned char>(*cur_++);
        return fill() ? static_cast<unsigned char>(*cur_++) : kEnd;
    }
    // Makes the window non-empty; false at the end of the input.
    virtual bool fill() = 0;

    // Steps back over the byte just read when it is still in the window;
    // false otherwise (the caller keeps it).
    bool unread(int c) {
        if (c >= 0 && cur_ > windowStart_ && static_cast<unsigned char>(cur_[-1]) == c) {
            --cur_;
            return true;
        }
        return false;
    }

    const char* windowBegin() const { return cur_; }
    const char* windowEnd() const { return end_; }
    void consume(size_t n) { cur_ += n; }

protected:
    // A new window [begin, end); bytes of it before the read position can be
    // stepped back over.
    void setWindow(const char* begin, const char* end) {
        windowStart_ = cur_ = begin;
        end_ = end;
    }
    const char* windowStart_ = nullptr;
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
};

// Bytes of an open C stream; the stream is not owned and not closed.
class TARVFileInputStream {
public:
    explicit TARVFileInputStream(std::FILE* file) : file_(file) {}
    // Up to n bytes into buf; 0 at the end or on error.
    size_t readBytes(char* buf, size_t n);
    bool failed() const;

private:
    std::FILE* file_;
};

// Reads a file input stream in packets of kPacketSize bytes, or of the size
// given (readers of large files take blocks of a megabyte or more).
class TARVPacketInputStream : public TARVInputStream {
public:
    static constexpr size_t kPacketSize = 2048;
    explicit TARVPacketInputStream(TARVFileInputStream& src, size_t packetSize = kPacketSize)
        : src_(src), buf_(packetSize > 0 ? packetSize : kPacketSize) {}
    bool fill() override;

private:
    TARVFileInputStream& src_;
    std::vector<char> buf_;
};

// Shares the window of another stream and counts the bytes taken.
class TARVIndexedInputStream : public TARVInputStream {
public:
    explicit TARVIndexedInputStream(TARVInputStream& inner) : inner_(inner) {}
    bool fill() override;
    // Bytes taken so far.
    uint64_t position() const { return base_ + static_cast<uint64_t>(cur_ - start_); }

private:
    TARVInputStream& inner_;
    const char* start_ = nullptr;
    uint64_t base_ = 0;
};

// A text as a stream. Made from a Zr_String it keeps its own copy; made from
// a pointer and a length it reads that memory in place, which must outlive it
// (made inline then, once per record read).
class TARVStringInputStream : public TARVInputStream {
public:
    explicit TARVStringInputStream(const Zr_String& text);
    TARVStringInputStream(const char* data, size_t n)
        : begin_(data ? data : ""), stop_(begin_ + (data ? n : 0)) {
        setWindow(begin_, stop_);
    }
    TARVStringInputStream(const TARVStringInputStream&) = delete;
    TARVStringInputStream& operator=(const TARVStringInputStream&) = delete;
    bool fill() override { return cur_ < end_; }

    // The whole text of the stream.
    Zr_String contents() const { return Zr_String(begin_, static_cast<size_t>(stop_ - begin_)); }
    const char* data() const { return begin_; }
    size_t size() const { return static_cast<size_t>(stop_ - begin_); }

private:
    // The copy of a text given as a Zr_String; null for a text read in place.
    std::unique_ptr<char[]> own_;
    const char* begin_;
    const char* stop_;
};

// An output stream may offer a window of free bytes (cur_ to end_) that put
// and putBytes fill without a virtual call; a full or absent window sends the
// bytes through write. A stream that offers a window keeps its own count in
// step with cur_ (the window is part of its state).
class TARVOutputStream {
public:
    virtual ~TARVOutputStream();
    virtual void write(char c) { write(&c, 1); }
    virtual void write(const char* bytes, size_t n) = 0;
    virtual void flush() {}
    virtual void spare() {}

    void put(char c) {
        if (cur_ != end_) *cur_++ = c;
        else write(c);
    }
    void putBytes(const char* bytes, size_t n) {
        if (static_cast<size_t>(end_ - cur_) >= n) {
            if (n) std::memcpy(cur_, bytes, n);
            cur_ += n;
        } else {
            write(bytes, n);
        }
    }
    // Room for n bytes in the window, to be written in place, or null (then
    // putBytes); commit(k) takes the first k of them (k <= n).
    char* room(size_t n) { return static_cast<size_t>(end_ - cur_) >= n ? cur_ : nullptr; }
    void commit(size_t k) { cur_ += k; }

protected:
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

// Collects bytes in packets of kPacketSize and hands each full packet, and the
// last short one at flush, to the sink.
class TARVPacketOutputStream : public TARVOutputStream {
public:
    static constexpr size_t kPacketSize = 2048;
    // Packets of kPacketSize bytes, or of the size given (writers of large
    // files hand a megabyte or more at a time to the file).
    explicit TARVPacketOutputStream(TARVOutputStream& sink, size_t packetSize = kPacketSize)
        : sink_(sink), buf_(packetSize > 0 ? packetSize : kPacketSize) {
        cur_ = buf_.data();
        end_ = buf_.data() + buf_.size();
    }
    ~TARVPacketOutputStream() override;
    void write(char c) override {
        if (cur_ == end_) emit();
        *cur_++ = c;
    }
    void write(const char* bytes, size_t n) override;
    void flush() override;

private:
    // The packet's bytes so far: the window's used part.
    size_t fill() const { return static_cast<size_t>(cur_ - buf_.data()); }
    void emit();
    TARVOutputStream& sink_;
    std::vector<char> buf_;
};

// Output into a Zr_String-like buffer (tests, in-memory files).
class TARVStringOutputStream : public TARVOutputStream {
public:
    void write(char c) override { text_.push_back(c); }
    void write(const char* bytes, size_t n) override { text_.append(bytes, n); }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

// A C stream as the target of written files. The stream is not owned: release
// forgets it, the caller closes it. A failed write or commit is remembered.
class TARVFileDescriptor {
public:
    explicit TARVFileDescriptor(std::FILE* file) : file_(file) {}
    bool acceptsOutput() const { return file_ != nullptr && !failed_; }
    bool write(const char* bytes, size_t n);
    bool commit();
    void release() { file_ = nullptr; }
    bool failed() const { return failed_; }

private:
    std::FILE* file_;
    bool failed_ = false;
};
