// Broken and hostile files end with a named error and exit code 1, never a
// crash; what was read before a data error is reported by instance number.
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string kHead = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','2020-01-01T00:00:00',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n";

struct ErrorCase {
    const char* name;
    std::string text;
    const char* error; // in stderr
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
    EXPECT_NE(r.err.find(c.error), std::string::npos) << "stderr: " << r.err;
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
        ErrorCase{"empty", "", "STEP_BAD_FILE"},
        ErrorCase{"no_envelope", "HEADER;\nENDSEC;\n", "STEP_BAD_FILE"},
        ErrorCase{"garbage", garbage(), "STEP_BAD_FILE"},
        ErrorCase{"empty_statement", "ISO-10303-21;\n;\n", "ST_INVALIDDATA"},
        ErrorCase{"no_header", "ISO-10303-21;\nDATA;\nENDSEC;\n", "STEP_BAD_HEADER"},
        ErrorCase{"header_cut", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\n", "ST_INVALIDDATA"},
        ErrorCase{"header_swallows_data", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nDATA;\n#1=X();\n", "STEP_BAD_HEADER"},
        ErrorCase{"no_data", kHead + "#1=X();\n", "STEP_BAD_DATA"},
        ErrorCase{"zero_id", kHead + "DATA;\n#0=X();\nENDSEC;\n", "BAD_ENTITY_ID"},
        ErrorCase{"reused_id", kHead + "DATA;\n#1=X();\n#1=Y();\nENDSEC;\n", "BAD_ENTITY_ID"},
        ErrorCase{"no_id", kHead + "DATA;\nX();\nENDSEC;\n", "BAD_ENTITY_ID"},
        ErrorCase{"id_out_of_range", kHead + "DATA;\n#2147483647=X();\n#3000000000=Y();\nENDSEC;\n", "BAD_ENTITY_ID"},
        ErrorCase{"truncated", kHead + "DATA;\n#1=X(1,2);\n#2=Y(", "Possible incomplete file"},
        ErrorCase{"no_endsec", kHead + "DATA;\n#1=X(1,2);\n", "Possible incomplete file"},
        ErrorCase{"cut_in_string", kHead + "DATA;\n#1=X('abc", "Possible incomplete file"},
        ErrorCase{"deep_nesting", deep(), "Problem with processing entity #1: STEP_DEEP_NESTING"}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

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
