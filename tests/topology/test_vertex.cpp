// VERTEX_POINT and the vertex without an entity: the host's points in its
// length unit, the file's in file units, scaled points that follow the
// length scale in force and stay alive with their vertex, the edges that
// meet at a vertex, and the names a vertex is written with.
#include "st_attrib.h"
#include "st_basevertex.h"
#include "st_edge.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testfile::near;

class Vertices : public testfile::EngineTest {};

const char kPointAndVertex[] = "#1=CARTESIAN_POINT('',(1.,2.,3.));#2=VERTEX_POINT('',#1);";

// A vertex at (1, 2, 3) in file units of each kind: the file's VERTEX_POINT
// and a vertex without entity (owned here).
struct VertexAt123 {
    explicit VertexAt123(bool entity) : kind(entity ? "VERTEX_POINT" : "base vertex"), file(testfile::readRecords(kPointAndVertex)) {
        if (entity) {
            v = file->as<St_Vertex>(2);
        } else {
            own.reset(new St_BaseVertex(TARVPoint3D(1, 2, 3)));
            v = own.get();
        }
    }
    const char* kind;
    std::unique_ptr<testfile::Read> file;
    std::unique_ptr<St_BaseVertex> own;
    St_VertexTag* v = nullptr;
};

TEST_F(Vertices, TheHostGetsItsUnitTheGeometryStaysInFileUnits) {
    LengthScale scale(25.4);
    for (bool entity : {true, false}) {
        const VertexAt123 k(entity);
        ASSERT_NE(k.v, nullptr) << k.kind;
        EXPECT_TRUE(near(k.v->getPoint(), TARVPoint3D(25.4, 50.8, 76.2))) << k.kind;
        const TARVPoint3DHandle h = k.v->GetScaledPointHandle();
        ASSERT_TRUE(h.IsValid()) << k.kind;
        EXPECT_TRUE(near(h->getPoint(), TARVPoint3D(25.4, 50.8, 76.2))) << k.kind;
        EXPECT_TRUE(near(k.v->getGeometry(), TARVPoint3D(1, 2, 3))) << k.kind;
    }
}

// The host keeps the bare point objects and no handle: each lives with the
// vertex, keeps its values, and a later unit refresh gets points of its own
// scale; the first scale again gets the first object.
TEST_F(Vertices, ScaledPointsFollowTheScaleInForceAndLiveWithTheVertex) {
    LengthScale scale(25.4);
    for (bool entity : {true, false}) {
        const VertexAt123 k(entity);
        ASSERT_NE(k.v, nullptr) << k.kind;
        const TARVRefPoint3D* inch = k.v->GetScaledPointHandle().get();
        EXPECT_EQ(k.v->GetScaledPointHandle().get(), inch) << k.kind;
        scale.set(10.0);
        const TARVRefPoint3D* cm = k.v->GetScaledPointHandle().get();
        ASSERT_NE(cm, inch) << k.kind;
        EXPECT_TRUE(near(cm->getPoint(), TARVPoint3D(10, 20, 30))) << k.kind;
        EXPECT_TRUE(near(k.v->getPoint(), TARVPoint3D(10, 20, 30))) << k.kind;
        EXPECT_TRUE(near(inch->getPoint(), TARVPoint3D(25.4, 50.8, 76.2))) << k.kind;
        scale.set(25.4);
        EXPECT_EQ(k.v->GetScaledPointHandle().get(), inch) << k.kind;
    }
}

TEST_F(Vertices, AVertexWithoutPointHasNoScaledPoint) {
    auto r = testfile::readRecords("#2=VERTEX_POINT('',#99);");
    St_Vertex* v = r->as<St_Vertex>(2);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->GetScaledPointHandle().IsValid());
    EXPECT_TRUE(near(v->getPoint(), TARVPoint3D()));
}

// Each EDGE_CURVE enters the vertices it names once, in the order the
// edges come, whether the vertex comes before or after them.
TEST_F(Vertices, TheEdgesThatMeetAtAVertexEachOnce) {
    const std::string edges = "#3=EDGE_CURVE('',#2,#9,#8,.T.);#4=EDGE_CURVE('',#9,#2,#8,.T.);"
                              "#5=EDGE_CURVE('',#2,#2,#8,.T.);#9=VERTEX_POINT('',#1);";
    for (const std::string& records : {std::string(kPointAndVertex) + edges, edges + kPointAndVertex}) {
        auto r = testfile::readRecords(records);
        St_Vertex* v = r->as<St_Vertex>(2);
        ASSERT_NE(v, nullptr) << records;
        ASSERT_EQ(v->getNumberOfEdges(), 3) << records;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v->getEdgeAt(i), r->as<St_Edge>(3 + i)) << records;
        EXPECT_EQ(v->getEdgeAt(3), nullptr);
        EXPECT_EQ(r->as<St_Vertex>(9)->getNumberOfEdges(), 2) << records;
    }
}

// A vertex and its edges unlink themselves, whichever goes first.
TEST_F(Vertices, VerticesAndEdgesGoInEitherOrder) {
    auto* p = new St_Point(1, 2, 3);
    auto* a = new St_Vertex(p);
    auto* b = new St_Vertex(p);
    auto* e = new St_Edge();
    e->setStartVertex(a);
    e->setEndVertex(b);
    ASSERT_EQ(a->getEdgeAt(0), e);
    delete a;
    EXPECT_EQ(e->getStartVertex(), nullptr);
    EXPECT_EQ(e->getEndVertex(), b);
    delete e;
    EXPECT_EQ(b->getNumberOfEdges(), 0);
    delete b;
    delete p;
}

TEST_F(Vertices, WrittenWithTheTextOfTheirFirstNameAttribute) {
    auto r = testfile::readRecords(std::string(kPointAndVertex) + "#3=VERTEX_POINT('old',#1);");
    EXPECT_EQ(testfile::writtenRecords(r->repo), "#1=CARTESIAN_POINT('',(1.,2.,3.));\n#2=VERTEX_POINT('',#1);\n"
                                                 "#3=VERTEX_POINT('old',#1);");
    auto name = [](St_SupElement* e, const char* text) {
        const St_NameAttrib kind;
        St_Attrib* a = St_Attrib::create(kind, e);
        static_cast<St_NameAttrib*>(a)->setStr(text);
        e->setAttrib(a);
    };
    for (int id : {2, 3}) {
        name(r->as<St_Vertex>(id), "corner");
        name(r->as<St_Vertex>(id), "later");
    }
    EXPECT_EQ(testfile::writtenRecords(r->repo), "#1=CARTESIAN_POINT('',(1.,2.,3.));\n#2=VERTEX_POINT('corner',#1);\n"
                                                 "#3=VERTEX_POINT('corner',#1);");
}

} // namespace
