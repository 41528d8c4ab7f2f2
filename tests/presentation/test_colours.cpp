// The colour entities: the colour each record stands for, worked out by hand
// from its parameters; the records written back as read and as the write
// side makes them; broken records kept as read.
#include "st_colours.h"
#include "st_generic.h"
#include "test_entities.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What the element answers; the outputs start at -7 so that an answer of
// false shows whether it touched them.
struct Rgb {
    bool has = false;
    double r = -7.0, g = -7.0, b = -7.0;
};

Rgb colourOf(const St_DataElement* e) {
    Rgb c;
    if (e) c.has = e->getColor(c.r, c.g, c.b);
    return c;
}

} // namespace

TEST(Colours, EachRecordAnswersTheColourItStandsFor) {
    const double u = -7.0;
    const struct {
        const char* record;
        const char* entity; // the class's long name
        bool has;
        double r, g, b;
    } cases[] = {
        {"COLOUR_RGB('',0.5,0.25,1.)", "COLOUR_RGB", true, 0.5, 0.25, 1.0},
        {"CLRRGB('steel',0.,1.,0.)", "COLOUR_RGB", true, 0.0, 1.0, 0.0},
        // Components as given: no range check.
        {"COLOUR_RGB('',1.5,-0.25,0.)", "COLOUR_RGB", true, 1.5, -0.25, 0.0},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('black')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 0, 0, 0},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('red')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 1, 0, 0},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('RED')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 1, 0, 0},
        {"DPDC('green')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 0, 1, 0},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('BLUE')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 0, 0, 1},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('yellow')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 1, 1, 0},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('MAGENTA')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 1, 0, 1},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('cyan')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 0, 1, 1},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('white')", "DRAUGHTING_PRE_DEFINED_COLOUR", true, 1, 1, 1},
        // Mixed case, another name, a blank more: no colour.
        {"DRAUGHTING_PRE_DEFINED_COLOUR('Red')", "DRAUGHTING_PRE_DEFINED_COLOUR", false, u, u, u},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('orange')", "DRAUGHTING_PRE_DEFINED_COLOUR", false, u, u, u},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('red ')", "DRAUGHTING_PRE_DEFINED_COLOUR", false, u, u, u},
        {"PRE_DEFINED_COLOUR('red')", "PRE_DEFINED_COLOUR", false, u, u, u},
        {"PRDFCL('white')", "PRE_DEFINED_COLOUR", false, u, u, u},
        {"COLOUR_SPECIFICATION('red')", "COLOUR_SPECIFICATION", false, u, u, u},
        {"COLOUR()", "COLOUR", false, u, u, u},
    };
    for (const auto& c : cases) {
        auto r = testfile::readRecords(std::string("#1=") + c.record + ";");
        ASSERT_TRUE(r->ok) << c.record;
        EXPECT_TRUE(r->warnings.empty()) << c.record << ": " << (r->warnings.empty() ? "" : r->warnings[0]);
        const St_DataElement* e = r->at(1);
        ASSERT_NE(dynamic_cast<const St_Colour*>(e), nullptr) << c.record;
        EXPECT_STREQ(e->name(), c.entity) << c.record;
        const Rgb got = colourOf(e);
        EXPECT_EQ(got.has, c.has) << c.record;
        EXPECT_EQ(got.r, c.r) << c.record;
        EXPECT_EQ(got.g, c.g) << c.record;
        EXPECT_EQ(got.b, c.b) << c.record;
    }
}

// Read records come back as read; the write side's COLOUR_RGB has an empty
// name, and a recoloured one writes its new components.
TEST(Colours, RecordsWriteBackAndTheWriteSideWritesItsComponents) {
    const std::string records = "#1=COLOUR_RGB('',0.5,0.25,1.);\n#2=COLOUR_RGB('it''s',0.,0.,0.);\n"
                                "#3=DRAUGHTING_PRE_DEFINED_COLOUR('Red');\n#4=PRE_DEFINED_COLOUR('x');\n"
                                "#5=COLOUR_SPECIFICATION('');\n#6=COLOUR();";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(testfile::writtenRecords(r->repo), records);

    St_ColourRgb rgb(0.2, 0.4, 0.6);
    EXPECT_EQ(TestWrite(&rgb), "COLOUR_RGB('',0.2,0.4,0.6)");
    St_Colour& colour = rgb;
    colour.setColor(1.0, 0.5, 0.0);
    EXPECT_EQ(TestWrite(&rgb), "COLOUR_RGB('',1.,0.5,0.)");
    const Rgb got = colourOf(&rgb);
    EXPECT_TRUE(got.has);
    EXPECT_EQ(got.r, 1.0);
    EXPECT_EQ(got.g, 0.5);
    EXPECT_EQ(got.b, 0.0);

    // The other colours take no components.
    St_DraughtingPreDefColor named;
    static_cast<St_Colour&>(named).setColor(1.0, 1.0, 1.0);
    EXPECT_FALSE(colourOf(&named).has);
    EXPECT_EQ(TestWrite(&named), "DRAUGHTING_PRE_DEFINED_COLOUR('')");
}

// A record that does not fit is kept as read, warned of, and answers no
// colour; one read with a repair stays a colour.
TEST(Colours, BrokenRecordsAreKeptAsReadAndWarnedOf) {
    const struct {
        const char* record;
        bool typed;
        const char* warning; // part of it
    } cases[] = {
        {"COLOUR_RGB('',$,0.,0.)", false, "Entity #1 (COLOUR_RGB), parameter 2"},
        {"COLOUR_RGB('',0.,0.)", false, "Entity #1 (COLOUR_RGB), parameter 4"},
        {"COLOUR_RGB('','0.',0.,0.)", false, "Entity #1 (COLOUR_RGB), parameter 2"},
        {"COLOUR_RGB('',#2,0.,0.)", false, "Entity #1 (COLOUR_RGB), parameter 2"},
        {"DRAUGHTING_PRE_DEFINED_COLOUR(.RED.)", false, "Entity #1 (DRAUGHTING_PRE_DEFINED_COLOUR), parameter 1"},
        {"COLOUR(0.5)", false, "Entity #1 (COLOUR)"},
        {"COLOUR_RGB('',0.,1.,0.,1.)", true, "Entity #1 (COLOUR_RGB): 5 parameters where the entity has 4"},
    };
    for (const auto& c : cases) {
        const std::string records = std::string("#1=") + c.record + ";\n#2=COLOUR_RGB('',0.,1.,0.);";
        auto r = testfile::readRecords(records);
        ASSERT_TRUE(r->ok) << c.record;
        const St_DataElement* e = r->at(1);
        ASSERT_NE(e, nullptr) << c.record;
        EXPECT_EQ(!e->isGeneric(), c.typed) << c.record;
        if (c.warning) {
            EXPECT_TRUE(testfile::anyWarningHas(r->warnings, c.warning)) << c.record;
        }
        if (!c.typed) {
            EXPECT_FALSE(colourOf(e).has) << c.record;
        }
        EXPECT_EQ(testfile::writtenRecords(r->repo), records) << c.record;
    }
}
