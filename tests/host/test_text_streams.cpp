/*
 * Host tests that push text through number parsing, a character source with pushback, and stream
 * wrappers. Input runs from a file or memory stream through a packet reader and a
 * position-counting reader, one byte at a time as an int, with kEnd marking the end. Output runs
 * the other way: small writes gather in a packet stream, which passes full packets to a sink and
 * the rest on flush. The tests declare the inner object first, so that it outlives the wrapper
 * built on it.
 */
#include <algorithm>
#include "TARVStreams.h"
#include "Zr_Source.h"
#include "Zr_StringParser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// --- number parsing ----------------------------------------------------------

TEST(StringParser, NumberTable) {
    // isReal is kept apart from the values because text can yield a number and still not be one as
    // a whole: "12abc" gives 12 but is not real.
    struct Case {
        const char* text;
        int32_t intValue;
        double realValue;
        bool isReal;
    };
    // Two of these leave the range of a double: 400 nines pass DBL_MAX and tiny is 1E-401. In
    // scaled the exponent brings the value back, 1E400 times 1E-390 being 1E10, so digits and
    // exponent must be combined before clamping.
    const std::string nines(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string scaled = "1" + std::string(400, '0') + "E-390";
    // Integers stop at the point or exponent, so "1.E5" is 1 as an int and 1E5 as a double, and
    // they saturate at the int32_t limits. Doubles saturate at DBL_MAX with the sign kept, or drop
    // to zero.
    const Case cases[] = {
        {"1.", 1, 1.0, true},
        {"-2.5E-3", -2, -2.5e-3, true},
        {"1.E5", 1, 1e5, true},
        {".5", 0, 0.5, true},
        {"+3", 3, 3.0, true},
        {"-0.", 0, -0.0, true},
        {"1e", 1, 1.0, false},
        {"1E+", 1, 1.0, false},
        {"E5", 0, 0.0, false},
        {".", 0, 0.0, false},
        {"-", 0, 0.0, false},
        {"$", 0, 0.0, false},
        {"*", 0, 0.0, false},
        {"", 0, 0.0, false},
        {" 7", 7, 7.0, false},
        {"\t-7.5", -7, -7.5, false},
        {"7.", 7, 7.0, true},
        {"7 ", 7, 7.0, false},
        {"12abc", 12, 12.0, false},
        {"1E400", 1, DBL_MAX, true},
        {"-1E+400", -1, -DBL_MAX, true},
        {"1E-400", 1, 0.0, true},
        {"1E99999999999999999999", 1, DBL_MAX, true},
        {"0.001E400", 0, DBL_MAX, true},
        {"1000E-330", 1000, 0.0, true},
        {"4.94065645841247E-324", 4, 4.9406564584124654e-324, true},
        {"2147483647", 2147483647, 2147483647.0, true},
        {"2147483648", 2147483647, 2147483648.0, true},
        {"-2147483648", -2147483647 - 1, -2147483648.0, true},
        {"-99999999999", -2147483647 - 1, -99999999999.0, true},
        {nines.c_str(), 2147483647, DBL_MAX, true},
        {tiny.c_str(), 0, 0.0, true},
        {scaled.c_str(), 2147483647, 1e10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text).substr(0, 40));
        const Zr_String z(c.text);
        EXPECT_EQ(Zr_StringParser::intValue(c.text), c.intValue);
        EXPECT_EQ(Zr_StringParser::intValue(z), c.intValue);
        const double r = Zr_StringParser::realValue(c.text);
        EXPECT_EQ(r, c.realValue);
        // Negative zero compares equal to zero, so only the sign bit shows that "-0." kept its
        // minus.
        EXPECT_EQ(std::signbit(r), std::signbit(c.realValue));
        EXPECT_TRUE(std::isfinite(Zr_StringParser::realValue(z)));
        EXPECT_EQ(Zr_StringParser::isReal(z), c.isReal);
    }
    EXPECT_EQ(Zr_StringParser::intValue(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(Zr_StringParser::realValue(static_cast<const char*>(nullptr)), 0.0);
    EXPECT_FALSE(Zr_StringParser::isReal(nullptr, size_t{0}));
}

TEST(StringParser, LengthBoundsTheText) {
    // Only the first n bytes count, whatever follows them.
    const char text[] = "12.5E3xyz";
    EXPECT_EQ(Zr_StringParser::numberLength(text, 9), 6u);
    EXPECT_EQ(Zr_StringParser::realValue(text, 4), 12.5);
    // Five bytes leave an exponent without digits; the value falls back to 12.5, while isReal
    // below rejects the same text.
    EXPECT_EQ(Zr_StringParser::realValue(text, 5), 12.5); // "12.5E"
    EXPECT_EQ(Zr_StringParser::intValue(text, 1), 1);
    EXPECT_TRUE(Zr_StringParser::isReal(text, size_t{6}));
    EXPECT_FALSE(Zr_StringParser::isReal(text, size_t{5}));
}

// --- character source --------------------------------------------------------

TEST(Source, PushbackComesOutInReverse) {
    TARVStringInputStream in(Zr_String("xyz"));
    Zr_Source src(&in);
    EXPECT_EQ(src.get(), 'x');
    // Characters never read from the stream go to the pushback stack.
    src.unget('c');
    src.unget('b');
    src.unget('a');
    EXPECT_FALSE(src.noPushback());
    // Pushback is last in, first out: c, b, a go in and a, b, c come out, before the stream's own
    // y and z.
    std::string got;
    for (int c; (c = src.get()) != Zr_Source::kEnd;) got += static_cast<char>(c);
    EXPECT_EQ(got, "abcyz");
    EXPECT_EQ(src.get(), Zr_Source::kEnd);
    EXPECT_EQ(src.get(), Zr_Source::kEnd);
    // Pushing back the end mark must change nothing, so a caller may return whatever it last read
    // without testing for the end.
    src.unget(Zr_Source::kEnd);
    EXPECT_TRUE(src.noPushback());
    EXPECT_TRUE(src.atEnd());
}

TEST(Source, WordsAndSkipSet) {
    static const char* const kBlank = " \t";
    TARVStringInputStream in(Zr_String("  alpha\tbeta ,gamma"));
    Zr_Source src(&in);
    // setSkipSet hands back the previous set so that a caller can restore it. The second check
    // compares pointers, not text: the source keeps the address it was given, so the string must
    // stay alive while in use.
    EXPECT_STREQ(src.setSkipSet(kBlank), "");
    EXPECT_EQ(src.setSkipSet(kBlank), kBlank);
    EXPECT_EQ(src.peek(), "alpha");
    EXPECT_EQ(src.peekChar(), 'a');
    EXPECT_EQ(src.next(), "alpha");
    EXPECT_EQ(src.peekChar(), '\t');
    EXPECT_EQ(src.next(), "beta");
    src.skipWhite();
    EXPECT_EQ(src.peekChar(), ',');
    Zr_String w("x");
    // nextInto appends to what the string holds and returns only the count added: ",gamma" is 6
    // characters after the x.
    EXPECT_EQ(src.nextInto(w), 6u);
    EXPECT_EQ(w, "x,gamma");
    const Zr_String last = src.next();
    EXPECT_FALSE(last.isNull());
    EXPECT_TRUE(last.isEmpty());
    EXPECT_TRUE(src.atEnd());
    EXPECT_EQ(src.skipSet(), kBlank);
    // Only bytes are ever skipped.
    EXPECT_FALSE(src.isSkip(Zr_Source::kEnd));
    // Cut down to a byte, 256 + ' ' would be a blank, so the full int value has to decide.
    EXPECT_FALSE(src.isSkip(256 + ' '));
    EXPECT_TRUE(src.isSkip(' '));
}

TEST(Source, HighBytesAndDetach) {
    // 0xFF is -1 where char is signed. It has to come out as 255, match the skip set, and survive
    // a pushback unchanged.
    const char bytes[] = {'a', static_cast<char>(0xFF), 'b'};
    TARVStringInputStream in(bytes, sizeof bytes);
    Zr_Source src(&in);
    src.setSkipSet("\xFF");
    EXPECT_EQ(src.next(), "a");
    EXPECT_EQ(src.get(), 0xFF);
    src.unget(0xFF);
    EXPECT_EQ(src.get(), 0xFF);
    src.unget('q');
    // Installing a stream discards pending pushback, here the q, and a null stream reads as
    // already ended.
    src.install(nullptr);
    EXPECT_TRUE(src.noPushback());
    EXPECT_EQ(src.stream(), nullptr);
    EXPECT_EQ(src.get(), Zr_Source::kEnd);
    EXPECT_EQ(src.next(), "");
    Zr_Source none;
    EXPECT_TRUE(none.atEnd());
}

TEST(Source, UngetStepsTheStreamBack) {
    // A second reader of the stream takes over where the source stopped.
    TARVStringInputStream in(Zr_String("HEAD;rest"));
    Zr_Source src(&in);
    src.setSkipSet(";");
    EXPECT_EQ(src.peek(), "HEAD");
    EXPECT_EQ(src.next(), "HEAD");
    // The semicolon that ended the word is left in the stream, not on the pushback stack, which is
    // why in.read() below still finds it.
    EXPECT_TRUE(src.noPushback());
    std::string rest;
    for (int c; (c = in.read()) != TARVInputStream::kEnd;) rest += static_cast<char>(c);
    EXPECT_EQ(rest, ";rest");
}

// --- input streams -----------------------------------------------------------

namespace {

// Closes the file at scope end. tmpfile can return null, so users assert on f first, and streams
// on it are declared later so that they are destroyed earlier.
struct TempFile {
    std::FILE* f = std::tmpfile();
    ~TempFile() {
        if (f) std::fclose(f);
    }
};

// i * 7 alone repeats every 256 bytes; adding i / 256 shifts each block, so a lost or doubled
// block shows. Byte 0 is 0, byte 256 is 1 and byte 2048 is 8.
std::string patternBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

} // namespace

TEST(InputStreams, PacketsReadEveryByte) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{2048}, size_t{2049}, size_t{5000}}) {
        SCOPED_TRACE(size);
        TempFile tmp;
        ASSERT_NE(tmp.f, nullptr);
        const std::string data = patternBytes(size);
        std::fwrite(data.data(), 1, data.size(), tmp.f);
        // C requires a reposition between writing and reading the same FILE; it also puts the
        // reader at byte 0.
        std::rewind(tmp.f);
        TARVFileInputStream file(tmp.f);
        TARVPacketInputStream packets(file);
        TARVIndexedInputStream indexed(packets);
        std::string got;
        for (int c; (c = indexed.read()) != TARVInputStream::kEnd;) {
            ASSERT_GE(c, 0);
            ASSERT_LE(c, 255);
            got += static_cast<char>(c);
            ASSERT_EQ(indexed.position(), got.size());
        }
        EXPECT_EQ(got, data);
        EXPECT_EQ(indexed.position(), size);
        EXPECT_EQ(indexed.read(), TARVInputStream::kEnd);
        EXPECT_FALSE(file.failed());
    }
}

TEST(InputStreams, IndexedOverAStartedStream) {
    // The indexed stream starts where its inner stream stands.
    TARVStringInputStream text(Zr_String("ab\xFF" "cd"));
    EXPECT_EQ(text.read(), 'a');
    TARVIndexedInputStream indexed(text);
    EXPECT_EQ(indexed.position(), 0u);
    EXPECT_EQ(indexed.read(), 'b');
    EXPECT_EQ(indexed.read(), 0xFF);
    // unread succeeds only for the byte that was just read: 0xFF takes the position from 2 to 1,
    // then x is refused because b stands before it, and the position stays.
    EXPECT_TRUE(indexed.unread(0xFF));
    EXPECT_EQ(indexed.position(), 1u);
    EXPECT_FALSE(indexed.unread('x'));
    EXPECT_EQ(indexed.read(), 0xFF);
    indexed.consume(1);
    EXPECT_EQ(indexed.position(), 3u);
    EXPECT_EQ(indexed.read(), 'd');
    EXPECT_EQ(indexed.read(), TARVInputStream::kEnd);
    EXPECT_EQ(indexed.position(), 4u);
    // The literal is split because a hex escape would otherwise swallow the c and d as further
    // digits.
    EXPECT_EQ(text.contents(), "ab\xFF" "cd");
}

TEST(InputStreams, StringStreamOverMemory) {
    const char bytes[] = {'x', '\0', 'y'};
    TARVStringInputStream in(bytes, sizeof bytes);
    EXPECT_EQ(in.size(), 3u);
    EXPECT_EQ(in.read(), 'x');
    EXPECT_EQ(in.read(), 0);
    EXPECT_EQ(in.read(), 'y');
    EXPECT_EQ(in.read(), TARVInputStream::kEnd);
    TARVStringInputStream none(nullptr, 5);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.read(), TARVInputStream::kEnd);
}

// --- output streams ----------------------------------------------------------

namespace {

struct RecordingSink : TARVOutputStream {
    std::vector<size_t> writes;
    std::string bytes;
    int flushes = 0;
    void write(const char* b, size_t n) override {
        writes.push_back(n);
        bytes.append(b, n);
    }
    void flush() override { ++flushes; }
};

} // namespace

TEST(OutputStreams, PacketsAreFullButTheLast) {
    RecordingSink sink;
    TARVPacketOutputStream out(sink);
    const std::string data = patternBytes(5000);
    // The three pieces add up to 100 + 2000 + 2900 = 5000 bytes, or two packets of 2048 and a rest
    // of 904 that waits for the flush.
    out.write(data.data(), 100);
    for (size_t i = 100; i < 2100; ++i) out.write(data[i]);
    out.write(data.data() + 2100, 2900);
    EXPECT_EQ(sink.writes, (std::vector<size_t>{2048, 2048}));
    EXPECT_EQ(sink.flushes, 0);
    out.flush();
    EXPECT_EQ(sink.writes, (std::vector<size_t>{2048, 2048, 904}));
    EXPECT_EQ(sink.bytes, data);
    EXPECT_EQ(sink.flushes, 1);
    // Nothing pending: a flush hands over no empty packet.
    out.flush();
    EXPECT_EQ(sink.writes.size(), 3u);
    out.write(data.data(), 2048);
    EXPECT_EQ(sink.writes.back(), 2048u);
}

TEST(OutputStreams, WindowWritesMeetThePacketBoundaries) {
    // put and putBytes fill the packet in place; every packet handed over is
    // full but the last, whatever the mix of pieces around the boundaries.
    for (size_t packet : {1u, 2u, 7u, 64u}) {
        RecordingSink sink;
        TARVPacketOutputStream out(sink, packet);
        const std::string data = patternBytes(3000);
        size_t at = 0, chunk = 0;
        while (at < data.size()) {
            // Pieces run from 0 to 10 bytes, so they both fit inside and overrun the small
            // packets. A length of 0 becomes a single put, which keeps the loop moving.
            const size_t n = std::min(data.size() - at, chunk % 11);
            if (n == 0) out.put(data[at++]);
            else if (chunk % 3 == 0) out.write(data.data() + at, n), at += n;
            else out.putBytes(data.data() + at, n), at += n;
            ++chunk;
        }
        out.flush();
        ASSERT_EQ(sink.bytes, data) << packet;
        // i + 1 < size() leaves out the last packet and cannot wrap when there are no writes, as
        // size() - 1 would.
        for (size_t i = 0; i + 1 < sink.writes.size(); ++i) ASSERT_EQ(sink.writes[i], packet) << packet;
    }
}

TEST(OutputStreams, FileDescriptorReportsAFullDevice) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    TARVFileDescriptor fd(full);
    EXPECT_TRUE(fd.acceptsOutput());
    // stdio may buffer data and meet the full device only on flushing, so the error can surface in
    // write or in commit; at least one must fail.
    const std::string block(1 << 16, 'x');
    const bool wrote = fd.write(block.data(), block.size());
    const bool committed = fd.commit();
    EXPECT_FALSE(wrote && committed);
    EXPECT_TRUE(fd.failed());
    EXPECT_FALSE(fd.acceptsOutput());
    EXPECT_FALSE(fd.write("y", 1));
    EXPECT_FALSE(fd.commit());
    fd.release();
    std::fclose(full);

    TempFile tmp;
    ASSERT_NE(tmp.f, nullptr);
    TARVFileDescriptor good(tmp.f);
    EXPECT_TRUE(good.write("abc", 3));
    EXPECT_TRUE(good.commit());
    EXPECT_FALSE(good.failed());
    // release detaches the descriptor without closing the FILE, so the test can still rewind and
    // read it.
    good.release();
    EXPECT_FALSE(good.acceptsOutput());
    EXPECT_FALSE(good.write("d", 1));
    std::rewind(tmp.f);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, tmp.f), 3u);
    EXPECT_STREQ(buf, "abc");
}
