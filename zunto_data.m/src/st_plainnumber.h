// A number token as the format writes it, read in place: the one-pass
// readings of parameter lists share it.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace st_plain {

// Up to eight digits taken in one step from eight bytes that lie inside the
// text; byte-wise near the end. Little-endian only: the first byte is the
// lowest of the word.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__GNUC__) || defined(__clang__))
#define ST_PLAIN_WORD_DIGITS 1
#endif

// The value of eight digit values (0 to 9), one a byte, the first the most
// significant.
inline uint32_t eightDigitValue(uint64_t d) {
    d = d * 10 + (d >> 8); // pairs
    d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return static_cast<uint32_t>(d);
}

// Adds the digits at [q, e) to m (m * 10 + digit each) and answers where
// they end. [lo, e) is readable text around them: near its end the last
// eight bytes of it are taken.
inline const char* digitRun(const char* lo, const char* q, const char* e, uint64_t& m) {
#if defined(ST_PLAIN_WORD_DIGITS)
    static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    for (;;) {
        const std::ptrdiff_t left = e - q;
        uint64_t x;
        if (left >= 8) {
            std::memcpy(&x, q, 8);
        } else if (left > 0 && e - lo >= 8) {
            // The bytes from q to the end, zeros (no digits) after them.
            std::memcpy(&x, e - 8, 8);
            x >>= 8 * (8 - left);
        } else {
            break;
        }
        const uint64_t d = x - 0x3030303030303030ull;
        // The high bit of the lowest byte that is no digit is set, and of
        // none below it (no carry or borrow crosses a digit byte).
        const uint64_t other = ((x + 0x4646464646464646ull) | d) & 0x8080808080808080ull;
        if (other == 0) {
            m = m * 100000000u + eightDigitValue(d);
            q += 8;
            continue;
        }
        const unsigned n = static_cast<unsigned>(__builtin_ctzll(other)) >> 3;
        if (n == 0) return q;
        // The n digits moved to the low-order end of the eight: leading zeros.
        m = m * kScale[n] + eightDigitValue(d << (64 - 8 * n));
        return q + n;
    }
#else
    (void)lo;
#endif
    while (q < e && static_cast<unsigned char>(*q - '0') < 10) m = m * 10 + static_cast<uint64_t>(*q++ - '0');
    return q;
}

// The same with no readable text before q.
inline const char* digitRun(const char* q, const char* e, uint64_t& m) { return digitRun(q, q, e, m); }

// The digits at [q, e) as one number: the end of the run, with its value in
// v, or a value beyond 2^32 when more than ten digits follow the leading
// zeros. [lo, e) is readable text around them.
inline const char* digitValue(const char* lo, const char* q, const char* e, uint64_t& v) {
    v = 0;
    const char* end = digitRun(lo, q, e, v);
    if (end - q > 10) {
        // Leading zeros, or a number beyond the range: digit by digit.
        while (q < end && *q == '0') ++q;
        v = 0;
        if (end - q > 10) v = uint64_t{1} << 40;
        else
            while (q < end) v = v * 10 + static_cast<uint64_t>(*q++ - '0');
    }
    return end;
}

#if defined(__SIZEOF_INT128__)
#define ST_PLAIN_WIDE_DIVISION 1
// m / 10^k, correctly rounded, for 0 < m < 2^64 and 1 <= k <= 31: the
// quotient by 5^k taken to 55 bits or more with its remainder, rounded to 53
// bits half to even, then scaled by 2^-k.
inline double dividedByPowerOfTen(uint64_t m, int k) {
    __extension__ typedef unsigned __int128 U128;
    // 5^0 to 5^27; 5^k beyond as 5^27 * 5^(k - 27).
    static constexpr uint64_t kFive[] = {1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull,
                                         1953125ull, 9765625ull, 48828125ull, 244140625ull, 1220703125ull,
                                         6103515625ull, 30517578125ull, 152587890625ull, 762939453125ull,
                                         3814697265625ull, 19073486328125ull, 95367431640625ull, 476837158203125ull,
                                         2384185791015625ull, 11920928955078125ull, 59604644775390625ull,
                                         298023223876953125ull, 1490116119384765625ull, 7450580596923828125ull};
    const U128 d = k > 27 ? static_cast<U128>(kFive[27]) * kFive[k - 27] : static_cast<U128>(kFive[k]);
    const uint64_t dh = static_cast<uint64_t>(d >> 64);
    const int bd = dh ? 128 - __builtin_clzll(dh) : 64 - __builtin_clzll(static_cast<uint64_t>(d));
    const int bm = 64 - __builtin_clzll(m);
    // N below 2^(55 + bd) <= 2^127, or m itself; N / d at least 2^54 and
    // below 2^64.
    const int s = bm < 55 + bd ? 55 + bd - bm : 0;
    const U128 n = static_cast<U128>(m) << s;
    const U128 q128 = n / d;
    const bool rest = n - q128 * d != 0;
    const uint64_t q = static_cast<uint64_t>(q128);
    const int drop = (64 - __builtin_clzll(q)) - 53;
    uint64_t mant = q >> drop;
    const uint64_t low = q & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    int shift = drop;
    if (low > half || (low == half && (rest || (mant & 1)))) {
        if (++mant == (uint64_t{1} << 53)) {
            mant >>= 1;
            ++shift;
        }
    }
    // mant * 2^(shift - s - k), mant in [2^52, 2^53): always a normal double.
    const uint64_t biased = static_cast<uint64_t>(1023 + 52 + shift - s - k);
    const uint64_t bits = (biased << 52) | (mant & ((uint64_t{1} << 52) - 1));
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
#endif

// m * 10^e10 for m below 10^19, when it is worked out exactly here: in v,
// the nearest double.
inline bool exactValue(uint64_t m, int e10, double& v) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (m <= (uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
        // Both operands are exact doubles: one correctly rounded operation
        // gives the nearest double.
        const double d = static_cast<double>(m);
        v = e10 >= 0 ? d * kPow10[e10] : d / kPow10[-e10];
        return true;
    }
#if defined(ST_PLAIN_WIDE_DIVISION)
    if (m != 0 && e10 < 0 && e10 >= -31) {
        v = dividedByPowerOfTen(m, -e10);
        return true;
    }
#endif
    return false;
}

// St_ReadPlainNumber past the sign, for every shape.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
inline const char* readNumber(const char* q, const char* e, bool neg, double& value, bool& integer) {
    const char* digits = q;
    // All the digits as one integer: exact while at most 19 follow the
    // leading zeros (the fast case).
    uint64_t mantissa = 0;
    const char* intEnd = st_plain::digitRun(q, q, e, mantissa);
    const char* fraction = intEnd;
    const char* fractionEnd = intEnd;
    integer = true;
    if (intEnd < e && *intEnd == '.') {
        integer = false;
        fraction = intEnd + 1;
        fractionEnd = st_plain::digitRun(digits, fraction, e, mantissa);
    }
    const size_t count = static_cast<size_t>(intEnd - digits) + static_cast<size_t>(fractionEnd - fraction);
    if (count == 0) return nullptr;
    q = fractionEnd;
    // Leading zeros, through the point when the integer part is all zeros.
    size_t zeros = 0;
    while (digits + zeros < intEnd && digits[zeros] == '0') ++zeros;
    if (digits + zeros == intEnd) {
        const char* f = fraction;
        while (f < fractionEnd && *f == '0') ++f;
        zeros += static_cast<size_t>(f - fraction);
    }
    const size_t significant = count - zeros;
    int exponent = 0;
    if (q < e && (*q == 'E' || *q == 'e')) {
        const char* x = q + 1;
        bool negExp = false;
        if (x < e && (*x == '+' || *x == '-')) negExp = *x++ == '-';
        const char* xd = x;
        while (x < e && *x >= '0' && *x <= '9') {
            if (exponent < 100000) exponent = exponent * 10 + (*x - '0');
            ++x;
        }
        if (x == xd) return nullptr;
        if (negExp) exponent = -exponent;
        integer = false;
        q = x;
    }
    double v = 0.0;
    const int64_t e10 = static_cast<int64_t>(exponent) - static_cast<int64_t>(fractionEnd - fraction);
    if (significant > 19 || e10 < -31 || e10 > 22 || !exactValue(mantissa, static_cast<int>(e10), v)) {
        const auto r = std::from_chars(digits, q, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != q) return nullptr;
    }
    if (integer && v >= 9007199254740992.0) return nullptr;
    value = neg ? -v : v;
    return q;
}

} // namespace st_plain

// Reads the number at [p, e): an optional sign, digits with an optional "."
// and more digits (one digit at least), an optional exponent with its digits.
// Answers the position after it, with the value and whether it is an integer
// (no "." and no exponent); null when there is no number there, or when it
// is one a double does not carry as what it is (an integer of 2^53 or more, a
// real beyond a double's range), which the caller leaves to the token
// scanner. The value is the nearest double, as the full reading gives it.
// Hidden from the library's exports, so that calls to it are direct.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((visibility("hidden")))
#endif
inline const char* St_ReadPlainNumber(const char* p, const char* e, double& value, bool& integer) {
    const char* q = p;
    if (q == e) return nullptr;
    const bool neg = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    {
        // The common shape: 1 to 7 digits, and "." with more, at most 19
        // digits in all, and an exponent of at most 4 digits. Any other
        // shape, and any value exactValue does not work out, is read below
        // from the start.
        static constexpr double kDivisor[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char* r = q;
        const char* stop = e - q > 8 ? q + 8 : e;
        uint64_t m = 0;
        while (r < stop && static_cast<unsigned char>(*r - '0') < 10) m = m * 10 + static_cast<uint64_t>(*r++ - '0');
        const size_t whole = static_cast<size_t>(r - q);
        if (whole > 0 && whole < 8) {
            if (r == e || (*r != '.' && *r != 'E' && *r != 'e')) {
                integer = true;
                value = neg ? -static_cast<double>(m) : static_cast<double>(m);
                return r;
            }
            if (*r == '.') {
                const char* f = ++r;
                if (r < e && static_cast<unsigned char>(*r - '0') < 10) r = st_plain::digitRun(p, r, e, m);
                const size_t fraction = static_cast<size_t>(r - f);
                if (whole + fraction <= 19) {
                    if (r == e || (*r != 'E' && *r != 'e')) {
                        double v;
                        // Both operands exact doubles: one correctly rounded
                        // division. Longer digits as readNumber reads them.
                        if (fraction <= 15 && m <= (uint64_t{1} << 53)) v = static_cast<double>(m) / kDivisor[fraction];
                        else if (!st_plain::exactValue(m, -static_cast<int>(fraction), v))
                            return st_plain::readNumber(q, e, neg, value, integer);
                        integer = false;
                        value = neg ? -v : v;
                        return r;
                    }
                    // An exponent of 1 to 4 digits, the value worked out as
                    // readNumber does it.
                    const char* x = r + 1;
                    const bool negExp = x < e && *x == '-';
                    if (x < e && (*x == '+' || *x == '-')) ++x;
                    const char* xd = x;
                    int exponent = 0;
                    while (x < e && x - xd < 4 && static_cast<unsigned char>(*x - '0') < 10)
                        exponent = exponent * 10 + (*x++ - '0');
                    const int e10 = (negExp ? -exponent : exponent) - static_cast<int>(fraction);
                    double v;
                    if (x > xd && (x == e || static_cast<unsigned char>(*x - '0') >= 10) &&
                        st_plain::exactValue(m, e10, v)) {
                        integer = false;
                        value = neg ? -v : v;
                        return x;
                    }
                }
            }
        }
    }
    return st_plain::readNumber(q, e, neg, value, integer);
}
