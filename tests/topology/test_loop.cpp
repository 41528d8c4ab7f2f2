// Loops: the coedges a face bound's EDGE_LOOP makes (order and direction by
// the bound's orientation and the face's sense), their neighbours and
// partners, coedges turned round without touching the file, loop tags that
// own their coedges whatever is deleted first, VERTEX_LOOP bounds, edges
// closed on a vanishing periodic B-spline, and the two face bound entities.
#include "st_loop.h"
#include "test_scopes.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The square (0,0) (1,0) (1,1) (0,1) run round by #50: edges #31 #32 #34
// along it, #33 against it (its oriented edge #43 is .F.). #51 and #52 bound
// a face with #50, #54 with the vertex loop #53 at (0,0).
const char kSquare[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));#3=CARTESIAN_POINT('',(1.,1.,0.));"
    "#4=CARTESIAN_POINT('',(0.,1.,0.));#5=DIRECTION('',(1.,0.,0.));#6=DIRECTION('',(0.,1.,0.));"
    "#7=DIRECTION('',(0.,-1.,0.));#8=VECTOR('',#5,1.);#9=VECTOR('',#6,1.);#10=VECTOR('',#7,1.);"
    "#11=LINE('',#1,#8);#12=LINE('',#2,#9);#13=LINE('',#4,#8);#14=LINE('',#4,#10);"
    "#21=VERTEX_POINT('',#1);#22=VERTEX_POINT('',#2);#23=VERTEX_POINT('',#3);#24=VERTEX_POINT('',#4);"
    "#31=EDGE_CURVE('',#21,#22,#11,.T.);#32=EDGE_CURVE('',#22,#23,#12,.T.);#33=EDGE_CURVE('',#24,#23,#13,.T.);"
    "#34=EDGE_CURVE('',#24,#21,#14,.T.);#41=ORIENTED_EDGE('',*,*,#31,.T.);#42=ORIENTED_EDGE('',*,*,#32,.T.);"
    "#43=ORIENTED_EDGE('',*,*,#33,.F.);#44=ORIENTED_EDGE('',*,*,#34,.T.);#50=EDGE_LOOP('',(#41,#42,#43,#44));"
    "#51=FACE_OUTER_BOUND('',#50,.T.);#52=FACE_BOUND('',#50,.F.);#53=VERTEX_LOOP('',#21);#54=FACE_BOUND('',#53,.T.);";

class Loops : public testfile::EngineTest {
protected:
    void SetUp() override {
        testfile::EngineTest::SetUp();
        r = testfile::readRecords(kSquare);
        ASSERT_TRUE(r->ok);
    }
    // A loop tag of the bound in a face of the sense, built.
    std::unique_ptr<St_Loop> loop(int bound, bool sense) {
        St_FaceBound* b = r->as<St_FaceBound>(bound);
        auto l = std::make_unique<St_Loop>(b, sense);
        l->build(b ? b->getBound() : nullptr);
        return l;
    }
    St_Coedge* coedgeOn(const St_Loop& l, int orientedEdge) {
        for (St_CoedgeTag* c : l.getCoedges())
            if (auto* coedge = dynamic_cast<St_Coedge*>(c); coedge && coedge->getOriEdge() == r->as<St_OrientedEdge>(orientedEdge))
                return coedge;
        return nullptr;
    }
    // Every coedge's next and previous are its neighbours in the list, cyclically.
    static void expectRing(const St_Loop& l) {
        const int n = l.getNumberOfCoedges();
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(l.getCoedgeAt(i)->getNext(), l.getCoedgeAt((i + 1) % n)) << i;
            EXPECT_EQ(l.getCoedgeAt(i)->getPrevious(), l.getCoedgeAt((i + n - 1) % n)) << i;
        }
    }
    St_Edge* edge(int id) { return r->as<St_Edge>(id); }
    St_VertexTag* vertex(int id) { return r->as<St_Vertex>(id); }
    std::unique_ptr<testfile::Read> r;
};

// The bound's orientation and the face's sense together: the same loop in
// the file's order, or the other way round, every coedge's start the end of
// the one before.
TEST_F(Loops, CoedgesRunRoundTheLoopByTheBoundAndTheFace) {
    const struct {
        int bound;
        bool sense;
        std::vector<int> orientedEdges, starts;
    } cases[] = {
        {51, true, {41, 42, 43, 44}, {21, 22, 23, 24}},
        {52, true, {44, 43, 42, 41}, {21, 24, 23, 22}},
        {51, false, {44, 43, 42, 41}, {21, 24, 23, 22}},
        {52, false, {41, 42, 43, 44}, {21, 22, 23, 24}},
    };
    for (const auto& c : cases) {
        const auto l = loop(c.bound, c.sense);
        ASSERT_EQ(l->getNumberOfCoedges(), 4) << c.bound << " " << c.sense;
        EXPECT_EQ(l->isOuterLoop(), c.bound == 51);
        EXPECT_FALSE(l->isDegenerate());
        for (int i = 0; i < 4; ++i) {
            auto* co = dynamic_cast<St_Coedge*>(l->getCoedgeAt(i));
            ASSERT_NE(co, nullptr);
            EXPECT_EQ(co->getOriEdge(), r->as<St_OrientedEdge>(c.orientedEdges[i])) << c.bound << " " << c.sense << " " << i;
            EXPECT_EQ(co->startVertex(), vertex(c.starts[i])) << c.bound << " " << c.sense << " " << i;
            EXPECT_EQ(co->endVertex(), l->getCoedgeAt((i + 1) % 4)->startVertex());
            EXPECT_EQ(co->getLoop(), l.get());
        }
        const std::vector<St_VertexTag*> want = {vertex(c.starts[0]), vertex(c.starts[1]), vertex(c.starts[2]),
                                                 vertex(c.starts[3])};
        const TARVDynamicArray<St_VertexTag*> got = l->getVertices();
        EXPECT_EQ(std::vector<St_VertexTag*>(got.begin(), got.end()), want);
        EXPECT_EQ(l->getCoedgeAt(4), nullptr);
        expectRing(*l);
    }
}

TEST_F(Loops, PartnersCycleThroughTheCoedgesOfAnEdge) {
    const auto a = loop(51, true);
    St_Coedge* pa = coedgeOn(*a, 41);
    EXPECT_EQ(pa->getPartner(), nullptr);
    const auto b = loop(52, true);
    St_Coedge* pb = coedgeOn(*b, 41);
    EXPECT_EQ(pa->getPartner(), pb);
    EXPECT_EQ(pb->getPartner(), pa);
    EXPECT_TRUE(pa->isManifold());
    const auto c = loop(51, true);
    St_Coedge* pc = coedgeOn(*c, 41);
    EXPECT_EQ(pa->getPartner(), pb);
    EXPECT_EQ(pb->getPartner(), pc);
    EXPECT_EQ(pc->getPartner(), pa);
    EXPECT_FALSE(pc->isManifold());
    EXPECT_EQ(edge(31)->getNumberOfCoedges(), 3);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 0u);
}

// One the loop does not list: no coedge before it, the loop's first after.
TEST_F(Loops, AForeignCoedgeHasNoPrevious) {
    const auto l = loop(51, true);
    St_Coedge foreign(r->as<St_OrientedEdge>(42), l.get(), true);
    EXPECT_EQ(foreign.getPrevious(), nullptr);
    EXPECT_EQ(foreign.getNext(), l->getCoedgeAt(0));
}

// A coedge turns alone: the other use of its oriented edge and the file
// stay as they were; a loop turned round keeps the file as it is too.
TEST_F(Loops, TurningACoedgeOrALoopChangesNothingElse) {
    const std::string before = testfile::writtenRecords(r->repo);
    const auto a = loop(51, true);
    const auto b = loop(51, true);
    St_Coedge* ca = coedgeOn(*a, 43);
    St_Coedge* cb = coedgeOn(*b, 43);
    ASSERT_FALSE(ca->isForward());
    ca->reverseSense();
    EXPECT_TRUE(ca->isForward());
    EXPECT_FALSE(cb->isForward());
    EXPECT_FALSE(r->as<St_OrientedEdge>(43)->isForward());
    b->reverse(false);
    EXPECT_EQ(b->getCoedgeAt(0), coedgeOn(*b, 44));
    expectRing(*b);
    EXPECT_TRUE(cb->isForward());
    EXPECT_FALSE(coedgeOn(*b, 41)->isForward());
    EXPECT_EQ(testfile::writtenRecords(r->repo), before);
}

// Deleting a loop tag takes its coedges out of their edges; edges deleted
// first leave the coedges without an edge and nothing dangling.
TEST_F(Loops, LoopTagsAndEdgesGoInEitherOrder) {
    auto a = loop(51, true);
    auto b = loop(52, true);
    ASSERT_EQ(edge(32)->getNumberOfCoedges(), 2);
    a.reset();
    for (int id : {31, 32, 33, 34}) {
        ASSERT_EQ(edge(id)->getNumberOfCoedges(), 1) << id;
        EXPECT_EQ(edge(id)->getCoedgeAt(0)->getLoop(), b.get()) << id;
    }
    r.reset();
    for (St_CoedgeTag* c : b->getCoedges()) EXPECT_EQ(c->getEdge(), nullptr);
    b.reset();
}

// The loop owns what it lists: it takes over the coedges of the new list,
// from another loop too, leaves out nulls and repeats, and deletes the old
// coedges it no longer lists.
TEST_F(Loops, ReplacedCoedgesChangeOwner) {
    auto a = loop(51, true);
    auto b = loop(52, true);
    TARVDynamicArray<St_CoedgeTag*> merged = a->getCoedges();
    for (St_CoedgeTag* c : b->getCoedges()) merged.append(c);
    merged.append(nullptr);
    merged.append(merged[0]);
    a->replaceCoedges(merged);
    EXPECT_EQ(a->getNumberOfCoedges(), 8);
    EXPECT_EQ(b->getNumberOfCoedges(), 0);
    expectRing(*a);
    b.reset();
    for (St_CoedgeTag* c : a->getCoedges()) EXPECT_EQ(c->getLoop(), a.get());
    EXPECT_EQ(edge(31)->getNumberOfCoedges(), 2);
    EXPECT_EQ(coedgeOn(*a, 41)->getPartner()->getLoop(), a.get());

    a->replaceCoedges(a->coedges());
    EXPECT_EQ(a->getNumberOfCoedges(), 8);
    TARVDynamicArray<St_CoedgeTag*> firstTwo;
    firstTwo.append(a->getCoedgeAt(0));
    firstTwo.append(a->getCoedgeAt(1));
    a->replaceCoedges(firstTwo);
    EXPECT_EQ(a->getNumberOfCoedges(), 2);
    EXPECT_EQ(edge(31)->getNumberOfCoedges(), 1);
    EXPECT_EQ(edge(33)->getNumberOfCoedges(), 0);
}

TEST_F(Loops, AVertexLoopBoundIsADegenerateLoop) {
    const auto l = loop(54, true);
    EXPECT_TRUE(l->isValid());
    EXPECT_TRUE(l->isDegenerate());
    EXPECT_EQ(l->getVertex(), vertex(21));
    EXPECT_EQ(l->getNumberOfCoedges(), 0);
    EXPECT_EQ(l->getVertices().GetSize(), 0);
    EXPECT_FALSE(l->isOuterLoop());
    EXPECT_EQ(l->getFace(), nullptr);
}

class TFace : public St_FaceTag {
public:
    Zr_Surface3Handle GetZrSurface() override { return {}; }
    void ReleaseZrSurface() override {}
};

// FCOTBN and FCBND read as the two kinds, the outer flag picks the names
// written, and a loop tag answers its bound's face and outer flag.
TEST_F(Loops, FaceBoundsByTheirOuterFlag) {
    OptionScope shortNames(TARVOptionName::Zunto_WriteShortName, true);
    const std::string records = "#50=EDGLP('',());\n#51=FCOTBN('',#50,.T.);\n#52=FCBND('',#50,.F.);";
    auto s = testfile::readRecords(records);
    ASSERT_NE(s->as<St_FaceOuterBound>(51), nullptr);
    ASSERT_NE(s->as<St_FaceBound>(52), nullptr);
    EXPECT_EQ(s->as<St_FaceOuterBound>(52), nullptr);
    EXPECT_TRUE(s->as<St_FaceBound>(51)->isOuter());
    EXPECT_TRUE(s->as<St_FaceBound>(51)->getOrientation());
    EXPECT_FALSE(s->as<St_FaceBound>(52)->getOrientation());
    EXPECT_EQ(testfile::writtenRecords(s->repo), records);
    s->as<St_FaceBound>(52)->setOuter(true);
    EXPECT_STREQ(s->as<St_FaceBound>(52)->name(), "FACE_OUTER_BOUND");
    EXPECT_NE(testfile::writtenRecords(s->repo).find("#52=FCOTBN('',#50,.F.);"), std::string::npos);

    St_FaceBound unset;
    EXPECT_FALSE(unset.getOrientation());
    TFace face;
    St_FaceBound* outer = r->as<St_FaceBound>(51);
    outer->setFace(&face);
    EXPECT_EQ(loop(51, true)->getFace(), &face);
    EXPECT_TRUE(loop(51, false)->isOuterLoop());
}

// A bound's face, outer flag and repaired orientation are kept together;
// none disturbs the others, whatever the order they are set in, and the
// bound is still written with the orientation read.
TEST_F(Loops, ABoundsFaceOuterFlagAndRepairKeepApart) {
    OptionScope shortNames(TARVOptionName::Zunto_WriteShortName, true);
    struct Case {
        int bound;
        const char* steps; // f: face set, r: repaired (turned), o: outer flag turned, n: face unset
        const char* written;
    } cases[] = {
        {51, "fro", "#51=FCBND('',#50,.T.);"},     {51, "orf", "#51=FCBND('',#50,.T.);"},
        {51, "rfn", "#51=FCOTBN('',#50,.T.);"},    {52, "fro", "#52=FCOTBN('',#50,.F.);"},
        {52, "ofr", "#52=FCOTBN('',#50,.F.);"},    {52, "rrfo", "#52=FCOTBN('',#50,.F.);"},
        {52, "o", "#52=FCOTBN('',#50,.F.);"},      {51, "f", "#51=FCOTBN('',#50,.T.);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bound) + c.steps);
        auto s = testfile::readRecords("#50=EDGLP('',());\n#51=FCOTBN('',#50,.T.);\n#52=FCBND('',#50,.F.);");
        St_FaceBound* b = s->as<St_FaceBound>(c.bound);
        ASSERT_NE(b, nullptr);
        TFace face;
        bool outer = c.bound == 51, forward = c.bound == 51;
        St_FaceTag* expectedFace = nullptr;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'f') b->setFace(expectedFace = &face);
            if (*step == 'n') b->setFace(expectedFace = nullptr);
            if (*step == 'r') b->repairOrientation(forward = !forward);
            if (*step == 'o') b->setOuter(outer = !outer);
            EXPECT_EQ(b->getFace(), expectedFace) << *step;
            EXPECT_EQ(b->isOuter(), outer) << *step;
            EXPECT_EQ(b->getOrientation(), forward) << *step;
        }
        EXPECT_NE(testfile::writtenRecords(s->repo).find(c.written), std::string::npos);
        EXPECT_EQ(b->getOrientation(), forward) << "the write keeps the repaired orientation";
    }
}

// An edge closed on one vertex whose curve is a periodic B-spline of box
// diagonal 2 sqrt 2 r (its poles (+-r, 0), (0, +-r)) gives a coedge only
// when the diagonal, in the host's unit, passes 100 FuzzPos.
TEST_F(Loops, EdgesClosedOnAVanishingPeriodicSplineAreLeftOut) {
    const double kDiagonalPerR = 2.0 * std::sqrt(2.0);
    const struct {
        double diagonal;  // file units, in FuzzPos
        double scale;
        int coedges;
    } cases[] = {{50, 1.0, 0}, {200, 1.0, 1}, {50, 10.0, 1}, {20, 2.0, 0}};
    for (const auto& c : cases) {
        const double rr = c.diagonal * Zr_Def::FuzzPos / kDiagonalPerR;
        char text[2048];
        std::snprintf(text, sizeof text,
                      "#1=CARTESIAN_POINT('',(%.17g,0.,0.));#2=CARTESIAN_POINT('',(0.,%.17g,0.));"
                      "#3=CARTESIAN_POINT('',(%.17g,0.,0.));#4=CARTESIAN_POINT('',(0.,%.17g,0.));"
                      "#5=B_SPLINE_CURVE_WITH_KNOTS('',2,(#1,#2,#3,#4,#1,#2),.UNSPECIFIED.,.T.,.F.,"
                      "(1,1,1,1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.,6.,7.,8.),.UNSPECIFIED.);"
                      "#6=CARTESIAN_POINT('',(%.17g,%.17g,0.));#7=VERTEX_POINT('',#6);#8=EDGE_CURVE('',#7,#7,#5,.T.);"
                      "#9=ORIENTED_EDGE('',*,*,#8,.T.);#10=EDGE_LOOP('',(#9));#11=FACE_BOUND('',#10,.T.);",
                      rr, rr, -rr, -rr, 0.5 * rr, 0.5 * rr);
        LengthScale scale(c.scale);
        auto s = testfile::readRecords(text);
        ASSERT_TRUE(s->ok) << text;
        St_FaceBound* b = s->as<St_FaceBound>(11);
        St_Loop l(b, true);
        l.build(b->getBound());
        EXPECT_EQ(l.getNumberOfCoedges(), c.coedges) << c.diagonal << " FuzzPos at scale " << c.scale;
    }
    // On a circle as small: a coedge.
    auto s = testfile::readRecords(
        "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
        "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,1.E-5);#6=CARTESIAN_POINT('',(1.E-5,0.,0.));"
        "#7=VERTEX_POINT('',#6);#8=EDGE_CURVE('',#7,#7,#5,.T.);#9=ORIENTED_EDGE('',*,*,#8,.T.);"
        "#10=EDGE_LOOP('',(#9));#11=FACE_BOUND('',#10,.T.);");
    St_Loop l(s->as<St_FaceBound>(11), true);
    l.build(s->as<St_FaceBound>(11)->getBound());
    EXPECT_EQ(l.getNumberOfCoedges(), 1);
}

} // namespace
