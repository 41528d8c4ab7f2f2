// The wireframe writers (edge sets of a solid's faces, of a body's wires,
// of a sheet's loops) and the wire pools, over bodies read from real files:
// what the independent kernel reads of the written file against the input,
// what our reader reads back, and the records written for host topology
// that lacks vertices or coedges.
#include "TARVCurve3D.h"
#include "TARVOptions.h"
#include "st_curvewriter.h"
#include "st_edge.h"
#include "st_edgesetwriter.h"
#include "st_loopedgesetwriter.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_vertex.h"
#include "st_wirepools.h"
#include "test_file_read.h"
#include "test_geometry_exporter.h"
#include "write_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using savetest::OptionValue;
using savetest::TempDir;

std::string corpusFile(const std::string& name) { return std::string(ZUNTO_CORPUS_DIR) + "/" + name; }
std::string kernelWritten(const std::string& name) {
    return std::string(ZUNTO_CORPUS_DIR) + "/../kernel-written/" + name;
}
bool exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// The three writers as the write stage drives them.
St_BodyTag* solidAsWireframe(TARVBRepExporter* x, const TARVIdentifier& body) {
    St_EdgeSetWriter writer(x, nullptr, TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0));
    TARVBRepExporterUtils::ForEachFaceIn3DLumps(x, body, [&](const TARVIdentifier& f) { writer.addFaceEdges(f); });
    writer.makeBody();
    return writer.body();
}
St_BodyTag* wiresAsWireframe(TARVBRepExporter* x, const TARVIdentifier& body) {
    St_BodyEdgeSetWriter writer(x, nullptr);
    writer.writeWireEdges(body);
    return writer.body();
}
St_BodyTag* sheetAsLoops(TARVBRepExporter* x, const TARVIdentifier& body) {
    St_LoopEdgeSetWriter writer(TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0));
    St_BaseBRepBody* made = nullptr;
    int lumps = 0;
    if (x->GetNumberOfLumpsFromBody(body, lumps).IsSuccess() && lumps > 0) writer.writeBody(body, x, made);
    else writer.writeShells(body, x, made);
    return made;
}

// Only the bodies the stage hands over in that group.
writetest::SourceWriter onlyWith(const char* group, const writetest::SourceWriter& write) {
    return [group, write](TARVBRepExporter* x, const TARVIdentifier& body) -> St_BodyTag* {
        int n = 0;
        const std::string g = group;
        const bool has = g == "lumps"    ? x->GetNumberOfLumpsFromBody(body, n).IsSuccess() && n > 0
                         : g == "wires"  ? x->GetNumberOfWiresFromBody(body, n).IsSuccess() && n > 0
                                         : (x->GetNumberOfShellsFromBody(body, n).IsSuccess() && n > 0) ||
                                              (x->GetNumberOfLumpsFromBody(body, n).IsSuccess() && n > 0);
        return has ? write(x, body) : nullptr;
    };
}

// The records of the entity in the text.
std::vector<std::string> records(const std::string& text, const std::string& entity) {
    std::vector<std::string> out;
    const std::string key = "=" + entity + "(";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        out.push_back(text.substr(at + 1, text.find(";\n", at) - at - 1));
    return out;
}

// Every wireframe record written has all its values.
void expectValidWireframe(const std::string& text, const std::string& where) {
    for (const char* entity : {"EDGE_CURVE", "VERTEX_POINT", "CONNECTED_EDGE_SET", "EDGE_BASED_WIREFRAME_MODEL"})
        for (const std::string& r : records(text, entity)) {
            EXPECT_EQ(r.find('$'), std::string::npos) << where << ": " << r;
            EXPECT_EQ(r.find("()"), std::string::npos) << where << ": " << r;
        }
    // Each model stands in an edge-based wireframe representation.
    EXPECT_EQ(records(text, "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION").size(),
              records(text, "EDGE_BASED_WIREFRAME_MODEL").size())
        << where;
}

class WireframeWriters : public testfile::EngineTest {
protected:
    TempDir dir;
};

struct RoundTrip {
    const char* file;
    const char* group;  // lumps, wires, sheets
    writetest::SourceWriter write;
    bool wholeBox;  // the group is all the file holds
};

// Written as wireframes, the files keep their box for the kernel (a
// wireframe keeps nothing else of a solid or sheet), our reader finds the
// kernel's edges of the input among the written model's distinct edges,
// and a second write gives the same bytes.
TEST_F(WireframeWriters, WrittenFilesKeepTheBoxAndTheEdges) {
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const RoundTrip cases[] = {
        {"cq__red_cube_blue_cylinder.step", "lumps", solidAsWireframe, true},
        {"axom__sliced_cylinder.step", "lumps", solidAsWireframe, true},
        {"kw__torus_void_cm.step", "lumps", solidAsWireframe, true},
        {"kw__parabola_prism.step", "lumps", solidAsWireframe, true},
        {"kw__bezier_curve_set.step", "wires", wiresAsWireframe, true},
        {"pyocc__face_recognition_sample_part.stp", "wires", wiresAsWireframe, false},
        {"kw__holed_plate_sbsm.step", "sheets", sheetAsLoops, true},
        {"cq__red_cube_blue_cylinder.step", "sheets", sheetAsLoops, true},
    };
    OptionValue explode(TARVOptionName::Zunto_Import_Explode_Class3Wires, TARVValue(false));
    for (const RoundTrip& c : cases) {
        std::string in = corpusFile(c.file);
        if (!exists(in)) in = kernelWritten(c.file);
        if (!exists(in)) {
            ADD_FAILURE() << "missing " << c.file;
            continue;
        }
        const std::string where = std::string(c.file) + " " + c.group;
        SCOPED_TRACE(where);
        const std::string out = dir.file(std::string(c.group) + "_" + c.file);
        const int written = writetest::writeFile(in, out, onlyWith(c.group, c.write));
        ASSERT_GT(written, 0);
        const std::string text = testfile::slurp(out);
        expectValidWireframe(text, where);
        if (c.wholeBox)
            writetest::expectSameBox(writetest::peerMeasure(peermeasure::program(), out), writetest::peerMeasure(peermeasure::program(), in), where);
        // Our reader finds every edge's vertices where its sense says.
        TARVRecorder::clear();
        const writetest::ReadBack back = writetest::readBack(out);
        EXPECT_EQ(back.bodies, written);
        for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning)) ADD_FAILURE() << w;
        if (std::string(c.group) == "wires") {
            // Every wire edge once.
            const int edges = writetest::readBack(in).wireEdges;
            EXPECT_GT(edges, 0);
            EXPECT_EQ(writetest::readBack(out).wireEdges, edges);
        }
        if (std::string(c.group) == "lumps") {
            // One EDGE_CURVE per host edge, shared by the faces' sets.
            const int edges = writetest::readBack(in).edges;
            EXPECT_GT(edges, 0);
            EXPECT_EQ(writetest::readBack(out).wireEdges, edges);
            EXPECT_EQ(static_cast<int>(records(text, "EDGE_CURVE").size()), edges);
        }
        const std::string again = dir.file(std::string("again_") + c.group + "_" + c.file);
        ASSERT_EQ(writetest::writeFile(in, again, onlyWith(c.group, c.write)), written);
        EXPECT_EQ(savetest::maskTimes(testfile::dataOf(testfile::slurp(again), testfile::LineEnds::Keep)),
                  savetest::maskTimes(testfile::dataOf(text, testfile::LineEnds::Keep)));
    }
}

// The instance numbers a record refers to, in order (after its own "#n=").
std::vector<int> refs(const std::string& record) {
    std::vector<int> out;
    const size_t from = record.rfind('#', 0) == 0 ? record.find('=') : 0;
    for (size_t at = record.find('#', from); at != std::string::npos; at = record.find('#', at + 1))
        out.push_back(std::atoi(record.c_str() + at + 1));
    return out;
}

// The coordinates of a VERTEX_POINT of the text, rounded to a millionth.
std::string vertexPoint(const std::string& text, int vertex) {
    const std::vector<int> point = refs(savetest::record(text, vertex));
    if (point.size() != 1) return "?";
    const std::string p = savetest::record(text, point[0]);
    const size_t open = p.find(",(");
    if (open == std::string::npos) return "?";
    std::string coords;
    const char* at = p.c_str() + open + 2;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const double v = std::strtod(at, &end);
        if (end == at) return coords + "?";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6f,", std::round(v * 1e6) / 1e6 + 0.0);
        coords += buf;
        at = *end == ',' ? end + 1 : end;
    }
    return coords;
}

// Each EDGE_CURVE's start and end places and its sense, in record order.
std::vector<std::string> edgeEnds(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& r : records(text, "EDGE_CURVE")) {
        const std::vector<int> ends = refs(r);
        const bool sense = r.find(".T.)") != std::string::npos, against = r.find(".F.)") != std::string::npos;
        if (ends.size() != 3 || sense == against) {
            out.push_back("bad " + r);
            continue;
        }
        out.push_back(vertexPoint(text, ends[0]) + " " + vertexPoint(text, ends[1]) + (sense ? " .T." : " .F."));
    }
    return out;
}

// Host edges without vertices at one or both ends: the missing end is the
// written curve's point at that end of the edge (a closed edge's one vertex
// at its start, reversed or not), so the written vertices are the file's
// own, and the kernel reads the same box. Every writer follows the rule.
TEST_F(WireframeWriters, MissingVerticesAreTheCurvesEnds) {
    const std::string cube = corpusFile("cq__red_cube_blue_cylinder.step"), torus = kernelWritten("kw__torus_void_cm.step");
    if (!exists(cube) || !exists(torus)) GTEST_SKIP() << "no corpus: " << cube << " " << torus;
    auto closedOrOdd = [](const TARVIdentifier& e) {
        // Closed edges (one vertex at both ends) and every other open edge.
        auto* edge = static_cast<St_EdgeTag*>(e.GetObject());
        const auto* element = dynamic_cast<const St_DataElement*>(edge);
        return edge && (edge->getStartVertex() == edge->getEndVertex() || (element && element->getID() % 2));
    };
    struct Case {
        const char* what;
        writetest::SourceWriter write;
        std::function<void(writetest::Hiding&)> hide;
    };
    const Case cases[] = {
        {"faces, no start", solidAsWireframe, [&](writetest::Hiding& h) { h.hideStart = closedOrOdd; }},
        {"faces, no end", solidAsWireframe, [&](writetest::Hiding& h) { h.hideEnd = closedOrOdd; }},
        {"faces, none", solidAsWireframe, [&](writetest::Hiding& h) { h.hideStart = h.hideEnd = closedOrOdd; }},
        {"loops, none", sheetAsLoops, [&](writetest::Hiding& h) { h.hideStart = h.hideEnd = closedOrOdd; }},
        {"loops, no end", sheetAsLoops, [&](writetest::Hiding& h) { h.hideEnd = closedOrOdd; }},
    };
    for (const std::string& in : {cube, torus})
    for (const Case& c : cases) {
        SCOPED_TRACE(in + ": " + c.what);
        const std::string plain = dir.file(std::string("plain_") + c.what), hid = dir.file(std::string("hid_") + c.what);
        const int bodies = in == cube ? 2 : 1;
        ASSERT_EQ(writetest::writeFile(in, plain, c.write), bodies);
        ASSERT_EQ(writetest::writeFile(in, hid, c.write, c.hide), bodies);
        const std::string a = testfile::slurp(plain), b = testfile::slurp(hid);
        expectValidWireframe(b, c.what);
        // Every edge between the same places, with the same sense.
        EXPECT_EQ(edgeEnds(b), edgeEnds(a));
        if (!!peermeasure::program())
            writetest::expectSameBox(writetest::peerMeasure(peermeasure::program(), hid), writetest::peerMeasure(peermeasure::program(), plain), c.what);
    }
}

// A loop whose first coedge is missing chains from the first coedge there
// is: every edge has both vertices, and the last one ends at its own end,
// not at the vertex the chain started from.
TEST_F(WireframeWriters, AMissingFirstCoedgeLeavesEveryEdgeBetweenItsEnds) {
    const std::string in = corpusFile("cq__red_cube_blue_cylinder.step");
    if (!exists(in)) GTEST_SKIP() << "no corpus: " << in;
    const std::string out = dir.file("skipped.stp");
    // The cylinder's loops are one circle each: nothing is left of it.
    ASSERT_EQ(writetest::writeFile(in, out, sheetAsLoops, [](writetest::Hiding& h) { h.nullFirstCoedge = true; }), 1);
    const std::string text = testfile::slurp(out);
    expectValidWireframe(text, "skipped first coedge");
    // Each of the cube's six square loops keeps three edges of 10 mm, each
    // between the vertices at its own ends (an edge forced back to the first
    // vertex would not be 10 mm long).
    EXPECT_EQ(records(text, "CONNECTED_EDGE_SET").size(), 6u);
    EXPECT_EQ(records(text, "EDGE_CURVE").size(), 18u);
    if (!peermeasure::program()) return;
    peermeasure::expectClose(peermeasure::number(writetest::peerMeasure(peermeasure::program(), out), "wire_length"), 180.0, 1e-6,
                             "wire length");
}

// Faces without loops, and faces whose edges have no curve to write, give
// no edge set, and a body without an edge set gives no model: the schema
// wants one of each, and an EDGE_CURVE its curve.
TEST_F(WireframeWriters, NothingToListWritesNoModel) {
    const std::string in = corpusFile("cq__red_cube_blue_cylinder.step");
    if (!exists(in)) GTEST_SKIP() << "no corpus: " << in;
    auto closed = [](const TARVIdentifier& e) {
        auto* edge = static_cast<St_EdgeTag*>(e.GetObject());
        return edge && edge->getStartVertex() == edge->getEndVertex();
    };
    for (const writetest::SourceWriter& write : {writetest::SourceWriter(solidAsWireframe), writetest::SourceWriter(sheetAsLoops)}) {
        EXPECT_EQ(writetest::writeFile(in, dir.file("none.stp"), write, [](writetest::Hiding& h) { h.noLoops = true; }), 0);
        // The cylinder's faces are bounded by circles only.
        const std::string out = dir.file("cube.stp");
        EXPECT_EQ(writetest::writeFile(in, out, write, [&](writetest::Hiding& h) { h.hideCurve = closed; }), 1);
        const std::string text = testfile::slurp(out);
        expectValidWireframe(text, "circles without curve");
        EXPECT_EQ(records(text, "EDGE_BASED_WIREFRAME_MODEL").size(), 1u);
        EXPECT_EQ(records(text, "CONNECTED_EDGE_SET").size(), 6u);
        EXPECT_TRUE(records(text, "CIRCLE").empty());
    }
    // Wires asked of a solid: none, so no model either.
    EXPECT_EQ(writetest::writeFile(in, dir.file("nowires.stp"), wiresAsWireframe), 0);
}

// The seam of a torus, met by both of its coedges in one loop, is one
// EDGE_CURVE listed once in the loop's set; every loop gives its set, and
// the kernel reads the same box.
TEST_F(WireframeWriters, ASeamIsOneEdgeOnceInItsLoop) {
    const std::string in = kernelWritten("kw__torus_void_cm.step");
    if (!exists(in)) GTEST_SKIP() << "no kernel-written files: " << in;
    const std::string out = dir.file("seam.stp");
    ASSERT_EQ(writetest::writeFile(in, out, sheetAsLoops), 1);
    const std::string text = testfile::slurp(out);
    expectValidWireframe(text, "torus");
    size_t listed = 0;
    for (const std::string& set : records(text, "CONNECTED_EDGE_SET")) {
        const std::vector<int> edges = refs(set);
        const std::set<int> distinct(edges.begin(), edges.end());
        EXPECT_EQ(distinct.size(), edges.size()) << set;
        listed += edges.size();
    }
    EXPECT_EQ(records(text, "CONNECTED_EDGE_SET").size(), 7u);
    // Each loop's edges are its own: as many EDGE_CURVEs as listed.
    EXPECT_EQ(records(text, "EDGE_CURVE").size(), listed);
    if (!!peermeasure::program())
        writetest::expectSameBox(writetest::peerMeasure(peermeasure::program(), out), writetest::peerMeasure(peermeasure::program(), in), "torus");
}

// A source of kernel curves and nothing else.
class GeometryOnly : public TARVDefaultBRepExporter {
public:
    GeometryOnly() : TARVDefaultBRepExporter(nullptr) { SetOwnedOutside(); }
    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& g) override {
        g = &geometry_;
        return QELMResult(QELMResult::Success);
    }

private:
    TestGeometryExporter geometry_;
};

// The written curve at the mapped parameter is the host curve at its own
// parameter (times the scale), for lines, circles and ellipses however the
// host parametrises them: the rule that places an edge's missing ends and
// says its sense.
TEST(WrittenCurveMap, TheWrittenCurveFollowsTheHostCurve) {
    EngineSession engine;
    const TARVBaseCurve3DHandle line(new TARVLine3D(TARVPoint3D(1, -2, 3), TARVPoint3D(0, 3, 4)));
    const TARVBaseCurve3DHandle circle(
        new TARVEllipse3D(TARVPoint3D(1, 2, 3), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 2, 0)));
    const TARVBaseCurve3DHandle ellipse(
        new TARVEllipse3D(TARVPoint3D(0, 0, 1), TARVPoint3D(0, 3, 0), TARVPoint3D(0, 0, 1)));
    struct Case {
        const char* what;
        const TARVBaseCurve3DHandle& base;
        Zr_LinMap map;
    };
    const Case cases[] = {
        {"line", line, Zr_LinMap(1, 0)},
        {"reversed, shifted line", line, Zr_LinMap(-1.5, 2)},
        {"circle", circle, Zr_LinMap(1, 0)},
        {"reversed circle", circle, Zr_LinMap(-1, 0)},
        {"reversed, shifted circle", circle, Zr_LinMap(-1, 0.7)},
        {"ellipse at twice the pace", ellipse, Zr_LinMap(2, 0.3)},
    };
    GeometryOnly source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TARVCurve3DHandle host = TARVCurve3D::Create(c.base, c.map);
        const TARVIdentifier id = TestCurveId(host.get());
        St_CurveWriteContext context(2.0);
        QELMResult rc;
        TARVIdentifier out;
        St_Curve* written = context.createCurve(rc, &source, id, out);
        ASSERT_NE(written, nullptr);
        St_WrittenCurveMap map;
        ASSERT_TRUE(map.read(&source, id));
        EXPECT_EQ(map.forward(), c.map.getScale() > 0 || std::string(c.what).find("line") != std::string::npos);
        for (double s : {-1.0, 0.0, 0.4, 2.5}) {
            TARVPoint3D p;
            ASSERT_TRUE(St_WrittenCurvePoint(written, map, s, p));
            EXPECT_LT((p - host->eval(s) * 2.0).Length(), 1e-9) << s;
        }
        St_Repository repo;
        repo.append(written);
        testfile::dataSection(repo);
    }
}

// The vertex pool keeps the first vertex of a place: B within tolerance of
// A merges into A, C within tolerance of B only is a place of its own.
TEST(WirePools, TheFirstVertexOfAPlaceIsKept) {
    St_WireVertexPool pool(1.0);
    auto* a = new St_Vertex(new St_Point(0, 0, 0));
    auto* b = new St_Vertex(new St_Point(0.9, 0, 0));
    auto* c = new St_Vertex(new St_Point(1.8, 0, 0));
    auto* bare = new St_Vertex(nullptr);
    EXPECT_EQ(pool.findOrAdd(a), a);
    EXPECT_EQ(pool.findOrAdd(b), a);
    EXPECT_EQ(pool.findOrAdd(c), c);
    EXPECT_EQ(pool.findOrAdd(a), a);
    EXPECT_EQ(pool.findOrAdd(bare), bare);  // no place to share
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool.findOrCreateAt(TARVPoint3D(1.5, 0, 0)), c);
    St_Vertex* made = pool.findOrCreateAt(TARVPoint3D(5, 0, 0));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getStPoint(), nullptr);
    EXPECT_DOUBLE_EQ(made->getGeometry().x(), 5.0);
    EXPECT_EQ(pool.size(), 3u);
    for (St_Vertex* v : {a, b, c, bare, made}) {
        delete v->getStPoint();
        delete v;
    }
}

// One edge per host curve and host edge: asked again, with either sense,
// the pool answers the first edge unchanged; a curve that cannot be
// written gives no edge, and is not tried again.
TEST(WirePools, OneEdgePerHostCurve) {
    EngineSession engine;
    const TARVBaseCurve3DHandle line(new TARVLine3D(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0)));
    const TARVBaseCurve3DHandle flat(new TARVLine3D(TARVPoint3D(0, 0, 0), TARVPoint3D(0, 0, 0)));
    GeometryOnly source;
    St_WireEdgePool pool(1.0);
    int a = 0, b = 0;
    const TARVIdentifier edgeA(&a, TARVIdentifier::Edge), edgeB(&b, TARVIdentifier::Edge);
    bool made = false;
    St_Edge* first = pool.findOrCreate(&source, TestCurveId(line.get()), false, edgeA, &made);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(made);
    EXPECT_FALSE(first->isForward());
    ASSERT_NE(first->getStCurve(), nullptr);
    EXPECT_EQ(pool.findOrCreate(&source, TestCurveId(line.get()), true, edgeA, &made), first);
    EXPECT_FALSE(made);
    EXPECT_FALSE(first->isForward());
    // Another host edge on the same curve is an edge of its own.
    St_Edge* other = pool.findOrCreate(&source, TestCurveId(line.get()), true, edgeB);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // A line without direction is no curve.
    EXPECT_EQ(pool.findOrCreate(&source, TestCurveId(flat.get()), true, edgeA, &made), nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(pool.size(), 3u);
    St_Repository repo;
    repo.append(first);
    repo.append(other);
    testfile::dataSection(repo);
}

} // namespace
