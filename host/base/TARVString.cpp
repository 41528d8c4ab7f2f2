/*
 * Converts between UTF-16 code units and UTF-8 bytes, putting U+FFFD where the input is
 * ill-formed. Decoding walks the bytes through one helper that checks a sequence and reports
 * either its length or how many bytes to skip. Encoding joins surrogate pairs first and then picks
 * one to four bytes by the size of the code point.
 */
#include "TARVString.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The well-formed UTF-8 sequence at s[0..n) (n >= 1): its length and code
// point; else 0 and, in bad, the bytes of its ill-formed part (at least 1).
size_t utf8At(const unsigned char* s, size_t n, uint32_t& cp, size_t& bad) {
    const unsigned char b = s[0];
    bad = 1;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0Fu;
        // After E0 a second byte below A0 would spell a value that fits in two bytes, so such
        // overlong forms are refused; F0 with 90 below does the same for four bytes.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07u;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F; // nothing above 0x10FFFF
    } else {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        if (k >= n) return 0;
        const unsigned char c = s[k];
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
        // The bytes accepted so far form one bad part if the next one fails. For E2 82 41, bad
        // ends as 2, so the caller writes one U+FFFD and reads 41 as a letter.
        bad = k + 1;
    }
    return len;
}

} // namespace

std::string TARVString::toUtf8() const {
    std::string out;
    out.reserve(s_.size());
    for (size_t i = 0; i < s_.size(); ++i) {
        uint32_t cp = s_[i];
        if (isHigh(cp) && i + 1 < s_.size() && isLow(s_[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i skips the
            // low half, which would otherwise be taken as a lone surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s_[i + 1] - 0xDC00u);
            ++i;
        } else if (isHigh(cp) || isLow(cp)) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

TARVString TARVString::fromUtf8(const char* text, size_t n) {
    std::u16string r;
    if (!text) return TARVString(std::move(r));
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    r.reserve(n);
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0;
        size_t bad = 1;
        const size_t len = utf8At(s + i, n - i, cp, bad);
        if (len == 0) {
            r.push_back(kReplacement);
            i += bad;
            continue;
        }
        if (cp > 0xFFFF) {
            // The reverse split: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose
            // low ten bits 0x200 give DE00.
            cp -= 0x10000;
            r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return TARVString(std::move(r));
}
