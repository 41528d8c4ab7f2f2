// zunto curves: one JSON line per curve the translator turns into a kernel
// curve, with samples at the STEP parameter; points worked out by hand for
// the file below (a circle of radius 2 about z at the origin, a line from
// (1,0,0) along (0,1,0) with magnitude 6, so u = 1 lands at (1,6,0)), and the
// command line's own errors.
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char* const kFile =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\n"
    "FILE_NAME('a','2020-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
    "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#2=DIRECTION('',(0.,0.,1.));\n"
    "#3=DIRECTION('',(1.,0.,0.));\n"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
    "#5=CIRCLE('',#4,2.);\n"
    "#6=CARTESIAN_POINT('',(1.,0.,0.));\n"
    "#7=DIRECTION('',(0.,1.,0.));\n"
    "#8=VECTOR('',#7,6.);\n"
    "#9=LINE('',#6,#8);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

std::string writeFixture() {
    const std::string path = "/tmp/zunto_curves_" + std::to_string(getpid()) + ".stp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fputs(kFile, f);
        std::fclose(f);
    }
    return path;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

TEST(CliCurves, SamplesEveryCurveAtItsStepParameter) {
    const std::string path = writeFixture();
    const RunResult r = runProgram(ZUNTO_CLI, {"curves", path, "--samples", "2"});
    std::remove(path.c_str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 2u) << r.out;
    // The circle at t = 0, pi, 2 pi: (2,0,0), (-2,0,0), (2,0,0) up to the
    // last bits of the sine; the line at u = 0, 0.5, 1.
    EXPECT_EQ(got[0].rfind("{\"id\": 5, \"type\": \"CIRCLE\", \"domain\": [0, 6.283185307179586], \"samples\": [[0, 2, 0, 0], "
                           "[3.141592653589793, -2, ",
                           0),
              0u)
        << got[0];
    EXPECT_EQ(got[1], "{\"id\": 9, \"type\": \"LINE\", \"domain\": [0, 1], \"samples\": [[0, 1, 0, 0], [0.5, 1, 3, 0], [1, 1, 6, 0]]}");
}

// Curves the kernel cannot evaluate give no line, and a warning each.
TEST(CliCurves, CurvesThatOverflowAreLeftOutWithAWarning) {
    std::string text = kFile;
    text.insert(text.find("ENDSEC;\nEND"),
                "#10=CIRCLE('',#4,1.E300);\n"
                "#11=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(-1.E308,1.E308),.UNSPECIFIED.);\n"
                "#12=TRIMMED_CURVE('',#9,(PARAMETER_VALUE(-1.E308)),(PARAMETER_VALUE(1.E308)),.T.,.PARAMETER.);\n"
                "#13=VECTOR('',#7,-6.);\n#14=LINE('',#6,#13);\n");
    const std::string path = "/tmp/zunto_curves_overflow_" + std::to_string(getpid()) + ".stp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    const RunResult r = runProgram(ZUNTO_CLI, {"curves", path, "--samples", "2"});
    std::remove(path.c_str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 2u) << r.out;
    EXPECT_EQ(got[0].rfind("{\"id\": 5,", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("{\"id\": 9,", 0), 0u) << got[1];
    for (const char* w : {"Entity #10 (CIRCLE)", "Entity #11 (B_SPLINE_CURVE_WITH_KNOTS)", "Entity #12 (TRIMMED_CURVE)", "Entity #14 (LINE)"})
        EXPECT_NE(r.err.find(w), std::string::npos) << w << "\n" << r.err;
}

// The same for the curves and the edges.
TEST(CliCurves, BadSampleCountsAreUsageErrors) {
    const std::string path = writeFixture();
    for (const char* action : {"curves", "edges"}) {
        for (const char* n : {"0", "-3", "x", "1000001", "2.5", ""}) {
            const RunResult r = runProgram(ZUNTO_CLI, {action, path, "--samples", n});
            EXPECT_EQ(r.exitCode, 2) << action << " " << n;
            EXPECT_NE(r.err.find("--samples"), std::string::npos) << r.err;
        }
        EXPECT_EQ(runProgram(ZUNTO_CLI, {action, path, "--count", "3"}).exitCode, 2) << action;
        EXPECT_EQ(runProgram(ZUNTO_CLI, {action, "/nonexistent/file.stp"}).exitCode, 1) << action;
    }
    std::remove(path.c_str());
}

} // namespace
