#include "TARVStringISO1030321.h"
#include "json_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TARVString decode(const std::string& text) {
    TARVString out(u"unchanged");
    EXPECT_TRUE(TARVStringISO1030321Reader::ConvertFromASCII(text.data(), text.size(), out).IsSuccess());
    return out;
}

std::string encode(const std::u16string& text) {
    Zr_String out;
    EXPECT_TRUE(TARVStringISO1030321Writer::ConvertToASCII(TARVString(text), out).IsSuccess());
    return out.str();
}

// The same text, byte for byte, as Latin-1 characters.
std::u16string literal(const std::string& text) {
    std::u16string r;
    for (unsigned char c : text) r.push_back(c);
    return r;
}

} // namespace

TEST(IsoStringReader, Escapes) {
    struct Case {
        const char* in;
        std::u16string out;
    } cases[] = {
        {"abc", u"abc"},
        {"", u""},
        {"\\X2\\00E9\\X0\\", u"\u00E9"},
        {"\\X\\E9", u"\u00E9"},
        {"\\X\\e9", u"\u00E9"},
        {"\\S\\i", u"\u00E9"}, // 'i' + 0x80
        {"\\S\\ ", u"\u00A0"},
        {"\\\\", u"\\"},
        {"a\\\\\\\\b", u"a\\\\b"},
        {"\\X2\\03B103B2\\X0\\x", u"\u03B1\u03B2x"},
        {"\\X2\\\\X0\\", u""},
        {"\\X2\\D83DDE00\\X0\\", u"\xD83D\xDE00"},
        {"\\X4\\0001F600\\X0\\", u"\xD83D\xDE00"},
        {"\\X4\\000000410010FFFF\\X0\\", u"A\xDBFF\xDFFF"},
        // No character: U+FFFD, the rest of the run read on.
        {"\\X4\\00110000\\X0\\", u"\uFFFD"},
        {"\\X4\\FFFFFFFF00000041\\X0\\", u"\uFFFDA"},
        {"\\X4\\0000D800\\X0\\", u"\uFFFD"},
        {"\\X4\\0000DFFF0000D83D\\X0\\", u"\uFFFD\uFFFD"},
        // UTF-16 units are kept as they are, lone surrogates too.
        {"\\X2\\D800\\X0\\", u"\xD800"},
        {"\\X2\\DE00D83D\\X0\\", u"\xDE00\xD83D"},
        {"Caf\\X2\\00E9\\X0\\ \\X\\E0 la", u"Caf\u00E9 \u00E0 la"},
        {"it''s", u"it''s"},
        {"\\PA\\abc", u"abc"},
        {"\\PB\\a\\PI\\b", u"ab"}, // code-page switches add nothing
        {"\xE9", u"\u00E9"}, // a raw byte is its Latin-1 character
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.in).u16(), c.out) << c.in;
}

TEST(IsoStringReader, MalformedEscapesStayText) {
    const char* cases[] = {
        "\\",                      // lone backslash
        "abc\\",                   // at the end
        "\\X2\\00E\\X0\\",         // group of three digits
        "\\X2\\00E9",              // no end
        "\\X2\\00E9\\X0",          // end cut short
        "\\X2\\00G9\\X0\\",        // not hex
        "\\X4\\00E9\\X0\\",        // group of four digits
        "\\X4\\00110000\\X0",      // end cut short
        "\\X4\\0011000\\X0\\",     // group of seven digits
        "\\X\\G1",
        "\\X\\E",
        "\\X\\",
        "\\S\\",
        "\\S\\\x01",
        "\\S",
        "\\X0\\",                  // end without start
        "\\Q\\",
        "\\PJ\\",
        "\\X3\\0041\\X0\\",
    };
    for (const char* c : cases) EXPECT_EQ(decode(c).u16(), literal(c)) << c;

    // A good escape right after a bad one is still read.
    EXPECT_EQ(decode("\\X\\G\\X\\41").u16(), u"\\X\\GA");
    // An embedded NUL is a character like any other.
    EXPECT_EQ(decode(std::string("a\0b", 3)).u16(), std::u16string(u"a\0b", 3));
}

TEST(IsoStringReader, NullAndOverloads) {
    TARVString out(u"kept");
    EXPECT_EQ(TARVStringISO1030321Reader::ConvertFromASCII(static_cast<const char*>(nullptr), out).code(),
              QELMResult::InvalidArgument);
    EXPECT_EQ(out, TARVString(u"kept"));

    EXPECT_TRUE(TARVStringISO1030321Reader::ConvertFromASCII("\\X\\E9t\\X\\E9", out).IsSuccess());
    EXPECT_EQ(out.u16(), u"\u00E9t\u00E9");
    EXPECT_TRUE(TARVStringISO1030321Reader::ConvertFromASCII(Zr_String(), out).IsSuccess());
    EXPECT_TRUE(out.isEmpty());
}

TEST(IsoStringReader, NeverReadsPastTheEnd) {
    // Fragments of escapes at random; the sanitizer build checks the bounds,
    // and the output can never be longer than the input.
    const char* fragments[] = {"\\", "X", "2", "4", "0", "\\X2\\", "\\X4\\", "\\X0\\", "\\X\\", "\\S\\", "\\PA\\",
                            "00E9", "0001F600", "D83D", "F", "g", "'", "\xE9", "\\\\"};
    std::mt19937 rng(12345);
    for (int n = 0; n < 5000; ++n) {
        std::string text;
        const int count = static_cast<int>(rng() % 12);
        for (int k = 0; k < count; ++k) text += fragments[rng() % (sizeof fragments / sizeof fragments[0])];
        // Cut at a random place so that escapes end abruptly.
        text.resize(text.empty() ? 0 : rng() % (text.size() + 1));
        const std::string heap(text); // exact-size buffer
        TARVString out;
        ASSERT_TRUE(TARVStringISO1030321Reader::ConvertFromASCII(heap.data(), heap.size(), out).IsSuccess());
        ASSERT_LE(out.u16().size(), heap.size()) << heap;
    }
}

TEST(IsoStringWriter, Encoding) {
    struct Case {
        std::u16string in;
        const char* out;
    } cases[] = {
        {u"abc ~", "abc ~"},
        {u"", ""},
        {u"\u00E9", "\\X\\E9"},
        {u"\u00FF\u0080", "\\X\\FF\\X\\80"},
        {u"\\", "\\\\"},
        {u"a\\b", "a\\\\b"},
        {u"\u03B1\u03B2", "\\X2\\03B103B2\\X0\\"},
        {u"a\u03B1\u03B2b\u03B3", "a\\X2\\03B103B2\\X0\\b\\X2\\03B3\\X0\\"},
        {u"\u0100", "\\X2\\0100\\X0\\"},
        {u"\xD83D\xDE00", "\\X2\\D83DDE00\\X0\\"},
        {u"\xDC00", "\\X2\\DC00\\X0\\"}, // a lone surrogate goes as it is
        {u"\uABCD", "\\X2\\ABCD\\X0\\"},
        {u"\n\t", "\\X\\0A\\X\\09"},
        {u"\u007F", "\\X\\7F"},
        {std::u16string(1, u'\0'), "\\X\\00"},
        {u"it's", "it's"},
        {u"\u00E9\u03B1", "\\X\\E9\\X2\\03B1\\X0\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.in), c.out) << c.out;
}

TEST(IsoStringWriter, RoundTripsEveryText) {
    auto roundTrip = [](const std::u16string& s) {
        Zr_String encoded;
        TARVStringISO1030321Writer::ConvertToASCII(TARVString(s), encoded);
        for (char c : encoded.str()) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b < 0x20 || b > 0x7E) return false;
        }
        TARVString back;
        TARVStringISO1030321Reader::ConvertFromASCII(encoded, back);
        return back.u16() == s;
    };

    // Every code unit alone, and next to text that looks like an escape.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t u = static_cast<char16_t>(c);
        ASSERT_TRUE(roundTrip(std::u16string(1, u))) << c;
        ASSERT_TRUE(roundTrip(std::u16string(u"\\X2\\") + u + u"\\X0\\")) << c;
    }

    // Random mixtures, biased toward the characters of the escapes.
    const char16_t alphabet[] = {u'\\', u'X', u'S', u'P', u'A', u'0', u'2', u'4', u'E', u'9', u'\'', u' ', u'\0',
                                 u'\n', 0x7F, 0x80, 0xE9, 0xFF, 0x100, 0x3B1, 0xD83D, 0xDE00, 0xDC00, 0xFFFF};
    std::mt19937 rng(777);
    for (int n = 0; n < 3000; ++n) {
        std::u16string s;
        const int len = static_cast<int>(rng() % 24);
        for (int k = 0; k < len; ++k)
            s.push_back(rng() % 4 == 0 ? static_cast<char16_t>(rng() % 0x10000)
                                       : alphabet[rng() % (sizeof alphabet / sizeof alphabet[0])]);
        ASSERT_TRUE(roundTrip(s));
    }
}

TEST(CompareUtil, AsciiEquality) {
    const TARVString name(u"AddTopNodeForFreeParts");
    EXPECT_TRUE(TARVCompareUtil::isEqual(name, "AddTopNodeForFreeParts"));
    EXPECT_FALSE(TARVCompareUtil::isEqual(name, "addtopnodeforfreeparts"));
    EXPECT_FALSE(TARVCompareUtil::isEqual(name, "AddTopNode"));
    EXPECT_FALSE(TARVCompareUtil::isEqual(name, "AddTopNodeForFreePartsX"));
    EXPECT_FALSE(TARVCompareUtil::isEqual(TARVString(std::u16string(u"A\0B", 3)), "A"));
    EXPECT_FALSE(TARVCompareUtil::isEqual(TARVString(u"\u0141"), "A")); // 0x141 is not 'A' (0x41)
    EXPECT_TRUE(TARVCompareUtil::isEqual(TARVString(), nullptr));
    EXPECT_TRUE(TARVCompareUtil::isEqual(TARVString(), ""));
    EXPECT_FALSE(TARVCompareUtil::isEqual(name, nullptr));
    EXPECT_TRUE(TARVCompareUtil::isEqual(name, TARVString("AddTopNodeForFreeParts")));
}

// Host text to UTF-8 and back, against sequences worked out by hand: what
// is no character (a lone surrogate, each maximal ill-formed part of a byte
// sequence) becomes U+FFFD, and the UTF-8 made is always well-formed.
TEST(HostTextUtf8, WhatIsNoCharacterBecomesTheReplacement) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        std::u16string text;
        std::string utf8;
    } out[] = {
        {u"a\u00E9\uFFFF", "a\xC3\xA9\xEF\xBF\xBF"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"a\xD800", "a" + bad},
        {u"\xDC00z", bad + "z"},
        {u"\xDE00\xD83D", bad + bad},
        {u"\xD83D\xD83D\xDE00", bad + "\xF0\x9F\x98\x80"},
        {std::u16string(u"\0", 1), std::string(1, '\0')},
    };
    for (const auto& c : out) EXPECT_EQ(TARVString(c.text).toUtf8(), c.utf8) << c.utf8;

    const struct {
        std::string utf8;
        std::u16string text;
    } in[] = {
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xC3", u"\uFFFD"},
        {"\xC3(", u"\uFFFD("},
        {"\xE2\x82", u"\uFFFD"},          // cut: one
        {"\xE2\x82(", u"\uFFFD("},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},    // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\x80\xFF", u"\uFFFD\uFFFD"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : in) EXPECT_EQ(TARVString::fromUtf8(c.utf8).u16(), c.text) << c.utf8;
    EXPECT_TRUE(TARVString::fromUtf8(nullptr, 4).isEmpty());

    // Random bytes: well-formed UTF-8 back, the same bytes when they were.
    std::mt19937 rng(4242);
    const unsigned char pieces[] = {'a', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA9, 0xBF, 0xC0,
                                    0xC2, 0xC3, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int n = 0; n < 5000; ++n) {
        std::string bytes;
        for (int k = static_cast<int>(rng() % 10); k > 0; --k) bytes += static_cast<char>(pieces[rng() % sizeof pieces]);
        const std::string back = TARVString::fromUtf8(bytes).toUtf8();
        ASSERT_TRUE(jsontest::validUtf8(back)) << testing::PrintToString(bytes);
        if (jsontest::validUtf8(bytes)) {
            ASSERT_EQ(back, bytes);
        }
    }
}
