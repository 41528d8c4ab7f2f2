// Broken and hostile files end with a named error and exit code 1, never a
// crash; what was read before a data error is reported by instance number.
// The JSON keeps the translator's error text for scripts; stderr says it in
// words, with what the command line adds in parentheses: the line of the
// record the reader stopped in (counted by hand in the cases below: the
// header kHead takes lines 1 to 6) and, for BAD_ENTITY_ID, what is wrong with
// the number.
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kHead = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','2020-01-01T00:00:00',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n";

struct ErrorCase {
    const char* name;
    std::string text;
    const char* error; // the JSON's "error"
    const char* words; // the line after "zunto: " on stderr
};

class BrokenFiles : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BrokenFiles, NamedErrorNoCrash) {
    const ErrorCase& c = GetParam();
    const std::string path = "/tmp/zunto_broken_" + std::to_string(getpid()) + "_" + c.name + ".stp";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::fclose(f);
    }
    const RunResult r = runProgram(ZUNTO_CLI, {"parse", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("\"ok\": false, \"error\": \"") + c.error + "\""), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(std::string("zunto: ") + c.words + "\n"), std::string::npos) << "stderr: " << r.err;
    // A file that is no exchange file gives its one error, nothing else
    // (a binary file would give a warning per byte above 0x7F).
    if (std::string(c.error) == "STEP_BAD_FILE") {
        EXPECT_EQ(r.err, std::string("zunto: ") + c.words + "\n");
    }
}

std::string garbage() {
    std::string s;
    unsigned x = 7;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(x >> 16);
    }
    return s;
}

std::string deep() {
    std::string s = kHead + "DATA;\n#1=X(";
    s += std::string(200000, '(');
    s += std::string(200000, ')');
    return s + ");\nENDSEC;\nEND-ISO-10303-21;\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BrokenFiles,
    ::testing::Values(
        ErrorCase{"empty", "", "STEP_BAD_FILE", "the file is empty"},
        ErrorCase{"no_envelope", "HEADER;\nENDSEC;\n", "STEP_BAD_FILE", "not a STEP file (it does not begin with ISO-10303-21;)"},
        ErrorCase{"garbage", garbage(), "STEP_BAD_FILE", "not a STEP file (it does not begin with ISO-10303-21;)"},
        ErrorCase{"empty_statement", "ISO-10303-21;\n;\n", "ST_INVALIDDATA", "a record is not well formed (line 2)"},
        ErrorCase{"no_header", "ISO-10303-21;\nDATA;\nENDSEC;\n", "STEP_BAD_HEADER",
                  "the HEADER section is missing or not well formed (line 2)"},
        ErrorCase{"header_cut", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\n", "ST_INVALIDDATA",
                  "the file ends inside the HEADER section at line 3"},
        ErrorCase{"header_swallows_data", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nDATA;\n#1=X();\n", "STEP_BAD_HEADER",
                  "the HEADER section is missing or not well formed (line 4)"},
        ErrorCase{"no_data", kHead + "#1=X();\n", "STEP_BAD_DATA", "the DATA section is missing or not well formed (line 7, #1)"},
        ErrorCase{"zero_id", kHead + "DATA;\n#0=X();\nENDSEC;\n", "BAD_ENTITY_ID", "bad instance number (line 8, #0 is not a valid instance number)"},
        ErrorCase{"reused_id", kHead + "DATA;\n#1=X();\n#1=Y();\nENDSEC;\n", "BAD_ENTITY_ID", "bad instance number (line 9, #1 is given twice)"},
        ErrorCase{"no_id", kHead + "DATA;\nX();\nENDSEC;\n", "BAD_ENTITY_ID", "bad instance number (line 8, no instance number)"},
        ErrorCase{"id_out_of_range", kHead + "DATA;\n#2147483647=X();\n#3000000000=Y();\nENDSEC;\n", "BAD_ENTITY_ID",
                  "bad instance number (line 9, #3000000000 is not a valid instance number)"},
        // The line where the record begins: past line ends inside it, CR LF
        // and CR line ends, a comment holding ";" and blanks before it.
        ErrorCase{"reused_id_late_line", kHead + "DATA;\n#1=X(1,\r\n2);\r\n/* a\r\ncomment; */\r\n  #1=Y(\r\n3);\nENDSEC;\n", "BAD_ENTITY_ID",
                  "bad instance number (line 12, #1 is given twice)"},
        ErrorCase{"reused_id_cr", kHead + "DATA;\r#1=X('a;b');\r#1=Y();\rENDSEC;\r", "BAD_ENTITY_ID", "bad instance number (line 9, #1 is given twice)"},
        ErrorCase{"truncated", kHead + "DATA;\n#1=X(1,2);\n#2=Y(", "Possible incomplete file", "the file ends inside the DATA section (line 9, #2)"},
        ErrorCase{"no_endsec", kHead + "DATA;\n#1=X(1,2);\n", "Possible incomplete file", "the file ends inside the DATA section at line 8"},
        ErrorCase{"cut_in_string", kHead + "DATA;\n#1=X('abc", "Possible incomplete file", "the file ends inside the DATA section (line 8, #1)"},
        ErrorCase{"deep_nesting", deep(), "STEP_DEEP_NESTING", "a record nests its parameters too deeply (line 8, #1)"}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST(CliErrors, DirectoryAndMissingFileAreNamed) {
    const RunResult dir = runProgram(ZUNTO_CLI, {"parse", "/tmp"});
    EXPECT_EQ(dir.exitCode, 1);
    EXPECT_NE(dir.err.find("zunto: cannot open /tmp: is a directory\n"), std::string::npos) << dir.err;
    const std::string in = tempPath("dir_in.stp");
    ASSERT_TRUE(writeWholeFile(in, kHead + "DATA;\nENDSEC;\nEND-ISO-10303-21;\n"));
    const RunResult out = runProgram(ZUNTO_CLI, {"rewrite", in, "/tmp"});
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_NE(out.err.find("cannot open /tmp for writing"), std::string::npos) << out.err;
    std::remove(in.c_str());
    const RunResult missing = runProgram(ZUNTO_CLI, {"parse", "/nonexistent/x.stp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot open /nonexistent/x.stp: "), std::string::npos) << missing.err;
}

// The JSON keeps the translator's text as the error and gives the detail
// apart; finding the detail reads the file again without warning again.
TEST(CliErrors, ParseGivesTheDetailApartAndWarnsOnce) {
    const std::string path = tempPath("detail.stp");
    ASSERT_TRUE(writeWholeFile(path, kHead + "DATA;\n#1=X('\xE9\xE9');\n#1=Y('\xE9');\nENDSEC;\n"));
    const RunResult r = runProgram(ZUNTO_CLI, {"parse", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\"error\": \"BAD_ENTITY_ID\", \"detail\": \"line 9, #1 is given twice\""), std::string::npos) << r.out;
    // As many warnings on stderr as the reader raised, none from the search.
    const size_t seenAt = r.out.find("\"warnings_seen\": ");
    ASSERT_NE(seenAt, std::string::npos) << r.out;
    const unsigned long seen = std::strtoul(r.out.c_str() + seenAt + 17, nullptr, 10);
    EXPECT_GE(seen, 2u);
    size_t warnings = 0;
    for (size_t at = r.err.find("warning: "); at != std::string::npos; at = r.err.find("warning: ", at + 1)) ++warnings;
    EXPECT_EQ(warnings, seen) << r.err;
}

} // namespace

namespace {

TEST(CliRewrite, UserDefinedKeywordsKeepTheirMark) {
    const std::string in = "/tmp/zunto_user_" + std::to_string(getpid()) + ".stp", out = in + ".out";
    {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        const std::string text = kHead + "DATA;\n#1=!MY_THING(1,!OTHER(2));\n#2=!  SPACED(3);\nENDSEC;\nEND-ISO-10303-21;\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const RunResult r = runProgram(ZUNTO_CLI, {"rewrite", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readWholeFile(out);
    EXPECT_NE(text.find("#1=!MY_THING(1,!OTHER(2) );"), std::string::npos) << text;
    EXPECT_NE(text.find("#2=!SPACED(3);"), std::string::npos) << text;
    std::remove(in.c_str());
    std::remove(out.c_str());
}

} // namespace
