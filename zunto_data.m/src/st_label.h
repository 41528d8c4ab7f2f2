// The name text of an entity element in one word: a text of at most six
// bytes (most names are '' or short) is held in the word itself, a longer
// one in a block of its own ([length][bytes][NUL]). Like Zr_String it is
// null, empty or a text (the default is empty, not null), may hold any byte,
// and compares by its text only (null equals "").
#pragma once

#include "Zr_String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>

class St_Label {
public:
    St_Label() = default;
    St_Label(const char* text) {
        if (text) assign(text, std::strlen(text));
        else setNull();
    }
    St_Label(const char* text, size_t n) {
        if (text) assign(text, n);
        else setNull();
    }
    St_Label(const Zr_String& text) { *this = text; }
    St_Label(const St_Label& o) { *this = o; }
    St_Label(St_Label&& o) noexcept : word_(o.word_) { o.word_ = kEmpty; }
    ~St_Label() { release(); }

    St_Label& operator=(const St_Label& o) {
        if (this == &o) return *this;
        if (o.onHeap()) assign(o.c_str(), o.length());
        else {
            release();
            word_ = o.word_;
        }
        return *this;
    }
    St_Label& operator=(St_Label&& o) noexcept {
        if (this != &o) {
            release();
            word_ = o.word_;
            o.word_ = kEmpty;
        }
        return *this;
    }
    St_Label& operator=(const Zr_String& text) {
        if (text.isNull()) setNull();
        else assign(text.c_str(), text.length());
        return *this;
    }
    St_Label& operator=(const char* text) { return *this = St_Label(text); }

    // The n bytes at text (a NUL among them is kept).
    void assign(const char* text, size_t n) {
        if (n <= kInPlace) {
            release();
            uint64_t w = kInPlaceTag | (static_cast<uint64_t>(n) << 1);
            char* b = reinterpret_cast<char*>(&w);
            if (n) std::memcpy(b + kFirst, text, n);
            word_ = w;
            return;
        }
        if (n > UINT32_MAX) throw std::bad_alloc();
        if (onHeap() && heapLength() == n) {
            // The same length again: the block is reused.
            std::memmove(heapText(), text, n);
            return;
        }
        char* block = new char[sizeof(uint32_t) + n + 1];
        const uint32_t n32 = static_cast<uint32_t>(n);
        std::memcpy(block, &n32, sizeof n32);
        std::memcpy(block + sizeof n32, text, n);
        block[sizeof n32 + n] = '\0';
        release();
        word_ = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block));
    }
    void clear() {
        release();
        word_ = kEmpty;
    }
    void setNull() {
        release();
        word_ = kNull;
    }

    bool isNull() const { return word_ == kNull; }
    bool isEmpty() const { return length() == 0; }
    size_t length() const { return onHeap() ? heapLength() : static_cast<size_t>((word_ >> 1) & 7u); }
    // Never null; the null label answers "".
    const char* c_str() const { return onHeap() ? heapText() : reinterpret_cast<const char*>(&word_) + kFirst; }
    operator Zr_String() const { return isNull() ? Zr_String() : Zr_String(c_str(), length()); }

    friend bool operator==(const St_Label& a, const St_Label& b) { return same(a, b.c_str(), b.length()); }
    friend bool operator==(const St_Label& a, const Zr_String& b) { return same(a, b.c_str(), b.length()); }
    friend bool operator==(const Zr_String& a, const St_Label& b) { return b == a; }
    friend bool operator==(const St_Label& a, const char* b) { return same(a, b ? b : "", b ? std::strlen(b) : 0); }
    friend bool operator!=(const St_Label& a, const St_Label& b) { return !(a == b); }
    friend bool operator!=(const St_Label& a, const Zr_String& b) { return !(a == b); }
    friend bool operator!=(const Zr_String& a, const St_Label& b) { return !(b == a); }
    friend bool operator!=(const St_Label& a, const char* b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& os, const St_Label& l) { return os.write(l.c_str(), static_cast<std::streamsize>(l.length())); }

private:
    // Bit 0 of the word tells a text in place (1) from a block's address
    // (blocks are aligned, so their bit 0 is 0); in place, bits 1-3 hold the
    // length, bit 7 marks the null label and the bytes after the low byte
    // the text and its NUL.
    static constexpr size_t kInPlace = 6;
    static constexpr uint64_t kInPlaceTag = 1;
    static constexpr uint64_t kEmpty = kInPlaceTag;
    static constexpr uint64_t kNull = kInPlaceTag | 0x80u;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    static constexpr size_t kFirst = 0; // the low byte is the last
#else
    static constexpr size_t kFirst = 1; // the low byte is the first
#endif

    bool onHeap() const { return (word_ & kInPlaceTag) == 0; }
    char* block() const { return reinterpret_cast<char*>(static_cast<uintptr_t>(word_)); }
    size_t heapLength() const {
        uint32_t n;
        std::memcpy(&n, block(), sizeof n);
        return n;
    }
    char* heapText() const { return block() + sizeof(uint32_t); }
    void release() {
        if (onHeap()) delete[] block();
    }
    static bool same(const St_Label& a, const char* s, size_t n) {
        return a.length() == n && (n == 0 || std::memcmp(a.c_str(), s, n) == 0);
    }

    uint64_t word_ = kEmpty;
};

static_assert(sizeof(St_Label) == 8, "a label is one word");
