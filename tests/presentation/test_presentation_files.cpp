// The presentation records of real files: every record of the colour and
// style classes reads into its class, and the colours the styles answer are
// those the independent kernel finds; a file whose presentation records are
// broken still reads its geometry whole; a coloured file written from the
// write side's records is read with its colour by the kernel; the faces the
// load colours carry the kernel's colours.
#include "corpus_files.h"
#include "TARVDocument.h"
#include "st_colours.h"
#include "st_curvestyle.h"
#include "st_document.h"
#include "st_face.h"
#include "st_presentationmgr.h"
#include "st_shaperep.h"
#include "st_fillstyle.h"
#include "st_generic.h"
#include "st_pointstyle.h"
#include "st_predefineditem.h"
#include "st_srfstyleelem.h"
#include "st_styleditem.h"
#include "st_surfacestyle.h"
#include "st_symbolcolour.h"
#include "test_file_read.h"
#include "test_scopes.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The names of every class, long and short, with a test of the class.
struct ClassNames {
    const char* longName;
    const char* shortName;
    bool (*isClass)(const St_DataElement*);
};

template <class T>
bool exactly(const St_DataElement* e) {
    return e && typeid(*e) == typeid(T);
}

template <class T>
ClassNames namesOf() {
    return {T::kLongName, T::kShortName, &exactly<T>};
}

const std::vector<ClassNames>& classes() {
    static const std::vector<ClassNames> all = {
        namesOf<St_Colour>(), namesOf<St_ColourSpecification>(), namesOf<St_ColourRgb>(), namesOf<St_PreDefinedColour>(),
        namesOf<St_DraughtingPreDefColor>(), namesOf<St_CurveStyle>(), namesOf<St_DraughtingPreDefCrvFont>(),
        namesOf<St_CurveStyleRender>(), namesOf<St_SurfRenderProp>(), namesOf<St_SymbolColour>(), namesOf<St_SymbolStyle>(),
        namesOf<St_FillAreaStyle>(), namesOf<St_FillAreaStyleColour>(), namesOf<St_PointStyle>(), namesOf<St_PreDefinedItem>(),
        namesOf<St_PreDefinedMarker>(), namesOf<St_PreDefPresentStyle>(), namesOf<St_SrfStyleFillArea>(),
        namesOf<St_SrfStyleSil>(), namesOf<St_SrfStyleSegCrv>(), namesOf<St_SrfStyleControlGrid>(), namesOf<St_SrfStyleParamLine>(),
        namesOf<St_StyledItem>(), namesOf<TARVStepOverRidingStyledItem>(), namesOf<St_PresentationStyleAssign>(),
        namesOf<St_SurfStyleUsage>(), namesOf<St_SurfSideStyle>(), namesOf<St_SurfStyleBoundary>(), namesOf<St_SrfStyleRender>(),
    };
    return all;
}

// The colour as the kernel prints it: six hexadecimal digits.
std::string hex(double r, double g, double b) {
    auto byte = [](double c) { return static_cast<int>(std::lround(std::fmin(1.0, std::fmax(0.0, c)) * 255.0)); };
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", byte(r), byte(g), byte(b));
    return text;
}

// The colours of the kernel's figures in the catalogue's row of the file.
std::set<std::string> peerColours(const std::string& file) {
    std::set<std::string> out;
    for (const auto& row : testfile::catalogue()) {
        if (row.empty() || row[0] != file || row.size() < 11) continue;
        const std::string& peer = row[10];
        const size_t at = peer.find("\"colours\":[");
        if (at == std::string::npos) break;
        const size_t end = peer.find(']', at);
        for (size_t q = peer.find('"', at + 11); q != std::string::npos && q < end; q = peer.find('"', q + 8))
            out.insert(peer.substr(q + 1, 6));
        break;
    }
    return out;
}

class PresentationCorpus : public corpus::FileTest {};

TEST_P(PresentationCorpus, EveryRecordOfTheClassesIsTypedAndItsColoursAreTheKernels) {
    const std::string file = GetParam();
    auto r = testfile::readFile(corpus::path(file));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->ok);
    std::map<std::string, size_t> typed, generic;
    std::set<std::string> surfaceColours;
    for (St_DataElement* e : r->repo.elements()) {
        if (!e) continue;
        for (const ClassNames& c : classes()) {
            const char* n = e->name();
            if (e->isGeneric() && n && (std::string(n) == c.longName || std::string(n) == c.shortName)) ++generic[c.longName];
            if (c.isClass(e)) ++typed[c.longName];
        }
        double red = 0, green = 0, blue = 0;
        if (dynamic_cast<St_SrfStyleFillArea*>(e) && e->getColor(red, green, blue)) surfaceColours.insert(hex(red, green, blue));
    }
    for (const ClassNames& c : classes()) {
        EXPECT_EQ(generic[c.longName], 0u) << c.longName;
        size_t records = testfile::countRecords(r->text, c.longName);
        if (std::string(c.shortName) != c.longName) records += testfile::countRecords(r->text, c.shortName);
        EXPECT_EQ(typed[c.longName], records) << c.longName;
    }
    // Every colour the kernel gives a face or a solid is one a surface fill
    // area answers.
    for (const std::string& colour : peerColours(file)) EXPECT_EQ(surfaceColours.count(colour), 1u) << colour;
}

// Read by a reader document with colour import: every colour the load gives
// a face is one the kernel reports, and every colour the kernel reports is a
// face's or the surface colour of a styled item of a body or a shape
// representation (bodies are not typed yet).
TEST_P(PresentationCorpus, TheFacesTheLoadColoursCarryTheKernelsColours) {
    const std::string file = GetParam();
    const std::set<std::string> kernel = peerColours(file);
    if (kernel.empty()) GTEST_SKIP() << "the catalogue lists no colour of " << file;
    EngineSession engine;
    OptionScope colours(TARVOptionName::Zunto_Import_ColorTransfer, true);
    const std::string text = testfile::slurp(corpus::path(file));
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> handle(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
    ASSERT_EQ(doc->LoadEntities().code(), 0u);
    std::set<std::string> faces, others;
    size_t coloured = 0, faceStyled = 0;
    for (St_DataElement* e : doc->getRepository().elements()) {
        double red = 0, green = 0, blue = 0;
        if (dynamic_cast<St_Face*>(e) && e->getColor(red, green, blue)) {
            faces.insert(hex(red, green, blue));
            ++coloured;
        }
        const auto* styled = dynamic_cast<const St_StyledItem*>(e);
        if (styled && dynamic_cast<const St_Face*>(styled->getRepItem())) ++faceStyled;
        const DataType type = styled && styled->getRepItem() ? styled->getRepItem()->getDataType() : DataType_Surface;
        if (type != DataType_Other && type != DataType_ShapeRep && type != DataType_Body) continue;
        St_BodyColour body;
        for (size_t i = 0; i < styled->styles.size(); ++i)
            if (const St_PresentationStyleAssign* a = styled->styles.get(i)) a->foldColour(body);
        if (body.surfColour.set) others.insert(hex(body.surfColour.red, body.surfColour.green, body.surfColour.blue));
    }
    if (faceStyled > 0) {
        EXPECT_GT(coloured, 0u);
    }
    for (const std::string& c : faces) EXPECT_EQ(kernel.count(c), 1u) << "a face's colour " << c;
    for (const std::string& c : kernel) EXPECT_TRUE(faces.count(c) || others.count(c)) << "the kernel's colour " << c;
    RecordProperty("coloured_faces", static_cast<int>(coloured));
}

INSTANTIATE_TEST_SUITE_P(Files, PresentationCorpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

const std::string kSample = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";

// Whether the element is of one of the classes.
bool ofTheClasses(const St_DataElement* e) {
    for (const ClassNames& c : classes())
        if (c.isClass(e)) return true;
    return false;
}

// Each written record of the elements that are none of the classes, nor
// kept as read.
std::multiset<std::string> otherRecords(St_Repository& repo) {
    std::multiset<std::string> out;
    const std::string text = testfile::writtenRecords(repo);
    std::set<int32_t> others;
    for (St_DataElement* e : repo.elements())
        if (e && !e->isGeneric() && !ofTheClasses(e)) others.insert(e->getID());
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 1 && line[0] == '#' && others.count(std::atoi(line.c_str() + 1))) out.insert(line);
    return out;
}

// The text with the parameter list of every record of the entity ("#n =
// ENTITY(...);", the list up to the last ")" before the ";") made over by
// the function.
std::string remade(std::string text, const std::string& entity, const std::function<std::string(const std::string&)>& make) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
        size_t before = at;
        while (before > 0 && text[before - 1] == ' ') --before;
        size_t open = at + entity.size();
        while (open < text.size() && text[open] == ' ') ++open;
        if (before == 0 || text[before - 1] != '=' || open >= text.size() || text[open] != '(') continue;
        const size_t end = text.find(';', open);
        const size_t close = text.rfind(')', end);
        if (end == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string list = make(text.substr(open + 1, close - open - 1));
        text.replace(open + 1, close - open - 1, list);
    }
    return text;
}

// The kernel's figures of a file, or empty when it cannot read it.
std::string measure(const char* peer, const std::string& path) {
    const RunResult m = runProgram(peer, {"measure", path});
    return m.exitCode == 0 ? m.out : std::string();
}

std::string figure(const std::string& json, const std::string& key, char open, char close) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return std::string();
    const size_t a = json.find(open, at), b = json.find(close, a);
    return a == std::string::npos || b == std::string::npos ? std::string() : json.substr(a, b - a + 1);
}

} // namespace

// Every colour and style record of the sample broken (parameters of other
// kinds, one missing, references to nothing): each is kept as read and
// warned of, and every other record reads and writes as in the whole file;
// the kernel measures the same solids in the rewrite.
TEST(PresentationFiles, BrokenStylesLeaveTheGeometryWhole) {
    const std::string whole = testfile::slurp(kSample);
    ASSERT_FALSE(whole.empty()) << kSample;
    std::string broken = whole;
    const struct {
        const char* entity;
        std::function<std::string(const std::string&)> make;
    } breaks[] = {
        {"COLOUR_RGB", [](const std::string&) { return "'', '0.5', 0., 0."; }},
        {"FILL_AREA_STYLE_COLOUR", [](const std::string&) { return "'', 12"; }},
        {"FILL_AREA_STYLE", [](const std::string& list) { return list + ", .X., .Y."; }},
        {"SURFACE_STYLE_FILL_AREA", [](const std::string&) { return "#999999"; }},
    };
    for (const auto& b : breaks) {
        const std::string before = broken;
        broken = remade(broken, b.entity, b.make);
        ASSERT_NE(broken, before) << b.entity;
    }
    auto a = testfile::readText(whole);
    auto z = testfile::readText(broken);
    ASSERT_TRUE(a->ok);
    ASSERT_TRUE(z->ok);
    size_t kept = 0;
    for (St_DataElement* e : z->repo.elements()) {
        const char* n = e ? e->name() : nullptr;
        if (e && e->isGeneric() && n && std::string(n).find("COLOUR") != std::string::npos) ++kept;
    }
    EXPECT_EQ(kept, 2 * testfile::countRecords(whole, "COLOUR_RGB"));
    EXPECT_TRUE(testfile::anyWarningHas(z->warnings, "(COLOUR_RGB), parameter 2"));
    EXPECT_TRUE(testfile::anyWarningHas(z->warnings, "(FILL_AREA_STYLE_COLOUR), parameter 2"));
    EXPECT_TRUE(testfile::anyWarningHas(z->warnings, "(FILL_AREA_STYLE): 4 parameters"));
    for (St_SrfStyleFillArea* f : z->all<St_SrfStyleFillArea>()) {
        double r = 0, g = 0, b = 0;
        EXPECT_FALSE(f->getColor(r, g, b));
    }
    EXPECT_EQ(otherRecords(z->repo), otherRecords(a->repo));

    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const std::string path = tempPath("broken_styles.stp");
    ASSERT_TRUE(writeWholeFile(path, testfile::writeText(z->repo, &z->header)));
    const std::string got = measure(peer, path), want = measure(peer, kSample);
    std::remove(path.c_str());
    ASSERT_FALSE(got.empty());
    for (const char* key : {"solids", "valid_solids", "faces"}) EXPECT_EQ(figure(got, key, ':', ','), figure(want, key, ':', ',')) << key;
    EXPECT_EQ(figure(got, "volume", ':', ','), figure(want, "volume", ':', ','));
}

// The sample's faces given a fill chain of the write side's records
// (COLOUR_RGB, FILL_AREA_STYLE_COLOUR, FILL_AREA_STYLE): the kernel reads the
// written file with that colour on every face.
TEST(PresentationFiles, TheKernelReadsTheWriteSidesColour) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    auto r = testfile::readFile(kSample);
    ASSERT_NE(r, nullptr);
    const std::vector<St_SrfStyleFillArea*> areas = r->all<St_SrfStyleFillArea>();
    ASSERT_FALSE(areas.empty());
    for (St_SrfStyleFillArea* area : areas) {
        auto* rgb = new St_ColourRgb(0.2, 0.4, 0.6);
        auto* fill = new St_FillAreaStyleColour(Zr_String(""), rgb);
        auto* style = new St_FillAreaStyle(Zr_String(""));
        style->addFillStyle(fill);
        style->addFillStyle(nullptr);
        for (St_DataElement* e : {static_cast<St_DataElement*>(rgb), static_cast<St_DataElement*>(fill), static_cast<St_DataElement*>(style)})
            r->repo.append(e);
        area->style = style;
    }
    const std::string path = tempPath("write_side_colour.stp");
    const std::string text = testfile::writeText(r->repo, &r->header);
    ASSERT_NE(text.find("FILL_AREA_STYLE('',(#"), std::string::npos);
    ASSERT_TRUE(writeWholeFile(path, text));
    const std::string got = measure(peer, path);
    std::remove(path.c_str());
    ASSERT_FALSE(got.empty()) << "the kernel cannot read the written file";
    EXPECT_EQ(figure(got, "colours", '[', ']'), "[\"336699\"]");
    EXPECT_EQ(figure(got, "solids", ':', ','), figure(measure(peer, kSample), "solids", ':', ','));
}

// Every face of a file without colours given a colour on the write side:
// the kernel reads the written file with that colour, and the same solid.
TEST(PresentationFiles, TheKernelReadsTheStyledItemsWritten) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const std::string file = corpus::path("axom__sliced_cylinder.step");
    auto r = testfile::readFile(file);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->ok);
    St_MechDesGeomPresRepMgr mgr;
    St_MechDesGeomPresRepMgr* previous = St_MechDesGeomPresRepMgr::install(&mgr);
    St_SurfColour colour;
    colour.set = true;
    colour.red = 0.2;
    colour.green = 0.4;
    colour.blue = 0.6;
    St_DataElement* context = nullptr;
    for (St_Face* face : r->all<St_Face>()) face->useColorElm(&colour);
    for (St_BaseShapeRepresentation* rep : r->all<St_BaseShapeRepresentation>())
        if (!context) context = rep->getRepContext();
    St_DataElement* styles = mgr.buildPresentation(context);
    St_MechDesGeomPresRepMgr::install(previous);
    ASSERT_NE(styles, nullptr);
    ASSERT_NE(context, nullptr);
    r->repo.append(styles);
    const std::string path = tempPath("written_styled_items.stp");
    const std::string text = testfile::writeText(r->repo, &r->header);
    EXPECT_EQ(testfile::countRecords(text, "STYLED_ITEM"), r->all<St_Face>().size());
    ASSERT_TRUE(writeWholeFile(path, text));
    const std::string got = measure(peer, path), want = measure(peer, file);
    std::remove(path.c_str());
    ASSERT_FALSE(got.empty()) << "the kernel cannot read the written file";
    EXPECT_EQ(figure(got, "colours", '[', ']'), "[\"336699\"]");
    for (const char* key : {"solids", "valid_solids", "faces"}) EXPECT_EQ(figure(got, key, ':', ','), figure(want, key, ':', ',')) << key;
}
