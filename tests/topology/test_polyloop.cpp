// Poly loops: one straight side per pair of neighbouring points, closed from
// the last point back to the first, run the other way round by a bound of
// .F.; sides over [0, 1] in the host's unit; polygons of fewer than three
// points bound nothing; what a loop tag made is gone with it.
#include "face_fixture.h"
#include "st_polyloop.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using facetest::Records;

class PolyLoops : public testfile::EngineTest {};

const std::vector<TARVPoint3D> kTriangle = {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}};

// A FACE with the POLY_LOOP of the points under a bound of the orientation;
// the face's id.
int polyFace(Records& rec, const std::vector<TARVPoint3D>& points, const char* orientation) {
    std::vector<int> ids;
    for (const TARVPoint3D& p : points) ids.push_back(rec.point(p));
    const int loop = rec.add("POLY_LOOP(''," + Records::refs(ids) + ")");
    const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(loop) + "," + orientation + ")");
    return rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(rec.plane()) + ",.T.)");
}

// The triangle's coedges start at its points in order, or, under .F., at the
// first point and then backwards; every side ends where the next begins, and
// the shared vertex knows both of its sides.
TEST_F(PolyLoops, ATriangleRunsItsPointsInTheBoundsDirection) {
    const struct {
        const char* orientation;
        std::vector<int> starts;
    } cases[] = {{".T.", {0, 1, 2}}, {".F.", {0, 2, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Records rec;
        const int f = polyFace(rec, kTriangle, c.orientation);
        auto r = testfile::readRecords(rec.text);
        ASSERT_TRUE(r->ok);
        const std::string asRead = facetest::written(*r);
        St_Face* face = r->as<St_Face>(f);
        ASSERT_TRUE(face->fix(true));
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        const St_LoopTag* loop = face->getLoopAt(0);
        ASSERT_EQ(loop->getNumberOfCoedges(), 3);
        EXPECT_TRUE(facetest::closes(*loop));
        for (int i = 0; i < 3; ++i) {
            const St_CoedgeTag* co = loop->getCoedgeAt(i);
            EXPECT_TRUE(testfile::near(co->startVertex()->getPoint(), kTriangle[c.starts[i]])) << i;
            EXPECT_EQ(co->getFace(), face);
            EXPECT_EQ(co->getLoop(), loop);
            EXPECT_EQ(co->getPartner(), nullptr);
        }
        const St_VertexTag* first = loop->getCoedgeAt(0)->startVertex();
        EXPECT_EQ(first->getNumberOfEdges(), 2);
        EXPECT_EQ(facetest::written(*r), asRead);
    }
}

// Every side runs over [0, 1]; its host curve, in the length scale in force,
// is at its scaled start at 0 and its scaled end at 1.
TEST_F(PolyLoops, SidesRunOverTheUnitIntervalInTheHostsUnit) {
    Records rec;
    const int f = polyFace(rec, kTriangle, ".T.");
    auto r = testfile::readRecords(rec.text);
    ASSERT_TRUE(r->ok);
    LengthScale scale(2.5);
    St_Face* face = r->as<St_Face>(f);
    ASSERT_TRUE(face->fix(true));
    for (const St_CoedgeTag* co : face->getLoopAt(0)->getCoedges()) {
        St_EdgeTag* e = co->getEdge();
        const Zr_Domain d = e->GetDomain();
        EXPECT_EQ(d.low(), 0.0);
        EXPECT_EQ(d.high(), 1.0);
        const TARVCurve3DHandle curve = e->GetCurve();
        ASSERT_TRUE(curve.IsValid());
        EXPECT_TRUE(testfile::near(curve->eval(0.0), e->getStartVertex()->getGeometry() * 2.5));
        EXPECT_TRUE(testfile::near(curve->eval(1.0), e->getEndVertex()->getGeometry() * 2.5));
    }
}

// A polygon of no, one or two points bounds nothing: no coedge, a warning for
// the loop, and the face is bad.
TEST_F(PolyLoops, PolygonsOfFewerThanThreePointsBoundNothing) {
    for (size_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        Records rec;
        const int f = polyFace(rec, std::vector<TARVPoint3D>(kTriangle.begin(), kTriangle.begin() + n), ".T.");
        auto r = testfile::readRecords(rec.text);
        ASSERT_TRUE(r->ok);
        St_Face* face = r->as<St_Face>(f);
        TARVRecorder::clear();
        ASSERT_TRUE(face->fix(true));
        EXPECT_EQ(face->getNumberOfLoops(), 0);
        EXPECT_TRUE(face->isBad());
        EXPECT_TRUE(testfile::anyWarningHas("POLY_LOOP", "fewer than three points"));
    }
}

// The loop tag owns the sides it got: the coedges, their edges and the
// vertices go with it (the sanitizers see any left behind).
TEST_F(PolyLoops, ALoopTagTakesItsSidesAndVerticesWithIt) {
    Records rec;
    polyFace(rec, kTriangle, ".F.");
    auto r = testfile::readRecords(rec.text);
    ASSERT_TRUE(r->ok);
    auto* poly = r->all<St_PolyLoop>().at(0);
    for (bool sense : {true, false}) {
        St_Loop loop(nullptr, sense);
        loop.build(poly);
        ASSERT_EQ(loop.getNumberOfCoedges(), 3);
        EXPECT_TRUE(facetest::closes(loop));
        loop.build(poly);
        EXPECT_EQ(loop.getNumberOfCoedges(), 3);
    }
}

} // namespace
