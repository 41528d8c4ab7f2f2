// Free topology: bare surfaces as faces bounded by their iso-parameter
// lines, checked against the ISO 10303-42 points of their corners and side
// midpoints (iso_surface_eval.h, worked out from the records apart from the
// translator); free curve edges, their shared vertices and chains; host
// geometry in the host's unit, kept until released; surfaces without
// geometry; no copies of owning classes.
#include "iso_surface_eval.h"
#include "st_freetopology.h"
#include "st_conics.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <type_traits>

namespace {

using testfile::near;

static_assert(!std::is_copy_constructible_v<St_FreeSurf> && !std::is_copy_assignable_v<St_FreeSurf>);
static_assert(!std::is_copy_constructible_v<St_FreeSurfLoop> && !std::is_copy_assignable_v<St_FreeSurfLoop>);
static_assert(!std::is_copy_constructible_v<St_FreeSurfCoedge> && !std::is_copy_assignable_v<St_FreeSurfCoedge>);
static_assert(!std::is_copy_constructible_v<St_FreeCurveEdge> && !std::is_copy_assignable_v<St_FreeCurveEdge>);

class FreeTopology : public testfile::EngineTest {};

// #1 at the origin (z, x), #6 skew at (1, 2, 3) with axis (0, 0.6, 0.8).
const char kSurfaces[] =
    "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
    "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);"
    "#7=CARTESIAN_POINT('',(1.,2.,3.));#8=DIRECTION('',(0.,0.6,0.8));#6=AXIS2_PLACEMENT_3D('',#7,#8,#4);"
    "#10=PLANE('',#1);#11=CYLINDRICAL_SURFACE('',#1,2.);#12=CONICAL_SURFACE('',#1,1.,0.3);"
    "#13=SPHERICAL_SURFACE('',#1,3.);#14=TOROIDAL_SURFACE('',#1,5.,1.);"
    "#15=DEGENERATE_TOROIDAL_SURFACE('',#1,1.,2.,.T.);#16=OFFSET_SURFACE('',#11,0.5,.F.);"
    "#17=CYLINDRICAL_SURFACE('',#6,1.5);#18=CONICAL_SURFACE('',#6,0.,-0.4);"
    "#20=CARTESIAN_POINT('',(0.,0.,0.));#21=CARTESIAN_POINT('',(0.,4.,1.));"
    "#22=CARTESIAN_POINT('',(3.,0.,-1.));#23=CARTESIAN_POINT('',(3.,5.,2.));"
    "#19=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#20,#21),(#22,#23)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
    "(0.,2.),(1.,3.),.UNSPECIFIED.);"
    "#30=CYLINDRICAL_SURFACE('',#1,0.);";

// Points of a surface at its STEP parameters and its STEP range.
struct Expected {
    std::function<TARVPoint3D(double, double)> at;
    double u0, u1, v0, v1;
};

bool isoExpected(int id, Expected& out) {
    const steprecords::File file(testfile::bareText(kSurfaces));
    auto s = std::make_shared<isosurface::Surface>();
    if (!isosurface::surfaceOf(file, static_cast<uint32_t>(id), 1.0, *s) || !s->comparable) return false;
    out = {[s](double u, double v) { return isosurface::pointAt(*s, u, v); }, s->u0, s->u1, s->v0, s->v1};
    return true;
}

// The B-spline of #19: bilinear over its knot box [0, 2] x [1, 3].
Expected bilinear() {
    const TARVPoint3D p00(0, 0, 0), p01(0, 4, 1), p10(3, 0, -1), p11(3, 5, 2);
    return {[=](double u, double v) {
                const double a = u / 2.0, b = (v - 1.0) / 2.0;
                return p00 * ((1 - a) * (1 - b)) + p10 * (a * (1 - b)) + p01 * ((1 - a) * b) + p11 * (a * b);
            },
            0.0, 2.0, 1.0, 3.0};
}

// The coedges run round the corners (u0, v0), (u1, v0), (u1, v1), (u0, v1)
// in that turn (the kernel's (u, v) may start elsewhere: a cylinder's is
// the STEP (v, -u)), each from a corner to the next through the side's
// midpoint; a side that shrinks to a point has none. The loop is closed
// through shared vertices, every vertex has an edge, every edge runs from
// its start vertex to its end vertex over its domain, and each pcurve lies
// under its coedge.
void checkFace(St_FreeSurf* face, const Expected& x, int id) {
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getSrfId(), id);
    ASSERT_EQ(face->getNumberOfLoops(), 1);
    EXPECT_EQ(face->getLoopAt(1), nullptr);
    const TARVPoint3D corner[4] = {x.at(x.u0, x.v0), x.at(x.u1, x.v0), x.at(x.u1, x.v1), x.at(x.u0, x.v1)};
    const double um = (x.u0 + x.u1) / 2, vm = (x.v0 + x.v1) / 2;
    const TARVPoint3D middle[4] = {x.at(um, x.v0), x.at(x.u1, vm), x.at(um, x.v1), x.at(x.u0, vm)};
    St_LoopTag* loop = face->getLoopAt(0);
    ASSERT_GT(loop->getNumberOfCoedges(), 0);
    EXPECT_EQ(loop->getFace(), face);
    EXPECT_EQ(loop->getCoedgeAt(loop->getNumberOfCoedges()), nullptr);
    // The corner the first coedge leaves from, through its side's middle.
    auto midpoint = [](St_CoedgeTag* c) {
        auto* edge = dynamic_cast<St_FreeCurveEdge*>(c->getEdge());
        const Zr_Domain d = edge->getDomain();
        return edge->getBaseCurve()->eval((d.low() + d.high()) / 2);
    };
    St_CoedgeTag* first = loop->getCoedgeAt(0);
    int start = -1;
    for (int j = 0; j < 4 && start < 0; ++j)
        if (near(first->startVertex()->getGeometry(), corner[j], 1e-9) && near(midpoint(first), middle[j], 1e-9)) start = j;
    ASSERT_GE(start, 0);
    std::vector<int> sides;
    for (int n = 0; n < 4; ++n) {
        const int i = (start + n) % 4;
        if (!near(middle[i], corner[i], 1e-9)) sides.push_back(i);
    }
    ASSERT_EQ(loop->getNumberOfCoedges(), static_cast<int>(sides.size()));
    const Zr_BaseSurface3Handle& base = face->getBaseSurface();
    for (size_t k = 0; k < sides.size(); ++k) {
        const int i = sides[k];
        SCOPED_TRACE("side " + std::to_string(i));
        St_CoedgeTag* c = loop->getCoedgeAt(static_cast<int>(k));
        auto* edge = dynamic_cast<St_FreeCurveEdge*>(c->getEdge());
        ASSERT_TRUE(edge && c->startVertex() && c->endVertex());
        EXPECT_EQ(c->getFace(), face);
        EXPECT_EQ(c->getLoop(), loop);
        EXPECT_EQ(c->endVertex(), loop->getCoedgeAt(static_cast<int>((k + 1) % sides.size()))->startVertex());
        EXPECT_TRUE(near(c->startVertex()->getGeometry(), corner[i], 1e-9));
        EXPECT_TRUE(near(c->endVertex()->getGeometry(), corner[(i + 1) % 4], 1e-9));
        const Zr_Domain d = edge->getDomain();
        ASSERT_TRUE(d.isFinite());
        EXPECT_GT(d.length(), 0.0);
        const TARVBaseCurve3DHandle& curve = edge->getBaseCurve();
        EXPECT_TRUE(near(curve->eval(d.low()), edge->getStartVertex()->getGeometry(), 1e-9));
        EXPECT_TRUE(near(curve->eval(d.high()), edge->getEndVertex()->getGeometry(), 1e-9));
        EXPECT_TRUE(near(midpoint(c), middle[i], 1e-9));
        const TARVCurve2DHandle pcurve = c->GetPCurve();
        ASSERT_TRUE(pcurve.IsValid());
        const Zr_Domain cd = c->getDomain();
        EXPECT_TRUE(near(base->eval(pcurve->eval(cd.low())), c->startVertex()->getGeometry(), 1e-9));
        EXPECT_TRUE(near(base->eval(pcurve->eval(cd.high())), c->endVertex()->getGeometry(), 1e-9));
    }
    for (St_VertexTag* v : face->getVertices()) EXPECT_GT(v->getNumberOfEdges(), 0);
}

TEST_F(FreeTopology, ABareSurfaceIsBoundedByItsIsoLinesAtItsCorners) {
    auto r = testfile::readRecords(kSurfaces);
    ASSERT_TRUE(r->ok);
    const struct {
        int id;
        size_t sides;
        const char* what;
    } cases[] = {
        {10, 4, "plane"},           {11, 4, "cylinder"},       {12, 4, "cone"},
        {13, 2, "sphere: poles"},   {14, 4, "torus"},          {15, 2, "apple: ends on the axis"},
        {16, 4, "offset cylinder"}, {17, 4, "skew cylinder"},  {18, 4, "cone from its apex"},
        {19, 4, "B-spline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Expected x;
        if (c.id == 19) x = bilinear();
        else ASSERT_TRUE(isoExpected(c.id, x));
        auto* surface = r->as<St_ElementarySrf>(c.id);
        ASSERT_NE(surface, nullptr);
        St_FreeSurfList faces = surface->getFreeSurfs();
        ASSERT_EQ(faces.size(), 1u);
        checkFace(faces[0], x, c.id);
        EXPECT_EQ(faces[0]->getLoopAt(0)->getNumberOfCoedges(), static_cast<int>(c.sides));
        delete faces[0];
    }
}

TEST_F(FreeTopology, TheHostGetsTheFaceAndItsEdgesInItsUnitKeptUntilReleased) {
    LengthScale scale(2.0);
    auto r = testfile::readRecords(kSurfaces);
    St_FreeSurf* face = St_FreeSurf::createFreeFace(r->at(11));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getTrimCrvPref(), 0);
    EXPECT_EQ(face->GetStSurface(), r->at(11));
    const Zr_Surface3Handle host = face->GetZrSurface();
    ASSERT_TRUE(host.IsValid());
    EXPECT_EQ(face->GetZrSurface().get(), host.get());
    St_CoedgeTag* c = face->getLoopAt(0)->getCoedgeAt(2);
    ASSERT_FALSE(c->isForward());
    const TARVCurve2DHandle pcurve = c->GetPCurve();
    const Zr_Domain cd = c->GetDomain();
    EXPECT_TRUE(near(host->eval(pcurve->eval(cd.low())), c->startVertex()->getGeometry() * 2.0, 1e-9));
    St_EdgeTag* edge = c->getEdge();
    const TARVCurve3DHandle curve = edge->GetCurve();
    ASSERT_TRUE(curve.IsValid());
    EXPECT_EQ(edge->GetCurve().get(), curve.get());
    EXPECT_TRUE(near(curve->eval(edge->GetDomain().low()), edge->getStartVertex()->getGeometry() * 2.0, 1e-9));
    EXPECT_TRUE(near(edge->getStartVertex()->getPoint(), edge->getStartVertex()->getGeometry() * 2.0, 1e-12));
    edge->ReleaseCurve();
    EXPECT_NE(edge->GetCurve().get(), curve.get());
    face->ReleaseZrSurface();
    EXPECT_NE(face->GetZrSurface().get(), host.get());
    delete face;
}

TEST_F(FreeTopology, ASurfaceWithoutGeometryGivesNoFace) {
    auto r = testfile::readRecords(kSurfaces);
    EXPECT_EQ(St_FreeSurf::createFreeFace(nullptr), nullptr);
    EXPECT_EQ(St_FreeSurf::createFreeFace(r->at(30)), nullptr);
    EXPECT_TRUE(r->as<St_ElementarySrf>(30)->getFreeSurfs().isEmpty());
    EXPECT_EQ(St_FreeSurf::createFreeFace(r->at(2)), nullptr) << "a point";
}

// A unit circle about z, lines along x from the origin.
const char kCurves[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,1.);"
    "#11=CARTESIAN_POINT('',(1.,0.,0.));#12=CARTESIAN_POINT('',(1.,1.,0.));#13=CARTESIAN_POINT('',(0.,1.,0.));"
    "#20=POLYLINE('',(#1,#11,#11,#12));#21=POLYLINE('',(#1,#1));";

TEST_F(FreeTopology, CurveEdgesShareTheirVerticesAndDeleteTheLastUse) {
    auto r = testfile::readRecords(kCurves);
    ASSERT_TRUE(r->ok);
    // A full circle: one vertex at both ends, entered once.
    St_FreeCurveList circle = r->as<St_ElementaryCrv>(5)->getFreeCurves();
    ASSERT_EQ(circle.size(), 1u);
    St_FreeCurveEdge* ring = circle[0];
    EXPECT_EQ(ring->getCrvId(), 5);
    EXPECT_EQ(ring->getStCurve(), r->at(5));
    ASSERT_EQ(ring->getStVrtx(), ring->getEndVrtx());
    EXPECT_EQ(ring->getStVrtx()->getNumberOfEdges(), 1);
    EXPECT_TRUE(near(ring->getStVrtx()->getGeometry(), TARVPoint3D(1, 0, 0)));
    // Moving a closed edge's start moves its end.
    auto* moved = new St_BaseVertex(TARVPoint3D(1, 0, 0));
    ring->setStartVertex(moved);
    EXPECT_EQ(ring->getEndVrtx(), moved);
    EXPECT_EQ(moved->getNumberOfEdges(), 1);

    // The polyline: no edge for its empty side, each side its own vertices.
    St_FreeCurveList sides = r->as<St_ElementaryCrv>(20)->getFreeCurves();
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_TRUE(r->as<St_ElementaryCrv>(21)->getFreeCurves().isEmpty());
    EXPECT_NE(sides[0]->getEndVrtx(), sides[1]->getStVrtx());
    EXPECT_TRUE(near(sides[1]->getEndVrtx()->getGeometry(), TARVPoint3D(1, 1, 0)));
    EXPECT_TRUE(sides[1]->getDomain().isEqual(Zr_Domain(0.0, 1.0), 1e-12));

    // Chained: the inner ends are one vertex; the chain from (0,0,0) to
    // (1,1,0) stays open, and a single edge is never closed.
    chainFreeCurveEdges(sides);
    St_BaseVertex* inner = sides[0]->getEndVrtx();
    EXPECT_EQ(sides[1]->getStVrtx(), inner);
    EXPECT_EQ(inner->getNumberOfEdges(), 2);
    EXPECT_NE(sides[1]->getEndVrtx(), sides[0]->getStVrtx());
    chainFreeCurveEdges(St_FreeCurveList(1, sides[0]));
    EXPECT_NE(sides[0]->getStVrtx(), sides[0]->getEndVrtx());
    // Destroying the first of two users leaves the shared vertex to the
    // other; the sanitizers see the rest deleted once.
    delete sides[0];
    EXPECT_EQ(inner->getNumberOfEdges(), 1);
    EXPECT_EQ(sides[1]->getStVrtx(), inner);
    delete sides[1];
    delete ring;
}

TEST_F(FreeTopology, AChainWhoseEndsMeetIsClosed) {
    const TARVPoint3D p[3] = {TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0)};
    St_FreeCurveList edges;
    for (int i = 0; i < 3; ++i) {
        const TARVBaseCurve3DHandle line(new TARVLine3D(p[i], p[(i + 1) % 3] - p[i]));
        edges.append(new St_FreeCurveEdge(line, nullptr, nullptr, Zr_Domain(0.0, 1.0)));
    }
    edges.insert(1, nullptr);
    chainFreeCurveEdges(edges);
    std::set<St_VertexTag*> distinct;
    for (St_FreeCurveEdge* e : edges)
        if (e) distinct.insert({e->getStartVertex(), e->getEndVertex()});
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(edges[3]->getEndVrtx(), edges[0]->getStVrtx());
    EXPECT_EQ(edges[0]->getStVrtx()->getNumberOfEdges(), 2);
    for (St_FreeCurveEdge* e : edges) delete e;
}

} // namespace
