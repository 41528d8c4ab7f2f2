// Files written with a line length: lines hold the length unless a token
// longer than it stands alone, no token is cut by a line end (a string is
// one token: the writer keeps it whole), and the file reads as the file
// written without a length, to our reader and to the independent kernel.
#include "temp_file.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kSample = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";

// Long names, strings, numbers and references, and the top of the range.
const std::string kCrafted =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a description longer than any line here'),'2;1');\n"
    "FILE_NAME('x.stp','2020-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n"
    "DATA;\n#2147483647=CARTESIAN_POINT('p',(0.1234567890123,-1.5E-07,123456789.));\n"
    "#1073741824=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('a b, c','',#2147483647,.NOT_KNOWN.);\n"
    "#7=UNKNOWN_ENTITY(*,$,.T.,(#2147483647,#1073741824,#99),'it''s');\nENDSEC;\nEND-ISO-10303-21;\n";

const int kLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 40, 72, 80};

// The tokens of an exchange-file text, line ends and blanks between them
// dropped: the envelope and section keywords with their ";", instance names
// with their "=", strings, binaries, the punctuation, and words (names,
// numbers, references, enumerations).
std::vector<std::string> tokens(const std::string& t) {
    static const std::string punctuation = "(),=;";
    std::vector<std::string> out;
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        size_t j = i + 1;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '\'') {
            while (j < t.size() && !(t[j] == '\'' && (j + 1 >= t.size() || t[j + 1] != '\''))) j += t[j] == '\'' ? 2 : 1;
            j = j < t.size() ? j + 1 : j;
        } else if (c == '"') {
            while (j < t.size() && t[j] != '"') ++j;
            j = j < t.size() ? j + 1 : j;
        } else if (punctuation.find(c) == std::string::npos) {
            while (j < t.size() && punctuation.find(t[j]) == std::string::npos && t[j] != '\'' && t[j] != '"' &&
                   t[j] != ' ' && t[j] != '\n' && t[j] != '\r' && t[j] != '\t')
                ++j;
            const std::string word = t.substr(i, j - i);
            for (const char* k : {"ISO-10303-21", "HEADER", "DATA", "ENDSEC", "END-ISO-10303-21"})
                if (word == k && j < t.size() && t[j] == ';') ++j;
            // The kernel takes no line end between an instance name and its "=".
            if (word[0] == '#' && j < t.size() && t[j] == '=') ++j;
        }
        out.push_back(t.substr(i, j - i));
        i = j;
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// The input rewritten by the command line, with the line length when it is
// above 0; empty when the rewrite failed.
std::string rewrite(const std::string& in, const std::string& out, int length) {
    std::vector<std::string> args;
    if (length > 0) args = {"--set", "/Zunto/Write/FileLineLength=" + std::to_string(length)};
    args.insert(args.end(), {"rewrite", in, out});
    const RunResult r = runProgram(ZUNTO_CLI, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? readWholeFile(out) : std::string();
}

TEST(LineLayout, EveryLengthKeepsTokensWholeAndReadsTheSame) {
    const TempFile crafted(kCrafted, "crafted.stp");
    const std::string laid = tempPath("laid.stp"), again = tempPath("again.stp"), plainPath = tempPath("plain.stp");
    for (const std::string& in : {kSample, crafted.path()}) {
        const std::string plain = rewrite(in, plainPath, 0);
        ASSERT_FALSE(plain.empty()) << in;
        const std::vector<std::string> plainTokens = tokens(plain);
        for (const int length : kLengths) {
            SCOPED_TRACE(in + ", line length " + std::to_string(length));
            const std::string text = rewrite(in, laid, length);
            ASSERT_FALSE(text.empty());
            if (length < 2) {
                // No wrapping below 2.
                EXPECT_EQ(text, plain);
                continue;
            }
            // No token is cut: the same tokens, line ends aside.
            EXPECT_EQ(tokens(text), plainTokens);
            for (const std::string& l : lines(text)) {
                if (l.size() > static_cast<size_t>(length)) {
                    EXPECT_EQ(tokens(l).size(), 1u) << "line: " << l;
                }
            }
            // Read back, it writes what the plain file writes.
            EXPECT_EQ(rewrite(laid, again, 0), plain);
            if (HasFailure()) break;
        }
    }
    for (const std::string& p : {laid, again, plainPath}) std::remove(p.c_str());
}

TEST(LineLayout, TheKernelReadsEveryLengthAsThePlainFile) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer)
        GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program (.ci/run builds it from ../shared/peer)";
    const std::string laid = tempPath("kernel_laid.stp"), plainPath = tempPath("kernel_plain.stp");
    ASSERT_FALSE(rewrite(kSample, plainPath, 0).empty());
    const RunResult plain = runProgram(peer, {"measure", plainPath});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    for (const int length : kLengths) {
        SCOPED_TRACE("line length " + std::to_string(length));
        ASSERT_FALSE(rewrite(kSample, laid, length).empty());
        const RunResult m = runProgram(peer, {"measure", laid});
        EXPECT_EQ(m.exitCode, 0) << "the kernel cannot read the file: " << m.err;
        EXPECT_EQ(m.out, plain.out);
    }
    std::remove(laid.c_str());
    std::remove(plainPath.c_str());
}

} // namespace
