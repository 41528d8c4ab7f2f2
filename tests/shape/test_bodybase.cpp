// The body base: the topology cache answers the host's indexed questions
// from the body's lists (null and 0 outside them, empty lists asked again,
// each wire vertex once), the exported name-attribute query, the unit data a
// fetch sets (in the state of the body's own document, never another's),
// and the way read bodies reach a document's body list: through their
// creation observer, past the body-type filter, and out again when their
// record does not fit.
#include "TARVOptions.h"
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_attrib.h"
#include "st_body.h"
#include "st_compoundbody.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using bodytest::BodyCreators;
using bodytest::ReadDoc;
using bodytest::TestSolid;
using bodytest::TestWire;

class BodyBase : public testfile::EngineTest {
protected:
    BodyCreators creators;
};

// One count question and its index question of the cache.
struct CacheList {
    const char* name;
    std::function<int(St_BodyTag&)> count;
    std::function<void*(St_BodyTag&, int)> at;
};

const std::vector<CacheList>& cacheLists() {
    static const std::vector<CacheList> lists = {
        {"lumps", [](St_BodyTag& b) { return b.getNumberOfLumps(); }, [](St_BodyTag& b, int i) -> void* { return b.getLumpAt(i); }},
        {"shells", [](St_BodyTag& b) { return b.getNumberOfShells(); }, [](St_BodyTag& b, int i) -> void* { return b.getShellAt(i); }},
        {"faces", [](St_BodyTag& b) { return b.getNumberOfFaces(); }, [](St_BodyTag& b, int i) -> void* { return b.getFaceAt(i); }},
        {"edges", [](St_BodyTag& b) { return b.getNumberOfEdges(); }, [](St_BodyTag& b, int i) -> void* { return b.getEdgeAt(i); }},
        {"vertices", [](St_BodyTag& b) { return b.getNumberOfVertices(); }, [](St_BodyTag& b, int i) -> void* { return b.getVertexAt(i); }},
        {"trimmed faces", [](St_BodyTag& b) { return b.getNumberOfTrimFaces(); }, [](St_BodyTag& b, int i) -> void* { return b.getTrimFaceAt(i); }},
        {"wire edges", [](St_BodyTag& b) { return b.getNumberOfWireEdges(); }, [](St_BodyTag& b, int i) -> void* { return b.getWireEdgeAt(i); }},
        {"wire vertices", [](St_BodyTag& b) { return b.getNumberOfWireVertices(); }, [](St_BodyTag& b, int i) -> void* { return b.getWireVertexAt(i); }},
        {"dot vertices", [](St_BodyTag& b) { return b.getNumberOfDotVertices(); }, [](St_BodyTag& b, int i) -> void* { return b.getDotVertexAt(i); }},
    };
    return lists;
}

// The square solid: one lump, shell and face, four edges and vertices.
TEST_F(BodyBase, TheCacheAnswersInsideItsListsAndNullOutside) {
    auto r = testfile::readRecords(std::string(bodytest::kLoops) + "#60=MANIFOLD_SOLID_BREP('s',#50);\n");
    ASSERT_TRUE(r->ok);
    TestSolid* solid = r->as<TestSolid>(60);
    ASSERT_NE(solid, nullptr);
    // Before fillCache nothing is answered.
    for (const CacheList& l : cacheLists()) {
        EXPECT_EQ(l.count(*solid), 0) << l.name;
        EXPECT_EQ(l.at(*solid, 0), nullptr) << l.name;
    }
    solid->fillCache();
    solid->fillCache();
    EXPECT_EQ(solid->shell().fills, 2);
    const std::vector<int> want = {1, 1, 1, 4, 4, 0, 0, 0, 0};
    for (size_t k = 0; k < want.size(); ++k) {
        const CacheList& l = cacheLists()[k];
        const int n = l.count(*solid);
        EXPECT_EQ(n, want[k]) << l.name;
        for (int i = 0; i < n; ++i) EXPECT_NE(l.at(*solid, i), nullptr) << l.name << " " << i;
        for (int i : {-1, n, n + 1, INT_MAX, INT_MIN}) EXPECT_EQ(l.at(*solid, i), nullptr) << l.name << " " << i;
    }
    // The vertices are the square's four corners, each once.
    std::vector<St_VertexTag*> corners;
    for (int id : {21, 22, 23, 24}) corners.push_back(r->as<St_VertexTag>(id));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(std::find(corners.begin(), corners.end(), solid->getVertexAt(i)), corners.end()) << i;
}

// A body whose wire edges arrive after the first question: the empty list
// is asked again, the filled one kept; an edge listed twice and edges that
// share corners give each corner once.
class GrowingWires : public St_BaseBRepBody {
public:
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override {
        ++asks;
        return edges;
    }
    TARVDynamicArray<St_EdgeTag*> edges;
    mutable int asks = 0;
};

TEST_F(BodyBase, EmptyListsAreAskedAgainAndWireVerticesAreDistinct) {
    auto r = testfile::readRecords(bodytest::kLoops);
    ASSERT_TRUE(r->ok);
    GrowingWires body;
    body.fillCache();
    EXPECT_EQ(body.getNumberOfWireEdges(), 0);
    EXPECT_EQ(body.getNumberOfWireEdges(), 0);
    const int emptyAsks = body.asks;
    EXPECT_GE(emptyAsks, 2);
    for (int id : {31, 32, 31, 35}) body.edges.append(r->as<St_EdgeTag>(id));
    EXPECT_EQ(body.getNumberOfWireEdges(), 4);
    // #31, #32 and #35 run between the corners #21, #22 and #23.
    EXPECT_EQ(body.getNumberOfWireVertices(), 3);
    std::vector<St_VertexTag*> got;
    for (int i = 0; i < 3; ++i) got.push_back(body.getWireVertexAt(i));
    for (int id : {21, 22, 23}) EXPECT_NE(std::find(got.begin(), got.end(), r->as<St_VertexTag>(id)), got.end()) << id;
    const int filledAsks = body.asks;
    body.edges.clear();
    EXPECT_EQ(body.getNumberOfWireEdges(), 4);
    EXPECT_EQ(body.getNumberOfWireVertices(), 3);
    EXPECT_EQ(body.asks, filledAsks);
}

// hasNameAtt answers as exported: true at the first attribute that is no
// name attribute.
TEST_F(BodyBase, HasNameAttIsTrueAtTheFirstAttributeThatIsNoName) {
    struct Case {
        const char* label;
        bool name, colour;
        bool want;
    };
    const Case cases[] = {
        {"no attribute", false, false, false},
        {"a name only", true, false, false},
        {"a colour only", false, true, true},
        {"a name and a colour", true, true, true},
    };
    for (const Case& c : cases) {
        St_BaseBRepBody body;
        if (c.name) body.setNameStr("n");
        if (c.colour) body.setAttrib(St_Attrib::create(St_ColourAttrib(), &body));
        EXPECT_EQ(body.hasNameAtt(), c.want) << c.label;
    }
}

// One solid in one representation whose context is in the unit.
std::string oneSolidFile(const char* prefix) {
    return std::string(bodytest::kLoops) + bodytest::context(100, prefix) +
           "#60=MANIFOLD_SOLID_BREP('s',#50);\n#70=ADVANCED_BREP_SHAPE_REPRESENTATION('r',(#60),#100);\n";
}

double g_heard = 0.0;
bool hear(double metresPerUnit) {
    g_heard = metresPerUnit;
    return true;
}

// A fetch sets the unit data from the body's representation in the unit
// state of the body's own document: the document at work keeps its own.
TEST_F(BodyBase, AFetchSetsTheUnitsOfItsOwnDocumentOnly) {
    ReadDoc mm(oneSolidFile("MILLI"));
    ReadDoc inch(oneSolidFile("CENTI"));
    ASSERT_EQ(mm->GetNumberOfSolids(), 1);
    ASSERT_EQ(inch->GetNumberOfSolids(), 1);
    // The centimetre document worked last: its state is in place.
    const double cm = St_System::unitData.lengthFactor;
    EXPECT_DOUBLE_EQ(cm, 0.01);
    St_FuncCallBacks::unitCallBack = &hear;
    St_BodyTag* body = mm->GetSolidAt(0);
    EXPECT_EQ(body->fetchTplgy(), body);
    St_FuncCallBacks::unitCallBack = nullptr;
    EXPECT_DOUBLE_EQ(St_System::unitData.lengthFactor, 0.001);
    EXPECT_DOUBLE_EQ(g_heard, 0.001);
    // The centimetre document's next operation finds its own state again.
    EXPECT_EQ(inch->LoadEntities().code(), 0u);
    EXPECT_DOUBLE_EQ(St_System::unitData.lengthFactor, cm);
    // A fetch of a body without representation changes nothing.
    TestSolid loose;
    EXPECT_EQ(loose.fetchTplgy(), &loose);
    EXPECT_DOUBLE_EQ(St_System::unitData.lengthFactor, cm);
}

// The body list of a read document by the read-class options: a refused
// body stays in the repository; the face-based model and the bodies without
// an entity of their own are never refused.
TEST_F(BodyBase, TheBodyTypeFilterKeepsSwitchedOffClassesOutOfTheBodyList) {
    const std::string records = std::string(bodytest::kLoops) +
                                "#60=MANIFOLD_SOLID_BREP('s',#50);\n#61=GEOMETRIC_CURVE_SET('w',#51);\n";
    struct Case {
        const char* option; // switched off, or null
        std::vector<int> bodies;
    };
    const Case cases[] = {
        {nullptr, {60, 61}},
        {TARVOptionName::Zunto_Read_Class6Solid, {61}},
        {TARVOptionName::Zunto_Read_Class2Wires, {60}},
        {TARVOptionName::Zunto_Read_Class4Faces, {60, 61}},
    };
    for (const Case& c : cases) {
        TARVOption* option = c.option ? TARVInternalOptionManager::GetOption(TARVString(c.option)) : nullptr;
        if (c.option) {
            ASSERT_NE(option, nullptr) << c.option;
        }
        if (option) option->SetValue(false);
        ReadDoc d(records, false);
        std::vector<int> got;
        for (St_BodyTag* b : d->bodies()) got.push_back(b->getID());
        EXPECT_EQ(got, c.bodies) << (c.option ? c.option : "all on");
        EXPECT_NE(d.as<TestSolid>(60), nullptr);
        EXPECT_NE(d.as<TestWire>(61), nullptr);
        St_BodyTypeFilter filter;
        filter.build();
        TARVStepMultiLumpBody multi(TARVDynamicArray<St_BodyTag*>(), true);
        St_CompoundBody compound;
        EXPECT_TRUE(filter.accepts(&multi));
        EXPECT_TRUE(filter.accepts(&compound));
        // A writer document enabled now refuses what the filter refuses.
        TestSolid written; // outlives the document that lists it
        TARVDocument* made = nullptr;
        ASSERT_EQ(TARVStepCreateWriterDocument(&made), 0);
        TARVReferenceHandle<TARVDocument> writer(made);
        auto* w = dynamic_cast<St_DocumentTag*>(made);
        w->enableDoc();
        EXPECT_EQ(w->AddBody(&written, false), c.option != TARVOptionName::Zunto_Read_Class6Solid) << c.option;
        if (option) option->SetValue(true);
    }
}

// A body record that does not fit is kept as a generic element: the body
// made for it leaves the body list, and the list holds no stale entry.
TEST_F(BodyBase, ABodyWhoseRecordDoesNotFitLeavesTheBodyList) {
    ReadDoc d(std::string(bodytest::kLoops) + "#60=MANIFOLD_SOLID_BREP('s',#50);\n#61=MANIFOLD_SOLID_BREP(1.5,(#50));\n"
                                                "#62=MANIFOLD_SOLID_BREP('t',#50);\n");
    std::vector<int> got;
    for (St_BodyTag* b : d->bodies()) got.push_back(b->getID());
    EXPECT_EQ(got, (std::vector<int>{60, 62}));
    EXPECT_EQ(d.as<TestSolid>(61), nullptr);
    for (St_BodyTag* b : d->bodies()) EXPECT_EQ(static_cast<St_BaseBRepBody*>(b)->documentLink(), d.doc);
}

} // namespace
