// Composite curves, their segments and boundary curves: chaining with the
// segments' senses, continuous evaluation through the host's view of each
// segment, parent kinds and their ranges, names and bad records.
#include "st_basevertex.h"
#include "st_compositecurve.h"
#include "st_trimmed.h"
#include "test_file_read.h"
#include "test_scopes.h"

#include <cmath>
#include "zunto_engine.h"

#include <gtest/gtest.h>

namespace {

using testfile::takeWarnings;
using testfile::anyWarningHas;
using testfile::distance;

// A(0,0,0), B(4,0,0), C(0,3,0). #31 runs A to B, #32 B to C, #33 A to C
// (sense .T.), #34 C to A (sense .F. over the same line as #33).
const char* const kTriangle =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#2=CARTESIAN_POINT('',(4.,0.,0.));\n"
    "#3=DIRECTION('',(1.,0.,0.));\n"
    "#4=DIRECTION('',(-4.,3.,0.));\n"
    "#5=DIRECTION('',(0.,1.,0.));\n"
    "#6=VECTOR('',#3,1.);\n"
    "#7=VECTOR('',#4,5.);\n"
    "#8=VECTOR('',#5,1.);\n"
    "#21=LINE('',#1,#6);\n"
    "#22=LINE('',#2,#7);\n"
    "#23=LINE('',#1,#8);\n"
    "#31=TRIMMED_CURVE('',#21,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(4.)),.T.,.PARAMETER.);\n"
    "#32=TRIMMED_CURVE('',#22,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n"
    "#33=TRIMMED_CURVE('',#23,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(3.)),.T.,.PARAMETER.);\n"
    "#34=TRIMMED_CURVE('',#23,(PARAMETER_VALUE(3.)),(PARAMETER_VALUE(0.)),.F.,.PARAMETER.);\n";

// C is no record of its own in kTriangle: #32 reaches it from B, since one parameter unit of #22
// spans the whole vector, (4,0) + 5 * (-0.8,0.6) = (0,3), and #33 reaches it from A at parameter
// 3.
const TARVPoint3D kA(0, 0, 0), kB(4, 0, 0), kC(0, 3, 0);

// The coedge as the host traces it: its edge's GetCurve over GetDomain,
// taken backwards when the coedge runs against its edge.
void hostEnds(St_CompCrvSeg& s, TARVPoint3D& start, TARVPoint3D& end) {
    St_EdgeTag* e = s.getEdge();
    TARVCurve3DHandle c = e->GetCurve();
    // A failed ASSERT returns from this helper alone. The calling test goes on, with start and end
    // holding whatever it passed in, so its distance checks then say nothing about the curve.
    ASSERT_TRUE(c.IsValid());
    const Zr_Domain d = e->GetDomain();
    ASSERT_TRUE(d.isFinite());
    const TARVPoint3D lo = c->eval(d.low()), hi = c->eval(d.high());
    start = s.isForward() ? lo : hi;
    end = s.isForward() ? hi : lo;
}

} // namespace

// Two ways of writing the same side C to A must behave alike: the segment's same_sense turning #33
// round, or the trimmed curve #34 being turned already. If either sense were dropped or applied
// twice, the third side would run A to C and the chain would break at C.
TEST(CompositeCurve, SegmentsChainWithTheirSensesAndEvaluateContinuously) {
    EngineSession engine;
    struct Case {
        const char* name;
        const char* third; // the segment C -> A
    } cases[] = {
        {"same_sense .F. over a trimmed curve of sense .T.", "#43=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#33);"},
        {"same_sense .T. over a trimmed curve of sense .F.", "#43=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#34);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = testfile::readRecords(std::string(kTriangle) +
                           "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#31);\n"
                           "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#32);\n" +
                           c.third + "\n#50=COMPOSITE_CURVE('',(#41,#42,#43),.F.);");
        ASSERT_TRUE(r->ok);
        EXPECT_TRUE(r->warnings.empty());
        auto* cc = dynamic_cast<St_CompositeCrv*>(r->byId(50));
        ASSERT_NE(cc, nullptr);
        const auto segs = cc->getSegments();
        ASSERT_EQ(segs.size(), 3u);
        EXPECT_TRUE(cc->chainSegments(Zr_Def::FuzzPos));
        EXPECT_TRUE(takeWarnings().empty());
        // A stands at both ends so that corners[i + 1] is valid for the last side and already
        // names the closing corner.
        const TARVPoint3D corners[] = {kA, kB, kC, kA};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            St_CompCrvSeg* s = segs[i];
            // The segment's points are its edge's ends, in the edge's sense.
            const TARVPoint3D& edgeStart = s->isForward() ? corners[i] : corners[i + 1];
            // With .F. over #33 the third segment is not forward, so the pair swaps: the edge
            // starts at corners[3] = A and ends at corners[2] = C, although the loop travels C to
            // A.
            const TARVPoint3D& edgeEnd = s->isForward() ? corners[i + 1] : corners[i];
            EXPECT_LT(distance(s->getStartPoint(), edgeStart), 1e-12);
            EXPECT_LT(distance(s->getEndPoint(), edgeEnd), 1e-12);
            TARVPoint3D a, b;
            hostEnds(*s, a, b);
            EXPECT_LT(distance(a, corners[i]), 1e-12);
            EXPECT_LT(distance(b, corners[i + 1]), 1e-12);
            // Vertices shared with the neighbours, the chain closed.
            St_CompCrvSeg* next = segs[(i + 1) % 3];
            // Without this check two null vertices would compare equal in the next line and pass
            // as shared.
            ASSERT_NE(s->endVertex(), nullptr);
            // Pointers are compared, not positions: neighbours must hold one vertex object. For i
            // = 2 the neighbour is segs[0], which is what closes the loop.
            EXPECT_EQ(s->endVertex(), next->startVertex());
            EXPECT_LT(distance(s->startVertex()->getGeometry(), corners[i]), 1e-12);
        }
        // Evaluated densely, the chain has no jump: each segment's host trace
        // lies on the triangle's side it stands for.
        for (size_t i = 0; i < 3; ++i) {
            St_EdgeTag* e = segs[i]->getEdge();
            TARVCurve3DHandle k = e->GetCurve();
            const Zr_Domain d = e->GetDomain();
            for (int j = 0; j <= 8; ++j) {
                const double s = d.low() + (d.high() - d.low()) * j / 8.0;
                // s follows the edge while w measures progress along the loop. On a reversed third
                // side, j = 2 is a quarter of the way from A to C and w = 0.75 from C to A, both
                // at (0,0.75,0). The straight sides and their linear parameters make this
                // comparison valid.
                const double w = segs[i]->isForward() ? j / 8.0 : 1.0 - j / 8.0;
                EXPECT_LT(distance(k->eval(s), corners[i] + (corners[i + 1] - corners[i]) * w), 1e-12);
            }
        }
    }
}

TEST(CompositeCurve, AGapBetweenSegmentsIsReportedAndNotJoined) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kTriangle) +
                       "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#31);\n"
                       "#43=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#33);\n"
                       "#50=COMPOSITE_CURVE('',(#41,#43),.F.);");
    auto* cc = dynamic_cast<St_CompositeCrv*>(r->byId(50));
    ASSERT_NE(cc, nullptr);
    // The return value is left unchecked; the test rests on the separate vertices and on a warning
    // that names the composite curve, not one of its segments.
    cc->chainSegments(Zr_Def::FuzzPos);
    const auto segs = cc->getSegments();
    // #31 ends at B, #33 starts at A: not one vertex.
    EXPECT_NE(segs[0]->endVertex(), segs[1]->startVertex());
    EXPECT_TRUE(anyWarningHas(takeWarnings(), "#50 (COMPOSITE_CURVE)"));
}

// A segment whose parent is not a trimmed curve has to take its range from the parent's kind: a
// polyline from its points, a circle from a full turn.
TEST(CompositeCurve, ParentKindsGiveTheirOwnRanges) {
    EngineSession engine;
    const double kPi = 3.14159265358979323846;
    auto r = testfile::readRecords(std::string(kTriangle) +
                       "#9=POLYLINE('',(#1,#2,#1));\n"
                       "#10=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                       "#11=CIRCLE('',#10,2.);\n"
                       "#12=CARTESIAN_POINT('',(0.,3.,0.));\n"
                       "#13=POLYLINE('',(#1,#12));\n"
                       "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#13);\n"
                       "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#11);\n");
    auto* poly = dynamic_cast<St_CompCrvSeg*>(r->byId(41));
    auto* circle = dynamic_cast<St_CompCrvSeg*>(r->byId(42));
    ASSERT_TRUE(poly && circle);
    // Not [0, 0], where both ends would lie at the first point.
    EXPECT_TRUE(poly->prepareCurve());
    EXPECT_LT(distance(poly->getStartPoint(), kA), 1e-12);
    EXPECT_LT(distance(poly->getEndPoint(), kC), 1e-12);
    const Zr_Domain d = circle->getEdge()->getDomain();
    EXPECT_NEAR(d.low(), 0.0, 1e-12);
    EXPECT_NEAR(d.high(), 2 * kPi, 1e-12);
    const auto w = takeWarnings();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.empty()) << w.front();
}

TEST(CompositeCurve, ReversingTwiceIsTheIdentity) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kTriangle) + "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#31);\n");
    auto* s = dynamic_cast<St_CompCrvSeg*>(r->byId(41));
    ASSERT_NE(s, nullptr);
    // The segment's .F. belongs to the coedge: the edge underneath still runs A to B. The two
    // flags are separate, and e->reverse() below turns the edge's.
    EXPECT_FALSE(s->isForward());
    St_CompCrvEdge* e = s->compEdge();
    EXPECT_TRUE(e->isForward());
    auto* va = new St_BaseVertex(kA);
    auto* vb = new St_BaseVertex(kB);
    // The setters take the edge's own start and end, while startVertex() answers in the coedge's
    // direction. After va and vb are set here, the edge starts at va and the coedge at vb.
    s->setStartVertex(va);
    s->setEndVertex(vb);
    // The coedge runs against its edge: it starts at the edge's end.
    EXPECT_EQ(s->startVertex(), vb);
    const Zr_Domain d0 = e->GetDomain();
    e->reverse();
    EXPECT_FALSE(e->isForward());
    EXPECT_EQ(e->getStartVertex(), vb);
    EXPECT_EQ(e->getEndVertex(), va);
    // Reversed, the host trace runs from B to A.
    TARVCurve3DHandle c = e->GetCurve();
    const Zr_Domain d1 = e->GetDomain();
    EXPECT_LT(distance(c->eval(d1.low()), kB), 1e-12);
    EXPECT_LT(distance(c->eval(d1.high()), kA), 1e-12);
    e->reverse();
    EXPECT_TRUE(e->isForward());
    EXPECT_EQ(e->getStartVertex(), va);
    EXPECT_EQ(e->getEndVertex(), vb);
    EXPECT_DOUBLE_EQ(e->GetDomain().low(), d0.low());
    EXPECT_DOUBLE_EQ(e->GetDomain().high(), d0.high());
}

// None of these parents can give a segment two ends, the unbounded line #21 included, valid as it
// is as a curve. The self-reference also checks that looking up the parent comes to an end.
TEST(CompositeCurve, BadParentsAreReportedAndUnusable) {
    EngineSession engine;
    struct Case {
        const char* name;
        const char* records; // #41 is the segment
    } cases[] = {
        {"a parent that never comes", "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#98);"},
        {"a composite curve as parent",
         "#40=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#31);#50=COMPOSITE_CURVE('',(#40),.F.);"
         "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#50);"},
        {"a point as parent", "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#1);"},
        {"itself as parent", "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#41);"},
        {"an unbounded line", "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#21);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = testfile::readRecords(std::string(kTriangle) + c.records);
        auto* s = dynamic_cast<St_CompCrvSeg*>(r->byId(41));
        ASSERT_NE(s, nullptr);
        (void)s->prepareCurve();
        TARVPoint3D a, b;
        EXPECT_FALSE(s->compEdge()->getEnds(a, b));
        EXPECT_FALSE(s->getEdge()->getDomain().isFinite());
        (void)s->getEdge()->GetCurve();
        (void)s->getStartPoint();
        // The warnings are collected once after all the queries, so it does not matter which of
        // them reported. The write that follows has no expectation of its own: it must simply
        // return.
        EXPECT_TRUE(anyWarningHas(takeWarnings(), "#41 (COMPOSITE_CURVE_SEGMENT)"));
        (void)testfile::writtenRecords(r->repo);
    }
}

TEST(CompositeCurve, ShortNameOutputReadsBackAsCompositeCurves) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kTriangle) +
                       "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#31);\n"
                       "#50=COMPOSITE_CURVE('c',(#41),.F.);");
    std::string out;
    {
        OptionScope shortNames(TARVOptionName::Zunto_WriteShortName, true);
        out = testfile::writtenRecords(r->repo);
    }
    EXPECT_NE(out.find("CMCRSG("), std::string::npos) << out;
    EXPECT_NE(out.find("TRMCRV("), std::string::npos) << out;
    auto again = testfile::readRecords(out);
    // Composite curves are found by type, not by id, so the test holds whatever numbers the writer
    // gives. The count is needed because the checks inside the loop would pass if none were found.
    size_t composites = 0;
    for (St_DataElement* e : again->repo.elements())
        if (auto* cc = dynamic_cast<St_CompositeCrv*>(e)) {
            ++composites;
            EXPECT_EQ(cc->getSegments().size(), 1u);
            EXPECT_EQ(cc->label, Zr_String("c"));
        }
    EXPECT_EQ(composites, 1u);
}

// The input keyword, long or short, settles the kind; the option alone settles which spelling is
// written. So OTBNCR comes back as OUTER_BOUNDARY_CURVE by default.
TEST(BoundaryCurve, OuterAndInnerBoundariesKeepTheirKind) {
    EngineSession engine;
    struct Case {
        const char* keyword;
        bool outer;
        const char* written;
        const char* writtenShort;
    } cases[] = {
        {"OUTER_BOUNDARY_CURVE", true, "=OUTER_BOUNDARY_CURVE(", "=OTBNCR("},
        {"OTBNCR", true, "=OUTER_BOUNDARY_CURVE(", "=OTBNCR("},
        {"BOUNDARY_CURVE", false, "=BOUNDARY_CURVE(", "=BNDCRV("},
        {"BNDCRV", false, "=BOUNDARY_CURVE(", "=BNDCRV("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        auto r = testfile::readRecords(std::string(kTriangle) +
                           "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#31);\n"
                           "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#32);\n"
                           "#60=" + c.keyword + "('',(#41,#42),.F.);");
        auto* b = dynamic_cast<St_BoundaryCrv*>(r->byId(60));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isOuterLoop(), c.outer);
        EXPECT_EQ(b->getNumberOfCoedges(), 2);
        EXPECT_EQ(b->getCoedgeAt(0), r->byId(41));
        // Two coedges give valid indices 0 and 1; one past the end and a negative index answer
        // null.
        EXPECT_EQ(b->getCoedgeAt(2), nullptr);
        EXPECT_EQ(b->getCoedgeAt(-1), nullptr);
        // The segments know their loop.
        EXPECT_EQ(dynamic_cast<St_CompCrvSeg*>(r->byId(42))->getLoop(), b);
        // The = in the expected text matters: BOUNDARY_CURVE( is also the tail of
        // OUTER_BOUNDARY_CURVE(, so a search without it could accept the wrong kind.
        EXPECT_NE(testfile::writtenRecords(r->repo).find(std::string("#60") + c.written), std::string::npos);
        OptionScope shortNames(TARVOptionName::Zunto_WriteShortName, true);
        EXPECT_NE(testfile::writtenRecords(r->repo).find(std::string("#60") + c.writtenShort), std::string::npos);
    }
    St_BoundaryCrv written;
    // A null segment is ignored, so no empty slot is counted.
    written.addSegment(nullptr);
    EXPECT_EQ(written.getNumberOfCoedges(), 0);
    written.setOuter(true);
    EXPECT_STREQ(written.name(), "OUTER_BOUNDARY_CURVE");
    EXPECT_TRUE(written.isOuterLoop());
}
