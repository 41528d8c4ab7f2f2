// The solid bodies over cubes written right and written as writers get them
// wrong: a solid goes to the host as one lump of its outer shell when its
// faces are stitched, every loop chains and every edge's two coedges run in
// opposite senses, after the coedge fixer and the direction check have set
// wrongly written faces right; otherwise its faces go as trimmed faces. A
// solid with voids holds its shells in one lump, a faceted solid goes as
// trimmed faces only, and a body colour reaches faces, edges and vertices
// only as the colour options say.
#include "TARVOptions.h"
#include "solid_fixture.h"
#include "st_attrib.h"
#include "st_coedgefixer.h"
#include "st_colour.h"
#include "st_solidbody.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using facetest::Records;
using solidtest::Cube;
using solidtest::FaceForm;

class SolidBody : public testfile::EngineTest {};

// Every loop of every face closes and every edge carries two coedges of
// opposite sense.
::testing::AssertionResult soundShell(St_BodyTag& body) {
    std::map<const St_EdgeTag*, std::vector<bool>> senses;
    for (St_FaceTag* face : body.getFaces())
        for (St_LoopTag* loop : face->getLoops()) {
            if (::testing::AssertionResult r = facetest::closes(*loop); !r) return r;
            for (St_CoedgeTag* c : loop->getCoedges()) senses[c->getEdge()].push_back(c->isForward());
        }
    for (const auto& e : senses)
        if (e.second.size() != 2 || e.second[0] == e.second[1])
            return ::testing::AssertionFailure() << "edge #" << e.first->getID() << " has " << e.second.size()
                                                 << " coedges, senses not opposite";
    return ::testing::AssertionSuccess();
}

// The records read with the body's record added, and the body repaired.
template <class Body>
struct Fixed {
    std::unique_ptr<testfile::Read> r;
    Body* body = nullptr;
};

template <class Body>
Fixed<Body> readFixed(Records& rec, const std::string& record) {
    const int id = rec.add(record);
    Fixed<Body> f;
    f.r = testfile::readRecords(rec.text);
    f.body = f.r->template as<Body>(id);
    if (f.body) f.body->fix();
    return f;
}

// The counts of the cache after the body's fill.
std::vector<int> counts(St_BodyTag& body) {
    body.fillCache();
    return {body.getNumberOfLumps(), body.getNumberOfShells(), body.getNumberOfFaces(), body.getNumberOfEdges(),
            body.getNumberOfVertices(), body.getNumberOfTrimFaces()};
}

TEST_F(SolidBody, ACubeIsOneLumpOfItsShellRepairedOnce) {
    Records rec;
    const Cube cube = solidtest::cube(rec);
    const int id = rec.add("MANIFOLD_SOLID_BREP('block'," + Records::ref(cube.shell) + ")");
    const int bare = rec.add("MANIFOLD_SOLID_BREP('bare',#99999)");
    auto r = testfile::readRecords(rec.text);
    auto* solid = r->as<St_SolidBody>(id);
    ASSERT_NE(solid, nullptr);
    EXPECT_STREQ(solid->getLabel(), "block");
    solid->fix();
    EXPECT_TRUE(solid->isFixDone());
    std::vector<bool> senses;
    for (St_CoedgeTag* c : solid->getCoedges()) senses.push_back(c->isForward());
    solid->fix();
    std::vector<bool> again;
    for (St_CoedgeTag* c : solid->getCoedges()) again.push_back(c->isForward());
    EXPECT_EQ(again, senses);
    EXPECT_TRUE(soundShell(*solid));
    EXPECT_EQ(counts(*solid), (std::vector<int>{1, 1, 6, 12, 8, 6}));
    EXPECT_EQ(solid->fetchTplgy(), solid);
    EXPECT_EQ(solid->fetchTrim(), nullptr);
    EXPECT_EQ(solid->fetchWire(), nullptr);
    St_LumpTag* lump = solid->getLumpAt(0);
    ASSERT_NE(lump, nullptr);
    EXPECT_EQ(lump->GetBody(), solid);
    EXPECT_EQ(lump->getShellAt(0), r->as<St_ShellTag>(cube.shell));
    EXPECT_EQ(lump->getShellAt(1), nullptr);
    EXPECT_EQ(lump->getShellAt(-1), nullptr);

    // An outer shell that did not resolve: nothing to repair or hand over.
    auto* empty = r->as<St_SolidBody>(bare);
    ASSERT_NE(empty, nullptr);
    empty->fix();
    EXPECT_FALSE(empty->isFixDone());
    EXPECT_EQ(empty->fetchTplgy(), nullptr);
    EXPECT_EQ(empty->fetchTrim(), nullptr);
    EXPECT_EQ(counts(*empty), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

// Faces written wrong in the ways writers do are set right: a coedge said
// backwards, a bound said reversed over a loop that runs right (on a face
// as it stands and on a face written turned), and the right forms of
// turned faces and bounds are left alone.
TEST_F(SolidBody, WronglyWrittenFacesAreSetRightAndGoAsTopology) {
    struct Case {
        const char* what;
        FaceForm form;
        bool boundTurnedRight; // the fixer makes the bound's orientation .T.
    };
    // Bound reversed, loop reversed, turned, own edges, scrambled, one edge flipped.
    using form = FaceForm;
    const Case cases[] = {
        {"plain", form{false, false, false, false, false, false}, false},
        {"one oriented edge backwards", form{false, false, false, false, false, true}, false},
        {"bound .F. over a loop that runs right", form{true, false, false, false, false, false}, true},
        {"turned face, bound .F. over a loop that runs right", form{true, false, true, false, false, false}, true},
        {"turned face written right", form{false, false, true, false, false, false}, false},
        {"loop written clockwise under a bound .F.", form{true, true, false, false, false, false}, false},
    };
    for (const Case& c : cases) {
        Records rec;
        std::vector<FaceForm> forms(6);
        forms[2] = c.form;
        const Cube cube = solidtest::cube(rec, forms);
        auto [r, solid] = readFixed<St_SolidBody>(rec, "MANIFOLD_SOLID_BREP(''," + Records::ref(cube.shell) + ")");
        ASSERT_NE(solid, nullptr) << c.what;
        EXPECT_TRUE(soundShell(*solid)) << c.what;
        EXPECT_TRUE(solid->isTopologyUsable()) << c.what;
        EXPECT_EQ(solid->fetchTplgy(), solid) << c.what;
        const bool wasReversed = c.form.boundReversed;
        EXPECT_EQ(r->as<St_FaceBound>(cube.bounds[2])->getOrientation(), !wasReversed || c.boundTurnedRight) << c.what;
        EXPECT_EQ(counts(*solid), (std::vector<int>{1, 1, 6, 12, 8, 6})) << c.what;
    }
}

// Faces that are not stitched into a shell go as trimmed faces, whatever
// their number; a face of vertex loops alone is no unstitched face.
TEST_F(SolidBody, UnstitchedFacesGoAsTrimmedFaces) {
    struct Case {
        const char* what;
        int faces; // of the cube, from the first; -1 for a face of one vertex loop
        bool ownEdges;
        bool unstitched;
    };
    const Case cases[] = {
        {"six faces stitched", 6, false, false},
        {"six faces each with edges of its own", 6, true, true},
        {"one face alone", 1, false, true},
        {"a face of a vertex loop", -1, false, false},
    };
    for (const Case& c : cases) {
        Records rec;
        int shell = 0;
        if (c.faces < 0) {
            const int loop = rec.add("VERTEX_LOOP(''," + Records::ref(rec.vertex(TARVPoint3D(0, 0, 0))) + ")");
            const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(loop) + ",.T.)");
            const int face = rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(rec.plane()) + ",.T.)");
            shell = rec.add("CLOSED_SHELL('',(" + Records::ref(face) + "))");
        } else {
            FaceForm f;
            f.ownEdges = c.ownEdges;
            const Cube cube = solidtest::cube(rec, std::vector<FaceForm>(6, f));
            std::vector<int> listed(cube.faces.begin(), cube.faces.begin() + c.faces);
            shell = rec.add("CLOSED_SHELL(''," + Records::refs(listed) + ")");
        }
        auto [r, solid] = readFixed<St_SolidBody>(rec, "MANIFOLD_SOLID_BREP(''," + Records::ref(shell) + ")");
        ASSERT_NE(solid, nullptr) << c.what;
        EXPECT_EQ(solid->hasUnstitchedFaces(), c.unstitched) << c.what;
        EXPECT_EQ(solid->fetchTplgy() != nullptr, !c.unstitched) << c.what;
        EXPECT_EQ(solid->fetchTrim() != nullptr, c.unstitched) << c.what;
    }
}

// A loop whose coedges do not follow each other is no topology for the
// host: the solid goes as trimmed faces, the face itself is kept.
TEST_F(SolidBody, ALoopThatDoesNotChainSendsTheSolidAsTrimmedFaces) {
    Records rec;
    std::vector<FaceForm> forms(6);
    forms[4].scrambled = true;
    const Cube cube = solidtest::cube(rec, forms);
    auto [r, solid] = readFixed<St_SolidBody>(rec, "MANIFOLD_SOLID_BREP(''," + Records::ref(cube.shell) + ")");
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->isTopologyUsable());
    EXPECT_EQ(solid->fetchTplgy(), nullptr);
    EXPECT_EQ(solid->fetchTrim(), solid);
    EXPECT_FALSE(r->as<St_BaseFace>(cube.faces[4])->isBad());
    EXPECT_EQ(counts(*solid)[5], 6);
}

// The check turns a coedge round that runs backwards between its
// neighbours; a same-sense partner left in place clears the topology.
TEST_F(SolidBody, TheCheckTurnsBackwardsCoedgesAndRefusesSameSensePartners) {
    Records rec;
    const Cube cube = solidtest::cube(rec);
    auto [r, solid] = readFixed<St_SolidBody>(rec, "MANIFOLD_SOLID_BREP(''," + Records::ref(cube.shell) + ")");
    ASSERT_NE(solid, nullptr);
    St_CoedgeTag* c = solid->getCoedges()[5];
    c->reverseSense();
    solid->checkTopology();
    EXPECT_TRUE(soundShell(*solid));
    EXPECT_TRUE(solid->isTopologyUsable());

    // A face's loop run the other way round: it chains, but each of its
    // coedges runs with its partner.
    auto* loop = dynamic_cast<St_Loop*>(solid->getFaces()[3]->getLoopAt(0));
    ASSERT_NE(loop, nullptr);
    loop->reverse(!loop->getSense());
    EXPECT_TRUE(facetest::closes(*loop));
    solid->checkTopology();
    EXPECT_FALSE(solid->isTopologyUsable());
    EXPECT_EQ(solid->fetchTrim(), solid);
}

// Odd records: outer shells of the wrong kind, missing, unresolved or the
// body itself, voids that are no shells or turn shells that are not there.
// Each case is warned of; reading, repairing twice, filling the cache and
// asking every question neither crash nor leak (the sanitizers watch) nor
// change a record.
TEST_F(SolidBody, OddRecordsRepairAndAnswerWithoutHarm) {
    Records rec;
    const Cube cube = solidtest::cube(rec);
    const std::string S = Records::ref(cube.shell), F = Records::ref(cube.faces[0]);
    const std::string cases[] = {
        "#1=MANIFOLD_SOLID_BREP('',#2);#2=CARTESIAN_POINT('',(0.,0.,0.));",
        "#1=MANIFOLD_SOLID_BREP('');#2=MANIFOLD_SOLID_BREP('',#2);#3=MANIFOLD_SOLID_BREP('',#99999);",
        "#1=MANIFOLD_SOLID_BREP('',#2);#2=ORIENTED_CLOSED_SHELL('',*," + S + ",.F.);#3=FACETED_BREP('',#2);"
        "#4=FACETED_BREP('',#99997);",
        "#1=BREP_WITH_VOIDS('',$,$);#2=BREP_WITH_VOIDS('',#2,(#2,#1));#3=BREP_WITH_VOIDS(''," + S + ",(" + F + ",#4,#99999));"
        "#4=ORIENTED_CLOSED_SHELL('',*,#99998,.F.);",
        "#1=FACETED_BREP('',#1);#2=FACETED_BREP(#3,#3);#3=OPEN_SHELL('',(" + F + "));#4=MANIFOLD_SOLID_BREP('',#3);",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        auto r = testfile::readRecords(rec.text + c);
        EXPECT_FALSE(r->warnings.empty());
        const std::string before = facetest::written(*r);
        const std::vector<St_SolidFamilyBody*> bodies = r->all<St_SolidFamilyBody>();
        EXPECT_FALSE(bodies.empty());
        for (St_SolidFamilyBody* body : bodies) {
            body->fix();
            body->fix();
            body->fillCache();
            body->fetchTplgy();
            body->fetchTrim();
            body->facesUnstitched();
            for (St_LumpTag* lump : body->getLumps())
                for (St_ShellTag* shell : lump->getShells()) EXPECT_NE(shell, nullptr);
            for (St_ShellTag* shell : body->getShells()) EXPECT_NE(shell, nullptr);
            const std::vector<int> n = counts(*body);
            EXPECT_GE(n[0] + n[1] + n[2] + n[5], 0);
            for (int i = 0; i < body->getNumberOfFaces(); ++i) EXPECT_NE(body->getFaceAt(i), nullptr);
        }
        EXPECT_EQ(facetest::written(*r), before);
    }
}

// The fixer pairs each coedge with every later one of its edge and sense,
// each pair once, and leaves sound solids alone.
class FixerBody : public St_BaseBRepBody {
public:
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override { return list; }
    TARVDynamicArray<St_CoedgeTag*> list;
};

TEST_F(SolidBody, TheFixerPairsSameSenseCoedgesOfOneEdge) {
    Records rec;
    const Cube cube = solidtest::cube(rec);
    auto [r, solid] = readFixed<St_SolidBody>(rec, "MANIFOLD_SOLID_BREP(''," + Records::ref(cube.shell) + ")");
    ASSERT_NE(solid, nullptr);
    St_CoedgeFixer sound(solid);
    sound.run();
    EXPECT_TRUE(sound.pairs().empty());
    EXPECT_TRUE(soundShell(*solid));

    // Three coedges of one edge in one sense, the first listed twice, and
    // one in the other sense.
    const TARVDynamicArray<St_CoedgeTag*> all = solid->getCoedges();
    St_CoedgeTag* a = all[0];
    St_CoedgeTag* b = a->getPartner();
    ASSERT_NE(b, nullptr);
    b->reverseSense();
    FixerBody body;
    for (St_CoedgeTag* c : {a, b, a}) body.list.append(c);
    St_CoedgeFixer fixer(&body);
    fixer.run();
    ASSERT_EQ(fixer.pairs().size(), 1u);
    EXPECT_EQ(fixer.pairs()[0].first, a);
    EXPECT_EQ(fixer.pairs()[0].second, b);
    // b was the one said backwards: it runs right again.
    EXPECT_NE(a->isForward(), b->isForward());
    EXPECT_TRUE(soundShell(*solid));
}

// A solid with a void: one lump of the outer shell and the void's shell;
// without a resolved or stitched outer shell its faces go as trimmed faces
// and the shells listed are those that exist.
TEST_F(SolidBody, AVoidBodyIsOneLumpOfItsShellsWhenItsOuterShellStands) {
    struct Case {
        const char* what;
        bool outerResolves;
        bool outerOwnEdges;
        bool topology;
        int shells;
    };
    const Case cases[] = {
        {"outer and void", true, false, true, 2},
        {"outer shell not resolved", false, false, false, 1},
        {"outer faces not stitched", true, true, false, 2},
    };
    for (const Case& c : cases) {
        Records rec;
        FaceForm f;
        f.ownEdges = c.outerOwnEdges;
        const Cube outer = solidtest::cube(rec, std::vector<FaceForm>(6, f), TARVPoint3D(0, 0, 0), 3.0);
        const Cube hole = solidtest::cube(rec, {}, TARVPoint3D(1, 1, 1), 1.0);
        const int turned = rec.add("ORIENTED_CLOSED_SHELL('',*," + Records::ref(hole.shell) + ",.F.)");
        const int id = rec.add("BREP_WITH_VOIDS(''," + (c.outerResolves ? Records::ref(outer.shell) : "#99999") + ",(" +
                               Records::ref(turned) + "))");
        auto r = testfile::readRecords(rec.text);
        auto* body = r->as<St_VoidBody>(id);
        ASSERT_NE(body, nullptr) << c.what;
        EXPECT_TRUE(body->getLumps().isEmpty()) << c.what;
        body->fix();
        const TARVDynamicArray<St_ShellTag*> shells = body->getShells();
        ASSERT_EQ(shells.GetSize(), c.shells) << c.what;
        for (St_ShellTag* s : shells) EXPECT_NE(s, nullptr) << c.what;
        EXPECT_EQ(shells[shells.size() - 1], r->as<St_ShellTag>(hole.shell)) << c.what;
        ASSERT_EQ(body->getLumps().GetSize(), 1) << c.what;
        EXPECT_EQ(body->getLumps()[0]->getNumberOfShells(), c.shells) << c.what;
        EXPECT_EQ(body->fetchTplgy() != nullptr, c.topology) << c.what;
        EXPECT_EQ(body->fetchTrim() != nullptr, !c.topology) << c.what;
        const int faces = 6 * c.shells;
        EXPECT_EQ(counts(*body), (std::vector<int>{1, c.shells, faces, c.outerOwnEdges ? 36 : 12 * c.shells,
                                                   c.outerOwnEdges ? 56 : 8 * c.shells, faces}))
            << c.what;
    }
}

// A faceted solid goes as trimmed faces, never as topology, and not at all
// while faceted solids are switched off.
TEST_F(SolidBody, AFacetedSolidGoesAsTrimmedFacesOnly) {
    Records rec;
    const Cube cube = solidtest::cube(rec);
    auto [r, body] = readFixed<St_FacetedBody>(rec, "FACETED_BREP('f'," + Records::ref(cube.shell) + ")");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isFixDone());
    EXPECT_EQ(body->fetchTplgy(), nullptr);
    EXPECT_EQ(body->fetchTrim(), body);
    EXPECT_EQ(counts(*body), (std::vector<int>{0, 0, 6, 12, 8, 6}));
    TARVOption* option = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_Class5FacetedSolid);
    ASSERT_NE(option, nullptr);
    option->SetValue(false);
    EXPECT_EQ(body->fetchTrim(), nullptr);
    option->SetValue(true);
}

// A body colour is the body's own; faces, edges and vertices receive its
// parts only while propagation is on (off when its option is missing), and
// a face's own colour gives way only while the override is on. A faceted
// solid colours its faces alone.
TEST_F(SolidBody, ABodyColourGoesDownAsTheOptionsSay) {
    struct Case {
        int propagate; // -1 option missing
        bool override_;
        const char* entity;
    };
    const Case cases[] = {
        {-1, false, "MANIFOLD_SOLID_BREP"}, {0, false, "MANIFOLD_SOLID_BREP"}, {1, false, "MANIFOLD_SOLID_BREP"},
        {1, true, "MANIFOLD_SOLID_BREP"},   {-1, false, "FACETED_BREP"},       {1, false, "FACETED_BREP"},
        {-1, false, "BREP_WITH_VOIDS"},     {1, true, "BREP_WITH_VOIDS"},
    };
    const char* propagateKey = TARVOptionName::Zunto_Read_PropagateColDownwards;
    for (const Case& c : cases) {
        EngineSession session;
        Records rec;
        const Cube cube = solidtest::cube(rec);
        const std::string shell = Records::ref(cube.shell);
        const int id = rec.add(std::string(c.entity) + "(''," + shell + (std::string(c.entity) == "BREP_WITH_VOIDS" ? ",())" : ")"));
        auto r = testfile::readRecords(rec.text);
        auto* body = dynamic_cast<St_SolidFamilyBody*>(r->byId(id));
        ASSERT_NE(body, nullptr) << c.entity;
        body->fix();
        if (c.propagate < 0) {
            ASSERT_TRUE(TARVInternalOptionManager::RemoveOption(TARVString(propagateKey)));
        } else {
            TARVInternalOptionManager::GetOption(propagateKey)->SetValue(c.propagate == 1);
        }
        TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor)->SetValue(c.override_);
        St_DataElement* styled = r->byId(cube.faces[1]);
        St_SurfColour own;
        own.set = true;
        own.blue = 1.0;
        St_ColourAttribUtil::setColAtt(styled, &own, true);
        St_BodyColour colour;
        for (St_ColElemType* part : std::vector<St_ColElemType*>{&colour, &colour.surfColour, &colour.curveColour, &colour.pointColour}) {
            part->set = true;
            part->red = 1.0;
        }
        body->useColorElm(&colour);
        const std::string what = std::string(c.entity) + " propagate " + std::to_string(c.propagate) + " override " +
                                 std::to_string(c.override_);
        double red = 0, green = 0, blue = 0;
        auto isRed = [&](const St_DataElement* e) { return e->getColor(red, green, blue) && red == 1.0 && blue == 0.0; };
        const bool down = c.propagate == 1;
        const bool edgesToo = down && std::string(c.entity) != "FACETED_BREP";
        EXPECT_TRUE(isRed(body)) << what;
        EXPECT_EQ(isRed(r->byId(cube.faces[0])), down) << what;
        EXPECT_EQ(isRed(styled), down && c.override_) << what;
        EXPECT_TRUE(styled->getColor(red, green, blue)) << what;
        const TARVDynamicArray<St_EdgeTag*> edges = body->getEdges();
        const TARVDynamicArray<St_VertexTag*> vertices = body->getVertices();
        ASSERT_FALSE(edges.isEmpty());
        ASSERT_FALSE(vertices.isEmpty());
        EXPECT_EQ(isRed(edges[0]), edgesToo) << what;
        EXPECT_EQ(isRed(vertices[0]), edgesToo) << what;
    }
}

} // namespace
