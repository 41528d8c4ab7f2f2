#include "st_stringout.h"

#include "TARVStringISO1030321.h"

#include <cstdint>

namespace {

const char kHex[] = "0123456789ABCDEF";

// The character of the well-formed UTF-8 sequence at s[0..n) (its lead byte
// 0x80 or above) and its length; length 0 when there is none (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value
// above 0x10FFFF).
size_t utf8At(const unsigned char* s, size_t n, uint32_t& cp) {
    const unsigned char b = s[0];
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = s[k];
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

void appendHex(std::string& out, uint32_t v, int digits) {
    for (int k = digits - 1; k >= 0; --k) out.push_back(kHex[(v >> (4 * k)) & 0xF]);
}

} // namespace

void St_EncodeHighBytes(const unsigned char* s, size_t n, std::string& out) {
    // A run that is not UTF-8 throughout is in some 8-bit code: byte by byte.
    bool utf8 = true;
    for (size_t i = 0; i < n && utf8;) {
        uint32_t cp = 0;
        const size_t len = utf8At(s + i, n - i, cp);
        if (len == 0) utf8 = false;
        i += len;
    }
    if (!utf8) {
        for (size_t i = 0; i < n; ++i) {
            out += "\\X\\";
            appendHex(out, s[i], 2);
        }
        return;
    }
    size_t i = 0;
    while (i < n) {
        uint32_t cp = 0;
        size_t len = utf8At(s + i, n - i, cp);
        const bool wide = cp > 0xFFFF;
        out += wide ? "\\X4\\" : "\\X2\\";
        do {
            appendHex(out, cp, wide ? 8 : 4);
            i += len;
            len = i < n ? utf8At(s + i, n - i, cp) : 0;
        } while (len > 0 && (cp > 0xFFFF) == wide);
        out += "\\X0\\";
    }
}

namespace {

// St_WriteStringLiteral of a text that is not empty.
__attribute__((noinline)) void writeLiteral(TARVStreamFormatter& out, const char* s, size_t n, bool quotesDoubled) {
    out << '\'';
    size_t run = 0; // start of the pending run of plain characters
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool plain = c >= 0x20 && c < 0x7F && c != '\'' && c != '\\';
        if (plain) continue;
        if (i > run) out.write(s + run, i - run);
        if (c == '\'') {
            out.write("''", 2);
            if (quotesDoubled && i + 1 < n && s[i + 1] == '\'') ++i;
        } else if (c == '\\') {
            size_t len = TARVStringISO1030321Reader::EscapeLength(s, n, i);
            // \S\' : the apostrophe is doubled by the rule above.
            if (len == 4 && s[i + 1] == 'S' && s[i + 3] == '\'') len = 3;
            if (len > 0) {
                out.write(s + i, len);
                i += len - 1;
            } else {
                out.write("\\\\", 2);
            }
        } else if (c >= 0x80) {
            size_t j = i;
            while (j < n && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
            std::string high;
            St_EncodeHighBytes(reinterpret_cast<const unsigned char*>(s + i), j - i, high);
            out.write(high.data(), high.size());
            i = j - 1;
        } else {
            const char esc[5] = {'\\', 'X', '\\', kHex[c >> 4], kHex[c & 15]};
            out.write(esc, 5);
        }
        run = i + 1;
    }
    if (n > run) out.write(s + run, n - run);
    out << '\'';
}

} // namespace

void St_WriteStringLiteral(TARVStreamFormatter& out, const char* s, size_t n, bool quotesDoubled) {
    if (n == 0)
        out.write("''", 2);
    else
        writeLiteral(out, s, n, quotesDoubled);
}
