/*
 * Checks how enumeration literals turn into codes and back, and how literals without a code
 * survive. A text is looked up in the code table first; one that is missing there but has the
 * syntax of a literal is interned in a pool, and the value then has code 0 together with the
 * pooled text. Writing returns the table's literal, the pooled text, or a blank when there is
 * neither. The pool itself is tested for its limits and for texts that hash alike, and the last
 * test runs the literals of real sample files through the same round trip.
 */
#include "st_enum.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The pool the literals of these cases are kept in.
St_EnumLiteralPool& testPool() {
    // Shared by the tests of this file and never emptied, so a test that checks for growth
    // compares the size with one taken earlier and not with a fixed number.
    static St_EnumLiteralPool pool;
    return pool;
}

int32_t codeOf(const Zr_String& text) { return St_Enum::fetchEnum(text, testPool()).getEnum(); }
// Needs no pool: a value made from a bare code has no text of its own and can only give what the
// table holds.
std::string textOf(int32_t code) { return St_Enum::fetchString(St_Enum(code)); }
std::string roundTrip(const Zr_String& text) { return St_Enum::fetchString(St_Enum::fetchEnum(text, testPool())); }

} // namespace

TEST(Enum, LiteralToCode) {
    const struct {
        Zr_String text;
        int32_t code;
    } cases[] = {
        {".T.", 1}, {".F.", 2}, {".NOT_KNOWN.", 3}, {".U.", 4},
        {".CONTINUOUS.", 8}, {".CIRCULAR_ARC.", 12}, {".HYPERBOLIC_ARC.", 14},
        {".QUADRATIC_SURF.", 25}, {".PIECEWISE_BEZIER_KNOTS.", 28},
        {".EXA.", 30}, {".MILLI.", 41}, {".DECA.", 45}, {".HERTZ.", 47}, {".STERADIAN.", 64},
        {".RADIAN.", 70}, {".METRE.", 72}, {".COULOMB.", 74}, {".PCURVE_S2.", 76}, {".CURVE_3D.", 78},
        {".AHEAD.", 80}, {".BEHIND.", 81}, {".PARAMETER.", 83}, {".POSITIVE.", 86}, {".NORMAL_SHADING.", 94},
        // The first code entered for a literal wins, whatever its enumeration.
        {".UNSPECIFIED.", 13},
        // No trailing dot.
        {".INVALID", 85},
        {"$", 46},
        // Exact: no case folding, no trimming, dots required.
        {".t.", 0}, {".metre.", 0}, {".Metre.", 0}, {"T", 0}, {"METRE", 0}, {".METRE", 0}, {"METRE.", 0},
        {" .T.", 0}, {".T. ", 0}, {".INVALID.", 0}, {"", 0}, {Zr_String(), 0},
        // An embedded NUL is part of the text.
        {Zr_String(".T.\0", 4), 0}, {Zr_String(".T.\0.", 5), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(codeOf(c.text), c.code) << '"' << c.text.str() << '"';

    // The length bounds the text; no NUL is needed after it.
    EXPECT_EQ(St_Enum::fetchEnum(".T.X", 3, testPool()).getEnum(), St_Enum::E_T);
    // A null text gives no literal even with a length of 3, so the pointer is tested before the
    // length is used.
    EXPECT_EQ(St_Enum::fetchEnum(nullptr, 3, testPool()).getEnum(), St_Enum::E_NONE);
}

// The other direction is not one to one: codes 13, 21, 29 and 84 share a literal. Gaps in the
// table, negative codes and codes past the end all give a single blank.
TEST(Enum, CodeToLiteral) {
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {1, ".T."}, {4, ".U."}, {6, ".CONT_SAME_GRADIENT_SAME_CURVATURE."}, {13, ".UNSPECIFIED."},
        {21, ".UNSPECIFIED."}, {29, ".UNSPECIFIED."}, {84, ".UNSPECIFIED."}, {46, "$"}, {72, ".METRE."},
        {85, ".INVALID"}, {86, ".POSITIVE."}, {94, ".NORMAL_SHADING."},
        // Codes without a literal.
        {0, " "}, {75, " "}, {79, " "}, {95, " "}, {-1, " "}, {1000, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.code), c.text) << c.code;
}

TEST(Enum, EveryLiteralReadsBackAsTheFirstCodeWithIt) {
    for (int32_t code = 1; code <= St_Enum::kLastCode; ++code) {
        const std::string text = textOf(code);
        // The two gaps in the table. They give a blank, which would not read back as their code.
        if (code == 75 || code == 79) {
            EXPECT_EQ(text, " ");
            continue;
        }
        // These three codes give .UNSPECIFIED., which reads back as 13, the first code entered
        // with it. The other codes must come back unchanged.
        const bool unspecified = code == 21 || code == 29 || code == 84;
        EXPECT_EQ(codeOf(text.c_str()), unspecified ? 13 : code) << text;
    }
}

TEST(Enum, ValueSemantics) {
    St_Enum e(St_Enum::E_METRE);
    EXPECT_EQ(e.getEnum(), 72);
    e.setEnum(70);
    EXPECT_EQ(e.getEnum(), St_Enum::E_RADIAN);
    St_Enum f;
    EXPECT_EQ(f.getEnum(), St_Enum::E_NONE);
    f = e;
    EXPECT_EQ(f.getEnum(), 70);
}

// Literals the code table lacks read as 0 but are written back unchanged.
TEST(Enum, UnknownLiteralIsWrittenBack) {
    // Accepted are letters of either case, digits and underscores between two dots, as long as the
    // first is not a digit. A case variant such as .t. is kept as its own text and not turned into
    // the code of .T.
    const char* const kept[] = {".MADE.", ".BOUGHT.", ".NOT_KNOWN_X.", ".PARALLEL.", ".t.", ".Mixed_Case9.", "._9."};
    for (const char* text : kept) {
        const St_Enum e = St_Enum::fetchEnum(text, testPool());
        EXPECT_EQ(e.getEnum(), St_Enum::E_NONE) << text;
        EXPECT_STREQ(St_Enum::fetchString(e), text);
        ASSERT_NE(e.unknownLiteral(), nullptr);
        EXPECT_STREQ(e.unknownLiteral(), text);
    }

    // Interned once: the same text again adds nothing and gives the same text.
    const St_Enum made = St_Enum::fetchEnum(".MADE.", testPool());
    // Taken after .MADE. is in the pool, so the size must not move at all when the same text comes
    // again as a Zr_String.
    const uint32_t pooled = testPool().size();
    const St_Enum again = St_Enum::fetchEnum(Zr_String(".MADE."), testPool());
    EXPECT_EQ(testPool().size(), pooled);
    // Both sides are char pointers, so this compares addresses: the two values share one pooled
    // text.
    EXPECT_EQ(St_Enum::fetchString(again), St_Enum::fetchString(made));

    // Copies keep the text; setting a code drops it.
    St_Enum copy;
    copy = made;
    EXPECT_STREQ(St_Enum::fetchString(copy), ".MADE.");
    // The code was 0 already, yet setting it still drops the text. Comparing the codes first and
    // skipping the rest would leave .MADE. behind.
    copy.setEnum(0);
    EXPECT_STREQ(St_Enum::fetchString(copy), " ");
    EXPECT_EQ(copy.unknownLiteral(), nullptr);
    copy = made;
    copy.setEnum(St_Enum::E_T);
    EXPECT_STREQ(St_Enum::fetchString(copy), ".T.");
    EXPECT_EQ(copy.unknownLiteral(), nullptr);
    EXPECT_EQ(St_Enum(0).unknownLiteral(), nullptr);
}

// Texts of no literal syntax keep nothing: they write a blank and never
// enter the pool.
TEST(Enum, NonLiteralTextIsNotKept) {
    // Each text breaks the syntax in one way or another: a missing dot, nothing between the dots,
    // a foreign character, a leading digit, blanks around it. Two have a NUL counted in their
    // length, so a check that stops at the NUL would wrongly accept or cut them.
    const Zr_String cases[] = {
        "MADE", ".MADE", "MADE.", ".", "..", ".MA DE.", ".MA-DE.", ".A,B.", ".A.B.", "'x'", "*", "#12", "12.",
        ".5.", ".9A.", "", " .MADE.", ".MADE. ", Zr_String(".MADE.\0", 7), Zr_String(".MA\0E.", 6), ".\xc3\xa9.",
    };
    const uint32_t pooled = testPool().size();
    for (const Zr_String& c : cases) {
        const St_Enum e = St_Enum::fetchEnum(c, testPool());
        EXPECT_EQ(e.getEnum(), St_Enum::E_NONE) << '"' << c.str() << '"';
        EXPECT_STREQ(St_Enum::fetchString(e), " ") << '"' << c.str() << '"';
        EXPECT_EQ(e.unknownLiteral(), nullptr);
    }
    EXPECT_EQ(testPool().size(), pooled);
}

TEST(Enum, LiteralTooLongIsReported) {
    // With the two dots this makes 256 characters, the longest text kept. The next one has 257 and
    // is refused.
    const std::string longest = "." + std::string(254, 'L') + ".";
    EXPECT_EQ(roundTrip(longest.c_str()), longest);

    const std::string tooLong = "." + std::string(255, 'L') + ".";
    TARVRecorder::clear();
    const St_Enum e = St_Enum::fetchEnum(tooLong.c_str(), testPool());
    EXPECT_EQ(e.getEnum(), St_Enum::E_NONE);
    EXPECT_STREQ(St_Enum::fetchString(e), " ");
    const auto warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Tests for a beginning: rfind from position 0 can match there only. How much of the long text
    // follows is left open.
    EXPECT_EQ(warnings[0].rfind("Enumeration literal not kept: .LLL", 0), 0u) << warnings[0];
    TARVRecorder::clear();
}

TEST(EnumLiteralPool, Bounds) {
    // A pool for three texts, to reach the limit quickly. Ids count from 1 in order of entry,
    // which leaves 0 free to mean that the text was not kept.
    St_EnumLiteralPool pool(3);
    EXPECT_EQ(pool.intern(".A.", 3), 1u);
    EXPECT_EQ(pool.intern(".B.X", 3), 2u); // the length bounds the text
    EXPECT_EQ(pool.intern(".A.", 3), 1u);
    EXPECT_EQ(pool.intern(".C.", 3), 3u);
    EXPECT_EQ(pool.intern(".D.", 3), 0u); // full
    EXPECT_EQ(pool.intern(".B.", 3), 2u); // known texts are still found
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_STREQ(pool.text(1), ".A.");
    EXPECT_STREQ(pool.text(2), ".B.");
    EXPECT_STREQ(pool.text(3), ".C.");
    EXPECT_EQ(pool.text(0), nullptr);
    EXPECT_EQ(pool.text(4), nullptr);

    St_EnumLiteralPool wide;
    EXPECT_EQ(wide.capacity(), St_EnumLiteralPool::kMaxTexts);
    // Has no dots: the pool checks length alone, and the syntax of a literal is tested before a
    // text gets here.
    const std::string at = std::string(St_EnumLiteralPool::kMaxLength, 'X');
    EXPECT_EQ(wide.intern(at.c_str(), at.size()), 1u);
    EXPECT_EQ(wide.intern((at + "X").c_str(), at.size() + 1), 0u);
    EXPECT_EQ(wide.intern("", 0), 0u);
    EXPECT_EQ(wide.intern(nullptr, 3), 0u);
    // The long text above took id 1, so .L1. gets id 2 and text i gets i + 1. The loop ends with
    // the pool exactly full, .L4095. having the last id.
    for (uint32_t i = 1; i < St_EnumLiteralPool::kMaxTexts; ++i) {
        const std::string t = ".L" + std::to_string(i) + ".";
        ASSERT_EQ(wide.intern(t.c_str(), t.size()), i + 1);
    }
    EXPECT_EQ(wide.intern(".ONE_MORE.", 10), 0u);
    EXPECT_STREQ(wide.text(St_EnumLiteralPool::kMaxTexts), ".L4095.");
}

// Texts that all hash alike under h * 33 + c ("Ab" and "BA" do) get their own
// ids and texts, and are found again.
TEST(EnumLiteralPool, CollidingTextsKeepTheirIds) {
    // Twelve pairs, each "Ab" or "BA" by one bit of the counter, give 4096 different texts. The
    // pairs weigh the same: 65 * 33 + 98 and 66 * 33 + 65 are both 2243.
    std::vector<std::string> texts;
    for (uint32_t bits = 0; bits < 4096; ++bits) {
        std::string t = ".";
        for (int b = 0; b < 12; ++b) t += (bits >> b & 1) ? "BA" : "Ab";
        texts.push_back(t + ".");
    }
    // Makes sure the texts do collide. If the hash function changes, this fails instead of letting
    // the test pass without testing anything.
    ASSERT_EQ(TARVHashText(texts[1].data(), texts[1].size()), TARVHashText(texts[4095].data(), texts[4095].size()));
    St_EnumLiteralPool pool;
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(pool.intern(texts[i].data(), texts[i].size()), i + 1);
    // Looks up a sample only. The step of 97 spreads it over the whole range of ids.
    for (size_t i = 0; i < texts.size(); i += 97) {
        EXPECT_EQ(pool.intern(texts[i].data(), texts[i].size()), i + 1);
        EXPECT_EQ(pool.text(static_cast<uint32_t>(i + 1)), texts[i]);
    }
    EXPECT_EQ(pool.size(), 4096u);
}

// Every enumeration literal of the sample files is written back as read.
TEST(Enum, CorpusLiteralsRoundTrip) {
    namespace fs = std::filesystem;
    const fs::path dir(ZUNTO_CORPUS_DIR);
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no corpus";

    // Keyed by the text, so a literal that occurs thousands of times in the samples is checked
    // once.
    std::map<std::string, int32_t> literals;
    for (const fs::directory_entry& f : fs::directory_iterator(dir)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".step" && ext != ".stp" && ext != ".STEP" && ext != ".STP") continue;
        std::ifstream in(f.path(), std::ios::binary);
        // Read in binary and as a whole, so the scan below can look ahead without meeting the end
        // of a buffer.
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Tokens "." word "." right after "(" or "," outside strings and comments.
        char last = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '\'') {
                // Skips a string. A doubled quote stands for one quote inside it: for 'it''s' the
                // ++i in the condition steps over the second quote of the pair, and the loop goes
                // on to the real end.
                for (++i; i < s.size(); ++i)
                    if (s[i] == '\'' && !(i + 1 < s.size() && s[i + 1] == '\'' && ++i)) break;
                last = '\'';
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                const size_t end = s.find("*/", i + 2);
                // Stops on the closing slash, and the loop's own ++i moves past it. The last
                // character seen is not changed, so a literal after "(" and a comment is still
                // found. A comment that never closes ends the scan.
                i = end == std::string::npos ? s.size() : end + 1;
            } else if (c == '.' && (last == '(' || last == ',')) {
                size_t j = i + 1;
                while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
                // Both a closing dot and at least one character between are required, so a number
                // such as .5 after a comma is not taken for a literal.
                if (j < s.size() && s[j] == '.' && j > i + 1) {
                    const std::string lit = s.substr(i, j - i + 1);
                    literals.emplace(lit, St_Enum::fetchEnum(lit.c_str(), testPool()).getEnum());
                    // Moves to the closing dot, so that it is not looked at as the start of
                    // another literal.
                    i = j;
                }
                last = '.';
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                last = c;
            }
        }
    }
    // Guards against a folder without sample files or a scan that finds nothing, either of which
    // would make the loop below pass unseen.
    ASSERT_FALSE(literals.empty());
    size_t unknown = 0;
    for (const auto& l : literals) {
        EXPECT_EQ(roundTrip(l.first.c_str()), l.first);
        unknown += l.second == 0;
    }
    // The count comes first because the subscript would insert .T. with code 0 if it were missing.
    EXPECT_TRUE(literals.count(".T.") && literals[".T."] == 1);
    // The samples hold literals the table lacks (".MADE." and the like).
    EXPECT_GT(unknown, 0u);
}
