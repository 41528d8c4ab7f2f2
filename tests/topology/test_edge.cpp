// EDGE_CURVE as the host sees it: intervals worked out by hand for open and
// closed edges on lines and circles, the reversed curve with the negated
// interval of an edge against its curve, the curve kept until released,
// vertices replaced in the sets the host reads, failures of the host
// geometry, and colours.
#include "Zr_ErrMgr.h"
#include "st_colour.h"
#include "st_edge.h"
#include "st_sublist.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using testfile::near;

constexpr double kPi = Zr_Def::TARVPI;

class Edges : public testfile::EngineTest {};

// A unit circle about z, the line (1, 0, 0) + t (0, 6, 0), and their
// vertices at the parameters the comments give.
const char kRecords[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,1.);"
    "#6=CARTESIAN_POINT('',(1.,0.,0.));#7=VERTEX_POINT('',#6);"                                       // 0
    "#8=CARTESIAN_POINT('',(0.5403023058681398,0.8414709848078965,0.));#9=VERTEX_POINT('',#8);"      // 1
    "#10=VERTEX_POINT('',#8);"                                                                        // 1 again
    "#11=CARTESIAN_POINT('',(0.7086697742912600,-0.7055403255703919,0.));#12=VERTEX_POINT('',#11);"  // 5.5
    "#13=CARTESIAN_POINT('',(0.8775825618903728,0.4794255386042030,0.));#14=VERTEX_POINT('',#13);"   // 0.5
    "#20=CARTESIAN_POINT('',(1.,0.,0.));#21=DIRECTION('',(0.,1.,0.));#22=VECTOR('',#21,6.);#23=LINE('',#20,#22);"
    "#24=CARTESIAN_POINT('',(1.,12.,0.));#25=VERTEX_POINT('',#24);"                                   // 2
    "#26=CARTESIAN_POINT('',(1.,30.,0.));#27=VERTEX_POINT('',#26);#28=VERTEX_POINT('',#26);"          // 5
    "#30=EDGE_CURVE('',#7,#7,#5,.T.);#31=EDGE_CURVE('',#9,#9,#5,.T.);#32=EDGE_CURVE('',#12,#14,#5,.T.);"
    "#33=EDGE_CURVE('',#9,#10,#5,.T.);#34=EDGE_CURVE('',#27,#28,#23,.T.);#35=EDGE_CURVE('',#25,#27,#23,.T.);"
    "#36=EDGE_CURVE('',#27,#25,#23,.F.);#37=EDGE_CURVE('',#9,#9,#5,.F.);";

TEST_F(Edges, IntervalsAndTheCurveTheHostTracesOverThem) {
    LengthScale scale(2.0);
    auto r = testfile::readRecords(kRecords);
    ASSERT_TRUE(r->ok);
    const struct {
        int id;
        bool finite;
        double lo, hi;  // getDomain, on the curve in its own direction
        const char* what;
    } cases[] = {
        {30, true, 0.0, 2 * kPi, "closed at the circle's start"},
        {31, true, 1.0, 1.0 + 2 * kPi, "closed at 1"},
        {32, true, 5.5, 0.5 + 2 * kPi, "from 5.5 over the seam to 0.5"},
        {33, true, 1.0, 1.0 + 2 * kPi, "two vertices at one place of a circle: one period"},
        {34, false, 0.0, 0.0, "two vertices at one place of a line: the line's range, which it has not"},
        {35, true, 2.0, 5.0, "a line from 2 to 5"},
        {36, true, 2.0, 5.0, "the line from 5 back to 2"},
        {37, true, 1.0, 1.0 + 2 * kPi, "closed at 1, against the circle"},
    };
    for (const auto& c : cases) {
        St_Edge* e = r->as<St_Edge>(c.id);
        ASSERT_NE(e, nullptr) << c.what;
        const Zr_Domain d = e->getDomain();
        ASSERT_EQ(d.isFinite(), c.finite) << c.what;
        if (!c.finite) {
            EXPECT_FALSE(e->GetDomain().isFinite()) << c.what;
            continue;
        }
        EXPECT_NEAR(d.low(), c.lo, 1e-9) << c.what;
        EXPECT_NEAR(d.high(), c.hi, 1e-9) << c.what;
        // The host's interval and curve: negated and reversed against the
        // curve, from the start vertex to the end vertex, in its unit.
        const Zr_Domain host = e->GetDomain();
        EXPECT_NEAR(host.low(), e->isForward() ? c.lo : -c.hi, 1e-9) << c.what;
        EXPECT_NEAR(host.high(), e->isForward() ? c.hi : -c.lo, 1e-9) << c.what;
        const TARVCurve3DHandle curve = e->GetCurve();
        ASSERT_TRUE(curve.IsValid()) << c.what;
        EXPECT_TRUE(near(curve->eval(host.low()), e->getStartVertex()->getPoint(), 1e-9)) << c.what;
        EXPECT_TRUE(near(curve->eval(host.high()), e->getEndVertex()->getPoint(), 1e-9)) << c.what;
        EXPECT_TRUE(near(e->getStartVertex()->getPoint(), e->getStartVertex()->getGeometry() * 2.0)) << c.what;
    }
}

TEST_F(Edges, TheCurveIsKeptUntilReleased) {
    auto r = testfile::readRecords(kRecords);
    St_Edge* e = r->as<St_Edge>(36);
    const TARVCurve3D* kept = e->GetCurve().get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(e->GetCurve().get(), kept);
    EXPECT_NE(e->wrappedCurve().get(), kept);
    e->ReleaseCurve();
    const TARVCurve3DHandle again = e->GetCurve();
    EXPECT_NE(again.get(), kept);
    EXPECT_TRUE(near(again->eval(-5.0), TARVPoint3D(1, 30, 0)));
}

// The new vertex's edge set holds the edge and the old one's no longer, the
// sets the host reads; an edge closed on the old vertex takes two calls.
TEST_F(Edges, ReplacedVerticesMoveTheEdgeBetweenTheirSets) {
    auto r = testfile::readRecords(kRecords);
    St_Edge* open = r->as<St_Edge>(35);
    St_Edge* closed = r->as<St_Edge>(31);
    St_Vertex* from = r->as<St_Vertex>(25);
    St_Vertex* to = r->as<St_Vertex>(28);
    St_Vertex* onCircle = r->as<St_Vertex>(9);
    St_Vertex* other = r->as<St_Vertex>(10);
    ASSERT_EQ(from->getNumberOfEdges(), 2);
    open->replaceVertex(from, to);
    EXPECT_EQ(open->getStartVertex(), to);
    EXPECT_EQ(from->getNumberOfEdges(), 1);
    EXPECT_EQ(from->getEdgeAt(0), r->as<St_Edge>(36));
    EXPECT_EQ(to->getEdgeAt(to->getNumberOfEdges() - 1), open);

    closed->replaceVertex(onCircle, other);
    EXPECT_EQ(closed->getStartVertex(), other);
    EXPECT_EQ(closed->getEndVertex(), onCircle);
    EXPECT_TRUE(onCircle->hasEdge(closed));
    closed->replaceVertex(onCircle, other);
    EXPECT_EQ(closed->getEndVertex(), other);
    EXPECT_FALSE(onCircle->hasEdge(closed));
    EXPECT_TRUE(other->hasEdge(closed));
    EXPECT_NE(testfile::writtenRecords(r->repo).find("#35=EDGE_CURVE('',#28,#27,#23,.T.);"), std::string::npos);
}

// A kernel curve whose inversion fails as the host geometry may: a geometry
// failure, or a user abort while the abort hook asks for one.
class FailingKernelCurve : public TARVBaseCurve3D {
public:
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override {
        if (d) {
            d->set(0, TARVPoint3D(t, 0, 0));
            d->set(1, TARVPoint3D(1, 0, 0));
            d->setCount(2);
        }
        return TARVPoint3D(t, 0, 0);
    }
    double invert(const TARVPoint3D&, TARVCurveDerivatives3D* = nullptr) const override {
        Zr_ErrMgr::checkAbort();
        throw TARVGeometryException("no inversion here");
    }
    Zr_Domain principalRange() const override { return Zr_Domain(0.0, 1.0); }
    Zr_Domain getDomain() const override { return Zr_Domain(0.0, 1.0); }
};

class FailingCurve : public St_Curve {
    ST_ENTITY(FailingCurve, "FAILING_CURVE", "FAILING_CURVE")
    TARVCurve3DHandle getCurve() const override { return TARVCurve3D::Create(TARVBaseCurve3DHandle(new FailingKernelCurve)); }
};
ST_EMPTY_TABLE(FailingCurve);

// Other failures give no range and are warned of, naming the edge; a user
// abort passes.
TEST_F(Edges, AFailureOfTheHostGeometryGivesNoRangeAndAWarning) {
    St_Point p(0, 0, 0), q(1, 0, 0);
    St_Vertex a(&p), b(&q);
    FailingCurve curve;
    for (bool closed : {false, true}) {
        St_Edge e;
        e.setID(closed ? 8 : 7);
        e.setStartVertex(&a);
        e.setEndVertex(closed ? &a : &b);
        e.setCurve(&curve);
        e.setForward(true);
        TARVRecorder::clear();
        EXPECT_FALSE(e.GetDomain().isFinite()) << closed;
        EXPECT_FALSE(e.getDomain().isFinite()) << closed;
        const auto warnings = testfile::takeWarnings();
        ASSERT_EQ(warnings.size(), 1u) << closed;
        EXPECT_NE(warnings[0].find(closed ? "#8 (EDGE_CURVE)" : "#7 (EDGE_CURVE)"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("no inversion here"), std::string::npos) << warnings[0];
        Zr_ErrMgr::setAbortHook([] { return true; });
        EXPECT_THROW(e.GetDomain(), TARVAbortException) << closed;
        Zr_ErrMgr::setAbortHook(nullptr);
    }
}

TEST_F(Edges, ACurveColourGoesToTheEdgeItsPointColourToTheVertices) {
    auto r = testfile::readRecords(kRecords);
    St_Edge* e = r->as<St_Edge>(35);
    double red = 0, green = 0, blue = 0;
    St_SurfColour surface;
    surface.set = true;
    e->useColorElm(&surface);
    EXPECT_FALSE(e->getColor(red, green, blue));
    St_CurveColour colour;
    colour.set = true;
    colour.red = 1.0;
    colour.pointColour.set = true;
    colour.pointColour.blue = 1.0;
    e->useColorElm(&colour);
    ASSERT_TRUE(e->getColor(red, green, blue));
    EXPECT_EQ(red, 1.0);
    for (St_VertexTag* v : {e->getStartVertex(), e->getEndVertex()}) {
        ASSERT_TRUE(v->getColor(red, green, blue));
        EXPECT_EQ(blue, 1.0);
        EXPECT_EQ(red, 0.0);
    }
    // Without a colour of its own, the curve's.
    St_Edge* plain = r->as<St_Edge>(30);
    EXPECT_FALSE(plain->getColor(red, green, blue));
    St_CurveColour circle;
    circle.set = true;
    circle.green = 1.0;
    r->as<St_SupElement>(5)->useColorElm(&circle);
    ASSERT_TRUE(plain->getColor(red, green, blue));
    EXPECT_EQ(green, 1.0);
}

} // namespace
