// The record lexer over windows of every size: the block scan of a window
// and the character-wise reading of the rest must cut the same records,
// wherever the window ends and wherever a special byte falls in a block.
#include "Zr_ErrMgr.h"
#include "st_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A text handed out in windows of at most k bytes, each in a buffer of its
// own and exactly its size, so that a read past a window's end is a read
// past a heap block (the sanitizer build sees it).
class ChunkStream : public TARVInputStream {
public:
    ChunkStream(const std::string& text, size_t k) : text_(text), k_(k) {}
    bool fill() override {
        if (cur_ < end_) return true;
        if (pos_ >= text_.size()) return false;
        const size_t n = std::min(k_, text_.size() - pos_);
        buf_.reset(new char[n]);
        text_.copy(buf_.get(), n, pos_);
        pos_ += n;
        setWindow(buf_.get(), buf_.get() + n);
        return true;
    }
    // Bytes taken so far.
    size_t taken() const { return pos_ - static_cast<size_t>(end_ - cur_); }

private:
    std::string text_;
    size_t k_;
    size_t pos_ = 0;
    std::unique_ptr<char[]> buf_;
};

struct Lexed {
    std::vector<std::string> records;
    std::vector<std::string> warnings;
    std::vector<size_t> ends; // bytes taken after each record
    bool operator==(const Lexed& o) const { return records == o.records && warnings == o.warnings && ends == o.ends; }
};

std::ostream& operator<<(std::ostream& os, const Lexed& l) {
    for (size_t i = 0; i < l.records.size(); ++i) os << "[" << l.records[i] << "]@" << l.ends[i] << " ";
    for (const std::string& w : l.warnings) os << "{" << w << "} ";
    return os;
}

// k == 0: the whole text as one window. wide: the 32-byte scan where the
// processor has it; otherwise the 16-byte one.
Lexed lex(const std::string& text, size_t k, bool wide = true) {
    TARVRecorder::clear();
    Lexed out;
    ChunkStream in(text, k == 0 ? (text.empty() ? 1 : text.size()) : k);
    St_Source src(&in);
    src.useWideScan(wide);
    src.source().setSkipSet(";");
    St_Record r;
    while (src.GetNextRecord(r)) {
        out.records.push_back(r.text().c_str());
        out.ends.push_back(in.taken());
    }
    out.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    return out;
}

const size_t kWindows[] = {1, 2, 3, 5, 7, 15, 16, 17, 31, 32, 33, 64};

// Each template with "@" standing for a run of plain bytes; the run grows
// through two blocks so that every special byte of the template falls on
// every place of a block, and on both sides of a block's end.
struct ScanCase {
    const char* name;
    const char* input;
    std::vector<const char*> records;
};

std::string fill(const char* tmpl, size_t n) {
    std::string s;
    for (const char* p = tmpl; *p; ++p) {
        if (*p == '@') s += std::string(n, 'x');
        else s += *p;
    }
    return s;
}

class LexerScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LexerScanCases, SameRecordsInEveryWindowAndBlockPlace) {
    const ScanCase& c = GetParam();
    for (size_t n = 0; n <= 70; ++n) {
        const std::string input = fill(c.input, n);
        std::vector<std::string> want;
        for (const char* r : c.records) want.push_back(fill(r, n));
        const Lexed whole = lex(input, 0);
        EXPECT_EQ(whole.records, want) << c.name << " with " << n << " plain bytes";
        EXPECT_EQ(lex(input, 0, false), whole) << c.name << " with " << n << " plain bytes, 16-byte scan";
        for (size_t k : kWindows) {
            EXPECT_EQ(lex(input, k), whole) << c.name << " with " << n << " plain bytes, window " << k;
            EXPECT_EQ(lex(input, k, false), whole) << c.name << " with " << n << " plain bytes, window " << k << ", 16-byte scan";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LexerScan, LexerScanCases,
    ::testing::Values(
        ScanCase{"plain", "#1=A('@',(@));#2=B();", {"#1=A('@',(@))", "#2=B()"}},
        ScanCase{"empty names", "#1=A('','',@'');\n#2=B('');", {"#1=A('','',@'')", "#2=B('')"}},
        ScanCase{"line ends dropped", "#1=A(@\r\n  1,@\n2);\r\n", {"#1=A(@  1,@2)"}},
        ScanCase{"blanks before a record", "@;\r\n\r\n \t #2=B(@);", {"@", "#2=B(@)"}},
        ScanCase{"doubled apostrophe", "#1=A('@''@''');#2=B('''');", {"#1=A('@''@''')", "#2=B('''')"}},
        ScanCase{"semicolon and slash in a string", "#1=A('@;/@/');#2=B();", {"#1=A('@;/@/')", "#2=B()"}},
        ScanCase{"unescaped apostrophe", "#1=A('@'s @'x');#2=B();", {"#1=A('@'s @'x')", "#2=B()"}},
        ScanCase{"string closed by each follower",
                 "A('@',1);B('@')@;C('@' 1);D('@'\t1);E('@';F('@'/*c*/1);",
                 {"A('@',1)", "B('@')@", "C('@' 1)", "D('@'\t1)", "E('@'", "F('@' 1)"}},
        ScanCase{"string closed by a line end", "#1=A('@'\r\n'@'\n,1);", {"#1=A('@' '@' ,1)"}},
        ScanCase{"apostrophe and slash without star", "#1=A('@'/x');#2=B();", {"#1=A('@'/x')", "#2=B()"}},
        ScanCase{"slash before a line end", "#1=A(@/\n*x*/1,@/\r\n2);", {"#1=A(@/ *x*/1,@/ 2)"}},
        ScanCase{"slash alone", "#1=A(@/1/@);#2=B(/);", {"#1=A(@/1/@)", "#2=B(/)"}},
        ScanCase{"comment inside a record", "#1=A(@,/* a; 'b */@);", {"#1=A(@, @)"}},
        ScanCase{"comment between records", "A(@);/* @ */\n/*/ B(@);", {"A(@)", "B(@)"}},
        ScanCase{"comment at the record start", "/* @ */A(@);", {"A(@)"}},
        ScanCase{"unterminated string", "#1=A('@);#2=B(@);", {"#1=A('@);#2=B(@);"}},
        ScanCase{"last record without semicolon", "A(@);B(@)", {"A(@)", "B(@)"}},
        ScanCase{"apostrophe at the input's end", "A('@'", {"A('@'"}},
        ScanCase{"slash at the input's end", "A(@/", {"A(@/"}},
        ScanCase{"high bytes", "#1=A('@\xC3\xA9@',@\xE9@);", {"#1=A('@\\X2\\00E9\\X0\\@',@_@)"}},
        ScanCase{"only blanks and comments", "@;/* c */ \r\n\t", {"@"}},
        ScanCase{"line end inside a string", "#1=A('@\r\n@;');#2=B('@');", {"#1=A('@@;')", "#2=B('@')"}},
        ScanCase{"tab and control bytes", "#1=A(@\t@\x01@);\t#2=B();", {"#1=A(@\t@\x01@)", "#2=B()"}},
        ScanCase{"plain records after a changed one", "A('@\xE9');B(@);\nC('');D('@''');",
                 {"A('@\\X\\E9')", "B(@)", "C('')", "D('@''')"}},
        ScanCase{"string closed by a line end in a later block", "#1=A(@,'@'''\n);#2=B();",
                 {"#1=A(@,'@''' )", "#2=B()"}}),
    [](const ::testing::TestParamInfo<ScanCase>& i) { return "case" + std::to_string(i.index); });

TEST(LexerScan, RandomTextsLexAsCharacterByCharacter) {
    // Texts made of the bytes the lexer must look at, lexed from one window
    // and from one-byte windows (where nearly all goes through the character
    // source): records, warnings and the bytes taken after each record agree.
    const char alphabet[] = "'';;//**\r\n  ,)(#=A1\t\xE9\xC3\xA9xyz";
    const size_t kinds = sizeof alphabet - 1;
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state]() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t n = next() % 90;
        // Runs of plain bytes now and then, so that blocks are skipped too.
        for (size_t i = 0; i < n; ++i) {
            if (next() % 8 == 0) text += std::string(next() % 40, 'p');
            else text += alphabet[next() % kinds];
        }
        const Lexed whole = lex(text, 0);
        const Lexed bytewise = lex(text, 1);
        ASSERT_EQ(whole, bytewise) << "text: " << text;
        const Lexed blocks = lex(text, 17);
        ASSERT_EQ(whole, blocks) << "text: " << text;
        ASSERT_EQ(whole, lex(text, 0, false)) << "16-byte scan, text: " << text;
    }
}

} // namespace
