// Surfaces that bound themselves: rectangular trimmed surfaces bound the
// part ISO 10303-42 defines (corners and side midpoints from
// iso_surface_eval.h or by hand, in a degree file, across seams, to poles
// and apexes; a file of the independent kernel whose trims are degrees in a
// radian file); curve-bounded surfaces chain their boundaries with a
// tolerance that follows the model's size; composite surfaces hand over
// their face parents and the free faces of bare ones; every repair runs
// once, and the host keeps what it was given.
#include "free_topology_lists.h"
#include "st_compositecurve.h"
#include "st_crvbndedsrf.h"
#include "st_fixer.h"
#include "st_rectcompsurface.h"
#include "st_recttrimsrf.h"
#include "trim_bases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using testfile::near;
using Made = FreeTopologyLists;
using trimbases::isoOf;
using trimbases::kBases;
using trimbases::kDeg;

static_assert(!std::is_copy_constructible_v<St_RectTrimSrf> && !std::is_copy_assignable_v<St_RectTrimSrf>);
static_assert(!std::is_copy_constructible_v<St_CrvBndedSrf> && !std::is_copy_assignable_v<St_CrvBndedSrf>);
static_assert(!std::is_copy_constructible_v<St_RectCompSurface> && !std::is_copy_constructible_v<St_SurfPatch>);

class BoundedSurfaces : public testfile::EngineTest {};

// True when some point of the list is p.
bool holds(const std::vector<TARVPoint3D>& points, const TARVPoint3D& p) {
    for (const TARVPoint3D& q : points)
        if (near(q, p, 1e-9)) return true;
    return false;
}

// The loop's corners (coedge starts) and side midpoints, each coedge traced
// from its start vertex to its end vertex and closed onto the next.
void loopPoints(St_LoopTag* loop, std::vector<TARVPoint3D>& corners, std::vector<TARVPoint3D>& middles) {
    const int n = loop->getNumberOfCoedges();
    for (int k = 0; k < n; ++k) {
        St_CoedgeTag* c = loop->getCoedgeAt(k);
        auto* edge = dynamic_cast<St_FreeCurveEdge*>(c->getEdge());
        ASSERT_TRUE(edge && c->startVertex() && c->endVertex());
        EXPECT_EQ(c->endVertex(), loop->getCoedgeAt((k + 1) % n)->startVertex());
        const Zr_Domain d = edge->getDomain();
        EXPECT_TRUE(near(edge->getBaseCurve()->eval(d.low()), edge->getStartVertex()->getGeometry(), 1e-9));
        EXPECT_TRUE(near(edge->getBaseCurve()->eval(d.high()), edge->getEndVertex()->getGeometry(), 1e-9));
        corners.push_back(c->startVertex()->getGeometry());
        middles.push_back(edge->getBaseCurve()->eval((d.low() + d.high()) / 2));
    }
}

TEST_F(BoundedSurfaces, ATrimmedSurfaceBoundsTheArcTheStandardDefines) {
    const struct {
        const char* trim;  // basis, u1, u2, v1, v2, usense, vsense
        int basis;
        double ulo, uhi, vlo, vhi;  // the ISO rectangle, degrees where angles
        const char* what;
    } cases[] = {
        {"#11,0.,90.,0.,10.,.T.,.T.", 11, 0, 90, 0, 10, "cylinder"},
        {"#11,300.,60.,-1.,1.,.T.,.T.", 11, 300, 420, -1, 1, "cylinder across its seam"},
        {"#11,300.,60.,-1.,1.,.F.,.T.", 11, 60, 300, -1, 1, "the rest of it, run backwards"},
        {"#16,10.,200.,0.,2.,.T.,.T.", 16, 10, 200, 0, 2, "cone from its apex"},
        {"#13,0.,120.,-30.,90.,.T.,.T.", 13, 0, 120, -30, 90, "sphere up to its pole"},
        {"#14,90.,0.,270.,90.,.F.,.T.", 14, 0, 90, 270, 450, "torus across the tube's seam"},
        {"#24,0.,90.,0.,2.,.T.,.T.", 24, 0, 90, 0, 2, "surface of revolution"},
        {"#10,2.,-1.,0.5,3.,.F.,.T.", 10, -1, 2, 0.5, 3, "plane, u given downwards"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = testfile::readRecords(std::string(kBases) + "#40=RECTANGULAR_TRIMMED_SURFACE('t'," + c.trim + ");");
        ASSERT_TRUE(r->ok);
        St_System::unitData.angleFactor = kDeg;
        auto* trimmed = r->as<St_RectTrimSrf>(40);
        ASSERT_NE(trimmed, nullptr);
        EXPECT_TRUE(trimmed->getFreeSurfs().isEmpty());
        EXPECT_EQ(trimmed->getSrfId(), 40);
        ASSERT_TRUE(trimmed->isValid());
        const auto iso = isoOf(c.basis);
        const bool uAngle = c.basis != 10, vAngle = c.basis == 13 || c.basis == 14;
        const double fu = uAngle ? kDeg : 1.0, fv = vAngle ? kDeg : 1.0;
        const double u[2] = {c.ulo * fu, c.uhi * fu}, v[2] = {c.vlo * fv, c.vhi * fv};
        const double um = (u[0] + u[1]) / 2, vm = (v[0] + v[1]) / 2;
        const TARVPoint3D corner[4] = {iso(u[0], v[0]), iso(u[1], v[0]), iso(u[1], v[1]), iso(u[0], v[1])};
        const TARVPoint3D middle[4] = {iso(um, v[0]), iso(u[1], vm), iso(um, v[1]), iso(u[0], vm)};
        std::vector<TARVPoint3D> corners, middles;
        loopPoints(trimmed->getLoopAt(0), corners, middles);
        size_t sides = 0;
        for (int i = 0; i < 4; ++i) {
            if (near(middle[i], corner[i], 1e-9)) continue;  // shrunk to a point
            ++sides;
            EXPECT_TRUE(holds(middles, middle[i])) << "side " << i;
            EXPECT_TRUE(holds(corners, corner[i])) << "corner " << i;
        }
        EXPECT_EQ(middles.size(), sides);
        // The host's surface is the basis's, scaled, and kept.
        const Zr_Surface3Handle host = trimmed->GetZrSurface();
        ASSERT_TRUE(host.IsValid());
        EXPECT_EQ(trimmed->GetZrSurface().get(), host.get());
        EXPECT_EQ(trimmed->getTrimCrvPref(), 1);
    }
}

TEST_F(BoundedSurfaces, TheLoopIsMadeOnce) {
    auto r = testfile::readRecords(std::string(kBases) + "#40=RECTANGULAR_TRIMMED_SURFACE('',#11,0.,1.,0.,1.,.T.,.T.);"
                                                         "#41=RECTANGULAR_TRIMMED_SURFACE('',#99,0.,1.,0.,1.,.T.,.T.);");
    auto* trimmed = r->as<St_RectTrimSrf>(40);
    EXPECT_EQ(trimmed->getNumberOfLoops(), 0);
    EXPECT_FALSE(trimmed->isValid());
    trimmed->fix(true);
    St_LoopTag* loop = trimmed->getLoopAt(0);
    ASSERT_NE(loop, nullptr);
    St_VertexTag* corner = loop->getCoedgeAt(0)->startVertex();
    St_Fixer fixer(trimmed);
    St_FreeSurfList faces;
    St_FreeCurveList edges;
    TARVDynamicArray<St_BaseVertex*> vertices;
    for (int i = 0; i < 3; ++i) fixer.fixThem(faces, edges, vertices);
    EXPECT_TRUE(faces.isEmpty());
    EXPECT_EQ(trimmed->getLoopAt(0), loop);
    EXPECT_EQ(loop->getCoedgeAt(0)->startVertex(), corner);
    EXPECT_EQ(corner->getNumberOfEdges(), 2);
    // No basis: no bounds, warned.
    auto* lost = r->as<St_RectTrimSrf>(41);
    EXPECT_TRUE(lost->getFreeSurfs().isEmpty());
    EXPECT_FALSE(lost->isValid());
    EXPECT_TRUE(testfile::anyWarningHas("Entity #41", "no trimmed range"));
}

// K(u, v) = (u v, u v^2, u^2 v) over [0, 1]^2: its sides v = 0 and u = 0 shrink
// to the origin, and the kernel gives no iso-line for them.
class TwoPoles : public Zr_BaseSurface3 {
public:
    TARVPoint3D eval(const TARVPoint2D& p, Zr_Flat3* d = nullptr) const override {
        const double u = p.x(), v = p.y();
        const TARVPoint3D at(u * v, u * v * v, u * u * v);
        if (d) {
            d->set(0, at);
            d->set(1, TARVPoint3D(v, v * v, 2 * u * v));
            d->set(2, TARVPoint3D(u, 2 * u * v, u * u));
            d->set(3, TARVPoint3D(0, 0, 2 * v));
            d->set(4, TARVPoint3D(1, 2 * v, 2 * u));
            d->set(5, TARVPoint3D(0, 2 * u, 0));
            d->setCount(d->wanted());
        }
        return at;
    }
    Zr_Domain uPrincipalRange() const override { return Zr_Domain(0.0, 1.0); }
    Zr_Domain vPrincipalRange() const override { return Zr_Domain(0.0, 1.0); }
    TARVCurve3DHandle isoCurveU(double u) const override { return u == 0.0 ? TARVCurve3DHandle() : Zr_BaseSurface3::isoCurveU(u); }
    TARVCurve3DHandle isoCurveV(double v) const override { return v == 0.0 ? TARVCurve3DHandle() : Zr_BaseSurface3::isoCurveV(v); }
};

TEST_F(BoundedSurfaces, TwoNeighbouringSidesThatShrinkLeaveTheOthersJoined) {
    const Zr_BaseSurface3Handle surface(new TwoPoles);
    std::unique_ptr<St_FreeSurfLoop> loop(
        St_FreeSurfLoop::make(nullptr, surface, Zr_Span(Zr_Domain(0.0, 1.0), Zr_Domain(0.0, 1.0)), true));
    ASSERT_EQ(loop->getNumberOfCoedges(), 2);
    St_CoedgeTag* a = loop->getCoedgeAt(0);
    St_CoedgeTag* b = loop->getCoedgeAt(1);
    EXPECT_EQ(a->endVertex(), b->startVertex());
    EXPECT_EQ(b->endVertex(), a->startVertex());
    EXPECT_TRUE(near(a->startVertex()->getGeometry(), TARVPoint3D(0, 0, 0)));
    EXPECT_TRUE(near(a->endVertex()->getGeometry(), TARVPoint3D(1, 1, 1)));
    EXPECT_EQ(a->startVertex()->getNumberOfEdges(), 2);
}

TEST_F(BoundedSurfaces, AKernelFileWithTrimsInDegreesBoundsItsOwnFace) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/../kernel-written/kw__offset_trimmed_faces.step";
    if (!testfile::readable(path)) GTEST_SKIP() << "no file " << path;
    auto r = testfile::readFile(path);
    ASSERT_TRUE(r->ok);
    auto* trimmed = r->as<St_RectTrimSrf>(153);
    ASSERT_NE(trimmed, nullptr);
    TARVRecorder::clear();
    trimmed->fix(true);
    EXPECT_TRUE(testfile::anyWarningHas("Entity #153", "read as degrees"));
    ASSERT_TRUE(trimmed->isValid());
    std::vector<TARVPoint3D> corners, middles;
    loopPoints(trimmed->getLoopAt(0), corners, middles);
    ASSERT_EQ(corners.size(), 4u);
    // The face on the offset (1.5 inside the sphere of radius 8 about
    // (3, 1, 0)) has its vertices over the trimmed surface's corners.
    const TARVPoint3D centre(3, 1, 0);
    const int faceVertices[4] = {142, 144, 168, 185};
    for (int id : faceVertices) {
        auto* point = r->as<St_Point>(id);
        ASSERT_NE(point, nullptr);
        const TARVPoint3D q = point->coords();
        EXPECT_TRUE(holds(corners, centre + (q - centre) * (8.0 / 6.5))) << "#" << id;
    }
}

// A boundary of three trimmed lines round (0,0,0) (s,0,0) (0,s,0), the
// second running backwards, with a gap g at (s,0,0); the same corner
// shared with a second boundary.
std::string boundaryFile(double s, double g) {
    auto pt = [](int id, double x, double y) {
        char text[128];
        std::snprintf(text, sizeof text, "#%d=CARTESIAN_POINT('',(%.17g,%.17g,0.));", id, x, y);
        return std::string(text);
    };
    // #4 lies g beyond (s,0,0) on the second segment's line.
    return pt(1, 0, 0) + pt(2, s, 0) + pt(3, 0, s) + pt(4, s + g / std::sqrt(2.0), -g / std::sqrt(2.0)) +
           "#5=DIRECTION('',(0.,0.,1.));#6=DIRECTION('',(1.,0.,0.));#7=AXIS2_PLACEMENT_3D('',#1,#5,#6);#8=PLANE('',#7);"
           "#10=VECTOR('',#6,1.);#11=LINE('',#1,#10);#12=TRIMMED_CURVE('',#11,(#1),(#2),.T.,.CARTESIAN.);"
           "#13=DIRECTION('',(1.,-1.,0.));#14=VECTOR('',#13,1.);#15=LINE('',#3,#14);"
           "#16=TRIMMED_CURVE('',#15,(#3),(#4),.T.,.CARTESIAN.);"
           "#17=DIRECTION('',(0.,-1.,0.));#18=VECTOR('',#17,1.);#19=LINE('',#3,#18);"
           "#20=TRIMMED_CURVE('',#19,(#3),(#1),.T.,.CARTESIAN.);"
           "#21=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#12);#22=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#16);"
           "#23=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#20);#24=OUTER_BOUNDARY_CURVE('',(#21,#22,#23),.F.);"
           "#25=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#12);#26=BOUNDARY_CURVE('',(#25),.F.);"
           "#30=CURVE_BOUNDED_SURFACE('',#8,(#24,#26),.T.);"
           "#31=RECTANGULAR_TRIMMED_SURFACE('',#8,0.,1.,0.,1.,.T.,.T.);#32=CURVE_BOUNDED_SURFACE('',#31,(),.F.);";
}

TEST_F(BoundedSurfaces, ACurveBoundedSurfaceChainsItsBoundaries) {
    const struct {
        double size, gap;
        bool shared;
        const char* what;
    } cases[] = {
        // 1e-5 of the diagonal: 0.00141 for the model of 100.
        {100.0, 0.0013, true, "0.0013 apart in a model of 100"},
        {100.0, 0.0016, false, "0.0016 apart in a model of 100"},
        {0.1, 0.0009, false, "0.0009 apart in a model of 0.1 (a metre file)"},
        {100000.0, 0.5, true, "0.5 apart in a model of 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = testfile::readRecords(boundaryFile(c.size, c.gap));
        ASSERT_TRUE(r->ok);
        auto* surface = r->as<St_CrvBndedSrf>(30);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->getNumberOfLoops(), 2);
        St_LoopTag* outer = surface->getLoopAt(0);
        EXPECT_TRUE(outer->isOuterLoop());
        EXPECT_EQ(outer->getFace(), surface);
        EXPECT_TRUE(surface->getFreeSurfs().isEmpty());
        St_CoedgeTag* s[3] = {outer->getCoedgeAt(0), outer->getCoedgeAt(1), outer->getCoedgeAt(2)};
        // The second segment was turned round; the ends at the corners
        // (0,s,0) and (0,0,0) are shared.
        EXPECT_EQ(s[1]->endVertex(), s[2]->startVertex());
        EXPECT_EQ(s[2]->endVertex(), s[0]->startVertex());
        EXPECT_TRUE(near(s[1]->endVertex()->getGeometry(), TARVPoint3D(0, c.size, 0)));
        EXPECT_EQ(s[0]->endVertex() == s[1]->startVertex(), c.shared);
        // A point where the two boundaries touch has one vertex.
        St_CoedgeTag* inner = surface->getLoopAt(1)->getCoedgeAt(0);
        EXPECT_EQ(inner->startVertex(), s[0]->startVertex());
        // A second repair changes nothing.
        St_VertexTag* corner = s[0]->startVertex();
        const int uses = corner->getNumberOfEdges();
        surface->fix(true);
        EXPECT_EQ(s[0]->startVertex(), corner);
        EXPECT_EQ(corner->getNumberOfEdges(), uses);
        // The host's surface is kept while it holds it.
        const Zr_Surface3Handle host = surface->GetZrSurface();
        ASSERT_TRUE(host.IsValid());
        EXPECT_EQ(surface->GetZrSurface().get(), host.get());
    }
    // On a trimmed surface: the trimmed surface's basis, kept too.
    auto r = testfile::readRecords(boundaryFile(1.0, 0.0));
    auto* onTrimmed = r->as<St_CrvBndedSrf>(32);
    const Zr_Surface3Handle host = onTrimmed->GetZrSurface();
    ASSERT_TRUE(host.IsValid());
    EXPECT_EQ(host->GetZrSurfaceType3(), Zr_SurfaceType_Plane);
    EXPECT_EQ(onTrimmed->GetZrSurface().get(), host.get());
}

TEST_F(BoundedSurfaces, ACompositeHandsOverItsFaceParentsAndTheFreeFacesOfBareOnes) {
    const std::string records =
        std::string(kBases) +
        "#40=RECTANGULAR_TRIMMED_SURFACE('',#11,0.,1.,0.,1.,.T.,.T.);#41=RECTANGULAR_TRIMMED_SURFACE('',#10,0.,1.,0.,1.,.T.,.T.);"
        "#42=SURFACE_PATCH(#40,.CONTINUOUS.,.DISCONTINUOUS.,.T.,.F.);#43=SURFACE_PATCH(#41,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);"
        "#44=SURFACE_PATCH(#13,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);#45=SURFACE_PATCH(#2,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);"
        "#46=RECTANGULAR_COMPOSITE_SURFACE('c',((#42,#43),(#44,#45,#7)));"
        "#47=SURFACE_PATCH(#48,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);#48=RECTANGULAR_COMPOSITE_SURFACE('',((#47)));";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* composite = r->as<St_RectCompSurface>(46);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->getPatchList().size(), 4u);
    const TARVDynamicArray<St_BaseFace*> parents = composite->getPatches();
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0], r->at(40));
    EXPECT_EQ(parents[1], r->at(41));
    // The sphere's patch gives its free face; the point's patch nothing.
    Made made;
    St_Fixer(composite).fixThem(made.faces, made.edges, made.vertices);
    ASSERT_EQ(made.faces.size(), 1u);
    EXPECT_EQ(made.faces[0]->getSrfId(), 13);
    EXPECT_TRUE(r->as<St_RectTrimSrf>(40)->isValid());
    EXPECT_TRUE(r->as<St_RectTrimSrf>(41)->isValid());
    St_LoopTag* loop = r->as<St_RectTrimSrf>(40)->getLoopAt(0);
    St_Fixer(composite).fixThem(made.faces, made.edges, made.vertices);
    EXPECT_EQ(r->as<St_RectTrimSrf>(40)->getLoopAt(0), loop);
    EXPECT_EQ(made.faces.size(), 2u);
    // A composite that holds itself ends.
    Made none;
    St_Fixer(r->at(48)).fixThem(none.faces, none.edges, none.vertices);
    EXPECT_TRUE(none.faces.isEmpty());
    // Transitions and senses are written back as read.
    const std::string data = testfile::dataSection(r->repo);
    EXPECT_NE(data.find("SURFACE_PATCH(#40,.CONTINUOUS.,.DISCONTINUOUS.,.T.,.F.)"), std::string::npos) << data;
    EXPECT_NE(data.find("RECTANGULAR_COMPOSITE_SURFACE('c',((#42,#43),(#44,#45,#7)))"), std::string::npos) << data;
}

} // namespace
