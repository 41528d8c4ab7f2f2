// The entity-type decider and the free-geometry fixer: categories by name
// and by the parts of complex instances; the free topology of points of
// every kind at positions worked out by hand, of curves (composite chains,
// trimmed curves, parents of every curve kind) and of surfaces (complex
// instances with and without knots); elements of the wrong kind and null
// give nothing, unhandled kinds are warned of.
#include "free_topology_lists.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testfile::near;

class Fixer : public testfile::EngineTest {};

using Made = FreeTopologyLists;

TEST_F(Fixer, CategoriesByName) {
    const struct {
        const char* name;
        int category;
    } cases[] = {
        {"CARTESIAN_POINT", 1}, {"POINT_REPLICA", 1}, {"LINE", 2}, {"POLYLINE", 2}, {"BEZIER_CURVE", 2},
        {"UNIFORM_CURVE", 2}, {"CURVE_REPLICA", 2}, {"QUASI_UNIFORM_CURVE", 2}, {"TRIMMED_CURVE", 3},
        {"COMPOSITE_CURVE", 3}, {"PLANE", 4}, {"DEGENERATE_TOROIDAL_SURFACE", 4}, {"SURFACE_REPLICA", 4},
        {"UNIFORM_SURFACE", 4}, {"RECTANGULAR_TRIMMED_SURFACE", 5}, {"CURVE_BOUNDED_SURFACE", 5},
        {"PCURVE", 6}, {"OFFSET_CURVE_3D", 6}, {"line", 0}, {"LN", 0}, {"LINES", 0}, {"", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(St_Decider::getEntityType(c.name), c.category) << (c.name ? c.name : "null");
}

const char kPoints[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=PLANE('',#4);"
    "#6=CARTESIAN_POINT('',(1.,0.,0.));#7=DIRECTION('',(0.,1.,0.));#8=VECTOR('',#7,3.);#9=LINE('',#6,#8);"
    "#10=CARTESIAN_POINT('',(4.,5.,6.));#11=POINT_ON_CURVE('',#9,2.);#12=POINT_ON_SURFACE('',#5,1.5,-2.);"
    "#13=CARTESIAN_POINT('',(0.,0.,7.));"
    "#14=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#3,$,#13,1.,#2);#15=POINT_REPLICA('',#10,#14);";

TEST_F(Fixer, EveryPointKindGivesAVertexAtItsPosition) {
    auto r = testfile::readRecords(kPoints);
    ASSERT_TRUE(r->ok);
    const struct {
        int id;
        TARVPoint3D at;
    } cases[] = {
        {10, TARVPoint3D(4, 5, 6)},
        {11, TARVPoint3D(1, 6, 0)},     // (1, 0, 0) + 2 * 3 (0, 1, 0)
        {12, TARVPoint3D(1.5, -2, 0)},  // on the plane z = 0
        {15, TARVPoint3D(4, 5, 13)},    // moved by (0, 0, 7)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Made m;
        m.fix(r->at(c.id));
        ASSERT_EQ(m.vertices.size(), 1u);
        EXPECT_TRUE(m.edges.isEmpty() && m.faces.isEmpty());
        EXPECT_TRUE(near(m.vertices[0]->getGeometry(), c.at, 1e-12));
    }
}

TEST_F(Fixer, NullAndElementsOfAnotherKindGiveNothing) {
    auto r = testfile::readRecords(std::string(kPoints) + "#20=PCURVE('',#5,#21);#21=DEFINITIONAL_REPRESENTATION('',(),#22);");
    St_Fixer none(nullptr);
    EXPECT_EQ(none.getCategory(), 0);
    Made m;
    m.fix(nullptr);
    // A surface or a point asked for curves, a curve or a point for
    // surfaces, a curve for a vertex.
    St_Fixer(r->at(5)).fixCurves(m.edges);
    St_Fixer(r->at(10)).fixCurves(m.edges);
    St_Fixer(r->at(9)).fixSurfs(m.faces, m.edges, m.vertices);
    St_Fixer(r->at(10)).fixSurfs(m.faces, m.edges, m.vertices);
    St_Fixer(r->at(9)).fixVertices(m.vertices);
    EXPECT_TRUE(m.faces.isEmpty() && m.edges.isEmpty() && m.vertices.isEmpty());
    // A kind no topology is made of is left out with a warning.
    TARVRecorder::clear();
    m.fix(r->at(20));
    EXPECT_TRUE(m.faces.isEmpty() && m.edges.isEmpty() && m.vertices.isEmpty());
    EXPECT_TRUE(testfile::anyWarningHas("Entity #20 (PCURVE)", "no free topology"));
}

// A triangle of trimmed lines; a composite over a Bezier arc, a curve
// replica and a polyline; a trimmed curve alone.
const char kCurves[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(2.,0.,0.));#3=CARTESIAN_POINT('',(0.,2.,0.));"
    "#4=DIRECTION('',(1.,0.,0.));#5=VECTOR('',#4,1.);#6=LINE('',#1,#5);"
    "#7=DIRECTION('',(-1.,1.,0.));#8=VECTOR('',#7,1.);#9=LINE('',#2,#8);"
    "#10=DIRECTION('',(0.,-1.,0.));#11=VECTOR('',#10,1.);#12=LINE('',#3,#11);"
    "#13=TRIMMED_CURVE('',#6,(#1),(#2),.T.,.CARTESIAN.);#14=TRIMMED_CURVE('',#9,(#2),(#3),.T.,.CARTESIAN.);"
    "#15=TRIMMED_CURVE('',#12,(#3),(#1),.T.,.CARTESIAN.);"
    "#16=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#13);#17=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#14);"
    "#18=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#15);#19=COMPOSITE_CURVE('',(#16,#17,#18),.F.);"
    "#20=CARTESIAN_POINT('',(2.,1.,0.));#21=CARTESIAN_POINT('',(2.,2.,0.));"
    "#22=BEZIER_CURVE('',2,(#2,#20,#21),.UNSPECIFIED.,.F.,.F.);"
    "#23=CARTESIAN_POINT('',(0.,0.,5.));#24=DIRECTION('',(0.,0.,1.));"
    "#25=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#23,1.,#24);#26=CURVE_REPLICA('',#22,#25);"
    "#27=POLYLINE('',(#1,#2,#3));"
    "#28=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#22);#29=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#26);"
    "#30=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#27);#31=COMPOSITE_CURVE('',(#28,#29,#30),.F.);"
    "#32=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#33);#33=COMPOSITE_CURVE('',(#32),.F.);";

TEST_F(Fixer, ACompositeChainsTheEdgesOfItsParents) {
    auto r = testfile::readRecords(kCurves);
    ASSERT_TRUE(r->ok);
    {
        // Three edges round the triangle: three vertices, each shared.
        Made m;
        m.fix(r->at(19));
        ASSERT_EQ(m.edges.size(), 3u);
        std::set<St_VertexTag*> distinct;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(m.edges[i]->getEndVrtx(), m.edges[(i + 1) % 3]->getStVrtx());
            EXPECT_EQ(m.edges[i]->getCrvId(), 13 + static_cast<int>(i));
            distinct.insert(m.edges[i]->getStVrtx());
        }
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_TRUE(near(m.edges[1]->getStVrtx()->getGeometry(), TARVPoint3D(2, 0, 0), 1e-12));
    }
    {
        // The Bezier arc, its replica five up and the polyline's two sides;
        // the chain's ends lie apart, so it stays open.
        Made m;
        m.fix(r->at(31));
        ASSERT_EQ(m.edges.size(), 4u);
        const int ids[4] = {22, 26, 27, 27};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.edges[i]->getCrvId(), ids[i]);
        for (size_t i = 0; i + 1 < 4; ++i) EXPECT_EQ(m.edges[i]->getEndVrtx(), m.edges[i + 1]->getStVrtx());
        EXPECT_NE(m.edges[3]->getEndVrtx(), m.edges[0]->getStVrtx());
        const St_FreeCurveEdge* arc = m.edges[0];
        EXPECT_TRUE(near(arc->getBaseCurve()->eval(arc->getDomain().high()), TARVPoint3D(2, 2, 0), 1e-12));
        const St_FreeCurveEdge* moved = m.edges[1];
        EXPECT_TRUE(near(moved->getBaseCurve()->eval(moved->getDomain().high()), TARVPoint3D(2, 2, 5), 1e-12));
    }
    {
        // A trimmed curve is an edge of its own: no free edge, its vertices
        // are made; a composite that holds itself gives nothing.
        Made m;
        m.fix(r->at(13));
        m.fix(r->at(33));
        EXPECT_TRUE(m.edges.isEmpty());
        EXPECT_NE(r->as<St_EdgeTag>(13)->getStartVertex(), nullptr);
    }
}

// Complex-instance surfaces over the net (0,0,0) (0,4,1) / (3,0,-1)
// (3,5,2): with knots [0, 2] x [1, 3], and quasi-uniform without knots.
const char kComplex[] =
    "#20=CARTESIAN_POINT('',(0.,0.,0.));#21=CARTESIAN_POINT('',(0.,4.,1.));"
    "#22=CARTESIAN_POINT('',(3.,0.,-1.));#23=CARTESIAN_POINT('',(3.,5.,2.));"
    "#30=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#20,#21),(#22,#23)),.UNSPECIFIED.,.F.,.F.,.F.)"
    "B_SPLINE_SURFACE_WITH_KNOTS((2,2),(2,2),(0.,2.),(1.,3.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()"
    "RATIONAL_B_SPLINE_SURFACE(((1.,1.),(1.,1.)))REPRESENTATION_ITEM('')SURFACE());"
    "#31=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#20,#21),(#22,#23)),.UNSPECIFIED.,.F.,.F.,.F.)"
    "GEOMETRIC_REPRESENTATION_ITEM()QUASI_UNIFORM_SURFACE()RATIONAL_B_SPLINE_SURFACE(((1.,1.),(1.,1.)))"
    "REPRESENTATION_ITEM('')SURFACE());"
    "#32=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#20,#21),(#22,#23)),.UNSPECIFIED.,.F.,.F.,.F.)"
    "GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')SURFACE());";

TEST_F(Fixer, AComplexSurfaceIsAFaceOverItsOwnRange) {
    auto r = testfile::readRecords(kComplex);
    ASSERT_TRUE(r->ok);
    const TARVPoint3D corners[4] = {TARVPoint3D(0, 0, 0), TARVPoint3D(3, 0, -1), TARVPoint3D(3, 5, 2),
                                    TARVPoint3D(0, 4, 1)};
    const struct {
        int id;
        double u0, u1, v0, v1;
    } cases[] = {{30, 0, 2, 1, 3}, {31, 0, 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(St_IsSrfOrCrv::getType(r->at(c.id)), St_IsSrfOrCrv::Surface);
        Made m;
        m.fix(r->at(c.id));
        ASSERT_EQ(m.faces.size(), 1u);
        St_LoopTag* loop = m.faces[0]->getLoopAt(0);
        ASSERT_EQ(loop->getNumberOfCoedges(), 4);
        EXPECT_EQ(m.faces[0]->getSrfId(), c.id);
        for (int k = 0; k < 4; ++k) {
            St_CoedgeTag* coedge = loop->getCoedgeAt(k);
            EXPECT_TRUE(near(coedge->startVertex()->getGeometry(), corners[k], 1e-12));
            // Each side over its own range, never [0, 0].
            const Zr_Domain d = coedge->getEdge()->getDomain();
            const double lo = k % 2 == 0 ? c.u0 : c.v0, hi = k % 2 == 0 ? c.u1 : c.v1;
            EXPECT_TRUE(d.isEqual(Zr_Domain(lo, hi), 1e-12)) << d.low() << " " << d.high();
        }
    }
    // Without a kernel surface, no face.
    EXPECT_EQ(St_IsSrfOrCrv::getType(r->at(32)), St_IsSrfOrCrv::Surface);
    Made none;
    none.fix(r->at(32));
    EXPECT_TRUE(none.faces.isEmpty());
    EXPECT_EQ(St_IsSrfOrCrv::getType(r->at(20)), St_IsSrfOrCrv::Neither);
}

} // namespace
