// The fuzz driver's round-trip oracle on crafted inputs: instance numbers at
// 2^30 and at the top of the range, held and never arriving, and a record
// kept as read for an empty parameter, which its rewrite ($) lets fit its
// class. Every input reads to its end, so the oracle runs its whole check on
// each.
#include "temp_file.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string wrapped(const std::string& records) {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nENDSEC;\nDATA;\n" + records + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

const char* const kCrafted[] = {
    "#1=A(#1073741824);",
    "#1073741824=A();",
    "#1073741823=A(#1073741824);\n#1073741824=B(#1073741823,#1073741825);",
    "#2147483647=A(#5,#2147483646);\n#5=B(#2147483647);",
    "#1=A(#2147483647,(#2147483646,#1073741824),$);",
    "#2147483647=CARTESIAN_POINT('',(0.,0.,0.));\n#1073741824=POLYLINE('',(#2147483647,#2147483646,#1));",
    ("#2147483647=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#1073741824),.UNSPECIFIED.,.F.,.F.)CURVE()"
     "RATIONAL_B_SPLINE_CURVE((1.,1.)));\n#1=CARTESIAN_POINT('',(0.,0.,0.));"),
    // Two sections: the second's records answer references of the first.
    "#1073741824=A(#2147483647,#3);\nENDSEC;\nDATA;\n#2147483647=B(#1073741824);",
    ("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=VERTEX_POINT('',#1);\n#3=CARTESIAN_POINT('',(1.,0.,0.));\n"
     "#4=VERTEX_POINT('',#3);\n#5=DIRECTION('',(1.,0.,0.));\n#6=VECTOR('',#5,1.);\n#7=LINE('',#1,#6);\n"
     "#8=EDGE_CURVE('',#2,#4,#7,.T.);\n#9=ORIENTED_EDGE('',*,\n,#8,.T.);"),
};

#ifndef ZUNTO_LIBFUZZER
// The count of inputs the driver read to their end.
long accepted(const std::string& out) {
    const size_t at = out.find(" inputs (");
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 9);
}
#endif

TEST(FuzzDriver, TheRoundTripHoldsOnCraftedInputs) {
    std::vector<std::unique_ptr<TempFile>> files;
    std::vector<std::string> paths;
    for (const char* records : kCrafted) {
        files.push_back(std::make_unique<TempFile>(wrapped(records)));
        paths.push_back(files.back()->path());
    }
#ifdef ZUNTO_LIBFUZZER
    // The libFuzzer target runs each file once and stops on a fault.
    const RunResult r = runProgram(ZUNTO_FUZZ_DRIVER, paths);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    size_t ran = 0;
    for (size_t at = r.err.find("Executed "); at != std::string::npos; at = r.err.find("Executed ", at + 1)) ++ran;
    EXPECT_EQ(ran, paths.size()) << r.err;
#else
    // Its own seeds, then with the crafted inputs: each of them reads to its
    // end and round-trips.
    const RunResult seeds = runProgram(ZUNTO_FUZZ_DRIVER, {"--seconds", "0", "--keep-going"});
    ASSERT_EQ(seeds.exitCode, 0) << seeds.out << seeds.err;
    std::vector<std::string> args{"--seconds", "0", "--keep-going"};
    args.insert(args.end(), paths.begin(), paths.end());
    const RunResult r = runProgram(ZUNTO_FUZZ_DRIVER, args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("clean"), std::string::npos) << r.out;
    EXPECT_EQ(accepted(r.out) - accepted(seeds.out), static_cast<long>(paths.size())) << seeds.out << r.out;
#endif
}

// A bound whose loop runs against the orientation read (.F., or a literal
// that is no boolean) is turned by the full load's repair: the document
// still writes the bound as read.
TEST(FuzzDriver, ABoundTurnedByARepairIsWrittenAsRead) {
    std::ifstream in(std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string sample = ss.str();
    const std::string bound = "FACE_OUTER_BOUND( '', #117, .T. )";
    const size_t at = sample.find(bound);
    ASSERT_NE(at, std::string::npos);
    for (const char* literal : {".F.", ".OFFSET_CURVT."}) {
        std::string text = sample;
        text.replace(at, bound.size(), std::string("FACE_OUTER_BOUND( '', #117, ") + literal + " )");
        TempFile file(text);
#ifdef ZUNTO_LIBFUZZER
        const RunResult r = runProgram(ZUNTO_FUZZ_DRIVER, {file.path()});
#else
        const RunResult r = runProgram(ZUNTO_FUZZ_DRIVER, {"--seconds", "0", file.path()});
#endif
        EXPECT_EQ(r.exitCode, 0) << literal << "\n" << r.err.substr(0, 400);
        EXPECT_EQ(r.err.find("round trip fault"), std::string::npos) << literal;
    }
}

} // namespace
