// Text formatting onto an output stream.
//
// Doubles are written with the format set by setDoubleFormat (the writer uses
// "%#.*G" at precision 15); with trailing-zero removal on, the zeros that end
// the mantissa are dropped but its decimal point stays, as ISO 10303-21 reals
// need it: 1.00000000000000 is written "1.", 1.50000000000000E-07 "1.5E-07",
// -0.5 "-0.5", 0 "0.", -0 "-0.". A value that is not finite cannot be written
// as an exchange-file real: NaN is written "0." and an infinity as the
// largest finite double of its sign, and each is counted (notFiniteCount) so
// that the writer can refuse what holds one. A text that would round past the
// largest double has its last digit rounded toward zero instead
// ("1.79769313486231E+308" at precision 15), so that it still reads back as a
// finite real. A text too long for the buffer is written with 17 significant
// digits in "%#.17G".
#pragma once

#include "TARVStreams.h"
#include "Zr_String.h"

#include <cstdint>
#include <memory>
#include <string>

class TARVStreamFormatter {
public:
    explicit TARVStreamFormatter(TARVOutputStream& out) : out_(&out) {}

    void setDoubleFormat(const char* format, bool usePrecision, int precision);
    void SetTrailingZerosRemovalFormat(int mode) { trimZeros_ = mode != 0; }

    TARVStreamFormatter& operator<<(const char* text);
    TARVStreamFormatter& operator<<(const Zr_String& text) { return write(text.c_str(), text.length()); }
    TARVStreamFormatter& operator<<(char c) { out_->put(c); return *this; }
    TARVStreamFormatter& operator<<(int32_t v);
    TARVStreamFormatter& operator<<(double v);
    TARVStreamFormatter& write(const char* bytes, size_t n) { out_->putBytes(bytes, n); return *this; }
    TARVStreamFormatter& writeLineEnd() { out_->put('\n'); return *this; }
    // Three coordinates, comma separated, in parentheses.
    TARVStreamFormatter& writePoint(double x, double y, double z);

    // The double in the current format into buf (at least 64 bytes, NUL
    // terminated); answers its length.
    size_t formatDouble(double v, char* buf) const;
    std::string formatDouble(double v) const;
    // The shortest text that reads back as exactly v, as an exchange-file
    // real ("1.", "0.30000000000000004", "1.5E-07"); the set format plays
    // no part.
    size_t formatDoubleExact(double v, char* buf) const;
    // How many values that are not finite were formatted so far.
    size_t notFiniteCount() const { return notFinite_; }
    TARVOutputStream& stream() { return *out_; }
    void flush() { out_->flush(); }

private:
    TARVOutputStream* out_;
    std::string format_ = "%#.*G";
    bool usualFormat_ = true; // format_ is "%#.*G"
    bool usePrecision_ = true;
    // The trimmed "%#.15G" text of v, its digits rounded in integers from
    // the exact value (zero as "0."); 0 when |v| is outside [1e-40, 1e15).
    int fastAsG(double v, char* buf) const;
    int precision_ = 15;
    bool trimZeros_ = false;
    mutable size_t notFinite_ = 0;

    // The texts of reals written lately in the exchange-file form (trimmed
    // "%#.15G"), by their bits: coordinates repeat, and a text copied costs
    // far less than one converted. Made on the first such real; a slot is
    // found by a hash of the bits, a text that does not fit is not kept.
    struct RecentReal {
        uint64_t bits;
        char text[23];
        uint8_t length; // 0: empty
    };
    static constexpr unsigned kRecentBits = 12;
    std::unique_ptr<RecentReal[]> recent_;
    bool writeRecent(double v);
};
