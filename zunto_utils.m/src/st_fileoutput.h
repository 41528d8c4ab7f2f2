// File output of written exchange files and their line layout.
//
// St_FileOutputStream is the sink of the writer's packet stream. Without a
// layout the packets go to the file as they are. With one, the line
// formatter wraps lines at a target length, writes a given number of line
// ends for every line end (at least one: a line end is never dropped), and
// keeps the first line ends single until the file stands on its start line.
//
// The formatter never breaks inside a token: line ends are only added
// between tokens, next to a separator (comma, parentheses, "=", ";", blank,
// tab, carriage return) outside strings. A ";" or "=" right after a word
// belongs to it: the keywords "ISO-10303-21;", "HEADER;", "DATA;", "ENDSEC;"
// and "END-ISO-10303-21;" are tokens with their ";", and an instance name
// keeps its "=" ("#12="). A quoted string ('...' or the binary "...") is
// one token with its neighbours up to the next separator;
// no line end is added inside it and a line end written inside it is kept
// single, so that readers that keep line ends in strings read the same text.
// A token longer than the line length stands alone on an overlong line. The
// pending token and the column carry across packets, so a packet boundary
// changes nothing. Inside a \* ... *\ region lines are broken where they are
// full. Quotes inside /* ... */ comments open no string.
#pragma once

#include "TARVStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TARVOption;

// The write options of the line layout, as the engine start installs them;
// null before the first start (each then reads as its default).
struct St_LineLayoutOptions {
    static const TARVOption* lineLength;
    static const TARVOption* lineIncrement;
    static const TARVOption* startLineNo;
};

// Line layout of one file being written: each file output stream has its
// own, given when it is made (a writer over a file takes it from the write
// options).
class St_OutputFileState {
public:
    // Line length below 2: no wrapping. Line increment: line ends written for
    // every line end. Start line: number of the file's first line; the writer
    // writes the leading empty lines, the formatter keeps the first
    // start - 1 line ends of the file single.
    //
    // The options can hold any int, but the layout bounds what they can do:
    // the increment is taken within 1..kMaxLineIncrement and the start line
    // within 1..kMaxStartLine (a value near the largest int would otherwise
    // write gigabytes of line ends). The line length needs no bound: it only
    // says where lines may be broken.
    static constexpr int kMaxLineIncrement = 10;
    static constexpr int kMaxStartLine = 10000;
    static int boundLineIncrement(int v) { return v < 1 ? 1 : v > kMaxLineIncrement ? kMaxLineIncrement : v; }
    static int boundStartLine(int v) { return v < 1 ? 1 : v > kMaxStartLine ? kMaxStartLine : v; }
    void configure(int lineLength, int lineIncrement, int startLine);
    // Takes the layout from the write options; a value outside its range is
    // reported with a warning naming the option, the range and the value
    // used.
    void setFromOptions();
    // Line length -1, increment 1, start line 1, formatting off.
    void reset();

    int lineLength() const { return lineLength_; }
    int lineIncrement() const { return lineIncrement_; }
    int startLine() const { return startLine_; }
    bool formatting() const { return formatting_; }

private:
    int32_t lineLength_ = -1;
    int32_t lineIncrement_ = 1;
    bool formatting_ = false;
    int32_t startLine_ = 1;
};

// Lays out a byte stream into lines (see the top of this file) and hands the
// result to a sink in chunks. State carries from one format() to the next.
class St_LineFormatter {
public:
    St_LineFormatter(int lineLength, int lineIncrement, int startLine, TARVOutputStream& sink);

    void format(const char* bytes, size_t n);
    // Writes out the pending token; its remaining bytes will follow it on the
    // same line.
    void flush();

private:
    static constexpr size_t kOutSize = 8192;

    inline void step(unsigned char c);
    inline void addRun(const char* bytes, size_t n);
    inline void endWord(size_t separator);
    inline void placeWord();
    inline void lineBreak();
    inline void put(char c);
    inline void putBytes(const char* bytes, size_t n);
    void drain();

    TARVOutputStream& sink_;
    const bool wrap_;
    const size_t length_;
    const int increment_;
    const int64_t startLine_;
    const bool* plain_;       // bytes that only extend the current token
    int64_t breaks_ = 0;
    size_t column_ = 0;       // bytes on the current line, pending token excluded
    std::unique_ptr<char[]> pending_; // token not yet placed, at most length_ bytes
    size_t pendingSize_ = 0;
    size_t pendingCap_ = 0;
    bool placed_ = false;     // the current token is placed: its bytes go out
    unsigned char quote_ = 0; // open quote of a string or binary, or 0
    bool comment_ = false;
    bool region_ = false;
    int prev_ = -1;
    int prev2_ = -1;
    size_t fill_ = 0;
    char out_[kOutSize];
};

// Writes the packets of the writer to a C stream (not owned, not closed),
// laid out as the given layout says (none: as they are), through a
// descriptor of its own. A write that fails or that the descriptor refuses
// (released, or failed before) is remembered: failed(); the descriptor
// itself keeps its failure after the stream is gone. On a regular file the
// disk is set to work on what was written every kWritebackStep bytes, so
// that a sync at the end (a save's commit) waits on the last part only.
class St_FileOutputStream : public TARVOutputStream {
public:
    static constexpr uint64_t kWritebackStep = uint64_t{1} << 20;

    explicit St_FileOutputStream(std::FILE* file, const St_OutputFileState& layout = St_OutputFileState());
    ~St_FileOutputStream() override;
    St_FileOutputStream(const St_FileOutputStream&) = delete;
    St_FileOutputStream& operator=(const St_FileOutputStream&) = delete;

    using TARVOutputStream::write;
    void write(const char* bytes, size_t n) override;
    void flush() override;
    void spare() override {}

    bool failed() const { return failed_ || file_->failed(); }
    const std::shared_ptr<TARVFileDescriptor>& fileDescriptor() const { return file_; }

private:
    class Sink : public TARVOutputStream {
    public:
        explicit Sink(St_FileOutputStream& owner) : owner_(owner) {}
        void write(const char* bytes, size_t n) override { owner_.send(bytes, n); }

    private:
        St_FileOutputStream& owner_;
    };

    void send(const char* bytes, size_t n);

    std::shared_ptr<TARVFileDescriptor> file_;
    bool failed_ = false;
    // The descriptor of a regular file, else -1; the bytes sent, and where
    // the last writeback was started from.
    int regularFd_ = -1;
    uint64_t sent_ = 0;
    uint64_t writebackFrom_ = 0;
    Sink sink_;
    std::unique_ptr<St_LineFormatter> formatter_;
};
