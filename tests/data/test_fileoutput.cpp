#include "st_fileoutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Layout {
    int length;
    int increment;
    int start;
};

std::string contentsOf(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

St_OutputFileState layoutOf(Layout layout) {
    St_OutputFileState state;
    state.configure(layout.length, layout.increment, layout.start);
    return state;
}

// Writes `text` through a file output stream with the layout; chunk 0 goes
// through the writer's packet stream, otherwise in writes of `chunk` bytes.
std::string writeThrough(const std::string& text, Layout layout, size_t chunk = 0) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    {
        St_FileOutputStream out(f, layoutOf(layout));
        if (chunk == 0) {
            TARVPacketOutputStream packets(out);
            packets.write(text.data(), text.size());
            packets.flush();
        } else {
            for (size_t i = 0; i < text.size(); i += chunk)
                out.write(text.data() + i, std::min(chunk, text.size() - i));
            out.flush();
        }
        EXPECT_FALSE(out.failed());
    }
    std::string written = contentsOf(f);
    std::fclose(f);
    return written;
}

using FileOutput = ::testing::Test;

// ---------------------------------------------------------------------------
// An independent view of where a line end may go: between two bytes outside
// a string, one of them a separator or a line end, but not before a ";" or
// "=" that follows a word ("HEADER;", "#12="). Comments open no string.

bool separatorByte(char c) {
    return c == ',' || c == '(' || c == ')' || c == ';' || c == ' ' || c == '\t' || c == '\r' ||
           c == '=' || c == '\n';
}

// legal[i]: a line end may be added before text[i] (i == size: at the end).
std::vector<bool> legalGaps(const std::string& text) {
    std::vector<bool> legal(text.size() + 1, false);
    char quote = 0;
    bool comment = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i > 0) {
            const char p = text[i - 1];
            if (quote) {
                if (p == quote) quote = 0;
            } else if (comment) {
                if (p == '/' && i >= 2 && text[i - 2] == '*') comment = false;
            } else if (p == '\'' || p == '"') {
                quote = p;
            } else if (p == '*' && i >= 2 && text[i - 2] == '/') {
                comment = true;
            }
        }
        if (quote) continue;
        const bool before = i > 0 && (separatorByte(text[i - 1]) || (comment && (text[i - 1] == '\'' || text[i - 1] == '"')));
        const bool after = i < text.size() && (separatorByte(text[i]) || (comment && (text[i] == '\'' || text[i] == '"')));
        const bool glued = !comment && i > 0 && i < text.size() && (text[i] == ';' || text[i] == '=') &&
                           !separatorByte(text[i - 1]);
        legal[i] = i == 0 || i == text.size() || ((before || after) && !glued);
    }
    return legal;
}

// Checks that `out` is `in` with line feeds added at legal gaps only, and
// that every line longer than `length` holds one token. Increment 1.
void expectSoundLayout(const std::string& in, const std::string& out, size_t length,
                       bool expectBreaks = true) {
    const std::vector<bool> legal = legalGaps(in);
    size_t i = 0;
    size_t lineStart = 0; // input index where the current output line starts
    size_t lineLen = 0;
    size_t added = 0;
    auto endLine = [&](size_t inEnd) {
        if (lineLen > length) {
            // An overlong line: no gap inside it where it could have been cut.
            for (size_t g = lineStart + 1; g < inEnd; ++g)
                if (legal[g]) {
                    ADD_FAILURE() << "overlong line with a break point at input " << g << ": "
                                  << in.substr(lineStart, inEnd - lineStart);
                    break;
                }
        }
        lineLen = 0;
    };
    for (size_t j = 0; j < out.size(); ++j) {
        if (i < in.size() && out[j] == in[i]) {
            if (in[i] == '\n') {
                endLine(i);
                lineStart = i + 1;
            } else {
                ++lineLen;
            }
            ++i;
            continue;
        }
        ASSERT_EQ(out[j], '\n') << "output differs from the input at input " << i;
        ASSERT_TRUE(legal[i]) << "line end added inside a token at input " << i << ": ..."
                              << in.substr(i >= 20 ? i - 20 : 0, 40);
        ++added;
        endLine(i);
        lineStart = i;
    }
    ASSERT_EQ(i, in.size()) << "input not all written";
    endLine(i);
    if (expectBreaks) {
        EXPECT_GT(added, 0u);
    }
}

std::string readCorpus(const char* name) {
    std::ifstream f(std::string(ZUNTO_CORPUS_DIR) + "/" + name, std::ios::binary);
    if (!f) return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

// ---------------------------------------------------------------------------

TEST_F(FileOutput, DefaultsWriteBytesUnchanged) {
    std::string text = "\n\nISO-10303-21;\r\nHEADER;\n#1=A('x\ny','a b,c',\"0FF\");\n\\*free*\\\n";
    for (int c = 0; c < 256; ++c) text.push_back(static_cast<char>(c));
    while (text.size() < 5000) text += "#22=CARTESIAN_POINT('',(0.1234567890123,1.5E-07,-3.));\n";
    EXPECT_EQ(writeThrough(text, {-1, 1, 1}), text);
    // Formatting stays off for length 1 and increment 1, whatever the start line.
    EXPECT_EQ(writeThrough(text, {1, 1, 5}), text);
    EXPECT_EQ(writeThrough(text, {-1, 0, 1}), text);
}

TEST_F(FileOutput, IncrementMultipliesLineEnds) {
    const std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\n\nDATA;\n";
    EXPECT_EQ(writeThrough(text, {-1, 2, 1}), "ISO-10303-21;\n\nHEADER;\n\nENDSEC;\n\n\n\nDATA;\n\n");
    EXPECT_EQ(writeThrough(text, {-1, 3, 0}),
              "ISO-10303-21;\n\n\nHEADER;\n\n\nENDSEC;\n\n\n\n\n\nDATA;\n\n\n");
    // A line end inside a string is part of the string: kept single.
    EXPECT_EQ(writeThrough("#1=A('x\ny');\n", {-1, 2, 1}), "#1=A('x\ny');\n\n");
    // An increment below 1 never drops a line end.
    EXPECT_EQ(writeThrough("A;\nB;\n", {20, 0, 1}), "A;\nB;\n");
}

TEST_F(FileOutput, StartLineKeepsLeadingLineEndsSingle) {
    // The writer writes start - 1 line ends before the envelope.
    EXPECT_EQ(writeThrough("\n\n\n\nISO-10303-21;\nHEADER;\n", {-1, 2, 5}),
              "\n\n\n\nISO-10303-21;\n\nHEADER;\n\n");
    EXPECT_EQ(writeThrough("\n\n\n\nISO-10303-21;\nHEADER;\n", {20, 1, 5}),
              "\n\n\n\nISO-10303-21;\nHEADER;\n");
    // Leading line ends beyond the first packet still stay single.
    const std::string lead(2999, '\n');
    EXPECT_EQ(writeThrough(lead + "ISO-10303-21;\nHEADER;\n", {-1, 2, 3000}),
              lead + "ISO-10303-21;\n\nHEADER;\n\n");
}

TEST_F(FileOutput, LineLengthBreaksBetweenTokens) {
    struct Case {
        int length;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {20, "#12=CARTESIAN_POINT('',(0.1234567890123,1.5E-07,-3.));\n",
         "#12=CARTESIAN_POINT(\n'',(0.1234567890123,\n1.5E-07,-3.));\n"},
        // A token longer than a line stands whole on a line of its own.
        {20, "#7=B_SPLINE_CURVE_WITH_KNOTS('',3);\n", "#7=\nB_SPLINE_CURVE_WITH_KNOTS\n('',3);\n"},
        // Strings are never broken, not even at their blanks and commas.
        {20, "#5=PRODUCT('a b c d e f g h i','x');\n", "#5=PRODUCT(\n'a b c d e f g h i',\n'x');\n"},
        {10, "#6=A('it''s, a test ok');\n", "#6=A(\n'it''s, a test ok'\n);\n"},
        {10, "#6=A(\"0123456789ABCDEF\",'');\n", "#6=A(\n\"0123456789ABCDEF\"\n,'');\n"},
        // A word that fills the line leaves its separator to the next line.
        {5, "abcde,f\n", "abcde\n,f\n"},
        // But not a ";" or "=" right after it: the envelope and section
        // keywords and the instance names stay whole.
        {10, "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n", "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n"},
        {4, "#123=B(#45);\n", "#123=\nB(\n#45)\n;\n"},
        // A full line followed by its own line end gets no extra break.
        {5, "abcd,\nx\n", "abcd,\nx\n"},
        // The apostrophe in a comment opens no string.
        {12, "/* it's */#1=A('a b,c d');\n", "/* it's \n*/#1=A(\n'a b,c d');\n"},
        // Inside a \* *\ region lines are cut where full, never inside its closer.
        {8, "#1=X;\\*abcdefghijklm*\\;\n", "#1=X;\\*a\nbcdefghi\njklm*\\;\n"},
        {6, "A;\\*abc*\\;\n", "A;\\*ab\nc*\\;\n"},
        {6, "A;\\*a*\\;\n", "A;\\*a*\\\n;\n"},
        // An asterisk, a backslash and an asterisk open no region.
        {5, "ab*\\*cdefgh,i\n", "ab*\\*cdefgh\n,i\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeThrough(c.in, {c.length, 1, 1}), c.out) << c.in;
        EXPECT_EQ(writeThrough(c.in, {c.length, 1, 1}, 1), c.out) << c.in << " byte by byte";
    }
}

TEST_F(FileOutput, LineLengthAndIncrementTogether) {
    EXPECT_EQ(writeThrough("\n\nISO-10303-21;\n#12=CARTESIAN_POINT('',(0.1234567890123,1.5E-07,-3.));\n",
                           {20, 2, 3}),
              "\n\nISO-10303-21;\n\n#12=CARTESIAN_POINT(\n\n'',(0.1234567890123,\n\n1.5E-07,-3.));\n\n");
}

TEST_F(FileOutput, TokenAcrossPacketBoundaryStaysWhole) {
    std::string prefix;
    while (prefix.size() < 2040) prefix += "#1=A(1.);\n"; // ten bytes a record
    ASSERT_EQ(prefix.size(), 2040u);
    // The number starts at byte 2045 and ends at 2059; the string spans 2048 too.
    const std::string number = prefix + "#2=B(0.1234567890123);\n";
    EXPECT_EQ(writeThrough(number, {20, 1, 1}), prefix + "#2=B(\n0.1234567890123);\n");
    const std::string text = prefix.substr(0, 2030) + "#3=C('abcdefghijklmnopqrst');\n";
    EXPECT_EQ(writeThrough(text, {20, 1, 1}),
              prefix.substr(0, 2030) + "#3=C(\n'abcdefghijklmnopqrst'\n);\n");
    // Flushing in the middle of a token does not cut it either.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        St_FileOutputStream out(f, layoutOf({8, 1, 1}));
        out.write("#1=ABCDEFG", 10);
        out.flush();
        out.write("HIJ;\n", 5);
    }
    EXPECT_EQ(contentsOf(f), "#1=\nABCDEFGHIJ;\n");
    std::fclose(f);
}

TEST_F(FileOutput, CorpusFilesKeepTheirTokens) {
    const char* files[] = {"axom__sliced_cylinder.step", "cq__red_cube_blue_cylinder.step",
                           "pyocc__as1_pe_203.stp"};
    bool any = false;
    for (const char* name : files) {
        const std::string in = readCorpus(name);
        if (in.empty()) continue;
        any = true;
        for (int length : {20, 72}) {
            SCOPED_TRACE(std::string(name) + " length " + std::to_string(length));
            const std::string out = writeThrough(in, {length, 1, 1});
            expectSoundLayout(in, out, static_cast<size_t>(length));
            // Packets and chunks change nothing.
            EXPECT_EQ(writeThrough(in, {length, 1, 1}, 1), out);
            EXPECT_EQ(writeThrough(in, {length, 1, 1}, 777), out);
        }
    }
    if (!any) GTEST_SKIP() << "corpus not present";
}

TEST_F(FileOutput, RandomTextKeepsItsTokens) {
    // Strings, binaries, doubled quotes, comments and line ends in strings,
    // in every mix; packets of 2048 bytes and writes of 5 bytes.
    const char alphabet[] = "ab1.#=(),; '\"\n/*E-";
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        std::string in;
        const size_t size = 1000 + random() % 5000;
        for (size_t i = 0; i < size; ++i) in.push_back(alphabet[random() % (sizeof alphabet - 1)]);
        const int length = 2 + static_cast<int>(random() % 30);
        SCOPED_TRACE("round " + std::to_string(round) + " length " + std::to_string(length));
        const std::string out = writeThrough(in, {length, 1, 1});
        expectSoundLayout(in, out, static_cast<size_t>(length), false);
        EXPECT_EQ(writeThrough(in, {length, 1, 1}, 5), out);
        if (HasFailure()) break;
    }
}

TEST_F(FileOutput, FullDiskIsReported) {
    for (Layout layout : {Layout{-1, 1, 1}, Layout{20, 2, 1}}) {
        std::FILE* f = std::fopen("/dev/full", "w");
        if (!f) GTEST_SKIP() << "no /dev/full";
        {
            St_FileOutputStream out(f, layoutOf(layout));
            out.write("ISO-10303-21;\n", 14);
            out.flush();
            EXPECT_TRUE(out.failed());
            EXPECT_TRUE(out.fileDescriptor()->failed());
        }
        std::fclose(f);
        // A write larger than the C stream's buffer fails at once.
        f = std::fopen("/dev/full", "w");
        ASSERT_NE(f, nullptr);
        {
            St_FileOutputStream out(f, layoutOf(layout));
            const std::string big(1 << 17, 'x');
            out.write(big.data(), big.size());
            EXPECT_TRUE(out.failed());
        }
        std::fclose(f);
    }
}

// A regular file is set to be written out to disk every writeback step: a
// file of several steps, in packets of the writer's size and in odd pieces,
// still holds every byte in order, and nothing is reported failed.
TEST_F(FileOutput, FileOfManyWritebackStepsIsWhole) {
    std::mt19937 rng(3);
    std::string text;
    while (text.size() < 2 * St_FileOutputStream::kWritebackStep + 12345)
        text += "#" + std::to_string(text.size()) + "=CARTESIAN_POINT('',(" + std::to_string(rng()) + ".,0.,1.5));\n";
    EXPECT_EQ(writeThrough(text, {-1, 1, 1}), text);
    EXPECT_EQ(writeThrough(text, {-1, 1, 1}, 1000003), text);
}

TEST_F(FileOutput, RefusedWriteIsReported) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        St_FileOutputStream out(f);
        out.write("A;\n", 3);
        out.flush();
        EXPECT_FALSE(out.failed());
        out.fileDescriptor()->release();
        out.write("B;\n", 3);
        EXPECT_TRUE(out.failed());
    }
    EXPECT_EQ(contentsOf(f), "A;\n");
    std::fclose(f);
    // No C stream at all.
    St_FileOutputStream none(nullptr);
    none.write("A;\n", 3);
    EXPECT_TRUE(none.failed());
}

TEST_F(FileOutput, DestructorCommitsPendingText) {
    char buf[64] = {};
    std::FILE* f = fmemopen(buf, sizeof buf, "w");
    ASSERT_NE(f, nullptr);
    std::shared_ptr<TARVFileDescriptor> descriptor;
    {
        St_FileOutputStream out(f, layoutOf({20, 1, 1}));
        descriptor = out.fileDescriptor();
        // The last token is still pending when the stream goes.
        out.write("ENDSEC;\nEND-ISO-10303-21", 24);
    }
    EXPECT_STREQ(buf, "ENDSEC;\nEND-ISO-10303-21");
    EXPECT_FALSE(descriptor->acceptsOutput());
    std::fclose(f);
}
