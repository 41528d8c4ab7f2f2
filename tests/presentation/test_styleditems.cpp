// Styled items, presentation style assignments and surface styles: the
// colour and curve properties a styled item gives its item, worked out by
// hand from crafted records (sides of surface styles, several assignments,
// entries of other kinds); records that do not fit are kept as read.
#include "st_colour.h"
#include "st_colours.h"
#include "st_generic.h"
#include "st_styleditem.h"
#include "st_surfacestyle.h"
#include "test_entities.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Items of each data type, colours and the style chains the cases use.
const char kTargets[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));"
    "#2=DIRECTION('',(0.,0.,1.));"
    "#3=AXIS2_PLACEMENT_3D('',#1,#2,$);"
    "#4=PLANE('',#3);"                       // data type 2
    "#5=VECTOR('',#2,1.);"
    "#6=LINE('',#1,#5);"                     // data type 3
    "#7=VERTEX_POINT('',#1);"                // data type 4
    "#8=SHAPE_REPRESENTATION('',(#3),#9);"   // data type 0
    "#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)PARAMETRIC_REPRESENTATION_CONTEXT()REPRESENTATION_CONTEXT('',''));"
    "#10=COLOUR_RGB('',1.,0.,0.);"           // red
    "#11=COLOUR_RGB('',0.,0.,1.);"           // blue
    "#12=COLOUR_RGB('',0.,1.,0.);"           // green
    "#13=COLOUR_RGB('',1.,1.,0.);"           // yellow
    "#14=UNTYPED_ITEM('x');"                 // data type 5
    // Surface chains: fill areas red and blue, a rendering yellow, a
    // silhouette green.
    "#20=FILL_AREA_STYLE_COLOUR('',#10);#21=FILL_AREA_STYLE('',(#20));#22=SURFACE_STYLE_FILL_AREA(#21);"
    "#23=FILL_AREA_STYLE_COLOUR('',#11);#24=FILL_AREA_STYLE('',(#23));#25=SURFACE_STYLE_FILL_AREA(#24);"
    "#26=SURFACE_STYLE_RENDERING(.CONSTANT_SHADING.,#13);"
    "#27=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');"
    "#28=CURVE_STYLE('',#27,POSITIVE_LENGTH_MEASURE(0.25),#12);"
    "#29=SURFACE_STYLE_SILHOUETTE(#28);"
    "#30=SURFACE_SIDE_STYLE('',(#22));"      // red
    "#31=SURFACE_SIDE_STYLE('',(#25));"      // blue
    "#32=SURFACE_SIDE_STYLE('',(#26));"      // yellow
    "#33=SURFACE_SIDE_STYLE('',(#29,#22,#25));" // red: the walk ends there
    "#34=SURFACE_SIDE_STYLE('',(#22,#25));"  // blue
    "#35=SURFACE_SIDE_STYLE('',(#29));"      // no surface colour
    "#40=SURFACE_STYLE_USAGE(.BOTH.,#30);"
    "#41=SURFACE_STYLE_USAGE(.POSITIVE.,#30);"
    "#42=SURFACE_STYLE_USAGE(.NEGATIVE.,#30);"
    "#43=SURFACE_STYLE_USAGE(.NEGATIVE.,#31);"
    "#44=SURFACE_STYLE_USAGE(.BOTH.,#31);"
    "#45=SURFACE_STYLE_USAGE(.BOTH.,#32);"
    "#46=SURFACE_STYLE_USAGE(.BOTH.,#33);"
    "#47=SURFACE_STYLE_USAGE(.BOTH.,#34);"
    "#48=SURFACE_STYLE_USAGE(.BOTH.,#35);"
    "#49=SURFACE_STYLE_USAGE(.BOTH.,#50);"   // a side style without class
    "#50=PRE_DEFINED_SURFACE_SIDE_STYLE('x');"
    // Curve, point, symbol and text styles.
    "#60=CURVE_STYLE('',#27,POSITIVE_LENGTH_MEASURE(0.5),#10);"
    "#61=CURVE_STYLE('',#27,POSITIVE_LENGTH_MEASURE(0.75),#11);"
    "#62=PRE_DEFINED_MARKER('dot');"
    "#63=POINT_STYLE('',#62,POSITIVE_LENGTH_MEASURE(1.),#10);"
    "#64=POINT_STYLE('',#62,POSITIVE_LENGTH_MEASURE(1.),#12);"
    "#65=SYMBOL_COLOUR(#11);#66=SYMBOL_STYLE('',#65);"
    "#67=TEXT_STYLE_FOR_DEFINED_FONT(#13);#68=TEXT_STYLE('',#67);"
    "#69=FILL_AREA_STYLE('',(#23));"         // blue, straight in the assignment
    "#70=CURVE_STYLE('',#71,POSITIVE_LENGTH_MEASURE(0.3),#10);"
    "#71=CURVE_STYLE_FONT('dots',(#72));#72=CURVE_STYLE_FONT_PATTERN(1.,2.);"
    "#73=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');"
    "#74=CURVE_STYLE('',#73,POSITIVE_LENGTH_MEASURE(0.4),#10);"
    // Assignments.
    "#100=PRESENTATION_STYLE_ASSIGNMENT((#40));"      // front red
    "#101=PRESENTATION_STYLE_ASSIGNMENT((#44));"      // front blue
    "#102=PRESENTATION_STYLE_ASSIGNMENT((#43));"      // back blue
    "#103=PRESENTATION_STYLE_ASSIGNMENT((#41,#43));"  // front red, back blue
    "#104=PRESENTATION_STYLE_ASSIGNMENT((#43,#41));"
    "#105=PRESENTATION_STYLE_ASSIGNMENT((#60,#61));"  // curves red, blue
    "#106=PRESENTATION_STYLE_ASSIGNMENT((#21,#63,#61,#69));"
    "#107=PRESENTATION_STYLE_ASSIGNMENT((#63));"
    "#108=PRESENTATION_STYLE_ASSIGNMENT((#64));"
    "#109=PRESENTATION_STYLE_ASSIGNMENT((#66));"
    "#110=PRESENTATION_STYLE_ASSIGNMENT((#68));"
    "#111=PRESENTATION_STYLE_ASSIGNMENT(('x'));"      // kept as read
    "#112=PRESENTATION_STYLE_BY_CONTEXT((#40),#9);"   // no class
    "#113=PRESENTATION_STYLE_ASSIGNMENT((#49,#48));"
    "#114=PRESENTATION_STYLE_ASSIGNMENT((#45));"
    "#115=PRESENTATION_STYLE_ASSIGNMENT((#46));"
    "#116=PRESENTATION_STYLE_ASSIGNMENT((#47));"
    "#117=PRESENTATION_STYLE_ASSIGNMENT((#42));"      // back red
    "#118=PRESENTATION_STYLE_ASSIGNMENT((#70,#74));"
    "#119=PRESENTATION_STYLE_ASSIGNMENT((#74));"
    "#120=PRESENTATION_STYLE_ASSIGNMENT((#40,#60,#63));";

// The targets and #900, a styled item of the assignments listed on the item.
std::unique_ptr<testfile::Read> readStyled(const char* styles, int item) {
    return testfile::readRecords(std::string(kTargets) + "#900=STYLED_ITEM('s',(" + styles + "),#" + std::to_string(item) +
                                 ");");
}

struct Want {
    bool made;     // a colour element comes back
    int kind;      // its kind
    bool set;      // its own set flag
    double r, g, b;
};

} // namespace

// The colour element a styled item gives its item, for each kind of item.
TEST(StyledItemColour, FoldsTheAssignmentsIntoTheItemsKind) {
    const struct {
        const char* styles;
        int item;
        Want want;
    } cases[] = {
        {"#100", 4, {true, 2, true, 1, 0, 0}},
        // A single side, front or back, colours a face that has no other.
        {"#117", 4, {true, 2, true, 1, 0, 0}},
        {"#102", 4, {true, 2, true, 0, 0, 1}},
        // The back never overrides the front, in one assignment or across.
        {"#103", 4, {true, 2, true, 1, 0, 0}},
        {"#104", 4, {true, 2, true, 1, 0, 0}},
        {"#100,#102", 4, {true, 2, true, 1, 0, 0}},
        {"#102,#100", 4, {true, 2, true, 1, 0, 0}},
        // A later assignment replaces an earlier one's surface colour.
        {"#100,#101", 4, {true, 2, true, 0, 0, 1}},
        // A rendering; a silhouette before two fill areas ends the walk at
        // the first; two fill areas: the later.
        {"#114", 4, {true, 2, true, 1, 1, 0}},
        {"#115", 4, {true, 2, true, 1, 0, 0}},
        {"#116", 4, {true, 2, true, 0, 0, 1}},
        // Entries of other kinds give nothing; the good one after them does.
        {"#111,#112,#113", 4, {true, 2, false, 0, 0, 0}},
        {"#111,#112,#101", 4, {true, 2, true, 0, 0, 1}},
        // Curves: the later curve style.
        {"#105", 6, {true, 3, true, 0, 0, 1}},
        // Texts are drawn in curve colour.
        {"#110", 6, {true, 3, true, 1, 1, 0}},
        // Vertices: the first point colour; a symbol's colour is a point's.
        {"#107,#108", 7, {true, 4, true, 1, 0, 0}},
        {"#109", 7, {true, 4, true, 0, 0, 1}},
        // A face takes no curve or point colour.
        {"#105,#107", 4, {true, 2, false, 0, 0, 0}},
        // Items without colour of their own.
        {"#100", 14, {false, 0, false, 0, 0, 0}},
        {"#100", 10, {false, 0, false, 0, 0, 0}},
    };
    auto r = testfile::readRecords(kTargets);
    ASSERT_TRUE(r->ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.styles) + " on #" + std::to_string(c.item));
        auto one = readStyled(c.styles, c.item);
        auto* styled = one->as<St_StyledItem>(900);
        ASSERT_NE(styled, nullptr);
        std::unique_ptr<St_ColElemType> got = styled->getColour();
        ASSERT_EQ(got != nullptr, c.want.made);
        if (!got) continue;
        EXPECT_EQ(got->getKind(), c.want.kind);
        EXPECT_EQ(got->set, c.want.set);
        EXPECT_EQ(got->red, c.want.r);
        EXPECT_EQ(got->green, c.want.g);
        EXPECT_EQ(got->blue, c.want.b);
    }
}

// A shape representation takes a body colour: surface, curve and point
// colours gathered until all three are given.
TEST(StyledItemColour, ABodyGathersEachPartOnce) {
    auto r = testfile::readRecords(std::string(kTargets) + "#900=STYLED_ITEM('',(#106),#8);"
                                                           "#901=STYLED_ITEM('',(#105),#8);"
                                                           "#902=OVER_RIDING_STYLED_ITEM('',(#102),#8,#900);");
    ASSERT_TRUE(r->ok);
    std::unique_ptr<St_ColElemType> all = r->as<St_StyledItem>(900)->getColour();
    auto* body = dynamic_cast<St_BodyColour*>(all.get());
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->set);
    // The fill area (red) and the point (red) and curve (blue) styles end
    // the walk before the second fill area (blue).
    EXPECT_TRUE(body->surfColour.set);
    EXPECT_EQ(body->surfColour.red, 1.0);
    EXPECT_EQ(body->surfColour.blue, 0.0);
    EXPECT_TRUE(body->curveColour.set);
    EXPECT_EQ(body->curveColour.blue, 1.0);
    EXPECT_TRUE(body->pointColour.set);
    EXPECT_EQ(body->pointColour.red, 1.0);

    // A curve colour alone raises the body's flag with no surface colour.
    std::unique_ptr<St_ColElemType> curve = r->as<St_StyledItem>(901)->getColour();
    body = dynamic_cast<St_BodyColour*>(curve.get());
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->set);
    EXPECT_FALSE(body->surfColour.set);
    EXPECT_TRUE(body->curveColour.set);

    // An overriding styled item folds as one; it keeps what it overrides.
    auto* over = r->as<TARVStepOverRidingStyledItem>(902);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->overRidden.ptr(), r->at(900));
    std::unique_ptr<St_ColElemType> back = over->getColour();
    body = dynamic_cast<St_BodyColour*>(back.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->surfColour.blue, 1.0);

    const St_StyledItem none(Zr_String(""), r->at(106), nullptr);
    EXPECT_EQ(none.getColour(), nullptr);
    double w = -1.0;
    int font = -1;
    EXPECT_FALSE(none.getCurveProp(w, font));
    EXPECT_EQ(w, -1.0);
}

// The first CURVE_STYLE of an assignment decides its curve properties; the
// styled item takes the first assignment that answers.
TEST(StyledItemCurve, TheFirstCurveStyleOfTheFirstAnsweringAssignment) {
    const struct {
        const char* styles;
        int item;
        bool answers;
        double width;
        int font;
    } cases[] = {
        {"#118", 6, false, 0.3, 6},    // a font of no pre-defined kind first
        {"#118,#119", 6, true, 0.4, 3},
        {"#105", 6, true, 0.5, 0},
        {"#100", 6, false, -1, 6},      // no curve style: width untouched
        {"#120", 4, true, 0.5, 0},      // a face's curve style
        {"#105", 14, false, -1, -1},    // an item of data type 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.styles) + " on #" + std::to_string(c.item));
        auto r = readStyled(c.styles, c.item);
        auto* styled = r->as<St_StyledItem>(900);
        ASSERT_NE(styled, nullptr);
        double width = -1.0;
        int font = -1;
        EXPECT_EQ(styled->getCurveProp(width, font), c.answers);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(font, c.font);
    }
    auto r = testfile::readRecords(kTargets);
    auto* assignment = r->as<St_PresentationStyleAssign>(106);
    ASSERT_NE(assignment, nullptr);
    EXPECT_EQ(assignment->getElement("CURVE_STYLE"), r->at(61));
    EXPECT_EQ(assignment->getElement("FILL_AREA_STYLE"), r->at(21));
    EXPECT_EQ(assignment->getElement("SURFACE_STYLE_USAGE"), nullptr);
    EXPECT_EQ(assignment->getElement(nullptr), nullptr);
}

// Records read under both names; a rendering tells its colour it uses it;
// records of the classes that do not fit are kept as read and warned of.
TEST(StyledItemRecords, ReadUnderTheirNamesOrAreKeptAsRead) {
    auto r = testfile::readRecords(std::string(kTargets) +
                                   "#800=STYITM('n',(#100),#4);"
                                   "#801=ORSI('n',(#100),#4,#800);"
                                   "#802=PRSTAS((#40));"
                                   "#803=SRSTUS(.BOTH.,#30);"
                                   "#804=SRSDST('',(#22));"
                                   "#805=SRSTBN(#28);"
                                   "#806=SRSTRN(.NORMAL_SHADING.,#11);"
                                   // Misfits.
                                   "#810=STYLED_ITEM('n',(#100));"
                                   "#811=OVER_RIDING_STYLED_ITEM('n',(#100),#4);"
                                   "#812=SURFACE_STYLE_USAGE(.BOTH.,#30,#30);"
                                   "#813=SURFACE_SIDE_STYLE('',#22,#25);"
                                   "#814=SURFACE_STYLE_RENDERING(#13);"
                                   // Targets of classes that cannot stand there.
                                   "#815=STYLED_ITEM('n',(#4),#4);"
                                   "#816=SURFACE_STYLE_USAGE(.BOTH.,#10);"
                                   "#817=PRESENTATION_STYLE_ASSIGNMENT((#1));");
    ASSERT_TRUE(r->ok);
    EXPECT_NE(r->as<St_StyledItem>(800), nullptr);
    EXPECT_NE(r->as<TARVStepOverRidingStyledItem>(801), nullptr);
    EXPECT_NE(r->as<St_PresentationStyleAssign>(802), nullptr);
    auto* usage = r->as<St_SurfStyleUsage>(803);
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->coloursFront());
    EXPECT_NE(r->as<St_SurfSideStyle>(804), nullptr);
    EXPECT_NE(r->as<St_SurfStyleBoundary>(805), nullptr);
    auto* render = r->as<St_SrfStyleRender>(806);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->method.getEnum(), St_Enum::E_NORMAL_SHADING);
    EXPECT_EQ(r->as<St_ColourRgb>(11)->getUser(), render);
    EXPECT_EQ(r->as<St_ColourRgb>(13)->getUser(), r->at(26));
    for (int id : {810, 811, 813, 814}) {
        ASSERT_NE(r->at(id), nullptr) << id;
        EXPECT_TRUE(r->at(id)->isGeneric()) << id;
    }
    // A surplus parameter is dropped, the record kept as read for writing.
    ASSERT_NE(r->as<St_SurfStyleUsage>(812), nullptr);
    EXPECT_EQ(r->as<St_SurfStyleUsage>(812)->style.ptr(), r->at(30));
    // References of a kind that cannot stand there are not used.
    EXPECT_EQ(r->as<St_StyledItem>(815)->styles.get(0), nullptr);
    EXPECT_EQ(r->as<St_SurfStyleUsage>(816)->style.ptr(), nullptr);
    EXPECT_EQ(r->as<St_PresentationStyleAssign>(817)->getElement("CARTESIAN_POINT"), nullptr);
    for (int id = 810; id <= 817; ++id) EXPECT_TRUE(testfile::anyWarningHas(r->warnings, "#" + std::to_string(id))) << id;
    // A styled item kept as read styles nothing, and one whose assignment is
    // kept as read has nothing to fold.
    auto s = testfile::readRecords(std::string(kTargets) + "#900=STYLED_ITEM('',(#901),#4);"
                                                           "#901=PRESENTATION_STYLE_ASSIGNMENT(.X.);");
    ASSERT_NE(s->as<St_StyledItem>(900), nullptr);
    ASSERT_TRUE(s->at(901)->isGeneric());
    std::unique_ptr<St_ColElemType> got = s->as<St_StyledItem>(900)->getColour();
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->set);
}
