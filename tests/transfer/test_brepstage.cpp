// The B-rep read stage walked by the host model: bodies reach the model in
// the group their fetch answers give, with hand-counted topology, shared
// edges and vertices, partners and geometry that evaluates at the vertices;
// the stage's answers to odd questions (indexes outside the lists, null
// objects, identifiers of other kinds) and its pre-process.
#include "../shape/doc_fixture.h"
#include "TARVAttributeExporter.h"
#include "TARVOptions.h"
#include "TARVRepLinker.h"
#include "TARVZrGeometryExporter.h"
#include "brep_fixture.h"
#include "stage_walk.h"
#include "st_brepexporter.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using bodytest::ReadDoc;
using stagetest::Model;
using stagetest::Records;
using stagetest::Stage;

class BRepStage : public testfile::EngineTest {
protected:
    stagetest::StageCreators creators;
};

double distance(const TARVPoint3D& a, const TARVPoint3D& b) { return (a - b).Length(); }

// Each edge's curve at its domain ends is at its start and end vertex, each
// coedge's domain is its edge's (negated when reversed), every vertex of a
// face lies on the face's surface, and a face with a span (the faces here
// are rectangles) has each corner of it on a vertex of the face.
void expectGeometryAtVertices(const TARVNativeBody& body, double tol, const std::string& where) {
    for (const TARVNativeFace* face : body.faces()) {
        ASSERT_TRUE(face->surface.IsValid()) << where;
        std::vector<TARVPoint3D> corners;
        for (const auto& loop : face->loops)
            for (const auto& c : loop->coedges) {
                ASSERT_NE(c->edge, nullptr) << where;
                const TARVNativeEdge& e = *c->edge;
                ASSERT_TRUE(e.curve.IsValid() && e.start && e.end && e.start->hasPoint && e.end->hasPoint) << where;
                EXPECT_LT(distance(e.curve->eval(e.domain.low()), e.start->point), tol) << where;
                EXPECT_LT(distance(e.curve->eval(e.domain.high()), e.end->point), tol) << where;
                const double lo = c->forward ? e.domain.low() : -e.domain.high();
                EXPECT_NEAR(c->domain.low(), lo, 1e-12) << where;
                EXPECT_NEAR(c->domain.length(), e.domain.length(), 1e-12) << where;
                corners.push_back(e.start->point);
            }
        for (const TARVPoint3D& q : corners) {
            const TARVPoint3D on = face->surface->eval(face->surface->invert(q));
            EXPECT_LT(distance(on, q), tol) << where << " vertex off its face's surface";
        }
        if (!face->hasSpan) continue;
        for (double u : face->u)
            for (double v : face->v) {
                const TARVPoint3D p = face->surface->eval(TARVPoint2D(u, v));
                double nearest = 1e300;
                for (const TARVPoint3D& q : corners) nearest = std::min(nearest, distance(p, q));
                EXPECT_LT(nearest, tol) << where << " span corner " << u << "," << v;
            }
    }
}

// The cube in a solid of its own representation in the unit.
int cubeSolid(Records& r, double size, const char* unit) {
    const int ctx = r.context(unit);
    const int solid = r.add("MANIFOLD_SOLID_BREP('cube'," + Records::ref(r.cube(size)) + ")");
    r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('r',(" + Records::ref(solid) + ")," + Records::ref(ctx) + ")");
    return solid;
}

TEST_F(BRepStage, ASolidReachesTheModelAsOneClosedLumpWithSharedEdgesAndPartners) {
    Records r;
    cubeSolid(r, 1.0, "MILLI");
    ReadDoc doc(r.text, false);
    Stage stage(doc.doc);
    Model model(stage.stage);
    ASSERT_EQ(model.doc.GetNumberOfBodies(), 1);
    const TARVNativeBody& body = *model.doc.GetBody(0);
    const TARVNativeCounts c = body.counts();
    // Worked out by hand: one lump, volume and shell, 6 faces of one loop of
    // 4 coedges, 12 edges of two coedges each, 8 vertices.
    EXPECT_STREQ(body.group(), "topology");
    EXPECT_EQ(c.lumps, 1);
    ASSERT_EQ(body.lumps[0]->volumes.size(), 1u);
    EXPECT_EQ(c.shells, 1);
    EXPECT_EQ(c.faces, 6);
    EXPECT_EQ(c.edges, 12);
    EXPECT_EQ(c.vertices, 8);
    EXPECT_EQ(model.doc.edges().size(), 12u);
    EXPECT_EQ(model.doc.vertices().size(), 8u);
    EXPECT_FALSE(body.lumps[0]->volumes[0]->shells[0]->open);
    for (const TARVNativeFace* face : body.faces()) {
        ASSERT_EQ(face->loops.size(), 1u);
        EXPECT_TRUE(face->loops[0]->outer);
        EXPECT_EQ(face->trimPreference, 2);
        ASSERT_EQ(face->loops[0]->coedges.size(), 4u);
        for (const auto& coedge : face->loops[0]->coedges) {
            ASSERT_NE(coedge->partner, nullptr);
            EXPECT_EQ(coedge->partner->edge, coedge->edge);
            EXPECT_NE(coedge->partner->forward, coedge->forward);
            EXPECT_EQ(coedge->partner->partner, coedge.get());
        }
    }
    for (const auto& e : model.doc.edges()) EXPECT_EQ(e->coedges.size(), 2u);
    expectGeometryAtVertices(body, 1e-9, "cube");
    stagetest::expectAgrees(body, *doc->GetSolidAt(0), "cube");
}

// Two cubes of size 1, one in millimetres and one in metres: each body's
// geometry is made in its own unit while the host walks it, so the second
// is a thousand times the first and its geometry still meets its vertices.
TEST_F(BRepStage, EachBodyIsHandedOverInTheUnitOfItsOwnRepresentation) {
    Records r;
    cubeSolid(r, 1.0, "MILLI");
    cubeSolid(r, 1.0, "");
    ReadDoc doc(r.text, false);
    Stage stage(doc.doc);
    Model model(stage.stage);
    ASSERT_EQ(model.doc.GetNumberOfBodies(), 2);
    double extent[2] = {0, 0};
    for (int b = 0; b < 2; ++b) {
        const TARVNativeBody& body = *model.doc.GetBody(b);
        TARVBox3D box;
        for (const TARVNativeFace* face : body.faces())
            for (const auto& loop : face->loops)
                for (const auto& c : loop->coedges) box.ExtendTo(c->edge->start->point);
        extent[b] = box.diagonal();
        expectGeometryAtVertices(body, 1e-9 * extent[b], "cube " + std::to_string(b));
    }
    ASSERT_GT(extent[0], 0.0);
    EXPECT_NEAR(extent[1] / extent[0], 1000.0, 1e-6);
}

// The groups other than lumps, each from a crafted file with its counts
// worked out by hand.
TEST_F(BRepStage, SheetsWiresAndAcornsReachTheModelInTheirGroups) {
    struct Case {
        const char* label;
        std::string (*records)();
        const char* group;
        TARVNativeCounts want;
        bool shellIsBody; // the sheet body is its own shell
    };
    // Shells, faces, edges, vertices, wires (of one edge each), acorns and
    // acorn vertices.
    auto counts = [](int shells, int faces, int edges, int vertices, int wires, int acorns, int acornVertices) {
        TARVNativeCounts c;
        c.shells = shells;
        c.faces = faces;
        c.edges = edges;
        c.vertices = vertices;
        c.wires = c.wireEdges = wires;
        c.acorns = acorns;
        c.acornVertices = acornVertices;
        return c;
    };
    const TARVNativeCounts sheet = counts(1, 1, 8, 8, 0, 0, 0), wires = counts(0, 0, 0, 4, 3, 0, 0),
                           acorn = counts(0, 0, 0, 0, 0, 1, 2);
    const Case cases[] = {
        {"shell-based sheet of a holed face",
         [] {
             Records r;
             const int shell = r.add("OPEN_SHELL('',(" + Records::ref(r.holedSquare()) + "))");
             r.add("SHELL_BASED_SURFACE_MODEL('s',(" + Records::ref(shell) + "))");
             return r.text;
         },
         "trimmed", sheet, false},
        {"face-based sheet without shells",
         [] {
             Records r;
             r.add("FACE_BASED_SURFACE_MODEL('s',(" + Records::ref(r.holedSquare()) + "))");
             return r.text;
         },
         "trimmed", sheet, true},
        {"edge-based wireframe",
         [] {
             Records r;
             r.add("EDGE_BASED_WIREFRAME_MODEL('w'," + r.polyline() + ")");
             return r.text;
         },
         "wire", wires, false},
        // Its vertex answer is yes, and still its wire edges go over.
        {"shell-based wireframe",
         [] {
             Records r;
             r.add("SHELL_BASED_WIREFRAME_MODEL('w'," + r.polyline() + ")");
             return r.text;
         },
         "wire", wires, false},
        {"geometric set of two vertices",
         [] {
             Records r;
             const int a = r.vertex(TARVPoint3D(1, 2, 3)), b = r.vertex(TARVPoint3D(-1, 0, 7));
             r.add("GEOMETRIC_SET('g',(" + Records::ref(a) + "," + Records::ref(b) + "))");
             return r.text;
         },
         "vertices", acorn, false},
    };
    for (const Case& k : cases) {
        ReadDoc doc(k.records(), false);
        Stage stage(doc.doc);
        Model model(stage.stage);
        ASSERT_EQ(model.doc.GetNumberOfBodies(), 1) << k.label;
        const TARVNativeBody& body = *model.doc.GetBody(0);
        const TARVNativeCounts c = body.counts();
        EXPECT_STREQ(body.group(), k.group) << k.label;
        EXPECT_EQ(c.lumps, 0) << k.label;
        EXPECT_EQ(c.shells, k.want.shells) << k.label;
        EXPECT_EQ(c.faces, k.want.faces) << k.label;
        EXPECT_EQ(c.edges, k.want.edges) << k.label;
        EXPECT_EQ(c.vertices, k.want.vertices) << k.label;
        EXPECT_EQ(c.wires, k.want.wires) << k.label;
        EXPECT_EQ(c.wireEdges, k.want.wireEdges) << k.label;
        EXPECT_EQ(c.acorns, k.want.acorns) << k.label;
        EXPECT_EQ(c.acornVertices, k.want.acornVertices) << k.label;
        stagetest::expectAgrees(body, *doc->GetSolidAt(0), k.label);
        for (const auto& wire : body.wires) {
            ASSERT_EQ(wire->edges.size(), 1u) << k.label;
            const TARVNativeEdge& e = *wire->edges[0];
            ASSERT_TRUE(e.curve.IsValid() && e.start && e.end) << k.label;
            EXPECT_LT(distance(e.curve->eval(e.domain.low()), e.start->point), 1e-9) << k.label;
            EXPECT_LT(distance(e.curve->eval(e.domain.high()), e.end->point), 1e-9) << k.label;
        }
        if (!body.sheets.empty()) {
            // The holed face: its outer loop first, the sheet open (every
            // edge has one coedge, so none is manifold).
            const TARVNativeFace& face = *body.sheets[0]->faces.at(0);
            ASSERT_EQ(face.loops.size(), 2u) << k.label;
            EXPECT_TRUE(face.loops[0]->outer) << k.label;
            EXPECT_FALSE(face.loops[1]->outer) << k.label;
            EXPECT_TRUE(body.sheets[0]->open) << k.label;
            expectGeometryAtVertices(body, 1e-9, k.label);
            TARVIdentifier id, shell;
            ASSERT_EQ(stage->GetBody(0, id).code(), 0u);
            ASSERT_EQ(stage->GetShellFromBody(id, 0, shell).code(), 0u);
            EXPECT_EQ(shell.HasTypeName("St_BodyTag"), k.shellIsBody) << k.label;
            // Each edge of the sheet has one coedge: none is manifold.
            TARVIdentifier faceId, loopId, coedgeId;
            int zero = 0;
            ASSERT_EQ(stage->GetFaceFromShell(shell, 0, faceId).code(), 0u) << k.label;
            ASSERT_EQ(stage->GetLoopFromFace(faceId, zero, loopId).code(), 0u) << k.label;
            ASSERT_EQ(stage->GetCoedgeFromLoop(loopId, zero, coedgeId).code(), 0u) << k.label;
            bool manifold = true;
            EXPECT_EQ(stage->IsCoedgeManifold(coedgeId, manifold).code(), 0u) << k.label;
            EXPECT_FALSE(manifold) << k.label;
        }
        if (!body.acorns.empty()) {
            std::set<std::pair<double, double>> seen;
            for (const TARVNativeVertex* v : body.acorns[0]->vertices) seen.insert({v->point.x(), v->point.z()});
            EXPECT_EQ(seen, (std::set<std::pair<double, double>>{{1, 3}, {-1, 7}})) << k.label;
        }
    }
}

// Two wireframes over the same edges: the host holds each edge and vertex
// once, whichever body reached it.
TEST_F(BRepStage, AnEdgeTwoBodiesShareIsOneHostObject) {
    Records r;
    const TARVPoint3D p[3] = {TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(1, 1, 0)};
    int v[3];
    for (int i = 0; i < 3; ++i) v[i] = r.vertex(p[i]);
    const std::string edges = Records::refs({r.line(v[0], p[0], v[1], p[1]), r.line(v[1], p[1], v[2], p[2])});
    r.add("EDGE_BASED_WIREFRAME_MODEL('a'," + edges + ")");
    r.add("SHELL_BASED_WIREFRAME_MODEL('b'," + edges + ")");
    ReadDoc doc(r.text, false);
    Stage stage(doc.doc);
    Model model(stage.stage);
    ASSERT_EQ(model.doc.GetNumberOfBodies(), 2);
    EXPECT_EQ(model.doc.edges().size(), 2u);
    EXPECT_EQ(model.doc.vertices().size(), 3u);
    for (int b = 0; b < 2; ++b) {
        ASSERT_EQ(model.doc.GetBody(b)->wires.size(), 2u) << b;
        for (const auto& wire : model.doc.GetBody(b)->wires) ASSERT_EQ(wire->edges.size(), 1u) << b;
    }
    EXPECT_EQ(model.doc.GetBody(0)->wires[1]->edges[0], model.doc.GetBody(1)->wires[1]->edges[0]);
    EXPECT_EQ(model.doc.GetBody(0)->wires[0]->edges[0]->end, model.doc.GetBody(1)->wires[1]->edges[0]->start);
}

// Acorn points are in the unit of their own body, whatever was walked
// before: the same vertex coordinates in millimetres and in metres differ a
// thousandfold.
TEST_F(BRepStage, AcornPointsAreInTheUnitOfTheirOwnBody) {
    Records r;
    for (const char* unit : {"MILLI", ""}) {
        const int ctx = r.context(unit);
        const int set = r.add("GEOMETRIC_SET('g',(" + Records::ref(r.vertex(TARVPoint3D(1, 2, 3))) + "))");
        r.add("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('r',(" + Records::ref(set) + ")," +
              Records::ref(ctx) + ")");
    }
    ReadDoc doc(r.text);
    Stage stage(doc.doc);
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    int bodies = 0;
    ASSERT_EQ(stage->GetNumberOfBodies(bodies).code(), 0u);
    ASSERT_EQ(bodies, 2);
    // Each order of walking: the metre body first, then the millimetre one,
    // and back.
    for (const std::vector<int>& order : {std::vector<int>{1, 0}, std::vector<int>{0, 1}}) {
        double x[2] = {0, 0};
        for (int b : order) {
            TARVIdentifier body, acorn, vertex;
            ASSERT_EQ(stage->GetBody(b, body).code(), 0u);
            int acorns = 0, n = 0, index = 0;
            ASSERT_EQ(stage->GetNumberOfAcornsFromBody(body, acorns).code(), 0u);
            ASSERT_EQ(acorns, 1);
            ASSERT_EQ(stage->GetAcornFromBody(body, 0, acorn).code(), 0u);
            ASSERT_EQ(stage->GetNumberOfVerticesFromAcorn(acorn, n).code(), 0u);
            ASSERT_EQ(n, 1);
            ASSERT_EQ(stage->GetVertexFromAcorn(acorn, index, vertex).code(), 0u);
            double y = 0, z = 0;
            ASSERT_EQ(stage->GetCoordinatesFromVertex(vertex, x[b], y, z).code(), 0u);
            EXPECT_DOUBLE_EQ(z, 3 * x[b]);
        }
        ASSERT_GT(x[0], 0.0);
        EXPECT_NEAR(x[1] / x[0], 1000.0, 1e-9);
    }
}

// Identifiers the stage hands out carry every field: the vertex of an acorn
// leaves nothing of what the caller passed in.
TEST_F(BRepStage, AnAcornVertexIdentifierIsFilledWhole) {
    Records r;
    r.add("GEOMETRIC_SET('g',(" + Records::ref(r.vertex(TARVPoint3D(1, 2, 3))) + "))");
    ReadDoc doc(r.text);
    Stage stage(doc.doc);
    TARVIdentifier body, vertex(&r, TARVIdentifier::Face, nullptr, "St_FaceTag");
    ASSERT_EQ(stage->GetBody(0, body).code(), 0u);
    int index = 0;
    ASSERT_EQ(stage->GetVertexFromAcorn(body, index, vertex).code(), 0u);
    EXPECT_EQ(vertex.GetEntityType(), TARVIdentifier::Vertex);
    EXPECT_EQ(vertex.GetStage(), static_cast<void*>(stage.stage));
    EXPECT_TRUE(vertex.HasTypeName("St_VertexTag"));
    EXPECT_EQ(vertex.GetObject(), static_cast<void*>(doc->GetSolidAt(0)->getDotVertexAt(0)));
}

// The answers to questions outside the lists or about nothing: NotDone and
// no output, the fixed answers as the interface has them.
TEST_F(BRepStage, QuestionsOutsideTheListsOrAboutNothingAnswerNotDone) {
    Records r;
    cubeSolid(r, 1.0, "MILLI");
    const int ctx = r.context("MILLI");
    const int set = r.add("GEOMETRIC_SET('g',(" + Records::ref(r.vertex(TARVPoint3D(1, 2, 3))) + "))");
    r.add("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('r',(" + Records::ref(set) + ")," + Records::ref(ctx) + ")");
    ReadDoc doc(r.text);
    Stage stage(doc.doc);
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    TARVIdentifier solid, acornBody, none;
    ASSERT_EQ(stage->GetBody(0, solid).code(), 0u);
    ASSERT_EQ(stage->GetBody(1, acornBody).code(), 0u);
    // A vertex tag that has no point to hand over.
    struct BareVertex : St_VertexTag {
        TARVPoint3D getGeometry() const override { return TARVPoint3D(); }
    } bare;
    const TARVIdentifier bareVertex(static_cast<St_VertexTag*>(&bare), TARVIdentifier::Vertex, stage.stage, "St_VertexTag");
    const TARVIdentifier sentinel(&r, TARVIdentifier::Unknown, nullptr, "sentinel");
    const uint32_t notDone = QELMResult::NotDone;

    // Indexes outside the lists leave the output as it was.
    struct IndexCase {
        const char* label;
        std::function<QELMResult(TARVIdentifier&)> ask;
    };
    TARVIdentifier lump, face, loop;
    ASSERT_EQ(stage->GetLumpFromBody(solid, 0, lump).code(), 0u);
    TARVIdentifier shell;
    ASSERT_EQ(stage->GetShellFromVolume(lump, 0, shell).code(), 0u);
    ASSERT_EQ(stage->GetFaceFromShell(shell, 0, face).code(), 0u);
    int zero = 0;
    ASSERT_EQ(stage->GetLoopFromFace(face, zero, loop).code(), 0u);
    const IndexCase cases[] = {
        {"body -1", [&](TARVIdentifier& o) { return stage->GetBody(-1, o); }},
        {"body past the list", [&](TARVIdentifier& o) { return stage->GetBody(2, o); }},
        {"point of a vertex without point", [&](TARVIdentifier& o) { return stage->GetPointFromVertex(bareVertex, o); }},
        {"lump 1", [&](TARVIdentifier& o) { return stage->GetLumpFromBody(solid, 1, o); }},
        {"lump of nothing", [&](TARVIdentifier& o) { return stage->GetLumpFromBody(none, 0, o); }},
        {"shell 1 of a volume", [&](TARVIdentifier& o) { return stage->GetShellFromVolume(lump, 1, o); }},
        {"face 6", [&](TARVIdentifier& o) { return stage->GetFaceFromShell(shell, 6, o); }},
        {"face -1", [&](TARVIdentifier& o) { return stage->GetFaceFromShell(shell, -1, o); }},
        {"loop 1", [&](TARVIdentifier& o) { int i = 1; return stage->GetLoopFromFace(face, i, o); }},
        {"coedge 4", [&](TARVIdentifier& o) { int i = 4; return stage->GetCoedgeFromLoop(loop, i, o); }},
        {"acorn 1", [&](TARVIdentifier& o) { return stage->GetAcornFromBody(acornBody, 1, o); }},
        {"acorn of a body without dot vertices", [&](TARVIdentifier& o) { return stage->GetAcornFromBody(solid, 0, o); }},
        {"acorn of nothing", [&](TARVIdentifier& o) { return stage->GetAcornFromBody(none, 0, o); }},
        {"acorn vertex 1", [&](TARVIdentifier& o) { int i = 1; return stage->GetVertexFromAcorn(acornBody, i, o); }},
        {"acorn vertex of nothing", [&](TARVIdentifier& o) { int i = 0; return stage->GetVertexFromAcorn(none, i, o); }},
        {"loop vertex of a loop with coedges", [&](TARVIdentifier& o) { return stage->GetVertexFromLoop(loop, o); }},
        {"shell of a solid", [&](TARVIdentifier& o) { return stage->GetShellFromBody(solid, 0, o); }},
        {"wire of a solid", [&](TARVIdentifier& o) { return stage->GetWireFromBody(solid, 0, o); }},
    };
    for (const IndexCase& c : cases) {
        TARVIdentifier out = sentinel;
        EXPECT_EQ(c.ask(out).code(), notDone) << c.label;
        EXPECT_EQ(out.GetObject(), sentinel.GetObject()) << c.label;
        EXPECT_TRUE(out.HasTypeName("sentinel")) << c.label;
    }

    // Counts of nothing stay as they were; the acorn count of a body with
    // dot vertices is one, of one without NotDone.
    int count = 7;
    EXPECT_EQ(stage->GetNumberOfAcornsFromBody(none, count).code(), notDone);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(stage->GetNumberOfVerticesFromAcorn(none, count).code(), notDone);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(stage->GetNumberOfAcornsFromBody(solid, count).code(), notDone);
    EXPECT_EQ(stage->GetNumberOfAcornsFromBody(acornBody, count).code(), 0u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(stage->GetNumberOfShellsFromBody(solid, count).code(), notDone);

    // Indexes the interface ignores.
    TARVIdentifier volume, wire;
    EXPECT_EQ(stage->GetVolumeFromLump(lump, 5, volume).code(), 0u);
    EXPECT_EQ(volume, lump);
    EXPECT_EQ(volume.GetEntityType(), TARVIdentifier::Volume);

    // The per-coedge answer is the coedge's own: every coedge of the cube
    // is on an edge of two coedges; nothing is answered for nothing.
    TARVIdentifier coedge;
    ASSERT_EQ(stage->GetCoedgeFromLoop(loop, zero, coedge).code(), 0u);
    bool manifold = false;
    EXPECT_EQ(stage->IsCoedgeManifold(coedge, manifold).code(), 0u);
    EXPECT_TRUE(manifold);
    EXPECT_EQ(stage->IsCoedgeManifold(none, manifold).code(), notDone);

    // Boxes: of bodies and acorns, in the host unit; not of a face, nor of
    // an identifier of another object that says Body.
    double lo[3] = {9, 9, 9}, hi[3] = {9, 9, 9};
    EXPECT_EQ(stage->GetEntityBoundingBox(solid, lo, hi).code(), 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], 0.0, 1e-12);
        EXPECT_NEAR(hi[k], 1.0, 1e-12);
    }
    TARVIdentifier acorn;
    ASSERT_EQ(stage->GetAcornFromBody(acornBody, 0, acorn).code(), 0u);
    EXPECT_EQ(stage->GetEntityBoundingBox(acorn, lo, hi).code(), 0u);
    EXPECT_NEAR(lo[1], 2.0, 1e-12);
    EXPECT_NEAR(hi[2], 3.0, 1e-12);
    lo[0] = 9;
    EXPECT_EQ(stage->GetEntityBoundingBox(face, lo, hi).code(), notDone);
    const TARVIdentifier member(doc->GetSolidAt(0)->getFaceAt(0), TARVIdentifier::Body, stage.stage, "St_DataElement");
    EXPECT_EQ(stage->GetEntityBoundingBox(member, lo, hi).code(), notDone);
    EXPECT_EQ(lo[0], 9.0);
}

TEST_F(BRepStage, WithoutDocumentOrBodiesTheStageAnswersAsTheInterfaceSays) {
    TARVStepBRepExporter loose(nullptr);
    int count = 5;
    TARVIdentifier body;
    TARVOptions options;
    EXPECT_EQ(loose.ProcessUserOptions().code(), QELMResult::NotDone);
    EXPECT_EQ(loose.GetRequiredOptions(options).code(), QELMResult::Failure);
    EXPECT_EQ(loose.DoPreProcess().code(), QELMResult::Failure);
    EXPECT_EQ(loose.GetNumberOfBodies(count).code(), QELMResult::NotDone);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(loose.GetBody(0, body).code(), QELMResult::NotDone);
    TARVRepType type;
    EXPECT_EQ(loose.GetType(type).code(), 0u);
    EXPECT_EQ(type, TARVRepType("BRep"));
    TARVAttributeExporter* attributes = nullptr;
    TARVAttributeExporter* items = nullptr;
    EXPECT_EQ(loose.GetAttributeExporter(attributes).code(), 0u);
    EXPECT_EQ(loose.GetItemAttributeExporter(items).code(), 0u);
    EXPECT_NE(attributes, nullptr);
    EXPECT_EQ(attributes, items);
    double red = 0, green = 0, blue = 0, alpha = 0;
    EXPECT_EQ(attributes->GetColor(body, red, green, blue, alpha).code(), QELMResult::Failure);
    // The host model fills from nothing, or from a stage that cannot count.
    TARVReferenceHandle<TARVNativeDocument> native(new TARVNativeDocument());
    TARVString nativeType;
    EXPECT_EQ(native->GetType(nativeType).code(), 0u);
    EXPECT_EQ(nativeType, TARVString("HOSTNATIVE"));
    EXPECT_EQ(native->Fill(nullptr).code(), QELMResult::NotDone);
    EXPECT_EQ(native->Fill(&loose).code(), QELMResult::Failure);
    EXPECT_EQ(native->GetNumberOfBodies(), 0);
    EXPECT_EQ(native->GetBody(0), nullptr);

    ReadDoc empty("#1=CARTESIAN_POINT('',(0.,0.,0.));\n");
    Stage stage(empty.doc);
    count = 5;
    EXPECT_EQ(stage->DoPreProcess().code(), 0u);
    EXPECT_EQ(stage->GetNumberOfBodies(count).code(), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stage->GetRequiredOptions(options).code(), 0u);
    EXPECT_GT(options.GetCount(), 0);
}

// The pre-process links every selection-set member but bare points to
// itself, and loads again after a clear when the host says its properties
// importer was loaded.
TEST_F(BRepStage, ThePreProcessLinksSelectionSetMembersAndReloadsWhenAsked) {
    Records r;
    const int solid = cubeSolid(r, 1.0, "MILLI");
    const int point = r.point(TARVPoint3D(4, 5, 6));
    const int group = r.add("GROUP('sel','')");
    r.add("APPLIED_GROUP_ASSIGNMENT(" + Records::ref(group) + ",(" + Records::ref(solid) + "," + Records::ref(point) + "))");
    ReadDoc doc(r.text, false);
    int sets = 0;
    ASSERT_EQ(doc->GetNumberOfSelectionSets(sets).code(), 0u);
    ASSERT_EQ(sets, 1);
    Stage stage(doc.doc);
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    TARVRepLinker* linker = nullptr;
    ASSERT_EQ(doc->GetRepLinker(false, linker).code(), 0u);
    ASSERT_EQ(linker->GetNumberOfLinks(), 1);
    const TARVRepLink& link = *linker->GetLinkAt(0);
    EXPECT_EQ(link.GetFrom().GetObject(), static_cast<void*>(doc.as<St_DataElement>(solid)));
    EXPECT_TRUE(link.GetFrom().HasTypeName("St_DataElement"));
    EXPECT_EQ(link.GetFrom().GetEntityType(), TARVIdentifier::Body);
    ASSERT_EQ(link.GetTo().GetSize(), 1);
    EXPECT_EQ(link.GetTo()[0], link.GetFrom());
    // A second pre-process starts the links afresh.
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    EXPECT_EQ(linker->GetNumberOfLinks(), 1);

    // "PropertiesImporterLoaded": cleared and loaded again, with the bodies
    // as before.
    ASSERT_EQ(stage->InitializeOptions().code(), 0u);
    ASSERT_EQ(stage->SetOption(TARVString("PropertiesImporterLoaded"), TARVValue(true)).code(), 0u);
    ASSERT_EQ(doc->SetExportRep(TARVRepType("BRep"), stage.stage).code(), 0u);
    ASSERT_TRUE(doc->isLoaded());
    EXPECT_EQ(stage->DoPreProcess().code(), 0u);
    EXPECT_TRUE(doc->isLoaded());
    EXPECT_EQ(doc->GetNumberOfSolids(), 1);
    doc->SetExportRep(TARVRepType("BRep"), nullptr);
}

} // namespace
