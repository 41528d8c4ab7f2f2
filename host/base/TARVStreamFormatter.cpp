#include "TARVStreamFormatter.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TARVStreamFormatter::setDoubleFormat(const char* format, bool usePrecision, int precision) {
    format_ = format ? format : "%#.*G";
    usualFormat_ = format_ == "%#.*G";
    usePrecision_ = usePrecision;
    precision_ = precision;
    settle();
}

void TARVStreamFormatter::settle() { recentReady_ = recent_ && exchangeForm(); }

TARVStreamFormatter& TARVStreamFormatter::operator<<(const char* text) {
    if (text) out_->putBytes(text, std::strlen(text));
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::writeFixedText(const char* text) {
    static_assert(sizeof(FixedText) == 64, "one slot is 64 bytes");
    if (!text) return *this;
    const size_t n = std::strlen(text);
    if (n <= sizeof(FixedText::text)) {
        if (!fixed_) fixed_.reset(new FixedText[size_t{1} << kFixedBits]());
        FixedText& slot = fixed_[fixedSlotOf(text)];
        slot.key = text;
        std::memset(slot.text, 0, sizeof slot.text);
        std::memcpy(slot.text, text, n);
        slot.length = static_cast<uint8_t>(n);
    }
    out_->putBytes(text, n);
    return *this;
}

void TARVStreamFormatter::forgetFixedTexts() { fixed_.reset(); }

namespace {

using TARVFormatting::putEightDigits;

// v of any size into buf (16 bytes): its length. Apart, so that the
// common case keeps few registers.
__attribute__((noinline)) size_t longIntText(int32_t v, char* buf) {
    const auto r = std::to_chars(buf, buf + 16, v);
    return static_cast<size_t>(r.ptr - buf);
}

// v into buf (16 bytes): its length.
inline size_t intText(int32_t v, char* buf) {
    const uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    if (u < 100000000u) {
        size_t k = 0;
        if (v < 0) buf[k++] = '-';
        return k + TARVFormatting::smallUnsignedText(u, buf + k);
    }
    return longIntText(v, buf);
}

} // namespace

TARVStreamFormatter& TARVStreamFormatter::writeInt(int32_t v) {
    if (char* const room = out_->room(16)) {
        out_->commit(intText(v, room));
        return *this;
    }
    char tmp[16];
    out_->putBytes(tmp, intText(v, tmp));
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::writeInstanceName(int32_t n) {
    if (char* const room = out_->room(17)) {
        room[0] = '#';
        out_->commit(1 + intText(n, room + 1));
        return *this;
    }
    out_->put('#');
    return writeInt(n);
}

namespace {

__extension__ typedef unsigned __int128 U128;

// 5^k for k = 0..55 (5^55 is below 2^128).
struct PowersOfFive {
    U128 v[56];
    constexpr PowersOfFive() : v() {
        U128 p = 1;
        for (int k = 0; k < 56; ++k) {
            v[k] = p;
            p *= 5;
        }
    }
};
constexpr PowersOfFive kPow5;

// m * 5^k / 2^s rounded to an integer, ties to even, from the exact product
// (m below 2^53, k at most 55, s from 2 to 191, the quotient below 2^63).
uint64_t roundedQuotient(uint64_t m, int k, int s) {
    const U128 p = kPow5.v[k];
    // t: the quotient and the bit below it; sticky: any bit further down.
    const int u = s - 1;
    uint64_t t;
    bool sticky;
    if (k <= 27) {
        // 5^k below 2^64: the product fits in 128 bits.
        const U128 product = static_cast<U128>(m) * static_cast<uint64_t>(p);
        if (u >= 128) return 0;
        t = static_cast<uint64_t>(product >> u);
        sticky = (product & ((U128{1} << u) - 1)) != 0;
    } else {
        // 192 bits: high (128) and low (64).
        const U128 lo = static_cast<U128>(m) * static_cast<uint64_t>(p);
        const U128 high = static_cast<U128>(m) * static_cast<uint64_t>(p >> 64) + (lo >> 64);
        const uint64_t low = static_cast<uint64_t>(lo);
        if (u >= 64) {
            const int h = u - 64;
            t = static_cast<uint64_t>(high >> h);
            sticky = low != 0 || (high & ((U128{1} << h) - 1)) != 0;
        } else {
            t = static_cast<uint64_t>((high << (64 - u)) | (low >> u));
            sticky = (low & ((uint64_t{1} << u) - 1)) != 0;
        }
    }
    const uint64_t q = t >> 1;
    return q + ((t & 1) && (sticky || (q & 1)) ? 1 : 0);
}

// 10^i for i = -41..16, the nearest doubles.
constexpr double kTens[] = {
    1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,
    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
    1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
    1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

#if defined(__SSE2__)
// The eight digits of v (below 10^8) as eight 16-bit lanes, the first
// digit in the lowest: the halves of v divided by 1000, 100, 10 and 1 at
// once (fixed-point multiplications exact below 10^4), each less ten times
// its left neighbour.
inline __m128i eightDigitLanes(uint32_t v) {
    const __m128i value = _mm_cvtsi32_si128(static_cast<int>(v));
    const __m128i high = _mm_srli_epi64(_mm_mul_epu32(value, _mm_set1_epi32(static_cast<int>(0xd1b71759u))), 45);
    const __m128i low = _mm_sub_epi32(value, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    const __m128i both = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);
    const __m128i pairs = _mm_unpacklo_epi16(both, both);
    const __m128i spread = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i divided =
        _mm_mulhi_epu16(_mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768)),
                        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
    return _mm_sub_epi16(divided, _mm_slli_epi64(_mm_mullo_epi16(divided, _mm_set1_epi16(10)), 16));
}
#endif

// The 15 significant digits of a (positive), rounded to nearest, ties to
// even, from its exact value (as printf rounds), and the decimal exponent
// of the rounded value: a is about d * 10^(x - 14), d in [10^14, 10^15).
// False outside [1e-40, 1e15); a value that rounds up to 10^15 answers
// d = 10^14, x = 15.
bool fifteenDigits(double a, uint64_t& d, int& x) {
    if (!(a >= 1e-40 && a < 1e15)) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>(bits >> 52) - 1023; // a = m * 2^(e2 - 52)
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    // floor(e2 * log10 2) is the exponent or one below it; the nearest
    // powers of ten tell which, but for a value next to one (the digits
    // then say).
    x = (e2 * 78913) >> 18;
    if (a >= kTens[x + 42]) ++x;
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 14 - x;
        if (k < 0) {
            d = 100000000000000u;
            return true;
        }
        // a * 10^k = m * 5^k / 2^(52 - e2 - k)
        const int s = 52 - e2 - k;
        if (k > 55 || s < 2 || s > 191) return false;
        d = roundedQuotient(m, k, s);
        if (d >= 1000000000000000u) {
            ++x; // one digit too many, or rounded up to the next power of ten
        } else if (d < 100000000000000u) {
            --x;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

int TARVStreamFormatter::fastAsG(double v, char* buf) const {
    const double a = std::fabs(v);
    if (a == 0.0) {
        size_t k = 0;
        if (std::signbit(v)) buf[k++] = '-';
        buf[k++] = '0';
        buf[k++] = '.';
        buf[k] = '\0';
        return static_cast<int>(k);
    }
    uint64_t whole = 0;
    int x = 0;
    if (!fifteenDigits(a, whole, x)) return 0;
    // The 15 digits: 7 and 8 of them (the first run with a leading zero).
    char text[32] = {};
    const char* const digits = text + 1;
    // The last digit that is no zero (trailing zeros go).
    int last = 14;
#if defined(__SSE2__)
    {
        const __m128i bytes = _mm_add_epi8(_mm_packus_epi16(eightDigitLanes(static_cast<uint32_t>(whole / 100000000u)),
                                                            eightDigitLanes(static_cast<uint32_t>(whole % 100000000u))),
                                           _mm_set1_epi8('0'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text), bytes);
        // Bit i stands for text[i]; the leading zero is left out.
        const unsigned nonzero = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0')))) & 0xFFFEu;
        last = nonzero ? 30 - __builtin_clz(nonzero) : 0;
    }
#else
    putEightDigits(text, static_cast<uint32_t>(whole / 100000000u));
    putEightDigits(text + 8, static_cast<uint32_t>(whole % 100000000u));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {
        constexpr uint64_t kZeros = 0x3030303030303030ull;
        uint64_t w;
        std::memcpy(&w, digits + 7, 8);
        w ^= kZeros;
        if (w) {
            last = 7 + (63 - __builtin_clzll(w)) / 8;
        } else {
            std::memcpy(&w, digits, 8);
            w ^= kZeros;
            last = w ? (63 - __builtin_clzll(w)) / 8 : 0;
        }
    }
#else
    while (last > 0 && digits[last] == '0') --last;
#endif
#endif
    size_t k = 0;
    if (std::signbit(v)) buf[k++] = '-';
    // Pieces are copied 16 bytes at a time (buf holds 64, digits 32), the
    // length then advanced by what counts.
    if (x >= 0 && x <= 14) {
        if (last < x) last = x;
        std::memcpy(buf + k, digits, 16);
        k += static_cast<size_t>(x) + 1;
        buf[k++] = '.';
        std::memcpy(buf + k, digits + x + 1, 16);
        k += static_cast<size_t>(last - x);
    } else if (x < 0 && x >= -4) {
        buf[k++] = '0';
        buf[k++] = '.';
        for (int i = -1; i > x; --i) buf[k++] = '0';
        std::memcpy(buf + k, digits, 16);
        k += static_cast<size_t>(last) + 1;
    } else {
        // The exponent form, its exponent of two digits (5 to 40, or 15).
        buf[k++] = digits[0];
        buf[k++] = '.';
        std::memcpy(buf + k, digits + 1, 16);
        k += static_cast<size_t>(last);
        const int e = x < 0 ? -x : x;
        buf[k++] = 'E';
        buf[k++] = x < 0 ? '-' : '+';
        buf[k++] = static_cast<char>('0' + e / 10);
        buf[k++] = static_cast<char>('0' + e % 10);
    }
    buf[k] = '\0';
    return static_cast<int>(k);
}

size_t TARVStreamFormatter::formatDouble(double v, char* buf) const {
    if (!std::isfinite(v)) {
        ++notFinite_;
        v = std::isnan(v) ? 0.0 : (v > 0 ? DBL_MAX : -DBL_MAX);
    }
    const size_t cap = 64;
    int n = -1;
    bool ownDigits = false; // to_chars wrote it: "." whatever the locale
    if (trimZeros_ && usePrecision_ && precision_ >= 1 && precision_ <= 17 && usualFormat_) {
        // The usual form ("%#.*G" with the zeros trimmed) without the C
        // library: to_chars rounds as printf does, and its text takes the
        // exchange-file form (a point in the mantissa, upper-case exponent).
        char tmp[48];
        const int scaled = precision_ == 15 ? fastAsG(v, buf) : 0;
        if (scaled > 0) return static_cast<size_t>(scaled);
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::general, precision_);
        const size_t m = static_cast<size_t>(r.ptr - tmp);
        size_t e = 0;
        while (e < m && tmp[e] != 'e') ++e;
        size_t k = 0;
        bool dot = false;
        for (size_t i = 0; i < e; ++i) {
            dot = dot || tmp[i] == '.';
            buf[k++] = tmp[i];
        }
        if (!dot) buf[k++] = '.';
        if (e < m) {
            buf[k++] = 'E';
            for (size_t i = e + 1; i < m; ++i) buf[k++] = tmp[i];
        }
        buf[k] = '\0';
        n = static_cast<int>(k);
        ownDigits = true;
    } else {
        n = usePrecision_ ? std::snprintf(buf, cap, format_.c_str(), precision_, v) : std::snprintf(buf, cap, format_.c_str(), v);
    }
    if (n < 0) {
        std::memcpy(buf, "0.", 3);
        return 2;
    }
    if (static_cast<size_t>(n) >= cap) {
        // Too long for the buffer (a fixed format of a large value): a cut
        // text would be another number, so write all 17 digits instead.
        n = std::snprintf(buf, cap, "%#.17G", v);
    }
    size_t len = static_cast<size_t>(n);
    if (std::fabs(v) > 1.7e308 && std::isinf(std::strtod(buf, nullptr))) {
        // Rounded past the largest double: take the last mantissa digit down
        // by one so that the text stays a finite real.
        char* p = buf;
        while (*p && *p != 'E' && *p != 'e') ++p;
        while (p > buf) {
            --p;
            if (*p < '0' || *p > '9') continue;
            if (*p != '0') { --*p; break; }
            *p = '9';
        }
    }
    // The C library writes the locale's decimal point; the file wants ".".
    const char* point = ownDigits ? "." : std::localeconv()->decimal_point;
    if (point && (point[0] != '.' || point[1] != '\0') && point[0] != '\0') {
        const size_t pn = std::strlen(point);
        for (size_t i = 0; i + pn <= len; ++i) {
            if (std::memcmp(buf + i, point, pn) != 0) continue;
            buf[i] = '.';
            std::memmove(buf + i + 1, buf + i + pn, len - i - pn);
            len -= pn - 1;
            break;
        }
    }
    if (trimZeros_) {
        char* dot = static_cast<char*>(std::memchr(buf, '.', len));
        if (dot) {
            char* end = buf + len;
            char* mantEnd = dot + 1;
            while (mantEnd < end && *mantEnd != 'E' && *mantEnd != 'e') ++mantEnd;
            char* cut = mantEnd;
            while (cut > dot + 1 && cut[-1] == '0') --cut;
            if (cut != mantEnd) {
                std::memmove(cut, mantEnd, static_cast<size_t>(end - mantEnd));
                len -= static_cast<size_t>(mantEnd - cut);
            }
        }
    }
    buf[len] = '\0';
    return len;
}

size_t TARVStreamFormatter::formatDoubleExact(double v, char* buf) const {
    if (!std::isfinite(v)) return formatDouble(v, buf);
    // The shortest text that reads back as v, in the exchange-file form: a
    // decimal point in the mantissa and an upper-case exponent.
    char tmp[40];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::general);
    const size_t n = static_cast<size_t>(r.ptr - tmp);
    size_t e = 0;
    while (e < n && tmp[e] != 'e') ++e;
    bool dot = false;
    for (size_t i = 0; i < e; ++i)
        if (tmp[i] == '.') dot = true;
    size_t k = 0;
    for (size_t i = 0; i < e; ++i) buf[k++] = tmp[i];
    if (!dot) buf[k++] = '.';
    if (e < n) {
        buf[k++] = 'E';
        for (size_t i = e + 1; i < n; ++i) buf[k++] = tmp[i];
    }
    buf[k] = '\0';
    return k;
}

std::string TARVStreamFormatter::formatDouble(double v) const {
    char buf[64];
    const size_t n = formatDouble(v, buf);
    return std::string(buf, n);
}

bool TARVStreamFormatter::writeRecent(double v) {
    static_assert(sizeof(RecentReal) == 32, "one slot is 32 bytes");
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!recent_) {
        recent_.reset(new RecentReal[size_t{1} << kRecentBits]());
        settle();
    }
    RecentReal& slot = recent_[slotOf(bits)];
    if (slot.length != 0 && slot.bits == bits) {
        // The text and its length byte at once when the window has room.
        if (char* room = out_->room(sizeof slot.text + 1)) {
            std::memcpy(room, slot.text, sizeof slot.text + 1);
            out_->commit(slot.length);
        } else {
            out_->putBytes(slot.text, slot.length);
        }
        return true;
    }
    // Only what fastAsG gives is kept: the other roads may depend on more
    // than the value. Converted in place when the window has room (64 bytes
    // either way, so that the slot takes a fixed copy).
    char tmp[64];
    char* const room = out_->room(sizeof tmp);
    char* const buf = room ? room : tmp;
    const int n = fastAsG(v, buf);
    if (n <= 0) return false;
    if (static_cast<size_t>(n) <= sizeof slot.text) {
        slot.bits = bits;
        std::memcpy(slot.text, buf, sizeof slot.text);
        slot.length = static_cast<uint8_t>(n);
    }
    if (room)
        out_->commit(static_cast<size_t>(n));
    else
        out_->putBytes(tmp, static_cast<size_t>(n));
    return true;
}

namespace {

// A real through formatDouble (in place when the window has room for the
// longest text), apart so that the common road keeps few registers.
__attribute__((noinline)) void writeFormatted(const TARVStreamFormatter& f, TARVOutputStream& out, double v) {
    if (char* room = out.room(64)) {
        out.commit(f.formatDouble(v, room));
        return;
    }
    char buf[64];
    const size_t n = f.formatDouble(v, buf);
    out.putBytes(buf, n);
}

} // namespace

TARVStreamFormatter& TARVStreamFormatter::writeReal(double v) {
    // Past the inline road: a text not kept (or kept, without room), made
    // and kept by writeRecent in the exchange-file form.
    if (exchangeForm() && writeRecent(v)) return *this;
    writeFormatted(*this, *out_, v);
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::writePoint(double x, double y, double z) {
    *this << '(' << x << ',' << y << ',' << z << ')';
    return *this;
}
