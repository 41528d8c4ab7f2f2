// zunto bodies as a program: a usage error for other arguments than one
// FILE, a failure for a file that cannot be read, and one line per body
// handed to the host (none for a file whose representation holds no body).
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char kFile[] = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
                     "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
                     "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                     "#3=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                     "#4=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#3))"
                     "REPRESENTATION_CONTEXT('c','3D'));\n#5=SHAPE_REPRESENTATION('r',(#2),#4);\nENDSEC;\nEND-ISO-10303-21;\n";

TEST(CliBodies, UsageFailuresAndAFileWithoutBodies) {
    const std::string path = tempPath("bodies.stp");
    ASSERT_TRUE(writeWholeFile(path, kFile));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bodies"}, std::vector<std::string>{"bodies", path, path}}) {
        const RunResult r = runProgram(ZUNTO_CLI, args);
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_NE(r.err.find("bodies"), std::string::npos) << r.err;
    }
    EXPECT_EQ(runProgram(ZUNTO_CLI, {"bodies", "/nonexistent/file.stp"}).exitCode, 1);
    const RunResult r = runProgram(ZUNTO_CLI, {"bodies", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::remove(path.c_str());
}

} // namespace
