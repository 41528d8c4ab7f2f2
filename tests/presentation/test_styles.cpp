// Curve, fill-area, point and symbol styles and the surface style elements:
// the colour, width and font each record gives, worked out by hand from its
// parameters; the colours that learn which element uses them; references of
// the wrong kind, and records kept as read where a style or colour is
// expected; the write side's records.
#include "st_colours.h"
#include "st_curvestyle.h"
#include "st_fillstyle.h"
#include "st_generic.h"
#include "st_pointstyle.h"
#include "st_predefineditem.h"
#include "st_srfstyleelem.h"
#include "st_stylecolour.h"
#include "st_symbolcolour.h"
#include "test_entities.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Rgb {
    bool has = false;
    double r = -7.0, g = -7.0, b = -7.0;
    bool is(double x, double y, double z) const { return has && r == x && g == y && b == z; }
    bool untouched() const { return !has && r == -7.0 && g == -7.0 && b == -7.0; }
};

Rgb colourOf(const St_DataElement* e) {
    Rgb c;
    if (e) c.has = e->getColor(c.r, c.g, c.b);
    return c;
}

std::string show(const Rgb& c) {
    return (c.has ? "(" : "no colour (") + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The records every case below may reference.
const char kTargets[] =
    "#20=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');"
    "#21=DRAUGHTING_PRE_DEFINED_CURVE_FONT('Dashed');"
    "#22=DPDCF('chain double dash');"
    "#23=DRAUGHTING_PRE_DEFINED_CURVE_FONT('DOTTED');"
    "#24=CURVE_STYLE_FONT('dots',(#25));"
    "#25=CURVE_STYLE_FONT_PATTERN(1.,2.);"
    "#26=DRAUGHTING_PRE_DEFINED_CURVE_FONT(.DASHED.);" // kept as read
    "#30=COLOUR_RGB('',0.,0.,1.);"
    "#31=DRAUGHTING_PRE_DEFINED_COLOUR('red');"
    "#32=COLOUR();"
    "#33=COLOUR_RGB('',$,0.,0.);" // kept as read
    "#34=CARTESIAN_POINT('',(0.,0.,0.));"
    "#35=COLOUR_RGB('',1.,1.,0.);"
    "#40=CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(0.5),#30);"
    "#41=SURFACE_RENDERING_PROPERTIES(#35);"
    "#42=CURVE_STYLE_RENDERING(.CONSTANT_COLOUR.,#41);"
    "#43=CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(0.5),$,#30);" // kept as read
    "#50=FILL_AREA_STYLE_COLOUR('',#31);"
    "#51=FILL_AREA_STYLE_COLOUR('',#35);"
    "#52=FILL_AREA_STYLE_COLOUR('',#99);" // never arrives
    "#53=FILL_AREA_STYLE_HATCHING(#40,$,$,$,0.);"
    "#54=FILL_AREA_STYLE_COLOUR('',$);" // kept as read
    "#60=FILL_AREA_STYLE('',(#51));"
    "#61=FILL_AREA_STYLE('',(1.));" // kept as read
    "#62=FILL_AREA_STYLE('',(#53,#50));"
    "#70=PRE_DEFINED_MARKER('dot');"
    "#71=PRE_DEFINED_POINT_MARKER_SYMBOL('plus');"
    "#72=SYMBOL_COLOUR(#31);"
    "#73=SYMBOL_COLOUR(#99);"
    "#74=POINT_STYLE('',#70,POSITIVE_LENGTH_MEASURE(0.5),#30);"
    "#75=SYMBOL_STYLE('',#72);"
    "#76=PRE_DEFINED_PRESENTATION_STYLE('any text');";

// The record read as #1 with the targets; it must not be kept as read.
struct One {
    std::unique_ptr<testfile::Read> read;
    St_DataElement* e = nullptr;
    bool refused = false; // a reference was of the wrong kind
};

One readOne(const std::string& record) {
    One o;
    o.read = testfile::readRecords("#1=" + record + ";" + kTargets);
    o.e = o.read->at(1);
    o.refused = testfile::anyWarningHas(o.read->warnings, "Entity #1: the reference to");
    return o;
}

} // namespace

TEST(CurveStyles, WidthFontAndColourAreTheRecordsOwn) {
    const int none = St_LineAttrib::NoFont;
    const struct {
        const char* record;
        double width;
        int font;
        bool fontKnown; // getCurveProp's answer
        double r, g, b; // r < 0: no colour
    } cases[] = {
        {"CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(0.35),#30)", 0.35, St_LineAttrib::Dashed, true, 0, 0, 1},
        {"CRVSTY('',#22,POSITIVE_LENGTH_MEASURE(1.),#31)", 1.0, St_LineAttrib::ChainDoubleDash, true, 1, 0, 0},
        {"CURVE_STYLE('',#23,0.35,#30)", 0.35, St_LineAttrib::Dotted, true, 0, 0, 1},
        // A pre-defined font of a name it does not know, a font without a
        // class, none, one kept as read.
        {"CURVE_STYLE('',#21,POSITIVE_LENGTH_MEASURE(0.35),#30)", 0.35, none, true, 0, 0, 1},
        {"CURVE_STYLE('',#24,POSITIVE_LENGTH_MEASURE(0.35),#30)", 0.35, none, false, 0, 0, 1},
        {"CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.35),#30)", 0.35, none, false, 0, 0, 1},
        {"CURVE_STYLE('',#26,POSITIVE_LENGTH_MEASURE(0.35),#30)", 0.35, none, false, 0, 0, 1},
        // No width; colours that answer none.
        {"CURVE_STYLE('',#20,$,#32)", 0.0, St_LineAttrib::Dashed, true, -1, 0, 0},
        {"CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(2.),$)", 2.0, St_LineAttrib::Dashed, true, -1, 0, 0},
        {"CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(2.),#33)", 2.0, St_LineAttrib::Dashed, true, -1, 0, 0},
        {"CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(2.),#99)", 2.0, St_LineAttrib::Dashed, true, -1, 0, 0},
    };
    for (const auto& c : cases) {
        One o = readOne(c.record);
        auto* style = dynamic_cast<St_CurveStyle*>(o.e);
        ASSERT_NE(style, nullptr) << c.record;
        EXPECT_FALSE(o.refused) << c.record;
        double width = -1.0;
        int font = -1;
        EXPECT_EQ(style->getCurveProp(width, font), c.fontKnown) << c.record;
        EXPECT_EQ(width, c.width) << c.record;
        EXPECT_EQ(font, c.font) << c.record;
        const Rgb got = colourOf(style);
        EXPECT_TRUE(c.r < 0 ? got.untouched() : got.is(c.r, c.g, c.b)) << c.record << ": " << show(got);
    }
}

// A colour, font, fill style or style of a typed class the attribute cannot
// hold is not used, warned of and written back as read.
TEST(CurveStyles, ReferencesOfTheWrongKindAreNotUsed) {
    const char* records[] = {
        "CURVE_STYLE('',#34,POSITIVE_LENGTH_MEASURE(0.35),#30)",
        "CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(0.35),#34)",
        "FILL_AREA_STYLE_COLOUR('',#50)",
        "FILL_AREA_STYLE('',(#40,#51))",
        "POINT_STYLE('',#30,POSITIVE_LENGTH_MEASURE(0.5),#20)",
        "SYMBOL_STYLE('',#30)",
        "SURFACE_STYLE_FILL_AREA(#50)",
        "SURFACE_STYLE_SILHOUETTE(#60)",
        "CURVE_STYLE_RENDERING(.CONSTANT_COLOUR.,#30)",
    };
    for (const char* record : records) {
        One o = readOne(record);
        ASSERT_NE(o.e, nullptr) << record;
        EXPECT_FALSE(o.e->isGeneric()) << record;
        EXPECT_TRUE(o.refused) << record;
        double w = 0.0;
        int f = 0;
        const Rgb got = colourOf(o.e);
        if (dynamic_cast<St_CurveStyle*>(o.e) && std::string(record).find("#34)") != std::string::npos) {
            EXPECT_TRUE(got.untouched()) << record;
            EXPECT_TRUE(o.e->getCurveProp(w, f)) << record;
        } else if (dynamic_cast<St_CurveStyle*>(o.e)) {
            EXPECT_TRUE(got.is(0, 0, 1)) << record;
            EXPECT_FALSE(o.e->getCurveProp(w, f)) << record;
        } else if (dynamic_cast<St_FillAreaStyle*>(o.e)) {
            // The refused entry is passed over.
            EXPECT_TRUE(got.is(1, 1, 0)) << record << ": " << show(got);
        } else {
            EXPECT_TRUE(got.untouched()) << record << ": " << show(got);
        }
        const std::string written = testfile::writtenRecords(o.read->repo);
        EXPECT_NE(written.find(std::string("#1=") + record + ";"), std::string::npos) << written;
    }
}

TEST(CurveStyles, TheWriteSideWritesItsStyleAndRecoloursIt) {
    // The repository takes the style and what it references.
    St_Repository repo;
    auto* font = new St_DraughtingPreDefCrvFont();
    font->label = Zr_String("continuous");
    auto* rgb = new St_ColourRgb(0.2, 0.4, 0.6);
    auto* style = new St_CurveStyle(Zr_String(""), font, St_PositiveLenMeasure(0.35), rgb);
    repo.append(style);
    EXPECT_EQ(testfile::writtenRecords(repo),
              "#1=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.35),#3);\n"
              "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n#3=COLOUR_RGB('',0.2,0.4,0.6);");
    style->setColor(1.0, 0.0, 0.5);
    style->setWidth(St_PositiveLenMeasure(2.0));
    double w = 0.0;
    int f = -1;
    EXPECT_TRUE(style->getCurveProp(w, f));
    EXPECT_EQ(w, 2.0);
    EXPECT_EQ(f, St_LineAttrib::Continuous);
    EXPECT_TRUE(colourOf(style).is(1.0, 0.0, 0.5));
    EXPECT_EQ(testfile::writtenRecords(repo),
              "#1=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(2.),#3);\n"
              "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n#3=COLOUR_RGB('',1.,0.,0.5);");

    // Without a colour, a recolouring changes nothing.
    St_CurveStyle bare(Zr_String("b"), nullptr, St_PositiveLenMeasure(1.0), nullptr);
    bare.setColor(1.0, 1.0, 1.0);
    EXPECT_TRUE(colourOf(&bare).untouched());
}

TEST(Styles, EachStyleAnswersTheColourOfWhatItReferences) {
    const double n = -1; // no colour
    const struct {
        const char* record;
        double r, g, b;
    } cases[] = {
        {"FILL_AREA_STYLE_COLOUR('',#30)", 0, 0, 1},
        {"FASC('',#31)", 1, 0, 0},
        {"FILL_AREA_STYLE_COLOUR('',#32)", n, 0, 0},
        {"FILL_AREA_STYLE_COLOUR('',#33)", n, 0, 0},
        // The first fill colour decides, also when it gives none or is kept
        // as read; hatchings and entries that never arrive are passed over.
        {"FILL_AREA_STYLE('',(#50,#51))", 1, 0, 0},
        {"FILL_AREA_STYLE('',(#52,#51))", n, 0, 0},
        {"FILL_AREA_STYLE('',(#54,#51))", n, 0, 0},
        {"FILL_AREA_STYLE('',(#53,#51))", 1, 1, 0},
        {"FILL_AREA_STYLE('',(#99,#51))", 1, 1, 0},
        {"FILL_AREA_STYLE('',(#53))", n, 0, 0},
        {"FLARST('',())", n, 0, 0},
        {"SURFACE_STYLE_FILL_AREA(#60)", 1, 1, 0},
        {"SSFA(#62)", 1, 0, 0},
        {"SURFACE_STYLE_FILL_AREA('',#60)", 1, 1, 0},
        {"SURFACE_STYLE_FILL_AREA(#61)", n, 0, 0},
        // The curve-like elements: a curve style, a rendering, a style kept
        // as read, none.
        {"SURFACE_STYLE_SILHOUETTE(#40)", 0, 0, 1},
        {"SRSTSL(#42)", 1, 1, 0},
        {"SURFACE_STYLE_SEGMENTATION_CURVE(#42)", 1, 1, 0},
        {"SSSC(#43)", n, 0, 0},
        {"SURFACE_STYLE_CONTROL_GRID(#40)", 0, 0, 1},
        {"SSCG(#99)", n, 0, 0},
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(U_DIRECTION_COUNT(5),V_DIRECTION_COUNT(3)))", 0, 0, 1},
        {"SSPL(#42,(V_DIRECTION_COUNT(2)))", 1, 1, 0},
        {"SURFACE_RENDERING_PROPERTIES(#31)", 1, 0, 0},
        {"CURVE_STYLE_RENDERING(.LINEAR_COLOUR.,#41)", 1, 1, 0},
        {"CRSTRN(.CONSTANT_COLOUR.,#99)", n, 0, 0},
        // A marker of a class of its own or without one; no marker or size.
        {"POINT_STYLE('',#70,POSITIVE_LENGTH_MEASURE(0.5),#35)", 1, 1, 0},
        {"PNTSTY('',#71,0.5,#31)", 1, 0, 0},
        {"POINT_STYLE('',$,$,#30)", 0, 0, 1},
        {"POINT_STYLE('',#70,POSITIVE_LENGTH_MEASURE(0.5),$)", n, 0, 0},
        {"SYMBOL_COLOUR(#35)", 1, 1, 0},
        {"SYMBOL_STYLE('',#72)", 1, 0, 0},
        {"SYMSTY('',#73)", n, 0, 0},
    };
    for (const auto& c : cases) {
        One o = readOne(c.record);
        ASSERT_NE(o.e, nullptr) << c.record;
        EXPECT_FALSE(o.e->isGeneric()) << c.record;
        EXPECT_FALSE(o.refused) << c.record;
        const Rgb got = colourOf(o.e);
        EXPECT_TRUE(c.r < 0 ? got.untouched() : got.is(c.r, c.g, c.b)) << c.record << ": " << show(got);
    }
}

// Fill colours, point styles, symbol colours and rendering properties tell a
// COLOUR_RGB they reference that they use it, whether it comes before or
// after them; curve styles do not.
TEST(Styles, ColoursLearnTheElementsThatUseThem) {
    const struct {
        const char* record; // #1, referencing #5
        bool user;
    } cases[] = {
        {"FILL_AREA_STYLE_COLOUR('',#5)", true},
        {"POINT_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.5),#5)", true},
        {"SYMBOL_COLOUR(#5)", true},
        {"SURFACE_RENDERING_PROPERTIES(#5)", true},
        {"CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.5),#5)", false},
    };
    for (const auto& c : cases)
        for (bool colourFirst : {true, false}) {
            const std::string colour = "#5=COLOUR_RGB('',1.,0.,0.);";
            const std::string record = std::string("#1=") + c.record + ";#2=PRE_DEFINED_MARKER('');";
            auto r = testfile::readRecords(colourFirst ? colour + record : record + colour);
            const auto* rgb = r->as<St_ColourRgb>(5);
            ASSERT_NE(rgb, nullptr) << c.record;
            ASSERT_NE(r->at(1), nullptr) << c.record;
            EXPECT_EQ(rgb->getUser(), c.user ? r->at(1) : nullptr) << c.record << (colourFirst ? "" : ", colour after");
            // The marker is no colour and learns nothing.
            EXPECT_TRUE(colourOf(r->at(1)).has) << c.record;
        }
}

// Which colour of the styled element each style gives.
TEST(Styles, EachStyleGivesTheColourOfItsDimension) {
    auto r = testfile::readRecords(kTargets);
    const struct {
        int id;
        St_StyleKind kind;
        double r, g, b;
    } cases[] = {
        {60, St_StyleKind::Surface, 1, 1, 0},
        {40, St_StyleKind::Curve, 0, 0, 1},
        {74, St_StyleKind::Point, 0, 0, 1},
        {75, St_StyleKind::Point, 1, 0, 0},
        // No colour, a record kept as read, no style of an assignment.
        {61, St_StyleKind::None, -7, -7, -7},
        {43, St_StyleKind::None, -7, -7, -7},
        {76, St_StyleKind::None, -7, -7, -7},
        {51, St_StyleKind::None, -7, -7, -7},
        {99, St_StyleKind::None, -7, -7, -7},
    };
    for (const auto& c : cases) {
        Rgb got;
        EXPECT_EQ(St_StyleColour(r->at(c.id), got.r, got.g, got.b), c.kind) << "#" << c.id;
        EXPECT_EQ(got.r, c.r) << "#" << c.id;
        EXPECT_EQ(got.g, c.g) << "#" << c.id;
        EXPECT_EQ(got.b, c.b) << "#" << c.id;
    }
}

TEST(Styles, DirectionCountsAreTheTypedIntegersOfTheStandard) {
    using D = St_DirectionCountSelect;
    const struct {
        const char* record;
        int32_t u, v; // -1: none
    } cases[] = {
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(U_DIRECTION_COUNT(5),V_DIRECTION_COUNT(3)))", 5, 3},
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(V_DIRECTION_COUNT(3),U_DIRECTION_COUNT(0)))", 0, 3},
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(V_DIRECTION_COUNT(7)))", -1, 7},
    };
    for (const auto& c : cases) {
        auto r = testfile::readRecords(std::string("#1=") + c.record + ";#40=CURVE_STYLE('',$,$,$);");
        const auto* line = r->as<St_SrfStyleParamLine>(1);
        ASSERT_NE(line, nullptr) << c.record;
        EXPECT_TRUE(r->warnings.empty()) << c.record;
        int32_t u = -1, v = -1;
        EXPECT_EQ(line->getDirectionCount(D::U, u), c.u >= 0) << c.record;
        EXPECT_EQ(line->getDirectionCount(D::V, v), c.v >= 0) << c.record;
        EXPECT_EQ(u, c.u) << c.record;
        EXPECT_EQ(v, c.v) << c.record;
        EXPECT_NE(testfile::writtenRecords(r->repo).find(std::string("#1=") + c.record + ";"), std::string::npos) << c.record;
    }
    // Counts without their types, or of another type, are kept as read
    // (generic typed values are written with a blank before their ")").
    const struct {
        const char* record;
        const char* written;
    } kept[] = {
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(5,3))", "SURFACE_STYLE_PARAMETER_LINE(#40,(5,3))"},
        {"SURFACE_STYLE_PARAMETER_LINE(#40,(W_DIRECTION_COUNT(5)))", "SURFACE_STYLE_PARAMETER_LINE(#40,(W_DIRECTION_COUNT(5) ))"},
    };
    for (const auto& k : kept) {
        auto r = testfile::readRecords(std::string("#1=") + k.record + ";#40=CURVE_STYLE('',$,$,$);");
        ASSERT_NE(r->at(1), nullptr) << k.record;
        EXPECT_TRUE(r->at(1)->isGeneric()) << k.record;
        EXPECT_TRUE(testfile::anyWarningHas(r->warnings, "Entity #1 (SURFACE_STYLE_PARAMETER_LINE), parameter 2")) << k.record;
        EXPECT_NE(testfile::writtenRecords(r->repo).find(std::string("#1=") + k.written + ";"), std::string::npos) << k.record;
    }
}

// Every record of the classes, read and written back as it stands (long
// names: a short name is written long).
TEST(Styles, RecordsWriteBackAsRead) {
    std::string text;
    for (const char* c = kTargets; *c; ++c) {
        text += *c;
        if (*c == ';') text += '\n';
    }
    text.erase(text.size() - 1);
    const std::string shortName = "DPDCF('chain double dash')";
    text.replace(text.find(shortName), 5, "DRAUGHTING_PRE_DEFINED_CURVE_FONT");
    text += "\n#80=SURFACE_STYLE_PARAMETER_LINE(#40,(U_DIRECTION_COUNT(5),V_DIRECTION_COUNT(3)));"
            "\n#81=POINT_STYLE(' ',#71,POSITIVE_LENGTH_MEASURE(1.E-06),#31);"
            "\n#82=PRE_DEFINED_ITEM('x');\n#83=PRE_DEFINED_MARKER('');"
            "\n#84=SURFACE_STYLE_CONTROL_GRID(#42);\n#85=SURFACE_STYLE_SEGMENTATION_CURVE(#40);"
            "\n#86=SURFACE_STYLE_SILHOUETTE(#40);\n#87=SURFACE_STYLE_FILL_AREA(#60);";
    auto r = testfile::readRecords(text);
    ASSERT_TRUE(r->ok);
    std::string expected = text;
    const std::string kept = "#43=CURVE_STYLE('',#20,POSITIVE_LENGTH_MEASURE(0.5)";
    expected.insert(expected.find(kept) + kept.size(), " ");
    EXPECT_EQ(testfile::writtenRecords(r->repo), expected);
    EXPECT_EQ(r->as<St_PreDefPresentStyle>(76)->label, Zr_String("any text"));
    EXPECT_EQ(r->as<St_PreDefinedMarker>(70)->label, Zr_String("dot"));
    EXPECT_NE(r->as<St_PreDefinedItem>(82), nullptr);
}
