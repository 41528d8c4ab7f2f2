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
#include <cstring>
#include <memory>
#include <string>

namespace TARVFormatting {

// v (below 10^8) as eight decimal digits, leading zeros included.
inline void putEightDigits(char* out, uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // All eight at once: two lanes of four digits, each split into two
    // pairs, each pair into tens and ones (the multiplications divide by 100
    // and by 10 exactly in the ranges met), one byte per digit.
    const uint64_t merged = (v / 10000u) | (static_cast<uint64_t>(v % 10000u) << 32);
    const uint64_t hundreds = ((merged * 10486u) >> 20) & 0x0000007F0000007Full;
    const uint64_t pairs = hundreds | ((merged - hundreds * 100u) << 16);
    const uint64_t tens = ((pairs * 103u) >> 10) & 0x000F000F000F000Full;
    const uint64_t bytes = (tens | ((pairs - tens * 10u) << 8)) + 0x3030303030303030ull;
    std::memcpy(out, &bytes, 8);
#else
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>('0' + v % 10u);
        v /= 10u;
    }
#endif
}

// The texts of 00 to 99, two bytes each.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr DigitPairs kDigitPairs{};

// The two digits of v (below 100).
inline void putPair(char* out, uint32_t v) { std::memcpy(out, kDigitPairs.text + 2 * v, 2); }

// The one or two digits of v (below 100) at out: their count.
inline size_t putLead(char* out, uint32_t v) {
    if (v < 10) {
        out[0] = static_cast<char>('0' + v);
        return 1;
    }
    putPair(out, v);
    return 2;
}

// v of 0 to 10^8 - 1 into out (8 bytes writable): its length. The leading
// one or two digits, then pairs (the divisions by constants are products).
inline size_t smallUnsignedText(uint32_t v, char* out) {
    if (v < 100) return putLead(out, v);
    if (v < 10000) {
        const size_t k = putLead(out, v / 100);
        putPair(out + k, v % 100);
        return k + 2;
    }
    if (v < 1000000) {
        const size_t k = putLead(out, v / 10000);
        const uint32_t low = v % 10000;
        putPair(out + k, low / 100);
        putPair(out + k + 2, low % 100);
        return k + 4;
    }
    const size_t k = putLead(out, v / 1000000);
    const uint32_t low = v % 1000000;
    const uint32_t last = low % 10000;
    putPair(out + k, low / 10000);
    putPair(out + k + 2, last / 100);
    putPair(out + k + 4, last % 100);
    return k + 6;
}

} // namespace TARVFormatting

class TARVStreamFormatter {
public:
    explicit TARVStreamFormatter(TARVOutputStream& out) : out_(&out) {}

    void setDoubleFormat(const char* format, bool usePrecision, int precision);
    void SetTrailingZerosRemovalFormat(int mode) {
        trimZeros_ = mode != 0;
        settle();
    }

    TARVStreamFormatter& operator<<(const char* text);
    TARVStreamFormatter& operator<<(const Zr_String& text) { return write(text.c_str(), text.length()); }
    TARVStreamFormatter& operator<<(char c) { out_->put(c); return *this; }
    TARVStreamFormatter& operator<<(int32_t v) {
        // The common case inline: a number of up to eight digits, with room.
        const uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        char* const room = out_->room(16);
        if (room && u < 100000000u) {
            size_t k = 0;
            if (v < 0) room[k++] = '-';
            out_->commit(k + TARVFormatting::smallUnsignedText(u, room + k));
            return *this;
        }
        return writeInt(v);
    }
    // Integers out of line, for callers that want no inline copy of the
    // common case above.
    TARVStreamFormatter& writeInt(int32_t v);
    // An instance name ("#12"): one of up to eight digits inline, with room.
    TARVStreamFormatter& writeInstanceName(int32_t n) {
        char* room = nullptr;
        if (const size_t k = smallInstanceName(n, room)) {
            out_->commit(k);
            return *this;
        }
        return writeOtherInstanceName(n);
    }
    // The head of a record: its instance name and "=" ("#12=").
    TARVStreamFormatter& writeRecordHead(int32_t n) {
        char* room = nullptr;
        if (const size_t k = smallInstanceName(n, room)) {
            room[k] = '=';
            out_->commit(k + 1);
            return *this;
        }
        return writeOtherInstanceName(n) << '=';
    }
    TARVStreamFormatter& operator<<(double v) {
        // A text kept is copied inline; writeReal makes the others.
        if (recentReady_) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            const RecentReal& slot = recent_[slotOf(bits)];
            char* room;
            if (slot.length != 0 && slot.bits == bits && (room = out_->room(sizeof slot.text + 1)) != nullptr) {
                std::memcpy(room, slot.text, sizeof slot.text + 1);
                out_->commit(slot.length);
                return *this;
            }
        }
        return writeReal(v);
    }
    // A text that stays as it is while the formatter writes (an entity
    // name, an enumeration literal; null writes nothing): its bytes come
    // from a small table of the recent ones, found by the text's address,
    // its length counted once.
    TARVStreamFormatter& writeFixed(const char* text) {
        if (fixed_) {
            const FixedText& slot = fixed_[fixedSlotOf(text)];
            char* room;
            if (slot.key == text && (room = out_->room(sizeof slot.text)) != nullptr) {
                std::memcpy(room, slot.text, sizeof slot.text);
                out_->commit(slot.length);
                return *this;
            }
        }
        return writeFixedText(text);
    }
    // Forgets the texts writeFixed kept: the next ones may be others at the
    // same addresses.
    void forgetFixedTexts();
    TARVStreamFormatter& write(const char* bytes, size_t n) { out_->putBytes(bytes, n); return *this; }
    TARVStreamFormatter& writeLineEnd() { out_->put('\n'); return *this; }
    // Three coordinates, comma separated, in parentheses.
    TARVStreamFormatter& writePoint(double x, double y, double z);
    // The n reals, comma separated, in parentheses: the texts each << gives,
    // made in place a few values at a time.
    TARVStreamFormatter& writeReals(const double* v, size_t n);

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
    // The texts of writeFixed by address (an empty slot stands for null);
    // a text longer than a slot is not kept.
    struct FixedText {
        const char* key;
        char text[55];
        uint8_t length;
    };
    static constexpr unsigned kFixedBits = 7;
    std::unique_ptr<FixedText[]> fixed_;
    static size_t fixedSlotOf(const char* text) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(text) * 0x9E3779B97F4A7C15ull) >> (64 - kFixedBits));
    }
    TARVStreamFormatter& writeFixedText(const char* text);
    // "#n" for n of up to eight digits, put in the window (16 bytes of room,
    // not committed): its length, with room its place; 0 otherwise.
    size_t smallInstanceName(int32_t n, char*& room) {
        room = out_->room(16);
        if (!room || static_cast<uint32_t>(n) >= 100000000u) return 0;
        room[0] = '#';
        return 1 + TARVFormatting::smallUnsignedText(static_cast<uint32_t>(n), room + 1);
    }
    // writeInstanceName past its common case.
    TARVStreamFormatter& writeOtherInstanceName(int32_t n);
    std::unique_ptr<RecentReal[]> recent_;
    bool writeRecent(double v);
    // The text of v at out (64 bytes writable; recent_ made): its length;
    // newRecentText for one not kept.
    size_t recentText(double v, char* out);
    size_t newRecentText(double v, char* out);
    // writeReals past a short list with room.
    TARVStreamFormatter& writeLongReals(const double* v, size_t n);
    static size_t slotOf(uint64_t bits) { return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)); }
    // Whether reals take the exchange-file form (trimmed "%#.15G").
    bool exchangeForm() const { return trimZeros_ && usePrecision_ && precision_ == 15 && usualFormat_; }
    // exchangeForm() with the kept texts made: the inline road of
    // operator<<(double).
    bool recentReady_ = false;
    void settle();
    // The rare road of the inline operator<<(double).
    TARVStreamFormatter& writeReal(double v);
};
