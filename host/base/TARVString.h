// 16-bit text of the host base library (UTF-16 code units).
//
// Conversion from 8-bit text takes each byte as a Latin-1 character; the way
// back (toZrString) keeps code units up to 0xFF as bytes and writes "?" for
// the others. UTF-8 goes both ways through fromUtf8 and toUtf8, and both
// answer well-formed text: each maximal ill-formed part of a byte sequence
// and each lone surrogate become U+FFFD. hashCode is h := h * 31 + unit from
// 0, over the text as it is; the case-insensitive map traits hash the text
// folded to upper case (ASCII letters only), so case-insensitive keys share
// a bucket.
#pragma once

#include "TARVHashMap.h"
#include "Zr_String.h"

#include <cstdint>
#include <string>

class TARVString {
public:
    TARVString() = default;
    TARVString(const char* text) { if (text) appendLatin1(text, std::strlen(text)); }
    TARVString(const char16_t* text) : s_(text ? text : u"") {}
    explicit TARVString(const Zr_String& text) { appendLatin1(text.c_str(), text.length()); }
    explicit TARVString(std::u16string text) : s_(std::move(text)) {}

    int length() const { return static_cast<int>(s_.size()); }
    bool isEmpty() const { return s_.empty(); }
    // Empty or only blanks, tabs and line ends.
    bool isBlank() const {
        for (char16_t c : s_)
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
        return true;
    }
    char16_t charAt(int i) const { return i >= 0 && i < length() ? s_[static_cast<size_t>(i)] : u'\0'; }
    const std::u16string& u16() const { return s_; }

    int32_t hashCode() const {
        uint32_t h = 0;
        for (char16_t c : s_) h = h * 31u + c;
        return static_cast<int32_t>(h);
    }
    bool equals(const TARVString& o) const { return s_ == o.s_; }
    // Negative, 0 or positive as in a case-folded comparison (ASCII letters).
    int compareToIgnoreCase(const TARVString& o) const {
        const size_t n = s_.size() < o.s_.size() ? s_.size() : o.s_.size();
        for (size_t i = 0; i < n; ++i) {
            const char16_t a = fold(s_[i]), b = fold(o.s_[i]);
            if (a != b) return a < b ? -1 : 1;
        }
        return s_.size() == o.s_.size() ? 0 : (s_.size() < o.s_.size() ? -1 : 1);
    }
    bool equalsIgnoreCase(const TARVString& o) const { return compareToIgnoreCase(o) == 0; }

    Zr_String toZrString() const {
        Zr_String out;
        out.clear();
        out.reserve(s_.size());
        for (char16_t c : s_) out.append(c <= 0xFF ? static_cast<char>(c) : '?');
        return out;
    }
    // The text as UTF-8 (for printing); a lone surrogate becomes U+FFFD.
    std::string toUtf8() const;
    // UTF-8 text decoded; what is not UTF-8 becomes U+FFFD.
    static TARVString fromUtf8(const char* text, size_t n);
    static TARVString fromUtf8(const std::string& text) { return fromUtf8(text.data(), text.size()); }

    TARVString& operator+=(const TARVString& o) { s_ += o.s_; return *this; }
    TARVString& operator+=(char16_t c) { s_.push_back(c); return *this; }
    friend TARVString operator+(TARVString a, const TARVString& b) { a += b; return a; }
    friend bool operator==(const TARVString& a, const TARVString& b) { return a.s_ == b.s_; }
    friend bool operator!=(const TARVString& a, const TARVString& b) { return a.s_ != b.s_; }
    friend bool operator<(const TARVString& a, const TARVString& b) { return a.s_ < b.s_; }

    static char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

private:
    void appendLatin1(const char* text, size_t n) {
        s_.reserve(s_.size() + n);
        for (size_t i = 0; i < n; ++i) s_.push_back(static_cast<unsigned char>(text[i]));
    }
    std::u16string s_;
};

// Case-insensitive TARVString keys.
struct TARVStringNoCaseTraits {
    static uint32_t hash(const TARVString& k) {
        uint32_t h = 0;
        for (char16_t c : k.u16()) h = h * 31u + TARVString::fold(c);
        return h;
    }
    static bool equal(const TARVString& a, const TARVString& b) { return a.equalsIgnoreCase(b); }
};

template <>
struct TARVHashTraits<TARVString> : TARVStringNoCaseTraits {};
