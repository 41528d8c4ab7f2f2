#include "TARVStreamFormatter.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void TARVStreamFormatter::setDoubleFormat(const char* format, bool usePrecision, int precision) {
    format_ = format ? format : "%#.*G";
    usePrecision_ = usePrecision;
    precision_ = precision;
}

TARVStreamFormatter& TARVStreamFormatter::operator<<(const char* text) {
    if (text) out_->putBytes(text, std::strlen(text));
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::operator<<(int32_t v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_->putBytes(buf, static_cast<size_t>(r.ptr - buf));
    return *this;
}

size_t TARVStreamFormatter::shortestAsG(double v, char* buf) const {
    // For a precision of at most 15, a value whose shortest round-trip text
    // has at most that many significant digits prints under "%#.*G" as those
    // digits followed by zeros: the double lies within a ninth of a unit of
    // the 15th digit from that text, so rounding there gives the same digits.
    // The shortest form is much cheaper to make than the rounded one.
    char tmp[40];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific);
    const char* p = tmp;
    const char* end = r.ptr;
    size_t k = 0;
    if (*p == '-') buf[k++] = *p++;
    char digits[20];
    int nd = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (nd == precision_) return 0;
        digits[nd++] = *p;
    }
    if (p == end || nd == 0) return 0;
    ++p; // 'e'
    const bool negExp = *p == '-';
    ++p;
    int x = 0;
    for (const char* q = p; q < end; ++q) x = x * 10 + (*q - '0');
    if (negExp) x = -x;
    if (x < -4 || x >= precision_) {
        buf[k++] = digits[0];
        buf[k++] = '.';
        for (int i = 1; i < nd; ++i) buf[k++] = digits[i];
        buf[k++] = 'E';
        buf[k++] = negExp ? '-' : '+';
        for (const char* q = p; q < end; ++q) buf[k++] = *q;
    } else if (x >= 0) {
        for (int i = 0; i <= x; ++i) buf[k++] = i < nd ? digits[i] : '0';
        buf[k++] = '.';
        for (int i = x + 1; i < nd; ++i) buf[k++] = digits[i];
    } else {
        buf[k++] = '0';
        buf[k++] = '.';
        for (int i = -1; i > x; --i) buf[k++] = '0';
        for (int i = 0; i < nd; ++i) buf[k++] = digits[i];
    }
    buf[k] = '\0';
    return k;
}

size_t TARVStreamFormatter::formatDouble(double v, char* buf) const {
    if (std::isnan(v)) v = 0.0;
    else if (std::isinf(v)) v = v > 0 ? DBL_MAX : -DBL_MAX;
    const size_t cap = 64;
    int n = -1;
    bool ownDigits = false; // to_chars wrote it: "." whatever the locale
    if (trimZeros_ && usePrecision_ && precision_ >= 1 && precision_ <= 17 && format_ == "%#.*G") {
        // The usual form ("%#.*G" with the zeros trimmed) without the C
        // library: to_chars rounds as printf does, and its text takes the
        // exchange-file form (a point in the mantissa, upper-case exponent).
        char tmp[48];
        // (Subnormal values carry fewer digits: the rounded path.)
        const bool normal = v == 0.0 || std::fabs(v) >= DBL_MIN;
        const size_t fast = precision_ <= 15 && normal ? shortestAsG(v, buf) : 0;
        if (fast != 0) return fast;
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

TARVStreamFormatter& TARVStreamFormatter::operator<<(double v) {
    char buf[64];
    const size_t n = formatDouble(v, buf);
    out_->putBytes(buf, n);
    return *this;
}

TARVStreamFormatter& TARVStreamFormatter::writePoint(double x, double y, double z) {
    *this << '(' << x << ',' << y << ',' << z << ')';
    return *this;
}
