#include "TARVStreamFormatter.h"
#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// [sign] digit {digit} "." {digit} ["E" [sign] digit {digit}], nothing else.
bool isExchangeReal(const std::string& t) {
    size_t i = 0;
    const size_t n = t.size();
    auto digits = [&] {
        const size_t from = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0 || i >= n || t[i] != '.') return false;
    ++i;
    digits();
    if (i < n && t[i] == 'E') {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

struct WriterFormat {
    TARVStringOutputStream out;
    TARVStreamFormatter f{out};
    WriterFormat() {
        f.setDoubleFormat("%#.*G", true, 15);
        f.SetTrailingZerosRemovalFormat(1);
    }
};

// What "%#.15G" gives for v with its trailing mantissa zeros dropped.
std::string trimmedCLibraryText(double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%#.15G", v);
    std::string s(t);
    const size_t dot = s.find('.');
    size_t mantEnd = s.find('E');
    if (mantEnd == std::string::npos) mantEnd = s.size();
    size_t cut = mantEnd;
    while (cut > dot + 1 && s[cut - 1] == '0') --cut;
    return s.substr(0, cut) + s.substr(mantEnd);
}

const double kInf = std::numeric_limits<double>::infinity();

struct Case {
    double value;
    const char* text;
    double readBack; // the value rounded to 15 significant digits
};

const Case kCases[] = {
    {1.0, "1.", 1.0},
    {1.5e-7, "1.5E-07", 1.5e-7},
    {-0.5, "-0.5", -0.5},
    {0.0, "0.", 0.0},
    {-0.0, "-0.", -0.0},
    {1e300, "1.E+300", 1e300},
    {123456789012345678.0, "1.23456789012346E+17", 1.23456789012346e17},
    {0.1, "0.1", 0.1},
    {1.0 / 3.0, "0.333333333333333", 0.333333333333333},
    {4.9406564584124654e-324, "4.94065645841247E-324", 4.94065645841247e-324},
    // Rounding to nearest would pass the largest double: the last digit is
    // rounded toward zero so that the text stays a finite real.
    {DBL_MAX, "1.79769313486231E+308", 1.79769313486231e308},
    {-DBL_MAX, "-1.79769313486231E+308", -1.79769313486231e308},
    {100.0, "100.", 100.0},
    {1e14, "100000000000000.", 1e14},
    {1e15, "1.E+15", 1e15},
    {1e16, "1.E+16", 1e16},
    {-2.5e-3, "-0.0025", -2.5e-3},
    {std::nan(""), "0.", 0.0},
    {kInf, "1.79769313486231E+308", 1.79769313486231e308},
    {-kInf, "-1.79769313486231E+308", -1.79769313486231e308},
};

} // namespace

TEST(StreamFormatter, WriterRealsByHand) {
    WriterFormat w;
    for (const Case& c : kCases) {
        const std::string t = w.f.formatDouble(c.value);
        SCOPED_TRACE(t);
        EXPECT_EQ(t, c.text);
        EXPECT_TRUE(isExchangeReal(t));
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), c.readBack);
        EXPECT_EQ(Zr_StringParser::realValue(t.c_str()), c.readBack);
        EXPECT_EQ(std::signbit(std::strtod(t.c_str(), nullptr)), std::signbit(c.readBack));
    }
    // The stream operator writes the same texts.
    w.f << 1.5e-7 << ' ' << -kInf;
    w.f.writePoint(0.0, -1.0, 0.25);
    EXPECT_EQ(w.out.text(), "1.5E-07 -1.79769313486231E+308(0.,-1.,0.25)");
}

TEST(StreamFormatter, RandomValuesRoundToFifteenDigits) {
    WriterFormat w;
    std::mt19937_64 rng(7);
    char buf[64], ref[64];
    int tested = 0;
    while (tested < 20000) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ++tested;
        const size_t n = w.f.formatDouble(v, buf);
        ASSERT_EQ(n, std::strlen(buf));
        const std::string t(buf, n);
        ASSERT_TRUE(isExchangeReal(t)) << t;
        std::snprintf(ref, sizeof ref, "%.14E", v);
        double expect = std::strtod(ref, nullptr);
        if (std::isinf(expect)) expect = std::copysign(1.79769313486231e308, v);
        ASSERT_EQ(std::strtod(buf, nullptr), expect) << t;
        ASSERT_EQ(Zr_StringParser::realValue(t.c_str()), expect) << t;
    }
}

TEST(StreamFormatter, WriterRealsAreTheCLibraryTextsTrimmed) {
    // The writer's form without the C library gives, byte for byte, what
    // "%#.15G" gives with its trailing mantissa zeros dropped.
    WriterFormat w;
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> exp10(-320, 300);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (i % 2) v = (rng() % 2 ? -1.0 : 1.0) * mant(rng) * std::pow(10.0, exp10(rng));
        if (!std::isfinite(v) || std::fabs(v) > 1.7e308) continue;
        ASSERT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << v;
    }
    // Values of at most 15 significant digits, as exchange files hold them.
    std::uniform_int_distribution<int> ndig(1, 17);
    for (int i = 0; i < 20000; ++i) {
        const int n = ndig(rng);
        std::string digits;
        for (int d = 0; d < n; ++d) digits += static_cast<char>('0' + rng() % 10);
        const std::string text = (rng() % 2 ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                                 std::to_string(exp10(rng) / 10);
        const double v = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << text;
    }
    // The same near every decade of the fixed form, [1e-5, 1e16).
    std::uniform_int_distribution<int> decade(-5, 15);
    for (int i = 0; i < 50000; ++i) {
        const int n = ndig(rng);
        std::string digits;
        for (int d = 0; d < n; ++d) digits += static_cast<char>('0' + rng() % 10);
        const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(decade(rng));
        const double v = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << text;
        ASSERT_EQ(w.f.formatDouble(-v), trimmedCLibraryText(-v)) << text;
    }
    for (double v : {1e-5, 1e-4, 9.99999999999999e-5, 0.999999999999999, 0.9999999999999999, 99999999999999.9, 999999999999999.0,
                     999999999999999.9, 0.000100000000000001, 0.29, 1.0 / 3.0,
                     1e15, 1e14, 123456789012345.0, 0.0001, 0.00012345, 1.7e308, 100.0, 1e-300,
                     1e21, 5e-324, 123.0, -0.0, 7.0})
        EXPECT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << v;
}

// The writer's digits are rounded in integers from the exact value: halves
// go to the even digit as printf takes them, a value next to a half or to a
// power of ten goes the way its exact value says, in the fixed form and in
// the exponent form down to 1e-40, each checked against "%#.15G".
TEST(StreamFormatter, RealsRoundedInIntegersAreTheCLibraryTexts) {
    WriterFormat w;
    struct Tie {
        double value;
        const char* text;
    };
    // Exact halves of the 15th digit (each a double as it stands).
    const Tie ties[] = {
        {123456789012345.5, "123456789012346."}, {123456789012344.5, "123456789012344."},
        {12345678901234.25, "12345678901234.2"}, {12345678901234.75, "12345678901234.8"},
        {999999999999999.5, "1.E+15"},           {0.5, "0.5"},
        {1.0000000000000002, "1."},              {9.999999999999999e-5, "0.0001"},
    };
    for (const Tie& t : ties) {
        EXPECT_EQ(w.f.formatDouble(t.value), t.text) << t.text;
        EXPECT_EQ(w.f.formatDouble(t.value), trimmedCLibraryText(t.value)) << t.text;
        for (double n : {std::nextafter(t.value, 0.0), std::nextafter(t.value, 1e300), -t.value})
            EXPECT_EQ(w.f.formatDouble(n), trimmedCLibraryText(n)) << n;
    }
    // Every decade of the integer path and past its ends, with its powers of
    // ten and their neighbours, and values of 1 to 17 digits.
    std::mt19937_64 rng(23);
    std::uniform_int_distribution<int> ndig(1, 17);
    for (int e = -43; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p, 9.999999999999995 * p})
            ASSERT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << v;
        for (int i = 0; i < 400; ++i) {
            std::string digits;
            for (int d = ndig(rng); d > 0; --d) digits += static_cast<char>('0' + rng() % 10);
            const std::string text = "1" + digits + "E" + std::to_string(e - static_cast<int>(digits.size()));
            const double v = std::strtod(text.c_str(), nullptr);
            ASSERT_EQ(w.f.formatDouble(v), trimmedCLibraryText(v)) << text;
            ASSERT_EQ(w.f.formatDouble(-v), trimmedCLibraryText(-v)) << text;
        }
    }
}

// The digits of the fixed range are taken from a product in doubles when it
// lies clear of a half, else from the exact value: over a million values of
// every kind the writer meets (random bits in and out of that range, short
// decimals as files hold them and their neighbours, halves of the 15th
// digit, both sides of every power of ten, subnormals) each text is what
// "%#.15G" gives trimmed.
TEST(StreamFormatter, ManyRealsAreTheCLibraryTexts) {
    WriterFormat w;
    std::mt19937_64 rng(31);
    long checked = 0;
    auto check = [&](double v) {
        ++checked;
        const std::string t = w.f.formatDouble(v);
        if (t != trimmedCLibraryText(v)) {
            ADD_FAILURE() << t << " for " << trimmedCLibraryText(v);
            return false;
        }
        return true;
    };
    auto fromBits = [](uint64_t bits) {
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    for (int i = 0; i < 150000; ++i) {
        // Any bits, then a binary exponent of the fixed range (2^-30..2^50).
        const double any = fromBits(rng());
        if (std::isfinite(any) && std::fabs(any) < 1.7e308 && !check(any)) return;
        const uint64_t e2 = static_cast<uint64_t>(static_cast<int>(rng() % 81) - 30 + 1023);
        const double ranged = fromBits((e2 << 52) | (rng() & ((uint64_t{1} << 52) - 1)) | (rng() & (uint64_t{1} << 63)));
        if (!check(ranged)) return;
        // A decimal of 1 to 17 digits scaled by 10^-22..10^8, and its neighbours.
        char text[48];
        const int digits = 1 + static_cast<int>(rng() % 17);
        uint64_t q = rng() % 100000000000000000ull;
        for (int d = digits; d < 17; ++d) q /= 10;
        std::snprintf(text, sizeof text, "%lluE%d", static_cast<unsigned long long>(q), static_cast<int>(rng() % 31) - 22);
        const double shortOne = std::strtod(text, nullptr);
        for (double v : {shortOne, -shortOne, std::nextafter(shortOne, 0.0), std::nextafter(shortOne, 1e300)})
            if (!check(v)) return;
        // A half of the 15th digit (exact below 2^52) and its neighbours.
        const double half = static_cast<double>(100000000000000ull + rng() % 900000000000000ull) + 0.5;
        const double scaled = half / std::pow(10.0, static_cast<double>(rng() % 20));
        for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), scaled})
            if (!check(v)) return;
    }
    for (int e = -330; e <= 308; ++e) {
        char text[32];
        for (const char* mantissa : {"1", "9.99999999999999", "9.999999999999995", "9.9999999999999949", "5"}) {
            std::snprintf(text, sizeof text, "%se%d", mantissa, e);
            double v = std::strtod(text, nullptr);
            if (v == 0.0 || std::isinf(v) || std::fabs(v) > 1.7e308) continue;
            for (int step = 0; step < 4; ++step, v = std::nextafter(v, 0.0))
                if (!check(v) || !check(-v) || !check(std::nextafter(v, 1e300))) return;
        }
    }
    for (uint64_t bits = 1; bits < (uint64_t{1} << 52); bits = bits * 3 + 1)
        if (!check(fromBits(bits))) return; // subnormals
    EXPECT_GT(checked, 1000000);
}

// A list of reals written at once gives the texts written one by one, for
// lists of every length about the batch size, through a window that is often
// too short, in the writer's form and in another.
TEST(StreamFormatter, RealListsAreTheTextsOneByOne) {
    std::mt19937_64 rng(3);
    std::vector<double> values = {0.0, -0.0, 1.27, 1e300, 5e-324, std::nan(""), kInf, 1e15, 0.1, 123456789012345.0};
    for (int i = 0; i < 400; ++i) values.push_back(static_cast<double>(rng() % 200000) / 64.0 - 1000.0);
    for (const bool writerForm : {true, false}) {
        TARVStringOutputStream listSink, oneSink;
        {
            TARVPacketOutputStream listPackets(listSink, 61), onePackets(oneSink, 61);
            TARVStreamFormatter lists(listPackets), ones(onePackets);
            for (TARVStreamFormatter* f : {&lists, &ones}) {
                f->setDoubleFormat(writerForm ? "%#.*G" : "%.3f", true, writerForm ? 15 : 3);
                f->SetTrailingZerosRemovalFormat(1);
            }
            for (size_t n = 0; n <= 20; ++n)
                for (int round = 0; round < 4; ++round) {
                    const size_t from = rng() % (values.size() - n);
                    lists.writeReals(values.data() + from, n);
                    ones << '(';
                    for (size_t i = 0; i < n; ++i) {
                        if (i) ones << ',';
                        ones << values[from + i];
                    }
                    ones << ')';
                }
            lists.writePoint(-0.0, 2.5, 1e-300);
            ones << '(' << -0.0 << ',' << 2.5 << ',' << 1e-300 << ')';
            EXPECT_EQ(lists.notFiniteCount(), ones.notFiniteCount());
            lists.flush();
            ones.flush();
        }
        EXPECT_EQ(listSink.text(), oneSink.text()) << writerForm;
    }
}

// Reals written again (coordinates repeat) come from the formatter's recent
// texts: the written text is still, value for value, what formatDouble
// gives, for repeats, for values whose slots collide, for zeros of both
// signs, for values the recent texts do not keep, and after a change of
// format and back.
TEST(StreamFormatter, RealsWrittenAgainGiveTheirTexts) {
    WriterFormat w;
    std::mt19937_64 rng(5);
    std::vector<double> pool = {0.0, -0.0, 1.0, -1.0, 0.5, 1.27, -0.635, 0.707106781186548, 1e-5, 1e15, 1e300, -2.5e-300,
                                123456789012345.0, -0.000123456789012345, std::nan(""), kInf, -kInf, 5e-324};
    for (int i = 0; i < 6000; ++i) {
        // Many distinct values, so that slots are taken over again and again.
        const double v = static_cast<double>(rng() % 2000000) / 1000.0 - 1000.0;
        pool.push_back(v);
    }
    std::string want;
    for (int i = 0; i < 40000; ++i) {
        const double v = pool[rng() % (i < 20000 ? 40 : pool.size())];
        w.f << v << ',';
        want += w.f.formatDouble(v) + ",";
    }
    // Another format in between, then the writer's again.
    w.f.setDoubleFormat("%.3f", true, 3);
    w.f << 1.27 << ',';
    want += w.f.formatDouble(1.27) + ",";
    w.f.setDoubleFormat("%#.*G", true, 15);
    for (double v : {1.27, -0.0, 0.0, 1e300}) {
        w.f << v << ',';
        want += w.f.formatDouble(v) + ",";
    }
    w.f.flush();
    EXPECT_EQ(w.out.text(), want);
}

TEST(StreamFormatter, ExactRoundTripsEveryDouble) {
    WriterFormat w;
    std::mt19937_64 rng(11);
    char buf[64];
    const double fixed[] = {DBL_MAX, -DBL_MAX, DBL_MIN, 4.9406564584124654e-324, 0.1, 1.0 / 3.0, -0.0, 1e23};
    auto check = [&](double v) {
        const size_t n = w.f.formatDoubleExact(v, buf);
        const std::string t(buf, n);
        ASSERT_TRUE(isExchangeReal(t)) << t;
        const double back = std::strtod(buf, nullptr);
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << t;
        ASSERT_EQ(Zr_StringParser::realValue(t.c_str()), v) << t;
    };
    for (double v : fixed) check(v);
    for (int i = 0; i < 20000;) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ++i;
        check(v);
    }
    // 0.1 needs no more than the writer's 15 digits.
    w.f.formatDoubleExact(0.1, buf);
    EXPECT_STREQ(buf, "0.1");
}

TEST(StreamFormatter, LongFixedTextIsNeverCut) {
    // A fixed format longer than the buffer must not be cut into another number.
    TARVStringOutputStream out;
    TARVStreamFormatter f(out);
    f.setDoubleFormat("%#.*f", true, 2);
    EXPECT_EQ(f.formatDouble(2.5), "2.50");
    for (double v : {1e300, -DBL_MAX, 1e70}) {
        const std::string t = f.formatDouble(v);
        SCOPED_TRACE(t);
        EXPECT_LT(t.size(), 64u);
        EXPECT_EQ(std::strtod(t.c_str(), nullptr), v);
    }
}

// A host that sets a numeric locale with a decimal comma still gets reals
// with a point. Skipped where no such locale is installed.
TEST(StreamFormatter, RealsIgnoreTheNumericLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            comma = name;
            break;
        }
    }
    if (!comma) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    std::string fixed;
    {
        WriterFormat w;
        for (const Case& c : kCases) EXPECT_EQ(w.f.formatDouble(c.value), c.text) << comma;
        w.f << 1.5 << ' ';
        w.f.writePoint(0.0, -1.0, 0.25);
        EXPECT_EQ(w.out.text(), "1.5 (0.,-1.,0.25)");
        TARVStringOutputStream out;
        TARVStreamFormatter f(out);
        f.setDoubleFormat("%#.*f", true, 2);
        fixed = f.formatDouble(2.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(fixed, "2.50");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST(StreamFormatter, TextAndIntegers) {
    TARVStringOutputStream out;
    TARVStreamFormatter f(out);
    const char* none = nullptr;
    f << "a" << none << Zr_String() << Zr_String("b") << int32_t{-2147483647 - 1} << ',' << int32_t{0};
    f.writeLineEnd();
    EXPECT_EQ(out.text(), "ab-2147483648,0\n");
}

// Over a stream with a window (a packet stream of an odd size, so that the
// window is often too short) integers, instance names (alone and as record
// heads "#n=") and reals take the inline roads: each text is still what the
// plain roads give, across a change of format and of trimming and back.
TEST(StreamFormatter, WindowedStreamWritesThePlainTexts) {
    TARVStringOutputStream sink;
    std::string want;
    {
        TARVPacketOutputStream packets(sink, 29);
        TARVStreamFormatter f(packets);
        f.setDoubleFormat("%#.*G", true, 15);
        f.SetTrailingZerosRemovalFormat(1);
        std::mt19937 rng(7);
        std::vector<int32_t> ints = {0, 1, -1, 9, 10, -10, 99, 100, 9999999, 10000000, 99999999, 100000000, -99999999,
                                     -100000000, 123456789, INT32_MAX, INT32_MIN, INT32_MIN + 1};
        for (int32_t p = 10; p <= 100000000; p *= 10)
            for (const int32_t v : {p - 1, p, p + 1, -p}) ints.push_back(v);
        for (int i = 0; i < 300; ++i) ints.push_back(static_cast<int32_t>(rng()) >> (rng() % 31));
        for (const int32_t v : ints) {
            f << v << ',';
            f.writeInt(v) << ',';
            f.writeInstanceName(v) << ';';
            f.writeRecordHead(v);
            want += std::to_string(v) + "," + std::to_string(v) + ",#" + std::to_string(v) + ";#" + std::to_string(v) + "=";
        }
        const double reals[] = {1.27, -0.0, 0.0, 1e300, 0.1, 1.0 / 3.0, 1e-5, 123456789012345.0, std::nan(""), 2.5};
        auto writeAll = [&](int times) {
            for (int t = 0; t < times; ++t)
                for (const double v : reals) {
                    f << v << ',';
                    want += f.formatDouble(v) + ",";
                }
        };
        writeAll(3);
        f.setDoubleFormat("%.3f", true, 3);
        writeAll(2);
        f.setDoubleFormat("%#.*G", true, 15);
        writeAll(2);
        f.SetTrailingZerosRemovalFormat(0);
        writeAll(2);
        f.SetTrailingZerosRemovalFormat(1);
        writeAll(2);
        f.flush();
    }
    EXPECT_EQ(sink.text(), want);
}

// Fixed texts (entity names, literals) come from the kept table once seen:
// through a window often too short, each is written as it reads, the null
// text as nothing, one longer than a slot whole; after forgetFixedTexts a
// buffer that now holds another text is written as it reads now.
TEST(StreamFormatter, FixedTextsAreWrittenAsTheyRead) {
    static const char kLong[] = "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION_AND_MORE_THAN_A_SLOT";
    const char* const texts[] = {"CARTESIAN_POINT", ".T.", "", nullptr, "$", kLong, "ORIENTED_EDGE", "A"};
    TARVStringOutputStream sink;
    std::string want;
    char buffer[16] = "EDGE_LOOP";
    {
        TARVPacketOutputStream packets(sink, 29);
        TARVStreamFormatter f(packets);
        for (int round = 0; round < 3; ++round)
            for (const char* t : texts) {
                f.writeFixed(t) << ',';
                want += std::string(t ? t : "") + ",";
            }
        f.writeFixed(buffer) << ';';
        std::strcpy(buffer, "VERTEX_POINT");
        f.forgetFixedTexts();
        f.writeFixed(buffer) << ';';
        f.writeFixed(buffer) << ';';
        want += "EDGE_LOOP;VERTEX_POINT;VERTEX_POINT;";
        f.flush();
    }
    EXPECT_EQ(sink.text(), want);
}

// More fixed texts than the table has slots, met in turns, so that slots and
// their pairs are taken over again and again: each is written as it reads.
TEST(StreamFormatter, ManyFixedTextsInTurnsAreWrittenAsTheyRead) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("ENTITY_" + std::to_string(i * 7919 % 1000));
    std::mt19937 rng(9);
    TARVStringOutputStream sink;
    std::string want;
    {
        TARVPacketOutputStream packets(sink, 61);
        TARVStreamFormatter f(packets);
        for (int i = 0; i < 20000; ++i) {
            const std::string& t = names[i % 3 == 0 ? rng() % names.size() : rng() % 4];
            f.writeFixed(t.c_str()) << ';';
            want += t + ";";
        }
        f.flush();
    }
    EXPECT_EQ(sink.text(), want);
}

TEST(Recorder, LongTextsAndTheKeptLimit) {
    TARVRecorder::clear();
    const std::string longText(2000, 'w');
    TARVWarning::Printf("%s|%d", longText.c_str(), 42);
    ASSERT_EQ(TARVRecorder::texts(TARVRecordKind::Warning).size(), 1u);
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning)[0], longText + "|42");
    for (size_t i = 0; i < TARVRecorder::kMaxKept + 5; ++i) TARVError::Printf("e%zu", i);
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Error).size(), TARVRecorder::kMaxKept);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Error), TARVRecorder::kMaxKept + 5);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 1u);
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    TARVRecorder::printTo(sink);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Error), 0u);
    std::rewind(sink);
    std::string printed;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, sink)) > 0;) printed.append(buf, n);
    std::fclose(sink);
    EXPECT_NE(printed.find("error: e999\n"), std::string::npos);
    EXPECT_EQ(printed.find("e1000"), std::string::npos);
    EXPECT_NE(printed.find("error: 5 more not shown\n"), std::string::npos);
}

TEST(ErrMgr, RaiseAndAbort) {
    try {
        Zr_ErrMgr::raise("STEP_BAD_FILE");
        FAIL();
    } catch (const Zr_Exception& e) {
        EXPECT_STREQ(e.getText(), "STEP_BAD_FILE");
    }
    EXPECT_NO_THROW(Zr_ErrMgr::checkAbort());
    Zr_ErrMgr::setAbortHook([] { return true; });
    EXPECT_THROW(Zr_ErrMgr::checkAbort(), TARVAbortException);
    Zr_ErrMgr::setAbortHook(nullptr);
    EXPECT_NO_THROW(Zr_ErrMgr::checkAbort());
}
