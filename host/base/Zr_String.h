// 8-bit text of the host base library.
//
// A Zr_String either has no text (the null string, made by the default
// constructor or from a null C text) or holds a NUL-terminated text, possibly
// empty. len() counts the terminating NUL and is 0 for the null string, so ""
// has len() 1. Comparison looks at the text only: the null string equals "".
// c_str() never answers null; the null string answers "".
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

class Zr_String {
public:
    Zr_String() = default;
    Zr_String(const char* text) { if (text) { s_.assign(text); has_ = true; } }
    Zr_String(const char* text, size_t n) : s_(text ? text : "", text ? n : 0), has_(text != nullptr) {}
    explicit Zr_String(const std::string& text) : s_(text), has_(true) {}

    bool isNull() const { return !has_; }
    bool isEmpty() const { return s_.empty(); }
    // Character count plus one for the NUL; 0 without text.
    size_t len() const { return has_ ? s_.size() + 1 : 0; }
    // Character count.
    size_t length() const { return s_.size(); }
    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }

    // Character i, or NUL at and past the end.
    char operator[](size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    Zr_String& append(const char* text) { if (text) { s_.append(text); has_ = true; } return *this; }
    Zr_String& append(const char* text, size_t n) { if (text) { s_.append(text, n); has_ = true; } return *this; }
    Zr_String& append(char c) { s_.push_back(c); has_ = true; return *this; }
    Zr_String& operator+=(const char* text) { return append(text); }
    Zr_String& operator+=(char c) { return append(c); }
    Zr_String& operator+=(const Zr_String& o) { s_.append(o.s_); has_ = has_ || o.has_; return *this; }

    // Drop one character at the front or at the end (nothing when empty).
    void shrinkFront() { if (!s_.empty()) s_.erase(0, 1); }
    void shrinkEnd() { if (!s_.empty()) s_.pop_back(); }
    // Keep the first n characters.
    void truncate(size_t n) { if (n < s_.size()) s_.resize(n); }
    // Empty text (not null).
    void clear() { s_.clear(); has_ = true; }
    void setNull() { s_.clear(); has_ = false; }
    void assign(const char* text, size_t n) {
        // The same text again (a run of records of one entity) changes nothing.
        if (!(has_ && s_.size() == n && (n == 0 || std::memcmp(s_.data(), text, n) == 0))) s_.assign(text, n);
        has_ = true;
    }
    void reserve(size_t n) { s_.reserve(n); }

    bool startsWith(const char* prefix) const { return prefix && s_.compare(0, std::strlen(prefix), prefix) == 0; }

    friend bool operator==(const Zr_String& a, const Zr_String& b) { return a.s_ == b.s_; }
    friend bool operator!=(const Zr_String& a, const Zr_String& b) { return !(a == b); }
    friend bool operator==(const Zr_String& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator!=(const Zr_String& a, const char* b) { return !(a == b); }
    friend bool operator<(const Zr_String& a, const Zr_String& b) { return a.s_ < b.s_; }
    friend Zr_String operator+(Zr_String a, const char* b) { a.append(b); return a; }
    friend Zr_String operator+(Zr_String a, const Zr_String& b) { a += b; return a; }

private:
    std::string s_;
    bool has_ = false;
};

// Read-write and read-only views of a text, as the host names them. Both are
// plain Zr_String values here.
using Zr_RWString = Zr_String;
using Zr_ROString = Zr_String;
