#include "st_fileoutput.h"

#include "TARVOptions.h"
#include "Zr_ErrMgr.h"

#include <algorithm>
#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#endif

const TARVOption* St_LineLayoutOptions::lineLength = nullptr;
const TARVOption* St_LineLayoutOptions::lineIncrement = nullptr;
const TARVOption* St_LineLayoutOptions::startLineNo = nullptr;

// ---------------------------------------------------------------------------
// St_OutputFileState

void St_OutputFileState::configure(int lineLength, int lineIncrement, int startLine) {
    lineLength_ = lineLength;
    lineIncrement_ = boundLineIncrement(lineIncrement);
    startLine_ = boundStartLine(startLine);
    formatting_ = lineLength >= 2 || lineIncrement_ >= 2;
}

void St_OutputFileState::setFromOptions() {
    const int length = TARVOptionUtils::GetIntValue(St_LineLayoutOptions::lineLength, -1);
    const int increment = TARVOptionUtils::GetIntValue(St_LineLayoutOptions::lineIncrement, 1);
    const int start = TARVOptionUtils::GetIntValue(St_LineLayoutOptions::startLineNo, 1);
    // 0 and negative increments have always meant 1: no word about them.
    if (increment > kMaxLineIncrement)
        TARVWarning::Printf("FileLineIncrement %d is outside 1..%d; %d is used", increment, kMaxLineIncrement,
                            boundLineIncrement(increment));
    if (start > kMaxStartLine)
        TARVWarning::Printf("FileStartLineNo %d is outside 1..%d; %d is used", start, kMaxStartLine, boundStartLine(start));
    configure(length, increment, start);
}

void St_OutputFileState::reset() {
    lineLength_ = -1;
    lineIncrement_ = 1;
    startLine_ = 1;
    formatting_ = false;
}

// ---------------------------------------------------------------------------
// St_LineFormatter

namespace {

// Separators: a line end may be added before or after them. The quotes open
// strings and are no separators, except inside comments.
constexpr bool isSeparator(unsigned char c) {
    return c == ',' || c == '(' || c == ')' || c == ';' || c == ' ' || c == '\t' || c == '\r' ||
           c == '=';
}

// Bytes that need no look outside strings and regions: with wrapping, those
// that only extend the current token; without it, also the separators.
struct PlainTable {
    bool plain[256];
    constexpr explicit PlainTable(bool separatorsToo) : plain() {
        for (int c = 0; c < 256; ++c) {
            const unsigned char b = static_cast<unsigned char>(c);
            plain[c] = (separatorsToo || !isSeparator(b)) && b != '\n' && b != '\'' && b != '"' &&
                       b != '*' && b != '/' && b != '\\';
        }
    }
};
constexpr PlainTable kWrapPlain(false);
constexpr PlainTable kNoWrapPlain(true);

} // namespace

St_LineFormatter::St_LineFormatter(int lineLength, int lineIncrement, int startLine,
                                   TARVOutputStream& sink)
    : sink_(sink),
      wrap_(lineLength >= 2),
      length_(lineLength >= 2 ? static_cast<size_t>(lineLength) : 0),
      // A line end is never dropped: it may be the only thing between two tokens.
      increment_(St_OutputFileState::boundLineIncrement(lineIncrement)),
      startLine_(St_OutputFileState::boundStartLine(startLine)),
      plain_(lineLength >= 2 ? kWrapPlain.plain : kNoWrapPlain.plain) {
    if (wrap_) {
        pendingCap_ = std::min<size_t>(length_, 256);
        pending_.reset(new char[pendingCap_]);
    }
}

inline void St_LineFormatter::put(char c) {
    if (fill_ == kOutSize) drain();
    out_[fill_++] = c;
}

inline void St_LineFormatter::putBytes(const char* bytes, size_t n) {
    if (n <= kOutSize - fill_) {
        std::memcpy(out_ + fill_, bytes, n);
        fill_ += n;
        return;
    }
    while (n > 0) {
        if (fill_ == kOutSize) drain();
        const size_t k = std::min(n, kOutSize - fill_);
        std::memcpy(out_ + fill_, bytes, k);
        fill_ += k;
        bytes += k;
        n -= k;
    }
}

void St_LineFormatter::drain() {
    if (fill_ == 0) return;
    sink_.write(out_, fill_);
    fill_ = 0;
}

inline void St_LineFormatter::lineBreak() {
    ++breaks_;
    const int count = breaks_ < startLine_ ? 1 : increment_;
    for (int k = 0; k < count; ++k) put('\n');
    column_ = 0;
}

// Puts the pending token on the line, on the next one when it does not fit.
inline void St_LineFormatter::placeWord() {
    if (pendingSize_ == 0) return;
    if (column_ > 0 && column_ + pendingSize_ > length_) lineBreak();
    putBytes(pending_.get(), pendingSize_);
    column_ += pendingSize_;
    pendingSize_ = 0;
    placed_ = true;
}

inline void St_LineFormatter::addRun(const char* bytes, size_t n) {
    if (!wrap_ || placed_) {
        putBytes(bytes, n);
        column_ += n;
        return;
    }
    if (pendingSize_ + n > length_) {
        // Longer than a line: it goes whole onto a line of its own.
        if (column_ > 0) lineBreak();
        putBytes(pending_.get(), pendingSize_);
        putBytes(bytes, n);
        column_ += pendingSize_ + n;
        pendingSize_ = 0;
        placed_ = true;
        return;
    }
    if (pendingSize_ + n > pendingCap_) {
        size_t cap = pendingCap_;
        while (cap < pendingSize_ + n) cap *= 2;
        cap = std::min(cap, length_);
        std::unique_ptr<char[]> grown(new char[cap]);
        std::memcpy(grown.get(), pending_.get(), pendingSize_);
        pending_ = std::move(grown);
        pendingCap_ = cap;
    }
    std::memcpy(pending_.get() + pendingSize_, bytes, n);
    pendingSize_ += n;
}

// The current token ends; `separator` bytes (0 or 1) follow it on the line.
inline void St_LineFormatter::endWord(size_t separator) {
    if (wrap_) {
        if (pendingSize_ > 0 && column_ > 0 && column_ + pendingSize_ + separator > length_)
            lineBreak();
        placeWord();
        if (separator > 0 && column_ > 0 && column_ + separator > length_) lineBreak();
    }
    column_ += separator;
    placed_ = false;
}

inline void St_LineFormatter::step(unsigned char c) {
    const char b = static_cast<char>(c);
    if (quote_ != 0) {
        if (c == '\n') {
            // Part of the string: kept as it is, the token goes on unbroken.
            if (wrap_) placeWord();
            put('\n');
            column_ = 0;
        } else {
            addRun(&b, 1);
            if (c == quote_) quote_ = 0; // a doubled quote reopens at once
        }
    } else if (region_) {
        if (c == '\n') {
            lineBreak();
        } else {
            const bool closes = c == '\\' && prev_ == '*';
            if (wrap_ && column_ >= length_ && !closes) lineBreak();
            put(b);
            ++column_;
            if (closes) region_ = false;
        }
    } else if (c == '\n') {
        endWord(0);
        lineBreak();
    } else if ((c == ';' || c == '=') && !comment_ && (pendingSize_ > 0 || placed_)) {
        // Right after a word it ends the word: "HEADER;" and
        // "END-ISO-10303-21;" are one token each, and an instance name stays
        // with its "=".
        addRun(&b, 1);
        endWord(0);
    } else if (isSeparator(c) || (comment_ && (c == '\'' || c == '"'))) {
        endWord(1);
        put(b);
    } else {
        addRun(&b, 1);
        if (c == '\'' || c == '"') {
            quote_ = c;
        } else if (c == '*' && prev_ == '/' && !comment_) {
            comment_ = true;
        } else if (c == '/' && prev_ == '*' && comment_) {
            comment_ = false;
        } else if (c == '*' && prev_ == '\\' && prev2_ != '*' && !comment_) {
            endWord(0);
            region_ = true;
        }
    }
    prev2_ = prev_;
    prev_ = c;
}

void St_LineFormatter::format(const char* bytes, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + n;
    while (p < end) {
        // A run of bytes that need no look goes in one piece.
        const unsigned char* q = p;
        if (quote_ != 0) {
            while (q < end && *q != quote_ && *q != '\n') ++q;
        } else if (!region_) {
            while (q < end && plain_[*q]) ++q;
        }
        if (q > p) {
            addRun(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
            prev2_ = q - p >= 2 ? q[-2] : prev_;
            prev_ = q[-1];
            p = q;
            if (p == end) break;
        }
        step(*p++);
    }
    drain();
}

void St_LineFormatter::flush() {
    if (wrap_) placeWord();
    drain();
}

// ---------------------------------------------------------------------------
// St_FileOutputStream

St_FileOutputStream::St_FileOutputStream(std::FILE* file, const St_OutputFileState& layout)
    : file_(std::make_shared<TARVFileDescriptor>(file)), sink_(*this) {
#ifdef __linux__
    struct stat st;
    const int fd = file ? fileno(file) : -1;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) regularFd_ = fd;
#endif
    if (layout.formatting())
        formatter_ = std::make_unique<St_LineFormatter>(layout.lineLength(), layout.lineIncrement(), layout.startLine(),
                                                        sink_);
}

St_FileOutputStream::~St_FileOutputStream() {
    flush();
    file_->release();
}

void St_FileOutputStream::write(const char* bytes, size_t n) {
    if (n == 0) return;
    if (!file_->acceptsOutput()) {
        failed_ = true;
        return;
    }
    if (formatter_)
        formatter_->format(bytes, n);
    else
        send(bytes, n);
}

void St_FileOutputStream::flush() {
    if (formatter_) formatter_->flush();
    if (file_->acceptsOutput() && !file_->commit()) failed_ = true;
}

void St_FileOutputStream::send(const char* bytes, size_t n) {
    if (n == 0) return;
    if (!file_->write(bytes, n)) {
        failed_ = true;
        return;
    }
    sent_ += n;
#ifdef __linux__
    if (regularFd_ >= 0 && sent_ - writebackFrom_ >= kWritebackStep) {
        // Up to the end of what the file holds; what the C stream still
        // buffers goes with the next step (hence the margin). Only a hint:
        // a refusal changes nothing.
        const uint64_t margin = uint64_t{1} << 16;
        const uint64_t from = writebackFrom_ > margin ? writebackFrom_ - margin : 0;
        sync_file_range(regularFd_, static_cast<off64_t>(from), 0, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = sent_;
    }
#endif
}
