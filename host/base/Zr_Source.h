// Character source of the host base library: one character at a time from an
// input stream, with characters pushed back and a skip set.
//
// End of input reads as kEnd (-1); callers that keep characters in a char see
// it as the byte 255. The skip set is made from a C text that the caller keeps
// alive (callers pass literals); replacing it answers the previous text.
#pragma once

#include "TARVStreams.h"
#include "Zr_String.h"

#include <cstdint>
#include <string>
#include <vector>

class Zr_Source {
public:
    static constexpr int kEnd = TARVInputStream::kEnd;

    Zr_Source() { setSkipSet(""); }
    explicit Zr_Source(TARVInputStream* in) : in_(in) { setSkipSet(""); }

    // Attach another stream (null detaches); pushed-back characters are dropped.
    void install(TARVInputStream* in) {
        in_ = in;
        back_.clear();
    }
    TARVInputStream* stream() const { return in_; }
    // True when no character is pushed back (the stream's window is then the
    // read position, and callers may scan it directly).
    bool noPushback() const { return back_.empty(); }

    // Next character, or kEnd.
    int get() {
        if (!back_.empty()) {
            const int c = back_.back();
            back_.pop_back();
            return c;
        }
        return in_ ? in_->read() : kEnd;
    }
    // Push a character back; several may be pushed, the last comes out first.
    // Steps the stream back when it can, so that the stream itself stands
    // after the last character taken (a later reader of it sees the rest).
    void unget(int c) {
        if (c == kEnd) return;
        if (back_.empty() && in_ && in_->unread(c)) return;
        back_.push_back(c);
    }
    // Next character without taking it.
    int peekChar() {
        const int c = get();
        unget(c);
        return c;
    }

    // Replace the skip set; answers the previous one.
    const char* setSkipSet(const char* chars) {
        const char* prev = skipText_;
        skipText_ = chars ? chars : "";
        for (auto& w : skip_) w = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(skipText_); *p; ++p)
            skip_[*p >> 6] |= (uint64_t{1} << (*p & 63));
        return prev;
    }
    const char* skipSet() const { return skipText_; }
    bool isSkip(int c) const { return c >= 0 && c < 256 && (skip_[c >> 6] >> (c & 63) & 1u); }

    // Pass over characters of the skip set.
    void skipWhite() {
        int c;
        do c = get(); while (isSkip(c));
        unget(c);
    }
    // Skip, then the word up to the next skip-set character (left in the input)
    // or the end of the input; empty at the end.
    Zr_String next() {
        Zr_String w;
        w.clear();
        nextInto(w);
        return w;
    }
    // As next, appending the word to out; answers the word's length.
    size_t nextInto(Zr_String& out) {
        skipWhite();
        size_t n = 0;
        for (;;) {
            const int c = get();
            if (c == kEnd) break;
            if (isSkip(c)) { unget(c); break; }
            out.append(static_cast<char>(c));
            ++n;
        }
        return n;
    }
    // The word next() would answer, left in the input.
    Zr_String peek() {
        Zr_String w = next();
        for (size_t i = w.length(); i > 0; --i) unget(static_cast<unsigned char>(w[i - 1]));
        return w;
    }
    // True when nothing but the end of the input remains.
    bool atEnd() { return peekChar() == kEnd; }

private:
    TARVInputStream* in_ = nullptr;
    std::vector<int> back_;
    const char* skipText_ = "";
    uint64_t skip_[4] = {0, 0, 0, 0};
};
