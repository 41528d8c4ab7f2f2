// Every corpus file parses, rewrites deterministically to a fixed point, and
// (when the independent kernel is available, ZUNTO_PEER=path) means to that
// kernel what the original means. The corpus folder is the CMake cache
// variable ZUNTO_CORPUS_DIR; without it, or without the kernel, the tests
// that need them skip and say why.
#include "Zr_ErrMgr.h"
#include "corpus_files.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "peer_measure.h"
#include "value_compare.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kCorpus = corpus::folder();

using peermeasure::catalogue;
using peermeasure::field;
using peermeasure::number;

class Corpus : public corpus::FileTest {
protected:
    std::string tmp(const std::string& suffix) {
        const std::string n = std::string("/tmp/zunto_corpus_") + std::to_string(getpid()) + "_" + suffix;
        made_.push_back(n);
        return n;
    }
    void TearDown() override {
        for (const std::string& f : made_) std::remove(f.c_str());
    }
    std::vector<std::string> made_;
};

TEST_P(Corpus, RewriteReadsBackTheSame) {
    const std::string name = GetParam();
    const std::string in = kCorpus + "/" + name;
    const std::string out1 = tmp("1.stp"), out2 = tmp("2.stp"), out3 = tmp("3.stp");

    RunResult parsed = runProgram(ZUNTO_CLI, {"parse", in});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    RunResult r = runProgram(ZUNTO_CLI, {"rewrite", in, out1});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = runProgram(ZUNTO_CLI, {"rewrite", in, out2});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text1 = readWholeFile(out1);
    EXPECT_EQ(text1, readWholeFile(out2)) << "two rewrites differ";

    // Our reader sees the same entities, parameters and references: the
    // rewrite of the rewrite is the same file.
    r = runProgram(ZUNTO_CLI, {"rewrite", out1, out3});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(text1, readWholeFile(out3)) << "the rewrite is no fixed point";
    RunResult reparsed = runProgram(ZUNTO_CLI, {"parse", out1});
    ASSERT_EQ(reparsed.exitCode, 0) << reparsed.err;
    EXPECT_EQ(field(parsed.out, "entities", '{', '}'), field(reparsed.out, "entities", '{', '}'));
    EXPECT_EQ(number(parsed.out, "instances"), number(reparsed.out, "instances"));
}

// The file read in one pass where it can and read by the token scanner alone:
// the same values, references, warnings and rewrite; and the rewrite written
// straight from the typed fields or through the slots: the same bytes.
struct InProcessRead {
    St_Header header;
    St_Repository repo;
    bool ok = false;
    size_t onePass = 0;
    std::vector<std::string> warnings;
    std::string written;
};

// Reads the file (in one pass where it can, or by the token scanner alone)
// and writes it back (straight from the fields where the tables allow, or
// through the slots).
void readInProcess(const std::string& path, bool onePass, InProcessRead& r, bool writeInOnePass = true) {
    TARVRecorder::clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    try {
        St_Reader reader(nullptr, f, false, &r.header);
        reader.setOnePass(onePass);
        r.ok = r.repo.readDataSection(&reader);
        r.onePass = reader.onePassRecords();
    } catch (const Zr_Exception&) {
        r.ok = false;
    }
    std::fclose(f);
    r.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    TARVStringOutputStream out;
    {
        St_Writer writer(nullptr, out);
        writer.setOnePass(writeInOnePass);
        writer.writeExchangeFile(r.repo, &r.header, true);
    }
    r.written = out.text();
}

TEST_P(Corpus, OnePassReadsAsTheTokenScanner) {
    const std::string name = GetParam();
    InProcessRead fast, scanned, bySlots;
    readInProcess(kCorpus + "/" + name, true, fast);
    readInProcess(kCorpus + "/" + name, false, scanned);
    readInProcess(kCorpus + "/" + name, true, bySlots, false);
    ASSERT_TRUE(fast.ok);
    ASSERT_TRUE(scanned.ok);
    EXPECT_GT(fast.onePass, 0u);
    EXPECT_EQ(fast.warnings, scanned.warnings);
    const auto& a = fast.repo.elements();
    const auto& b = scanned.repo.elements();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        std::string why;
        ASSERT_TRUE(zunto_test::sameElement(a[i], b[i], why, zunto_test::StringCompare::Exact)) << "#" << a[i]->getID() << ": " << why;
    }
    EXPECT_TRUE(fast.written == scanned.written);
    // Written straight from the fields or through the slots: the same bytes.
    EXPECT_TRUE(fast.written == bySlots.written);
}

TEST_P(Corpus, RewriteMeansTheSameToTheKernel) {
    const std::string name = GetParam();
    const char* peer = peermeasure::program();
    if (!peer) GTEST_SKIP() << peermeasure::kNoPeer;
    const std::string out1 = tmp("k.stp");
    const RunResult r = runProgram(ZUNTO_CLI, {"rewrite", kCorpus + "/" + name, out1});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = catalogue(kCorpus);
    const auto row = rows.find(name);
    ASSERT_NE(row, rows.end());
    const std::string& want = row->second;
    RunResult m = runProgram(peer, {"measure", out1});
    ASSERT_EQ(m.exitCode, 0) << "the kernel cannot read the rewrite: " << m.err;
    const std::string& got = m.out;
    peermeasure::expectSameShape(got, want, 1e-6, name);
    EXPECT_EQ(field(got, "colours", '[', ']'), field(want, "colours", '[', ']'));
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())), corpus::testName);

} // namespace

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

TEST(CorpusLayout, LineOptionsGiveTheLayoutAndTheFileStillReads) {
    const std::string in = kCorpus + "/cq__red_cube_blue_cylinder.step";
    if (!std::ifstream(in)) GTEST_SKIP() << "no " << in << " (configure with -DZUNTO_CORPUS_DIR=<folder> to read it elsewhere)";
    const std::string plain = "/tmp/zunto_layout_plain_" + std::to_string(getpid()) + ".stp";
    const std::string laid = "/tmp/zunto_layout_" + std::to_string(getpid()) + ".stp";
    ASSERT_EQ(runProgram(ZUNTO_CLI, {"rewrite", in, plain}).exitCode, 0);
    const RunResult r = runProgram(ZUNTO_CLI, {"--set", "/Zunto/Write/FileLineLength=40", "--set", "/Zunto/Write/FileLineIncrement=2",
                                               "--set", "/Zunto/Write/FileStartLineNo=4", "rewrite", in, laid});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readWholeFile(laid);
    const std::vector<std::string> ls = lines(text);
    // Start line 4: three empty lines, then the envelope.
    ASSERT_GT(ls.size(), 4u);
    EXPECT_EQ(ls[0], "");
    EXPECT_EQ(ls[1], "");
    EXPECT_EQ(ls[2], "");
    EXPECT_EQ(ls[3], "ISO-10303-21;");
    // Increment 2: every line of text is followed by an empty line.
    for (size_t i = 3; i + 1 < ls.size(); i += 2) EXPECT_EQ(ls[i + 1], "") << "line " << i + 2;
    // Length 40: longer lines hold one token only (a string is one token).
    for (const std::string& l : ls) {
        const bool oneString = l.size() >= 2 && l.front() == '\'' && l.back() == '\'';
        if (l.size() > 40 && !oneString) {
            EXPECT_EQ(l.find_first_of(",()=; "), std::string::npos) << l;
        }
    }
    // Without the added line ends the text is the plain rewrite's.
    std::string joined, plainJoined;
    for (char c : text)
        if (c != '\n') joined += c;
    for (char c : readWholeFile(plain))
        if (c != '\n') plainJoined += c;
    EXPECT_EQ(joined, plainJoined);
    const RunResult a = runProgram(ZUNTO_CLI, {"parse", plain}), b = runProgram(ZUNTO_CLI, {"parse", laid});
    EXPECT_EQ(field(a.out, "entities", '{', '}'), field(b.out, "entities", '{', '}'));
    if (const char* peer = peermeasure::program()) {
        const RunResult pa = runProgram(peer, {"measure", plain}), pb = runProgram(peer, {"measure", laid});
        ASSERT_EQ(pb.exitCode, 0) << pb.err;
        EXPECT_EQ(pa.out, pb.out);
    }
    std::remove(plain.c_str());
    std::remove(laid.c_str());
}

} // namespace
