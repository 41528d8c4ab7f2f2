// Records handed out as slices of the input window: data()/size() and
// text() must hold exactly what the copying lexer (lexer_oracle.h) made of
// the same bytes, record by record, with the same warnings, the same bytes
// taken and the same errors, for the corpus files and for hostile texts.
#include "Zr_ErrMgr.h"
#include "lexer_oracle.h"
#include "st_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A text in windows of at most k bytes. reuse: every window in one buffer,
// overwritten by the next (as the packet stream does), so that a record
// still pointing into an old window sees other bytes; otherwise each window
// in a block of exactly its size (a read past it is a read past a heap
// block).
class WindowStream : public TARVInputStream {
public:
    WindowStream(const std::string& text, size_t k, bool reuse) : text_(text), k_(k ? k : 1), reuse_(reuse) {}
    bool fill() override {
        if (cur_ < end_) return true;
        if (pos_ >= text_.size()) return false;
        const size_t n = std::min(k_, text_.size() - pos_);
        if (reuse_) {
            shared_.assign(k_, '\0');
            text_.copy(&shared_[0], n, pos_);
            setWindow(shared_.data(), shared_.data() + n);
        } else {
            own_.reset(new char[n]);
            text_.copy(own_.get(), n, pos_);
            setWindow(own_.get(), own_.get() + n);
        }
        pos_ += n;
        return true;
    }
    size_t taken() const { return pos_ - static_cast<size_t>(end_ - cur_); }
    // True when p lies in the shared buffer.
    bool holds(const char* p) const { return !shared_.empty() && p >= shared_.data() && p < shared_.data() + shared_.size(); }

private:
    std::string text_;
    size_t k_;
    bool reuse_;
    size_t pos_ = 0;
    std::string shared_;
    std::unique_ptr<char[]> own_;
};

struct Lexed {
    std::vector<std::string> records;
    std::vector<size_t> ends; // bytes taken after each record
    std::vector<std::string> warnings;
    std::string error; // the exception's text, when one ended the run
    bool operator==(const Lexed& o) const {
        return records == o.records && ends == o.ends && warnings == o.warnings && error == o.error;
    }
};

std::ostream& operator<<(std::ostream& os, const Lexed& r) {
    os << r.records.size() << " records";
    if (!r.error.empty()) os << ", error " << r.error;
    return os;
}

// The copying lexer over windows of k bytes (0: one window).
Lexed oracleRun(const std::string& text, size_t k) {
    TARVRecorder::clear();
    Lexed out;
    WindowStream in(text, k ? k : text.size(), false);
    lexer_oracle::Lexer lex(&in);
    Zr_String t;
    try {
        while (lex.next(t)) {
            out.records.push_back(t.str());
            out.ends.push_back(in.taken());
        }
    } catch (const Zr_Exception& e) {
        out.error = e.what();
    }
    out.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    return out;
}

// The lexer under test. Each record is checked as it comes: data()/size()
// before and after text() is made, text() itself, a copy of the record.
// wide: the 32-byte scan where the processor has it; otherwise the 16-byte
// one.
Lexed sliceRun(const std::string& text, size_t k, bool reuse, bool wide = true) {
    TARVRecorder::clear();
    Lexed out;
    WindowStream in(text, k ? k : text.size(), reuse);
    St_Source src(&in);
    src.useWideScan(wide);
    src.source().setSkipSet(";");
    St_Record r;
    try {
        while (src.GetNextRecord(r)) {
            const std::string slice(r.data(), r.size());
            const St_Record copy = r;
            const std::string made = r.text().str();
            EXPECT_EQ(made, slice);
            EXPECT_EQ(std::string(r.data(), r.size()), slice);
            EXPECT_EQ(copy.text().str(), slice);
            EXPECT_EQ(r.isEmpty(), slice.empty());
            out.records.push_back(slice);
            out.ends.push_back(in.taken());
        }
    } catch (const Zr_Exception& e) {
        out.error = e.what();
    }
    EXPECT_EQ(r.size(), 0u);
    out.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    return out;
}

// data()/size() only, text() never asked for: a slice must stand alone.
std::vector<std::string> slicesOnly(const std::string& text, size_t k) {
    TARVRecorder::clear();
    WindowStream in(text, k ? k : text.size(), true);
    St_Source src(&in);
    src.source().setSkipSet(";");
    std::vector<std::string> out;
    St_Record r;
    try {
        while (src.GetNextRecord(r)) out.emplace_back(r.data(), r.size());
    } catch (const Zr_Exception&) {
    }
    TARVRecorder::clear();
    return out;
}

void expectSame(const std::string& text, const std::vector<size_t>& windows, const std::string& what) {
    for (size_t k : windows) {
        const Lexed want = oracleRun(text, k);
        ASSERT_EQ(sliceRun(text, k, false), want) << what << ", window " << k;
        ASSERT_EQ(sliceRun(text, k, true), want) << what << ", window " << k << ", one buffer";
        ASSERT_EQ(sliceRun(text, k, false, false), want) << what << ", window " << k << ", 16-byte scan";
        ASSERT_EQ(slicesOnly(text, k), want.records) << what << ", window " << k << ", slices only";
    }
}

uint64_t g_state = 0x2545F4914F6CDD1Du;
uint32_t nextRandom() {
    g_state = g_state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>(g_state >> 33);
}

TEST(LexerSlices, PlainRecordsPointIntoTheWindowChangedOnesNot) {
    // Records that stand unchanged in the window are not copied; a record
    // with a line end, a comment or a high byte is its own text.
    const std::string text =
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
        "#2=A('it''s; /* no */');\r\n"
        "#3=B(1,\n2);\n"
        "#4=C(1,/* c */2);\n"
        "#5=D('caf\xC3\xA9');\n"
        "#6=E('a'\n,1);\n"
        ";\n";
    TARVRecorder::clear();
    TARVStringInputStream in(text.data(), text.size());
    St_Source src(&in);
    src.source().setSkipSet(";");
    struct Want {
        const char* text;
        bool inWindow;
    } const want[] = {{"#1=CARTESIAN_POINT('',(0.,0.,0.))", true},
                      {"#2=A('it''s; /* no */')", true},
                      {"#3=B(1,2)", false},
                      {"#4=C(1, 2)", false},
                      {"#5=D('caf\\X2\\00E9\\X0\\')", false},
                      {"#6=E('a' ,1)", false},
                      {"", true}};
    St_Record r;
    for (const Want& w : want) {
        ASSERT_TRUE(src.GetNextRecord(r)) << w.text;
        EXPECT_EQ(std::string(r.data(), r.size()), w.text);
        const bool inWindow = r.data() >= text.data() && r.data() + r.size() <= text.data() + text.size();
        EXPECT_EQ(inWindow, w.inWindow) << w.text;
        EXPECT_EQ(r.text().str(), w.text);
    }
    EXPECT_FALSE(src.GetNextRecord(r));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.text().str(), "");
    TARVRecorder::clear();
}

TEST(LexerSlices, RecordsAndCopiesOutliveTheWindow) {
    // A copy and an assigned record made from a slice keep their bytes when
    // the window is overwritten; the keyword tests read the slice itself.
    const std::string text = "X;\nHEADER;\n#12=X('a');\nENDSEC;\n";
    WindowStream in(text, 12, true);
    St_Source src(&in);
    src.source().setSkipSet(";");
    St_Record r;
    ASSERT_TRUE(src.GetNextRecord(r));
    ASSERT_TRUE(src.GetNextRecord(r));
    ASSERT_TRUE(in.holds(r.data())); // a slice of the first window
    EXPECT_TRUE(r.isHeaderBegin());
    EXPECT_FALSE(r.isContentRecord());
    St_Record header(r), assigned;
    assigned = r;
    ASSERT_TRUE(src.GetNextRecord(r)); // across the window's end
    EXPECT_TRUE(r.isContentRecord());
    EXPECT_FALSE(in.holds(r.data()));
    St_Record pushed;
    pushed = r;
    ASSERT_TRUE(src.GetNextRecord(r));
    EXPECT_TRUE(r.isSectionEnd());
    EXPECT_FALSE(src.GetNextRecord(r));
    EXPECT_EQ(header.text().str(), "HEADER");
    EXPECT_EQ(std::string(assigned.data(), assigned.size()), "HEADER");
    EXPECT_EQ(pushed.text().str(), "#12=X('a')");
    // text() made from a slice can be changed, and data() shows the change.
    St_Record s;
    TARVStringInputStream in2("#1=A();", 7);
    St_Source src2(&in2);
    src2.source().setSkipSet(";");
    ASSERT_TRUE(src2.GetNextRecord(s));
    s.text().append('x');
    EXPECT_EQ(std::string(s.data(), s.size()), "#1=A()x");
}

TEST(LexerSlices, HostileTextsAsTheCopyingLexer) {
    // Texts of the bytes the lexer looks at: apostrophes, comment markers,
    // line ends of every kind, ";", high bytes (UTF-8 and not), runs that
    // span blocks; every window size from one byte to the whole text.
    const char* const atoms[] = {"'",  "''", ";",  "/",  "*",   "/*", "*/",  "\r", "\n",   "\r\n", " ",   "\t", ",",
                                 ")",  "(",  "#",  "=",  "A1",  "\xE9", "\xC3\xA9", "\xF0\x9F\x98\x80", "\x80", "\x01", "\x1F", "\x7F",
                                 "'/*", "'\n", "/\n*", "#7=X(", "');"};
    const std::vector<size_t> windows = {1, 2, 3, 7, 16, 31, 32, 33, 64, 0};
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const size_t n = nextRandom() % 60;
        for (size_t i = 0; i < n; ++i) {
            if (nextRandom() % 10 == 0) text += std::string(nextRandom() % 70, 'p');
            else text += atoms[nextRandom() % (sizeof atoms / sizeof atoms[0])];
        }
        expectSame(text, windows, "random text " + std::to_string(round));
    }
}

TEST(LexerSlices, LongRecordsAcrossWindows) {
    // Records of many blocks, one of them a plain string of 300 KB, a run of
    // 100 KB of high bytes (kept in chunks), comments and line ends between;
    // windows that cut them anywhere.
    std::string text = "ISO-10303-21;\nDATA;\n";
    text += "#1=A('" + std::string(300000, 'x') + "',(1.,2.));\n";
    std::string utf8;
    for (int i = 0; i < 50000; ++i) utf8 += "\xC3\xA9";
    text += "#2=B('" + utf8 + "');\n";
    std::string many = "#3=C((";
    for (int i = 0; i < 20000; ++i) many += "#" + std::to_string(i) + (i % 7 == 0 ? ",\r\n" : i % 11 == 0 ? ",/* c */" : ",");
    text += many + "#1));\n";
    for (int i = 4; i < 400; ++i) text += "#" + std::to_string(i) + "=D('n''" + std::to_string(i) + "',(0.,1.,2.));\n";
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    expectSame(text, {2048, 4093, 65536, 1 << 20, 0}, "long records");
    // An unterminated string takes the rest, as far as the input goes.
    expectSame("#1=A('" + std::string(200000, 'y') + ");\n#2=B();", {2048, 0}, "unterminated");
}

TEST(LexerSlices, WideAndNarrowScansCutTheSameRecords) {
    // The 32-byte scan against the 16-byte one and the copying lexer: each
    // text with 0 to 40 plain bytes after every "(", so that every byte that
    // needs a look falls on both sides of a 16- and a 32-byte step (which
    // count from a record's start) and of a window's end.
    if (!St_Source::wideScanAvailable())
        GTEST_SKIP() << "the processor has no 32-byte vector compares: only the 16-byte scan can run here";
    {
        TARVStringInputStream in("", 0);
        St_Source src(&in);
        EXPECT_TRUE(src.wideScan());
        EXPECT_TRUE(src.useWideScan(false));
        EXPECT_FALSE(src.wideScan());
        const St_Source copy(src);
        EXPECT_FALSE(copy.wideScan());
    }
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string run(70, 'x');
    const Case cases[] = {
        {"comment across steps", "#1=A(1,/* ; 'x' /* " + run + " */2);/**/#2=B(/*/ c */);\n"},
        {"comment opener split by a line end", "#1=A(1/\r\n*2*/3);#2=B('a'/\n*b*/);"},
        {"semicolons and slashes in strings", "#1=A('a;b/c/*d*/e;');#2=B('" + run + ";');#3=C(';');"},
        {"apostrophes", "#1=A('it''s','''','',''''''),'x'y',' ''');#2=B('a'/x','b'/*c*/);"},
        {"strings ended by each follower", "A('a',1);B('b')C;D('d' 1);E('e'\t1);F('f';G('g'\r\n,1);H('h'/*c*/);"},
        {"line ends of every kind", "#1=A(1,\r\n2,\n3,\r4,\n\r5);\r\n\r\n#2=B(\n);\r"},
        {"bytes around the signed edge", "#1=A(\x01\x1F\x20\x7F\x80x,'\x7F\x80\xFF');#2=B('\x1F');"},
        {"UTF-8 and Latin-1", "#1=A('caf\xC3\xA9 \xF0\x9F\x98\x80 \xE9',\xC3\xA9);#2=B('" + run + "\xC3\xA9');"},
        {"long record over lines", "#1=A((" + run + ",\r\n" + run + ",\n" + run + ",'" + run + "'" + run + "));#2=B();"},
        {"last record without semicolon", "#1=A();#2=B('x')"},
        {"unterminated string", "#1=A('x);#2=B(" + run + ");\n"},
        {"unterminated comment", "#1=A();/* " + run + ";"},
        {"apostrophe at the end", "#1=A('x'"},
        {"slash at the end", "#1=A(1/"},
    };
    const std::vector<size_t> windows = {15, 16, 17, 31, 32, 33, 47, 64, 0};
    for (const Case& c : cases) {
        for (size_t pad = 0; pad <= 40; ++pad) {
            std::string text;
            for (char b : c.text) text += b == '(' ? "(" + std::string(pad, 'p') : std::string(1, b);
            for (size_t k : windows) {
                const Lexed want = oracleRun(text, k);
                const std::string what = std::string(c.name) + " padded by " + std::to_string(pad) + ", window " + std::to_string(k);
                ASSERT_EQ(sliceRun(text, k, false, true), want) << what << ", 32-byte scan";
                ASSERT_EQ(sliceRun(text, k, false, false), want) << what << ", 16-byte scan";
            }
        }
    }
}

bool isExchangeFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "stp" || ext == "step" || ext == "p21";
}

TEST(LexerSlices, CorpusFilesAsTheCopyingLexer) {
    const std::string dir = ZUNTO_CORPUS_DIR;
    std::vector<std::string> files;
    if (DIR* d = dir.empty() ? nullptr : opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (isExchangeFile(e->d_name)) files.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    if (files.empty()) GTEST_SKIP() << "no exchange files in '" << dir << "'";
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string text;
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        // The reader's blocks of a megabyte, and small packets that cut many
        // records.
        for (size_t k : {size_t{1} << 20, size_t{2048}}) {
            const Lexed want = oracleRun(text, k);
            EXPECT_GT(want.records.size(), 0u) << path;
            EXPECT_EQ(sliceRun(text, k, true), want) << path << ", window " << k;
            EXPECT_EQ(sliceRun(text, k, true, false), want) << path << ", window " << k << ", 16-byte scan";
        }
    }
}

} // namespace
