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
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significant <= 19 && mantissa <= (uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
        // Both operands are exact doubles: one correctly rounded operation
        // gives the nearest double.
        const double m = static_cast<double>(mantissa);
        v = e10 >= 0 ? m * kPow10[e10] : m / kPow10[-e10];
    } else {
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
        // The common shape: 1 to 7 digits, and "." with at most 15 more, no
        // exponent, at most 19 digits of at most 2^53 as an integer. Any
        // other shape is read below from the start.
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
                if (fraction <= 15 && whole + fraction <= 19 && m <= (uint64_t{1} << 53)) {
                    if (r == e || (*r != 'E' && *r != 'e')) {
                        // Both operands are exact doubles: one correctly
                        // rounded division.
                        const double v = static_cast<double>(m) / kDivisor[fraction];
                        integer = false;
                        value = neg ? -v : v;
                        return r;
                    }
                    // An exponent of 1 to 4 digits that leaves a power of
                    // ten a double holds exactly: one correctly rounded
                    // operation, as readNumber does it.
                    const char* x = r + 1;
                    const bool negExp = x < e && *x == '-';
                    if (x < e && (*x == '+' || *x == '-')) ++x;
                    const char* xd = x;
                    int exponent = 0;
                    while (x < e && x - xd < 4 && static_cast<unsigned char>(*x - '0') < 10)
                        exponent = exponent * 10 + (*x++ - '0');
                    const int e10 = (negExp ? -exponent : exponent) - static_cast<int>(fraction);
                    if (x > xd && (x == e || static_cast<unsigned char>(*x - '0') >= 10) && e10 >= -22 && e10 <= 22) {
                        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
                        const double mv = static_cast<double>(m);
                        const double v = e10 >= 0 ? mv * kPow10[e10] : mv / kPow10[-e10];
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
