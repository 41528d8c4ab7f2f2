// The presentation managers: the document's load moves the colours, curve
// styles and layers of the styled items its representations list onto the
// styled elements (which styled item wins, what is left alone); the write
// side turns the styles asked for into styled-item chains that our reader
// folds back to the same colours; two documents alive at once keep their
// styles apart.
#include "../document/save_fixture.h"
#include "../shape/doc_fixture.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_point.h"
#include "st_presentationmgr.h"
#include "st_styleditem.h"
#include "test_file_read.h"
#include "test_scopes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PresentationFix : public testfile::EngineTest {};
class PresentationWrite : public testfile::EngineTest {};

struct Rgb {
    bool has = false;
    double r = -1, g = -1, b = -1;
    bool operator==(const Rgb& o) const { return has == o.has && r == o.r && g == o.g && b == o.b; }
};

Rgb colourOf(const St_DataElement* e) {
    Rgb c;
    if (e) c.has = e->getColor(c.r, c.g, c.b);
    return c;
}

std::string layerOf(const St_DataElement* e) {
    TARVString name;
    return e && e->GetLayerName(name) ? name.toUtf8() : std::string("-");
}

// Curves, a vertex and a surface styled by a presentation representation
// and a draughting model.
const char kStyledFile[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=AXIS2_PLACEMENT_3D('',#1,#2,$);"
    "#4=PLANE('',#3);#5=VECTOR('',#2,1.);#6=LINE('',#1,#5);#7=VERTEX_POINT('',#1);#8=LINE('',#1,#5);"
    "#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)PARAMETRIC_REPRESENTATION_CONTEXT()REPRESENTATION_CONTEXT('',''));"
    "#15=VERTEX_POINT('',#1);#16=PLANE('',#3);#17=LINE('',#1,#5);#18=UNTYPED_ITEM('x');"
    "#10=COLOUR_RGB('',1.,0.,0.);#11=COLOUR_RGB('',0.,0.,1.);#12=COLOUR_RGB('',0.,1.,0.);"
    "#20=FILL_AREA_STYLE_COLOUR('',#10);#21=FILL_AREA_STYLE('',(#20));#22=SURFACE_STYLE_FILL_AREA(#21);"
    "#23=SURFACE_SIDE_STYLE('',(#22));#24=SURFACE_STYLE_USAGE(.BOTH.,#23);"
    "#25=FILL_AREA_STYLE_COLOUR('',#11);#26=FILL_AREA_STYLE('',(#25));#27=SURFACE_STYLE_FILL_AREA(#26);"
    "#28=SURFACE_SIDE_STYLE('',(#27));#29=SURFACE_STYLE_USAGE(.BOTH.,#28);"
    "#30=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');"
    "#31=CURVE_STYLE('',#30,POSITIVE_LENGTH_MEASURE(0.5),#11);"
    "#32=CURVE_STYLE('',#30,POSITIVE_LENGTH_MEASURE(0.9),#12);"
    "#33=PRE_DEFINED_MARKER('dot');"
    "#34=POINT_STYLE('',#33,POSITIVE_LENGTH_MEASURE(1.),#10);"
    "#35=POINT_STYLE('',#33,POSITIVE_LENGTH_MEASURE(1.),#12);"
    "#40=PRESENTATION_STYLE_ASSIGNMENT((#24));#41=PRESENTATION_STYLE_ASSIGNMENT((#29));"
    "#42=PRESENTATION_STYLE_ASSIGNMENT((#31));#43=PRESENTATION_STYLE_ASSIGNMENT((#32));"
    "#44=PRESENTATION_STYLE_ASSIGNMENT((#34));#45=PRESENTATION_STYLE_ASSIGNMENT((#35));"
    // The first styled item of an element wins; an overriding one listed
    // after the one it overrides stands over it; one kept as read and one of
    // an item of data type 5 change nothing.
    "#50=STYLED_ITEM('first',(#42),#6);#51=STYLED_ITEM('second',(#43),#6);"
    "#52=STYLED_ITEM('plane',(#40),#4);#53=OVER_RIDING_STYLED_ITEM('over',(#41),#4,#52);"
    "#54=STYLED_ITEM('draughting',(#44),#7);#55=STYLED_ITEM('presentation',(#45),#7);"
    "#56=STYLED_ITEM('free',(#44),#15);"
    "#57=STYLED_ITEM('misfit',(#40));#58=STYLED_ITEM('other',(#40),#18);"
    "#59=OVER_RIDING_STYLED_ITEM('late',(#41),#16,#50);#60=STYLED_ITEM('early',(#40),#16);"
    "#61=STYLED_ITEM('layered',(#43),#8);#62=STYLED_ITEM('kept',(#42),#17);"
    "#70=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#50,#51,#52,#53,#55,#57,#58,#60,#59,#61,#62),#9);"
    "#71=DRAUGHTING_MODEL('',(#54),#9);"
    // Layers: a styled item's layer reaches an item on none, named after
    // the styled item when it has no name; an item's own layer stays.
    "#80=PRESENTATION_LAYER_ASSIGNMENT('',''," "(#61));"
    "#81=PRESENTATION_LAYER_ASSIGNMENT('own','',(#17));"
    "#82=PRESENTATION_LAYER_ASSIGNMENT('style','',(#62,#50));";

} // namespace

TEST_F(PresentationFix, TheLoadMovesEachElementsStyledItemOntoIt) {
    const Rgb red{true, 1, 0, 0}, blue{true, 0, 0, 1}, green{true, 0, 1, 0}, none{};
    {
        OptionScope colours(TARVOptionName::Zunto_Import_ColorTransfer, true);
        bodytest::ReadDoc doc(kStyledFile);
        ASSERT_NE(doc.doc, nullptr);
        const struct {
            int id;
            Rgb colour;
            std::string layer;
        } cases[] = {
            {6, blue, "style"},     // the first styled item; its layer
            {4, blue, "-"},         // overridden by the later one
            {7, red, "-"},          // the draughting model's
            {15, none, "-"},        // listed by no representation
            {18, none, "-"},        // data type 5
            {16, red, "-"},         // an overriding item of another element
            {8, green, "layered"},  // a layer without a name
            {17, blue, "own"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE("#" + std::to_string(c.id));
            const St_DataElement* e = doc.as<St_DataElement>(c.id);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(colourOf(e), c.colour);
            EXPECT_EQ(layerOf(e), c.layer);
        }
        double width = 0;
        int font = -1;
        ASSERT_TRUE(doc.as<St_DataElement>(6)->getCurveProp(width, font));
        EXPECT_EQ(width, 0.5);
        EXPECT_EQ(font, St_LineAttrib::Dashed);
        ASSERT_TRUE(doc.as<St_DataElement>(8)->getCurveProp(width, font));
        EXPECT_EQ(width, 0.9);
        // Nothing the fix attached became a styled item of the document.
        EXPECT_TRUE(doc->presentation()->geometric().styledItems().isEmpty());
    }
    // Without colour import nothing moves.
    bodytest::ReadDoc plain(kStyledFile);
    for (int id : {4, 6, 7, 8})
        EXPECT_FALSE(colourOf(plain.as<St_DataElement>(id)).has) << id;
}

namespace {

// The elements of the styles file, styled on the write side by a manager of
// no document.
struct WriteSide {
    std::unique_ptr<testfile::Read> r = testfile::readRecords(kStyledFile);
    St_MechDesGeomPresRepMgr mgr;
    St_MechDesGeomPresRepMgr* previous = St_MechDesGeomPresRepMgr::install(&mgr);
    ~WriteSide() { St_MechDesGeomPresRepMgr::install(previous); }
};

void giveColour(St_DataElement* e, double r, double g, double b) {
    St_ColourAttrib proto;
    proto.setColor(r, g, b);
    proto.setColOwner(true);
    e->setAttrib(St_Attrib::create(proto, e));
}

} // namespace

// Colours and line styles given to elements while writing come back, from
// the written records, as the same colours and curve properties.
TEST_F(PresentationWrite, TheChainsReadBackAsTheStylesGiven) {
    WriteSide w;
    ASSERT_TRUE(w.r->ok);
    St_DataElement* plane = w.r->at(16);
    St_DataElement* line = w.r->at(17);
    St_DataElement* bare = w.r->at(8);
    St_DataElement* vertex = w.r->at(15);
    St_DataElement* rep = w.r->at(9);
    giveColour(plane, 0.25, 0.5, 0.75);
    plane->useCurveProp(0.2, St_LineAttrib::Dotted);
    line->useCurveProp(0.35, St_LineAttrib::Dashed);
    giveColour(line, 0.0, 1.0, 0.0);
    bare->useCurveProp(0.1, St_LineAttrib::Pattern);
    // A second colour of a vertex replaces the first.
    giveColour(vertex, 1.0, 0.0, 0.0);
    giveColour(vertex, 0.0, 0.0, 1.0);
    // A context styles nothing.
    giveColour(rep, 1.0, 1.0, 1.0);
    ASSERT_EQ(w.mgr.styledItems().size(), 4u);

    St_DataElement* made = w.mgr.buildPresentation(w.r->at(9));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(w.mgr.buildPresentation(w.r->at(9)), nullptr); // nothing new
    // The written records, read back with only the chain's styled items
    // listed by a representation.
    w.r->repo.append(made);
    const std::string text = testfile::writeText(w.r->repo, &w.r->header);
    for (const char* piece : {"MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION(' ',(#", "SURFACE_STYLE_USAGE(.BOTH.,#",
                              "SURFACE_SIDE_STYLE('',(#", "FILL_AREA_STYLE('',(#", "COLOUR_RGB('',0.25,0.5,0.75)",
                              "DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed')", "POSITIVE_LENGTH_MEASURE(0.35)",
                              "CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.1),#", "COLOUR_RGB('',1.,1.,1.)",
                              "POINT_STYLE(' ',#"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    const std::string made1 = "#" + std::to_string(made->getID()) + "=";
    std::string cut;
    // Our own styled items of the file go: only the written ones remain.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        std::string line1 = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line1.find("=MECHANICAL_DESIGN") != std::string::npos && line1.find(made1) != 0) continue;
        if (line1.find("=DRAUGHTING_MODEL") != std::string::npos) continue;
        cut += line1;
    }
    OptionScope colours(TARVOptionName::Zunto_Import_ColorTransfer, true);
    TARVDocument* d = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&d), 0);
    TARVReferenceHandle<TARVDocument> handle(d);
    auto* back = dynamic_cast<St_DocumentTag*>(d);
    ASSERT_EQ(d->LoadHeader(TARVFileHandle::OnBytes(cut)).code(), 0u);
    ASSERT_EQ(back->LoadEntities().code(), 0u);
    auto at = [&](int id) -> St_DataElement* {
        for (St_DataElement* e : back->getRepository().elements())
            if (e && e->getID() == id) return e;
        return nullptr;
    };
    EXPECT_EQ(colourOf(at(16)), (Rgb{true, 0.25, 0.5, 0.75}));
    EXPECT_EQ(colourOf(at(17)), (Rgb{true, 0.0, 1.0, 0.0}));
    EXPECT_EQ(colourOf(at(8)), (Rgb{true, 1.0, 1.0, 1.0}));
    EXPECT_EQ(colourOf(at(15)), (Rgb{true, 0.0, 0.0, 1.0}));
    const struct {
        int id;
        bool answers;
        double width;
        int font;
    } lines[] = {{16, true, 0.2, St_LineAttrib::Dotted}, {17, true, 0.35, St_LineAttrib::Dashed}, {8, false, 0, 0}};
    for (const auto& l : lines) {
        double width = 0;
        int font = 0;
        EXPECT_EQ(at(l.id)->getCurveProp(width, font), l.answers) << l.id;
        if (!l.answers) continue;
        EXPECT_EQ(width, l.width) << l.id;
        EXPECT_EQ(font, l.font) << l.id;
    }
}

// A writer document holding one point, coloured grey in its own managers.
struct GreyPointWriter {
    static St_AdvBRepShape* holding(St_Point* p) {
        auto* rep = new St_AdvBRepShape();
        rep->addToNodeList(p);
        return rep;
    }
    GreyPointWriter() {
        added = writer->AddBody(&body, false);
        St_DocumentLink::AtWork working(*writer);
        if (added) giveColour(point, 0.5, 0.5, 0.5);
    }
    St_Point* point = new St_Point(1.0, 2.0, 3.0);
    savetest::SavedBody body{holding(point)};
    savetest::WriterDocument writer;
    bool added = false;
};

// The sample read whole into a new reader document held by handle; null
// when it cannot be read.
St_DocumentTag* loadSample(TARVReferenceHandle<TARVDocument>& handle) {
    const std::string sample = testfile::slurp(std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step");
    TARVDocument* d = nullptr;
    if (sample.empty() || TARVStepCreateReaderDocument(&d) != 0) return nullptr;
    handle = TARVReferenceHandle<TARVDocument>(d);
    auto* doc = dynamic_cast<St_DocumentTag*>(d);
    if (!doc || d->LoadHeader(TARVFileHandle::OnBytes(sample)).code() != 0 || doc->LoadEntities().code() != 0)
        return nullptr;
    return doc;
}

// A reader loading while a writer lives: each document's managers hold its
// own styles only, and the writer's save writes the styled items of its own
// elements alone.
TEST_F(PresentationWrite, TwoDocumentsAliveKeepTheirStylesApart) {
    using namespace savetest;
    OptionValue write(TARVOptionName::Zunto_Write_ColorTransfer, TARVValue(true));
    OptionScope read(TARVOptionName::Zunto_Import_ColorTransfer, true);
    TempDir dir;
    GreyPointWriter grey;
    ASSERT_TRUE(grey.added);
    WriterDocument& writer = grey.writer;
    {
        // The sample read with colour import while the writer lives.
        TARVReferenceHandle<TARVDocument> reader;
        St_DocumentTag* readDoc = loadSample(reader);
        ASSERT_NE(readDoc, nullptr);
        EXPECT_TRUE(readDoc->presentation()->geometric().styledItems().isEmpty());
        ASSERT_EQ(writer->presentation()->geometric().styledItems().size(), 1u);
        EXPECT_EQ(writer->presentation()->geometric().styledItems()[0].element, grey.point);
        // While the reader lives, the writer saves.
        ASSERT_EQ(writer->Save(TARVFileHandle::OnPath(dir.file("one.stp").c_str())).code(), 0u);
    }
    const std::string text = testfile::slurp(dir.file("one.stp"));
    EXPECT_EQ(testfile::countRecords(text, "STYLED_ITEM"), 1u) << text;
    EXPECT_EQ(testfile::countRecords(text, "POINT_STYLE"), 1u) << text;
    EXPECT_EQ(testfile::countRecords(text, "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION"), 1u) << text;
}

// The other order: a writer made and saved while a loaded reader lives. The
// reader's colours stay as loaded and the writer's file holds its own style
// only.
TEST_F(PresentationWrite, AWriterMadeWhileAReaderLivesKeepsItsStylesApart) {
    using namespace savetest;
    OptionValue write(TARVOptionName::Zunto_Write_ColorTransfer, TARVValue(true));
    OptionScope read(TARVOptionName::Zunto_Import_ColorTransfer, true);
    TempDir dir;
    TARVReferenceHandle<TARVDocument> reader;
    St_DocumentTag* readDoc = loadSample(reader);
    ASSERT_NE(readDoc, nullptr);
    auto colours = [&] {
        std::vector<std::pair<const St_DataElement*, Rgb>> all;
        for (St_DataElement* e : readDoc->getRepository().elements())
            if (colourOf(e).has) all.emplace_back(e, colourOf(e));
        return all;
    };
    const auto before = colours();
    ASSERT_FALSE(before.empty());
    {
        GreyPointWriter grey;
        ASSERT_TRUE(grey.added);
        WriterDocument& writer = grey.writer;
        EXPECT_TRUE(readDoc->presentation()->geometric().styledItems().isEmpty());
        ASSERT_EQ(writer->presentation()->geometric().styledItems().size(), 1u);
        ASSERT_EQ(writer->Save(TARVFileHandle::OnPath(dir.file("one.stp").c_str())).code(), 0u);
    }
    EXPECT_EQ(colours(), before);
    EXPECT_TRUE(readDoc->presentation()->geometric().styledItems().isEmpty());
    const std::string text = testfile::slurp(dir.file("one.stp"));
    EXPECT_EQ(testfile::countRecords(text, "STYLED_ITEM"), 1u) << text;
    EXPECT_EQ(testfile::countRecords(text, "COLOUR_RGB"), 1u) << text;
}
