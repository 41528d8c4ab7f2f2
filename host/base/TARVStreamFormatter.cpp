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

TARVStreamFormatter& TARVStreamFormatter::writeOtherInstanceName(int32_t n) {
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

// 10^i for i = -41..22, the nearest doubles (exact from 10^0).
constexpr double kTens[] = {
    1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,
    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
    1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
    1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

#if defined(__SSE2__)
// The sixteen digits of d (below 10^16) as sixteen bytes, the first in the
// lowest: four groups of four digits in 16-bit lanes, each split into its
// hundreds and the rest, each pair into tens and ones (the fixed-point
// products divide exactly below 10^4 and 100).
inline __m128i sixteenDigitBytes(uint64_t d) {
    const uint64_t high = d / 100000000u;
    const uint32_t h = static_cast<uint32_t>(high);
    const uint32_t l = static_cast<uint32_t>(d - high * 100000000u);
    const uint64_t groups = (h / 10000u) | (static_cast<uint64_t>(h % 10000u) << 16) |
                            (static_cast<uint64_t>(l / 10000u) << 32) | (static_cast<uint64_t>(l % 10000u) << 48);
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&groups));
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi16(x, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
    const __m128i pairs = _mm_unpacklo_epi16(hundreds, rest);
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
    return _mm_add_epi8(_mm_or_si128(tens, _mm_slli_epi16(ones, 8)), _mm_set1_epi8('0'));
}
#endif

// The bits of 1e-40 and 1e15: a positive double's bits order as its value.
constexpr uint64_t kLowestBits = 0x37A16C262777579Cull;
constexpr uint64_t kTopBits = 0x430C6BF526340000ull;

// m * 5^k / 2^s rounded to nearest, ties to even (k at most 27, s from 2 to
// 127, the quotient below 2^63): one product, the bits below the quotient
// looked at only when the bit under it is set and the quotient even.
inline uint64_t roundedSmallQuotient(uint64_t m, int k, int s) {
    const U128 product = static_cast<U128>(m) * static_cast<uint64_t>(kPow5.v[k]);
    const uint64_t t = static_cast<uint64_t>(product >> (s - 1));
    const uint64_t q = t >> 1;
    if (!(t & 1)) return q;
    if (q & 1) return q + 1;
    return q + ((product & ((U128{1} << (s - 1)) - 1)) != 0 ? 1 : 0);
}

// The 15 significant digits of a positive double of bits `bits`, rounded to
// nearest, ties to even, from its exact value (as printf rounds), and the
// decimal exponent of the rounded value: the value is about d * 10^(x - 14),
// d in [10^14, 10^15). False outside [1e-40, 1e15); a value that rounds up
// to 10^15 answers d = 10^14, x = 15.
inline bool fifteenDigits(uint64_t bits, uint64_t& d, int& x) {
    if (bits < kLowestBits || bits >= kTopBits) return false;
    const int e2 = static_cast<int>(bits >> 52) - 1023; // a = m * 2^(e2 - 52)
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    // floor(e2 * log10 2) is the exponent or one below it; the nearest
    // powers of ten tell which, but for a value next to one (the digits
    // then say).
    x = (e2 * 78913) >> 18;
    double a;
    std::memcpy(&a, &bits, sizeof a);
    if (a >= kTens[x + 42]) ++x;
    if (x >= -8 && x <= 14) {
        // a * 10^k in doubles (10^k exact for k up to 22). Below 2^52 every
        // half of an integer is a double, and the product rounds
        // monotonically: it never passes a half the exact one does not, so
        // an integer less than a half from it is the exact one rounded. A
        // product on a half (a tie, or next to one) is left to the integers.
        const double y = a * kTens[55 - x];
        const int64_t n = static_cast<int64_t>(y + 0.5);
        const double off = y - static_cast<double>(n);
        if (off < 0.5 && off > -0.5 && n >= 100000000000000 && n < 1000000000000000) {
            d = static_cast<uint64_t>(n);
            return true;
        }
    }
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 14 - x;
        if (k < 0) {
            d = 100000000000000u;
            return true;
        }
        // a * 10^k = m * 5^k / 2^(52 - e2 - k)
        const int s = 52 - e2 - k;
        if (k > 55 || s < 2 || s > 191) return false;
        d = k <= 27 && s <= 127 ? roundedSmallQuotient(m, k, s) : roundedQuotient(m, k, s);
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

// The trimmed "%#.15G" text of the double of bits `bits` into buf (64
// bytes), or 0 (see fastAsG).
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline int trimmedG(uint64_t bits, char* buf) {
    const bool negative = (bits >> 63) != 0;
    const uint64_t magnitude = bits & ~(uint64_t{1} << 63);
    if (magnitude == 0) {
        size_t k = 0;
        if (negative) buf[k++] = '-';
        buf[k++] = '0';
        buf[k++] = '.';
        buf[k] = '\0';
        return static_cast<int>(k);
    }
    uint64_t whole = 0;
    int x = 0;
    if (!fifteenDigits(magnitude, whole, x)) return 0;
    // The 15 digits: 7 and 8 of them (the first run with a leading zero).
    char text[32] = {};
    const char* const digits = text + 1;
    // The last digit that is no zero (trailing zeros go).
    int last = 14;
#if defined(__SSE2__)
    {
        const __m128i bytes = sixteenDigitBytes(whole);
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
    if (negative) buf[k++] = '-';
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
        // "0." and -x - 1 zeros.
        std::memcpy(buf + k, "0.000000", 8);
        k += static_cast<size_t>(1 - x);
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

} // namespace

int TARVStreamFormatter::fastAsG(double v, char* buf) const {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return trimmedG(bits, buf);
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

// Inline in writeReal, its one caller.
inline bool TARVStreamFormatter::writeRecent(double v) {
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
    // Only what trimmedG gives is kept: the other roads may depend on more
    // than the value. Converted in place when the window has room (64 bytes
    // either way, so that the slot takes a fixed copy).
    char tmp[64];
    char* const room = out_->room(sizeof tmp);
    char* const buf = room ? room : tmp;
    const int n = trimmedG(bits, buf);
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
    const double v[3] = {x, y, z};
    return writeReals(v, 3);
}

size_t TARVStreamFormatter::newRecentText(double v, char* out) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int n = trimmedG(bits, out);
    if (n <= 0) return formatDouble(v, out);
    if (static_cast<size_t>(n) <= sizeof(RecentReal::text)) {
        RecentReal& slot = recent_[slotOf(bits)];
        slot.bits = bits;
        std::memcpy(slot.text, out, sizeof slot.text);
        slot.length = static_cast<uint8_t>(n);
    }
    return static_cast<size_t>(n);
}

inline size_t TARVStreamFormatter::recentText(double v, char* out) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const RecentReal& slot = recent_[slotOf(bits)];
    if (slot.length != 0 && slot.bits == bits) {
        std::memcpy(out, slot.text, sizeof slot.text + 1);
        return slot.length;
    }
    return newRecentText(v, out);
}

TARVStreamFormatter& TARVStreamFormatter::writeReals(const double* v, size_t n) {
    if (!recent_ && exchangeForm()) {
        recent_.reset(new RecentReal[size_t{1} << kRecentBits]());
        settle();
    }
    // A short list takes one window: 65 bytes a value (a text and its
    // comma) and the parentheses.
    constexpr size_t kShort = 8;
    char* const start = recentReady_ && n <= kShort ? out_->room(n * 65 + 2) : nullptr;
    if (!start) return writeLongReals(v, n);
    char* p = start;
    *p++ = '(';
    for (size_t i = 0; i < n; ++i) {
        if (i) *p++ = ',';
        p += recentText(v[i], p);
    }
    *p++ = ')';
    out_->commit(static_cast<size_t>(p - start));
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::writeLongReals(const double* v, size_t n) {
    out_->put('(');
    // A batch of values takes one window of 65 bytes each.
    constexpr size_t kBatch = 8;
    size_t i = 0;
    while (i < n) {
        const size_t batch = n - i < kBatch ? n - i : kBatch;
        char* const start = recentReady_ ? out_->room(batch * 65) : nullptr;
        if (!start) {
            if (i) out_->put(',');
            *this << v[i++];
            continue;
        }
        char* p = start;
        for (const size_t end = i + batch; i < end; ++i) {
            if (i) *p++ = ',';
            p += recentText(v[i], p);
        }
        out_->commit(static_cast<size_t>(p - start));
    }
    out_->put(')');
    return *this;
}
