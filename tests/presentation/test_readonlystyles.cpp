// The presentation records that are only read: TEXT_STYLE and
// APPROXIMATION_TOLERANCE, the three surface reflectances (read in the
// standard's attribute order, inherited values first) and LIGHT_SOURCE.
// Each reads typed under its names with its values; a text style answers
// the colour of its characters; the colours of lights and specular
// reflectances know their user; a record that does not fit is kept as read
// and warned of; the short-name option writes the short names there are.
#include "TARVOptions.h"
#include "st_colours.h"
#include "st_lightsource.h"
#include "st_surstylereflectamb.h"
#include "st_textstyle.h"
#include "test_entities.h"
#include "test_file_read.h"
#include "test_scopes.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testfile::Read;

const std::string kTargets = "#40=COLOUR_RGB('',0.25,0.5,1.);\n"
                             "#41=DRAUGHTING_PRE_DEFINED_COLOUR('green');\n"
                             "#42=CARTESIAN_POINT('',(0.,0.,0.));\n";

class ReadOnlyStyles : public testfile::EngineTest {};

} // namespace

TEST_F(ReadOnlyStyles, ReflectancesReadTheirValuesInTheStandardsOrder) {
    Read r;
    testfile::readRecordsInto(kTargets + "#1=SURFACE_STYLE_REFLECTANCE_AMBIENT(0.4);\n"
                                         "#2=SSRA('',0.4);\n"
                                         "#3=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE(0.3,0.6);\n"
                                         "#4=SSRAD(0.3,0.6);\n"
                                         "#5=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(0.1,0.2,0.7,12.,#40);\n"
                                         "#6=SSRADS(0.1,0.2,0.7,12.,#41);\n",
                              r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const struct {
        int id;
        double ambient, diffuse, specular, exponent;
        int colour; // 0: none
        int level;  // 0 ambient, 1 diffuse, 2 specular
    } cases[] = {
        {1, 0.4, 0, 0, 0, 0, 0},   {2, 0.4, 0, 0, 0, 0, 0},    {3, 0.3, 0.6, 0, 0, 0, 1},
        {4, 0.3, 0.6, 0, 0, 0, 1}, {5, 0.1, 0.2, 0.7, 12., 40, 2}, {6, 0.1, 0.2, 0.7, 12., 41, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* a = r.as<St_SurStyReflectAmbient>(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getAmbientReflectance(), c.ambient);
        auto* d = r.as<St_SurStyReflectAmbientDiffuse>(c.id);
        auto* s = r.as<St_SurStyReflectAmbientDiffuseSpecular>(c.id);
        EXPECT_EQ(d != nullptr, c.level >= 1);
        EXPECT_EQ(s != nullptr, c.level == 2);
        if (d) {
            EXPECT_EQ(d->getDiffuseReflectance(), c.diffuse);
        }
        if (s) {
            EXPECT_EQ(s->getSpecularReflectance(), c.specular);
            EXPECT_EQ(s->getSpecularExponent(), c.exponent);
            EXPECT_EQ(s->getSpecularColour(), r.byId(c.colour));
        }
        // No reflectance gives a colour.
        double red = 9, green = 9, blue = 9;
        EXPECT_FALSE(a->getColor(red, green, blue));
        EXPECT_EQ(red, 9);
    }
    EXPECT_EQ(r.as<St_ColourRgb>(40)->getUser(), r.byId(5));
    // Written back in the same order; the record read with a surplus name
    // as read.
    const std::string data = testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep);
    EXPECT_NE(data.find("#1=SURFACE_STYLE_REFLECTANCE_AMBIENT(0.4);"), std::string::npos) << data;
    EXPECT_NE(data.find("#2=SURFACE_STYLE_REFLECTANCE_AMBIENT('',0.4);"), std::string::npos) << data;
    EXPECT_NE(data.find("#6=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(0.1,0.2,0.7,12.,#41);"),
              std::string::npos)
        << data;
}

TEST_F(ReadOnlyStyles, LightSourcesReadTheirColourAndTheKindsOfLightStayGeneric) {
    Read r;
    testfile::readRecordsInto("#1=LIGHT_SOURCE('sun',#40);\n"
                              "#2=LGHSRC(#41);\n"
                              "#3=LIGHT_SOURCE_AMBIENT('room',#40);\n" +
                                  kTargets,
                              r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    auto* sun = r.as<St_LightSource>(1);
    auto* unnamed = r.as<St_LightSource>(2);
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(sun->getName(), Zr_String("sun"));
    EXPECT_EQ(sun->getLightColour(), r.byId(40));
    // The colour comes later in the file: it still knows its user.
    EXPECT_EQ(r.as<St_ColourRgb>(40)->getUser(), sun);
    double red = 9, green = 9, blue = 9;
    EXPECT_FALSE(sun->getColor(red, green, blue));
    // The name left out is tolerated.
    EXPECT_EQ(unnamed->getName(), Zr_String(""));
    EXPECT_EQ(unnamed->getLightColour(), r.byId(41));
    EXPECT_TRUE(r.byId(3)->isGeneric());
}

// Records whose values do not fit are kept as read and warned of; a colour
// reference to what is no colour is warned of and not used.
TEST_F(ReadOnlyStyles, RecordsThatDoNotFitAreKeptAsReadAndWarnedOf) {
    const struct {
        const char* record;
        bool typed;
        const char* warning;
    } cases[] = {
        {"#1=SURFACE_STYLE_REFLECTANCE_AMBIENT('x');", false, "#1"},
        {"#1=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE(0.3);", false, "#1"},
        {"#1=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(0.1,0.2,0.7,#40,12.);", false, "#1"},
        {"#1=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(0.1,0.2,0.7,12.,#42);", true, "#42"},
        {"#1=LIGHT_SOURCE('sun',#42);", true, "#42"},
        {"#1=LIGHT_SOURCE('sun',#99);", true, "#99"},
        {"#1=LIGHT_SOURCE('off',$);", false, "#1"},
        {"#1=TEXT_STYLE('t');", false, "#1"},
        {"#1=TEXT_STYLE('t',0.5);", false, "#1"},
        {"#1=APPROXIMATION_TOLERANCE(1.5);", false, "#1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Read r;
        testfile::readRecordsInto(std::string(c.record) + "\n" + kTargets, r);
        ASSERT_TRUE(r.ok);
        ASSERT_NE(r.byId(1), nullptr);
        EXPECT_EQ(r.byId(1)->isGeneric(), !c.typed);
        EXPECT_TRUE(testfile::anyWarningHas(r.warnings, c.warning)) << (r.warnings.empty() ? "" : r.warnings.front());
        EXPECT_FALSE(r.byId(42)->isGeneric());
        const std::string data = testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep);
        EXPECT_NE(data.find(c.record), std::string::npos) << data;
    }
}

TEST_F(ReadOnlyStyles, TextStylesAndTolerancesReadUnderTheirNames) {
    Read r;
    testfile::readRecordsInto("#1=TEXT_STYLE('label',#9);\n"
                              "#2=TXTSTY('short',#9);\n"
                              "#3=APPROXIMATION_TOLERANCE(#12);\n"
                              "#4=APPROXIMATION_TOLERANCE('',#12);\n"
                              "#9=TEXT_STYLE_FOR_DEFINED_FONT(#40);\n"
                              "#12=APPROXIMATION_TOLERANCE_DEVIATION(0.1);\n" +
                                  kTargets,
                              r);
    ASSERT_TRUE(r.ok);
    for (int id : {1, 2}) {
        auto* t = r.as<St_TextStyle>(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->getCharacterAppearance(), r.byId(9));
    }
    EXPECT_EQ(r.as<St_TextStyle>(1)->getName(), Zr_String("label"));
    for (int id : {3, 4}) {
        auto* a = r.as<St_ApproxTol>(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->getTolerance(), r.byId(12));
    }
    St_TextStyle style(Zr_String("s"), r.byId(9));
    St_ApproxTol tolerance(r.byId(12));
    OptionScope s(TARVOptionName::Zunto_WriteShortName, true);
    EXPECT_EQ(TestWrite(&style).substr(0, 7), "TXTSTY(");
    EXPECT_EQ(TestWrite(&tolerance).substr(0, 24), "APPROXIMATION_TOLERANCE(");
}

// The colour of the characters, through each kind of appearance.
TEST_F(ReadOnlyStyles, ATextStyleAnswersTheColourOfItsCharacters) {
    Read r;
    testfile::readRecordsInto(kTargets + "#9=TEXT_STYLE_FOR_DEFINED_FONT(#40);\n"
                                         "#10=TEXT_STYLE_FOR_DEFINED_FONT(#41);\n"
                                         "#11=TEXT_STYLE_FOR_DEFINED_FONT(#42);\n"
                                         "#12=TEXT_STYLE_FOR_DEFINED_FONT($);\n"
                                         "#13=CHARACTER_GLYPH_STYLE_STROKE(#14);\n"
                                         "#14=CURVE_STYLE('',#15,POSITIVE_LENGTH_MEASURE(0.1),#40);\n"
                                         "#15=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
                                         "#16=TEXT_STYLE_WITH_BOX_CHARACTERISTICS('',#9,());\n",
                              r);
    ASSERT_TRUE(r.ok);
    const struct {
        int appearance;
        bool answers;
        double red, green, blue;
    } cases[] = {
        {9, true, 0.25, 0.5, 1.},  // COLOUR_RGB
        {10, true, 0., 1., 0.},    // a pre-defined colour
        {11, false, 0, 0, 0},      // a point is no colour
        {12, false, 0, 0, 0},      // none given
        {13, true, 0.25, 0.5, 1.}, // the stroke's curve style
        {16, false, 0, 0, 0},      // an appearance of no known kind
        {42, false, 0, 0, 0},
    };
    // A curve style kept generic (no class of its own) gives no colour.
    const bool curveStyles = !r.byId(14)->isGeneric();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appearance);
        const bool answers = c.answers && (c.appearance != 13 || curveStyles);
        St_TextStyle style(Zr_String("t"), r.byId(c.appearance));
        double red = 9, green = 9, blue = 9;
        EXPECT_EQ(style.getColor(red, green, blue), answers);
        EXPECT_EQ(red, answers ? c.red : 9);
        EXPECT_EQ(green, answers ? c.green : 9);
        EXPECT_EQ(blue, answers ? c.blue : 9);
    }
    St_TextStyle none(Zr_String("t"), nullptr);
    double red = 9, green = 9, blue = 9;
    EXPECT_FALSE(none.getColor(red, green, blue));
}

// The direction counts of a parameter-line style are typed integers: a file
// that gives them so reads whole, whatever the style's class makes of them,
// and the record comes back with the same values.
TEST_F(ReadOnlyStyles, ParameterLineCountsLeaveTheFileWhole) {
    const std::string line = "#20=SURFACE_STYLE_PARAMETER_LINE(#21,(U_DIRECTION_COUNT(3),V_DIRECTION_COUNT(4)));";
    Read r;
    testfile::readRecordsInto(kTargets + line + "\n#21=CURVE_STYLE('',#22,POSITIVE_LENGTH_MEASURE(0.1),#40);\n"
                                               "#22=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n",
                              r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    for (int id : {20, 21, 22, 40, 41, 42}) EXPECT_NE(r.byId(id), nullptr) << id;
    EXPECT_FALSE(r.byId(42)->isGeneric());
    EXPECT_NE(r.as<St_ColourRgb>(40), nullptr);
    std::string data = testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep);
    data.erase(std::remove(data.begin(), data.end(), ' '), data.end());
    EXPECT_NE(data.find(line), std::string::npos) << data;
}

// The sample's coloured solids with a record of each class beside them (a
// draughting model in a 2D context, a layer on a face, a text style, a
// tolerance, a light and the three reflectances): the rewrite by the
// translator means to the independent kernel what the sample means.
TEST(ReadOnlyStylesKernel, TheKernelReadsTheRewriteAsTheSample) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer)
        GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program (.ci/run builds it from ../shared/peer)";
    const std::string sample = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";
    std::string text = readWholeFile(sample);
    const size_t end = text.rfind("ENDSEC;");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "#900001=DRAUGHTING_MODEL('Default',(#900003),#900002);\n"
                     "#900002=(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                     "REPRESENTATION_CONTEXT('2D','2'));\n"
                     "#900003=AXIS2_PLACEMENT_3D('',#900004,$,$);\n"
                     "#900004=CARTESIAN_POINT('',(0.,0.,0.));\n"
                     "#900005=PRESENTATION_LAYER_ASSIGNMENT('faces','',(#38,#40));\n"
                     "#900006=COLOUR_RGB('',0.2,0.4,0.6);\n"
                     "#900007=TEXT_STYLE_FOR_DEFINED_FONT(#900006);\n"
                     "#900008=TEXT_STYLE('t',#900007);\n"
                     "#900009=APPROXIMATION_TOLERANCE(#900010);\n"
                     "#900010=APPROXIMATION_TOLERANCE_DEVIATION(0.01);\n"
                     "#900011=LIGHT_SOURCE('sun',#900006);\n"
                     "#900012=SURFACE_STYLE_REFLECTANCE_AMBIENT(0.4);\n"
                     "#900013=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE(0.4,0.5);\n"
                     "#900014=SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(0.4,0.5,0.6,10.,#900006);\n");
    const std::string in = tempPath("presentation_in.stp"), out = tempPath("presentation_out.stp");
    ASSERT_TRUE(writeWholeFile(in, text));
    const RunResult rewritten = runProgram(ZUNTO_CLI, {"rewrite", in, out});
    ASSERT_EQ(rewritten.exitCode, 0) << rewritten.err;
    const std::string written = readWholeFile(out);
    for (const char* name : {"DRAUGHTING_MODEL", "PRESENTATION_LAYER_ASSIGNMENT", "TEXT_STYLE", "APPROXIMATION_TOLERANCE",
                             "LIGHT_SOURCE", "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR"})
        EXPECT_EQ(testfile::countRecords(written, name), 1u) << name;
    const RunResult want = runProgram(peer, {"measure", sample});
    const RunResult got = runProgram(peer, {"measure", out});
    ASSERT_EQ(want.exitCode, 0) << want.err;
    EXPECT_EQ(got.exitCode, 0) << "the kernel cannot read the rewrite: " << got.err;
    EXPECT_EQ(got.out, want.out);
    std::remove(in.c_str());
    std::remove(out.c_str());
}
