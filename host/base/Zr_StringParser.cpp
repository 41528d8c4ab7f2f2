/*
 * Converts number texts by length, so the length-taking forms need no terminating NUL.
 * numberLength fixes the syntax: realValue converts just the prefix it measures, and isReal
 * compares that measure with the whole length. intValue runs its own digit loop, so "1E3" gives 1
 * there and 1000 from realValue. No state is kept between calls.
 */
#include "Zr_StringParser.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipLead(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

} // namespace

// Answers 0 when neither side of the point has a digit, so "+", "." and "-.E5" are not numbers.
// Blanks are not skipped here, which is why isReal refuses " 1".
size_t Zr_StringParser::numberLength(const char* s, size_t n) {
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(s[i])) { ++i; ++digits; }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        size_t ed = 0;
        while (j < n && isDigit(s[j])) { ++j; ++ed; }
        // The exponent joins the number only if it has a digit: "1E+5" has length 4, but "1E+" has
        // length 1.
        if (ed > 0) i = j;
    }
    return i;
}

int32_t Zr_StringParser::intValue(const char* s, size_t n) {
    if (!s) return 0;
    size_t i = skipLead(s, n);
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) { neg = s[i] == '-'; ++i; }
    int64_t v = 0;
    // The magnitude is gathered as a positive value, and the negative side reaches one further:
    // 2147483648 against 2147483647.
    const int64_t limit = neg ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                              : std::numeric_limits<int32_t>::max();
    for (; i < n && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        // Clamping after each digit keeps v * 10 inside 64 bits however long the digit run is.
        if (v > limit) v = limit;
    }
    return static_cast<int32_t>(neg ? -v : v);
}

int32_t Zr_StringParser::intValue(const char* s) { return s ? intValue(s, std::strlen(s)) : 0; }

double Zr_StringParser::realValue(const char* s, size_t n) {
    if (!s) return 0.0;
    size_t i = skipLead(s, n);
    const size_t len = numberLength(s + i, n - i);
    if (len == 0) return 0.0;
    const char* p = s + i;
    const char* e = p + len;
    bool neg = false;
    // from_chars accepts no leading "+", so the sign is taken off here and put back on return.
    if (*p == '+' || *p == '-') { neg = *p == '-'; ++p; }
    double v = 0.0;
    // from_chars wants a digit or "." first; a bare "." never reaches here.
    auto r = std::from_chars(p, e, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow saturates; underflow gives 0. Tell them apart by the
        // decimal exponent of the leading nonzero digit.
        long long mag = -1, ex = 0;
        bool seen = false, frac = false;
        const char* q = p;
        for (; q < e && *q != 'E' && *q != 'e'; ++q) {
            if (*q == '.') { frac = true; continue; }
            if (!seen && *q == '0') {
                if (frac && mag > -1000000000) --mag;
                continue;
            }
            seen = true;
            if (!frac && mag < 1000000000) ++mag;
        }
        if (q < e) {
            ++q;
            const bool eneg = *q == '-';
            if (*q == '+' || *q == '-') ++q;
            for (; q < e; ++q)
                if (ex < 1000000000) ex = ex * 10 + (*q - '0');
            if (eneg) ex = -ex;
        }
        // "1E400" has mag 0 and ex 400, so it saturates; "0.001E-400" has mag -3 and ex -400, so
        // it gives 0.
        v = seen && mag + ex >= 0 ? DBL_MAX : 0.0;
    } else if (r.ec != std::errc()) {
        v = 0.0;
    }
    if (!std::isfinite(v)) v = DBL_MAX;
    return neg ? -v : v;
}

double Zr_StringParser::realValue(const char* s) { return s ? realValue(s, std::strlen(s)) : 0.0; }

bool Zr_StringParser::isReal(const char* s, size_t n, int) {
    if (!s || n == 0) return false;
    return numberLength(s, n) == n;
}
