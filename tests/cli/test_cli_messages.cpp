// What the command line prints besides its results: its version, and the
// recorded warnings with floods of one text cut short; which copy of the
// translator it runs.
#include "records.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

TEST(CliMessages, VersionNeedsNoPlugin) {
    const RunResult r = runProgram(ZUNTO_CLI, {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("zunto ") + ZUNTO_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    const RunResult extra = runProgram(ZUNTO_CLI, {"--version", "parse"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_EQ(extra.err, "zunto: --version takes no action (see zunto --help)\n");
    EXPECT_NE(runProgram(ZUNTO_CLI, {"--help"}).out.find("zunto --version"), std::string::npos);
}

// An executable copied away from its build with the libraries, into the
// layout of an install, runs the translator it links through its run path:
// loading a second copy of it as well gave two translators in one process
// (nothing read, and a crash at exit).
TEST(CliMessages, AMovedExecutableRunsTheTranslatorItLinks) {
    namespace fs = std::filesystem;
    const fs::path cli(ZUNTO_CLI);
    const fs::path lib(ZUNTO_LIBRARY);
    const fs::path root = tempPath("moved");
    fs::remove_all(root);
    const fs::path bin = root / "bin";
    const fs::path libs = (bin / fs::relative(lib.parent_path(), cli.parent_path())).lexically_normal();
    fs::create_directories(bin);
    fs::create_directories(libs);
    fs::copy_file(cli, bin / cli.filename());
    for (const fs::directory_entry& e : fs::directory_iterator(lib.parent_path()))
        if (e.path().filename().string().rfind("lib", 0) == 0 && e.path().filename().string().find(".so") != std::string::npos)
            fs::copy_file(e.path(), libs / e.path().filename());
    const std::string sample = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";
    const RunResult parsed = runProgram((bin / cli.filename()).string(), {"parse", sample});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    EXPECT_NE(parsed.out.find("\"ok\": true"), std::string::npos) << parsed.out;
    EXPECT_NE(parsed.out.find("\"instances\": 309"), std::string::npos) << parsed.out;
    const RunResult rewritten = runProgram((bin / cli.filename()).string(), {"rewrite", sample, (root / "x.step").string()});
    EXPECT_EQ(rewritten.exitCode, 0) << rewritten.err;
    EXPECT_TRUE(fs::exists(root / "x.step"));
    fs::remove_all(root);
}

// The printing of what was recorded, on texts made here.
struct RecordsCase {
    const char* name;
    std::vector<std::pair<TARVRecordKind, std::string>> records; // a count of texts ("a*5" is five "a")
    std::vector<std::string> want;
};

std::string printRecords() {
    std::FILE* f = std::tmpfile();
    if (!f) return "no tmpfile";
    zuntoPrintRecords(f);
    std::rewind(f);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

class Records : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(Records, RepeatsAreCountedAfterTheFirstThree) {
    TARVRecorder::clear();
    for (const auto& r : GetParam().records) {
        const size_t star = r.second.rfind('*');
        const std::string text = r.second.substr(0, star);
        const size_t times = star == std::string::npos ? 1 : std::stoul(r.second.substr(star + 1));
        for (size_t i = 0; i < times; ++i) TARVRecorder::add(r.first, text);
    }
    EXPECT_EQ(lines(printRecords()), GetParam().want);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u) << "the records are forgotten";
    EXPECT_TRUE(TARVRecorder::records().empty());
}

constexpr TARVRecordKind W = TARVRecordKind::Warning, E = TARVRecordKind::Error, M = TARVRecordKind::Message;

INSTANTIATE_TEST_SUITE_P(
    Cli, Records,
    ::testing::Values(
        RecordsCase{"none", {}, {}},
        RecordsCase{"three", {{W, "a*3"}}, {"warning: a", "warning: a", "warning: a"}},
        RecordsCase{"four", {{W, "a*4"}}, {"warning: a", "warning: a", "warning: a", "warning: ... and 1 more"}},
        // Line ends at the end of a text are no part of it.
        RecordsCase{"line_ends", {{W, "a\n*2"}, {W, "a*2"}}, {"warning: a", "warning: a", "warning: a", "warning: ... and 1 more"}},
        // Each text is counted where its own third one stood; a warning and
        // an error of one text are two texts; messages are not printed.
        RecordsCase{"interleaved",
                    {{W, "a"}, {W, "b"}, {W, "a*2"}, {E, "a"}, {W, "b"}, {M, "m"}, {W, "a"}, {W, "b*2"}, {E, "a"}, {W, "a"}},
                    {"warning: a", "warning: b", "warning: a", "warning: a", "warning: ... and 2 more", "error: a", "warning: b", "warning: b",
                     "warning: ... and 1 more", "error: a"}},
        // Past the recorder's limit entries are only counted.
        RecordsCase{"past_the_recorder", {{W, "a*1500"}, {E, "e"}, {TARVRecordKind::Assertion, "x line 1"}},
                    {"warning: a", "warning: a", "warning: a", "warning: ... and 997 more", "error: e", "assertion: x line 1",
                     "warning: 500 more not shown"}}),
    [](const ::testing::TestParamInfo<RecordsCase>& i) { return std::string(i.param.name); });

TEST(CliMessages, AFloodOfWarningsFromTheReaderIsCutShort) {
    // Bytes above 0x7F in a string: each run of them raises a warning.
    std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','2020-01-01T00:00:00',(''),(''),'','','');\n"
                       "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n#1=X('";
    for (int i = 0; i < 1500; ++i) text += "\xE9 ";
    text += "');\nENDSEC;\nEND-ISO-10303-21;\n";
    const std::string path = tempPath("flood.stp");
    ASSERT_TRUE(writeWholeFile(path, text));
    const RunResult r = runProgram(ZUNTO_CLI, {"parse", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> got = lines(r.err);
    EXPECT_GE(got.size(), 1u);
    EXPECT_LE(got.size(), 12u) << r.err;
    std::map<std::string, int> times;
    for (const std::string& l : got) EXPECT_LE(++times[l], 3) << l;
}

} // namespace
