// The census zunto parse prints: instances counted by entity name, a complex
// instance under its parts' names joined by "+" in the order of the file,
// counted by hand for the file below.
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

const char* const kFile =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\n"
    "FILE_NAME('a','2020-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
    "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#2=DIRECTION('',(0.,0.,1.));\n"
    "#3=CARTESIAN_POINT('',(1.,0.,0.));\n"
    "#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
    "#5=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#6=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n"
    "#7=(SOME_THING(1));\n"
    "#8=SOME_THING(2);\n"
    "#9=CARTESIAN_POINT('',(2.,0.,0.));\n"
    "#10=DIRECTION('',(1.,0.,0.));\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// Equal part sequences share one count, other orders of the same parts do
// not, and a complex instance of one part counts with the plain name.
TEST(CliCensus, CountsPlainAndComplexNames) {
    const std::string path = "/tmp/zunto_census_" + std::to_string(getpid()) + ".stp";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(kFile, f);
        std::fclose(f);
    }
    const RunResult r = runProgram(ZUNTO_CLI, {"parse", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string want = "\"instances\": 10, \"generic\": 5, \"complex\": 4, \"entities\": {"
                             "\"CARTESIAN_POINT\": 3, \"DIRECTION\": 2, \"LENGTH_UNIT+NAMED_UNIT+SI_UNIT\": 2, "
                             "\"NAMED_UNIT+PLANE_ANGLE_UNIT+SI_UNIT\": 1, \"SOME_THING\": 2}";
    EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
}

} // namespace

namespace {

// Units and complex-instance names are spelt one way across the actions:
// parse names the length unit as the header does (the file's own name
// beside), and curves names a complex instance as parse counts it.
TEST(CliCensus, UnitAndComplexNamesAgreeAcrossActions) {
    const std::string path = "/tmp/zunto_spelling_" + std::to_string(getpid()) + ".stp";
    ASSERT_TRUE(writeWholeFile(
        path, "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
              "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
              "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n"
              "#2=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#3);\n"
              "#3=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
              "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
              "#5=(CONVERSION_BASED_UNIT('INCH',#2)LENGTH_UNIT()NAMED_UNIT(#4));\n"
              "#6=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
              "#7=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
              "#8=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#5,#6,#7))REPRESENTATION_CONTEXT('',''));\n"
              "#10=CARTESIAN_POINT('',(0.,0.,0.));\n#11=CARTESIAN_POINT('',(1.,0.,0.));\n#12=CARTESIAN_POINT('',(2.,1.,0.));\n"
              "#13=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#10,#11,#12),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),"
              ".UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,2.,1.))REPRESENTATION_ITEM(''));\n"
              "#20=SHAPE_REPRESENTATION('',(#10),#8);\n"
              "ENDSEC;\nEND-ISO-10303-21;\n"));
    const RunResult parse = runProgram(ZUNTO_CLI, {"parse", path});
    const RunResult header = runProgram(ZUNTO_CLI, {"header", path});
    const RunResult curves = runProgram(ZUNTO_CLI, {"curves", path, "--samples", "1"});
    std::remove(path.c_str());
    ASSERT_EQ(parse.exitCode, 0) << parse.err;
    EXPECT_NE(parse.out.find("\"units\": {\"length\": \"Inch\", \"length_name\": \"INCH\", \"length_factor\": 0.0254"),
              std::string::npos)
        << parse.out;
    EXPECT_NE(header.out.find("\"Units\": \"Inch\""), std::string::npos) << header.out;
    const std::string complexName = "BOUNDED_CURVE+B_SPLINE_CURVE+B_SPLINE_CURVE_WITH_KNOTS+CURVE+GEOMETRIC_REPRESENTATION_ITEM+"
                                    "RATIONAL_B_SPLINE_CURVE+REPRESENTATION_ITEM";
    EXPECT_NE(parse.out.find("\"" + complexName + "\": 1"), std::string::npos) << parse.out;
    EXPECT_NE(curves.out.find("\"type\": \"" + complexName + "\""), std::string::npos) << curves.out;
}

} // namespace
