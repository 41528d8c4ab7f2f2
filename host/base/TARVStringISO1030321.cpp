/*
 * Translates text between the escaped 8-bit form and 16-bit units, and compares 16-bit with 8-bit
 * text. One escape parser serves both decoding and measuring, so the two agree on what counts as
 * an escape. The reader copies plain bytes and hands each backslash to that parser; the writer
 * works the other way, gathering wide characters into runs.
 */
#include "TARVStringISO1030321.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads n hex digits at s[i..]; false when there are fewer or one is not hex.
bool readHex(const unsigned char* s, size_t len, size_t i, int n, uint32_t& v) {
    // Testing i > len first keeps the unsigned subtraction from wrapping. The callers ask for at
    // most 8 digits, which just fill the 32 bits of v.
    if (i > len || len - i < static_cast<size_t>(n)) return false;
    v = 0;
    for (int k = 0; k < n; ++k) {
        const int h = hexValue(s[i + static_cast<size_t>(k)]);
        if (h < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(h);
    }
    return true;
}

bool startsWith(const unsigned char* s, size_t len, size_t i, const char* lit) {
    const size_t n = std::strlen(lit);
    return i <= len && len - i >= n && std::memcmp(s + i, lit, n) == 0;
}

// Decodes the escape whose backslash is at s[i] into out (null: only
// measures it). Answers the number of bytes it covers, or 0 when it is
// malformed (out is then unchanged).
size_t decodeEscape(const unsigned char* s, size_t len, size_t i, std::u16string* out) {
    // Remembers the output length, so that a run that breaks off after some good groups can be
    // undone.
    const size_t mark = out ? out->size() : 0;
    auto put = [out](char16_t c) {
        if (out) out->push_back(c);
    };
    if (startsWith(s, len, i, "\\\\")) {
        put(u'\\');
        return 2;
    }
    if (startsWith(s, len, i, "\\X2\\") || startsWith(s, len, i, "\\X4\\")) {
        const bool wide = s[i + 2] == '4';
        size_t j = i + 4;
        for (;;) {
            if (startsWith(s, len, j, "\\X0\\")) return j + 4 - i;
            uint32_t v = 0;
            if (!readHex(s, len, j, wide ? 8 : 4, v)) break;
            j += wide ? 8 : 4;
            if (!wide) {
                put(static_cast<char16_t>(v));
            } else if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
                put(u'\uFFFD'); // no character
            } else if (v > 0xFFFF) {
                v -= 0x10000;
                put(static_cast<char16_t>(0xD800 + (v >> 10)));
                put(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                put(static_cast<char16_t>(v));
            }
        }
        // Units already added by this escape are dropped, because the caller will emit its bytes
        // again as plain text.
        if (out) out->resize(mark);
        return 0;
    }
    if (startsWith(s, len, i, "\\X\\")) {
        uint32_t v = 0;
        if (!readHex(s, len, i + 3, 2, v)) return 0;
        put(static_cast<char16_t>(v));
        return 5;
    }
    if (startsWith(s, len, i, "\\S\\")) {
        if (len - i < 4) return 0;
        const unsigned char c = s[i + 3];
        if (c < 0x20 || c > 0x7E) return 0;
        // The letter i is 0x69, so \S\i gives 0xE9, the same character as \X\E9.
        put(static_cast<char16_t>(c + 0x80));
        return 4;
    }
    // A code-page switch \PA\ .. \PI\ adds nothing.
    if (len - i >= 4 && s[i + 1] == 'P' && s[i + 2] >= 'A' && s[i + 2] <= 'I' && s[i + 3] == '\\') return 4;
    return 0;
}

const char kHex[] = "0123456789ABCDEF";

} // namespace

QELMResult TARVStringISO1030321Reader::ConvertFromASCII(const char* text, size_t length, TARVString& out) {
    if (!text) return QELMResult(QELMResult::InvalidArgument);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // The result is built apart and moved into out only at the end, so the null check above can
    // return with out unchanged.
    std::u16string r;
    r.reserve(length);
    size_t i = 0;
    while (i < length) {
        if (s[i] != '\\') {
            r.push_back(s[i++]);
            continue;
        }
        const size_t used = decodeEscape(s, length, i, &r);
        if (used) {
            i += used;
        } else {
            // Only the backslash is consumed, so the scan moves on by one byte and an escape that
            // starts later in the malformed text is still recognised.
            r.push_back(u'\\');
            ++i;
        }
    }
    out = TARVString(std::move(r));
    return QELMResult(QELMResult::Success);
}

size_t TARVStringISO1030321Reader::EscapeLength(const char* text, size_t length, size_t i) {
    if (!text || i >= length || text[i] != '\\') return 0;
    // A null output makes the parser run the same checks without storing anything.
    return decodeEscape(reinterpret_cast<const unsigned char*>(text), length, i, nullptr);
}

QELMResult TARVStringISO1030321Reader::ConvertFromASCII(const char* text, TARVString& out) {
    // The length stops at the first zero byte here, while the Zr_String overload passes the stored
    // length. A null text gets length 0 and is refused by the main overload.
    return ConvertFromASCII(text, text ? std::strlen(text) : 0, out);
}

QELMResult TARVStringISO1030321Reader::ConvertFromASCII(const Zr_String& text, TARVString& out) {
    return ConvertFromASCII(text.c_str(), text.length(), out);
}

QELMResult TARVStringISO1030321Writer::ConvertToASCII(const TARVString& text, Zr_String& out) {
    const std::u16string& u = text.u16();
    std::string r;
    r.reserve(u.size() + u.size() / 4 + 8);
    for (size_t i = 0; i < u.size();) {
        const char16_t c = u[i];
        if (c > 0xFF) {
            r += "\\X2\\";
            // Both halves of a surrogate pair are above 0xFF, so a pair stays inside one run.
            // U+4E00 U+4E01 becomes \X2\4E004E01\X0\.
            for (; i < u.size() && u[i] > 0xFF; ++i) {
                const char16_t w = u[i];
                r.push_back(kHex[(w >> 12) & 0xF]);
                r.push_back(kHex[(w >> 8) & 0xF]);
                r.push_back(kHex[(w >> 4) & 0xF]);
                r.push_back(kHex[w & 0xF]);
            }
            r += "\\X0\\";
            // The inner loop has already moved i past the run, so the step at the bottom must be
            // skipped.
            continue;
        }
        if (c == u'\\') {
            r += "\\\\";
        } else if (c >= 0x20 && c <= 0x7E) {
            r.push_back(static_cast<char>(c));
        } else {
            r += "\\X\\";
            r.push_back(kHex[(c >> 4) & 0xF]);
            r.push_back(kHex[c & 0xF]);
        }
        ++i;
    }
    out.assign(r.data(), r.size());
    return QELMResult(QELMResult::Success);
}

bool TARVCompareUtil::isEqual(const TARVString& a, const char* b) {
    // Below, b is checked for its terminator before each comparison, so it is not read past its
    // end. The final test refuses a b that is longer than a.
    if (!b) return a.isEmpty();
    const std::u16string& u = a.u16();
    size_t i = 0;
    for (; i < u.size(); ++i)
        if (b[i] == '\0' || u[i] != static_cast<unsigned char>(b[i])) return false;
    return b[i] == '\0';
}
