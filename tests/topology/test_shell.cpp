// Shells: each written under the name it was read or made as, the good
// faces they hand over (also after the cache is kept), the sense they give
// their faces whatever order their references resolve in, oriented shells,
// wire shells and connected edge sets; and on every corpus file, the loops
// of every face of a closed shell close, outer first, partners pair up on
// manifold edges, no face is bad, and the repair writes nothing new.
#include "corpus_files.h"
#include "face_fixture.h"
#include "st_wireshell.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using facetest::Records;

class Shells : public testfile::EngineTest {};

// A face with one VERTEX_LOOP bound (good) or one empty EDGE_LOOP bound (bad
// once repaired).
int vertexFace(Records& rec, int plane, bool good) {
    const int loop = good ? rec.add("VERTEX_LOOP(''," + Records::ref(rec.vertex(TARVPoint3D(1, 2, 0))) + ")")
                          : rec.add("EDGE_LOOP('',())");
    const int bound = rec.add("FACE_BOUND(''," + Records::ref(loop) + ",.T.)");
    return rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(plane) + ",.T.)");
}

// Shells and faces come back under the names they were read as, long or
// short; a shell made for writing under the form it was made as.
TEST_F(Shells, EachIsWrittenUnderTheNameItWasReadAs) {
    for (const char* name : {"CLOSED_SHELL", "OPEN_SHELL", "CONNECTED_FACE_SET", "CLSSHL", "OPNSHL", "CNFCST"})
        for (const char* faceName : {"ADVANCED_FACE", "FACE_SURFACE", "ADVFC", "FCSRF"}) {
            SCOPED_TRACE(std::string(name) + " of " + faceName);
            Records rec;
            const int f = rec.add(std::string(faceName) + "('',()," + Records::ref(rec.plane()) + ",.T.)");
            const int s = rec.add(std::string(name) + "('',(" + Records::ref(f) + "))");
            rec.add("ORIENTED_CLOSED_SHELL('',*," + Records::ref(s) + ",.F.)");
            auto r = testfile::readRecords(rec.text);
            ASSERT_TRUE(r->ok);
            auto* shell = r->as<St_Shell>(s);
            ASSERT_NE(shell, nullptr);
            ASSERT_NE(r->as<St_Face>(f), nullptr);
            EXPECT_FALSE(shell->getSense());
            const std::string out = facetest::written(*r);
            auto full = [](const char* n) {
                const std::string k(n);
                return k == "CLSSHL" ? "CLOSED_SHELL" : k == "OPNSHL" ? "OPEN_SHELL" : k == "CNFCST" ? "CONNECTED_FACE_SET"
                     : k == "ADVFC"  ? "ADVANCED_FACE" : k == "FCSRF"  ? "FACE_SURFACE" : n;
            };
            EXPECT_NE(out.find("#" + std::to_string(s) + "=" + full(name) + "("), std::string::npos) << out;
            EXPECT_NE(out.find("#" + std::to_string(f) + "=" + full(faceName) + "("), std::string::npos) << out;
        }
    EXPECT_STREQ(St_Shell(St_Shell::Open).name(), "OPEN_SHELL");
    EXPECT_STREQ(St_Shell(St_Shell::ConnectedFaceSet).getShortName(), "CNFCST");
    EXPECT_STREQ(St_Face(true).name(), "FACE_SURFACE");
}

// A shell hands over its good faces only, and leaves out a face that turns
// bad after the shell kept its list; the face count holds every entry.
TEST_F(Shells, OnlyGoodFacesAreHandedOverAlsoAfterTheCacheIsKept) {
    for (bool cacheFirst : {false, true}) {
        SCOPED_TRACE(cacheFirst ? "cache kept before" : "no cache");
        Records rec;
        const int plane = rec.plane();
        const int a = vertexFace(rec, plane, true), b = vertexFace(rec, plane, false), c = vertexFace(rec, plane, true);
        const int s = rec.add("OPEN_SHELL(''," + Records::refs({a, b, c}) + ")");
        auto r = testfile::readRecords(rec.text);
        ASSERT_TRUE(r->ok);
        auto* shell = r->as<St_Shell>(s);
        for (int f : {a, b, c}) ASSERT_TRUE(r->as<St_Face>(f)->fix(true));
        EXPECT_TRUE(r->as<St_Face>(b)->isBad());
        shell->fillCache();
        EXPECT_EQ(shell->getNumberOfFaces(), 2);
        EXPECT_EQ(shell->getFaceAt(1), r->as<St_Face>(c));
        EXPECT_EQ(shell->getFaceAt(2), nullptr);
        EXPECT_EQ(shell->getFaceCount(), 3);
        if (!cacheFirst) continue;
        r->as<St_Face>(a)->setProblemFlag(true);
        EXPECT_EQ(shell->getNumberOfFaces(), 1);
        EXPECT_EQ(shell->getFaceAt(0), r->as<St_Face>(c));
        ASSERT_EQ(shell->getFaces().GetSize(), 1);
    }
}

// A face listed by a shell and by another that an ORIENTED_CLOSED_SHELL of
// .F. turns takes the sense of the shell of lower instance number, whichever
// shell's reference resolves last, with a warning; the oriented shell hands
// over its shell's faces.
TEST_F(Shells, AFaceInShellsOfOppositeSensesTakesTheFirstShellsWhateverTheOrder) {
    for (bool turnedFirst : {false, true}) {
        SCOPED_TRACE(turnedFirst ? "turned shell first" : "plain shell first");
        // The shells come before the face, which resolves both references
        // at once when it arrives; then the face's records.
        Records rec(100);
        const int face = 900;
        const int s1 = rec.add("CLOSED_SHELL('',(#900))");
        const int s2 = rec.add("CLOSED_SHELL('',(#900))");
        const int o = rec.add("ORIENTED_CLOSED_SHELL('',*," + Records::ref(turnedFirst ? s1 : s2) + ",.F.)");
        Records tail(500);
        const int plane = tail.plane();
        const int v = tail.add("VERTEX_LOOP(''," + Records::ref(tail.vertex(TARVPoint3D(0, 0, 0))) + ")");
        const int bound = tail.add("FACE_BOUND(''," + Records::ref(v) + ",.T.)");
        const std::string text = rec.text + tail.text + "#900=ADVANCED_FACE('',(" + Records::ref(bound) + ")," +
                                 Records::ref(plane) + ",.T.);";
        auto r = testfile::readRecords(text);
        ASSERT_TRUE(r->ok);
        auto* f = r->as<St_Face>(face);
        TARVRecorder::clear();
        ASSERT_TRUE(f->fix(true));
        EXPECT_EQ(f->getShell(), r->as<St_Shell>(s1));
        EXPECT_EQ(f->isForward(), !turnedFirst);
        EXPECT_TRUE(testfile::anyWarningHas("shells of opposite senses", "#" + std::to_string(s1)));
        auto* oriented = r->as<St_OrientedShell>(o);
        EXPECT_EQ(oriented->getShell()->getOrientedShell(), oriented);
        ASSERT_EQ(oriented->getNumberOfFaces(), 1);
        EXPECT_EQ(oriented->getFaceAt(0), f);
    }
}

// A face listed by three shells of one sense, one of them listing it twice,
// answers the shell of lowest instance number, which is met last, without a
// warning of opposite senses.
TEST_F(Shells, AFaceInSeveralShellsAnswersTheLowestNumberedMetLast) {
    Records high(700);
    const int s700 = high.add("CLOSED_SHELL('',(#900))");
    const int s701 = high.add("CLOSED_SHELL('',(#900,#900))");
    Records tail(500);
    const int plane = tail.plane();
    const int v = tail.add("VERTEX_LOOP(''," + Records::ref(tail.vertex(TARVPoint3D(0, 0, 0))) + ")");
    const int bound = tail.add("FACE_BOUND(''," + Records::ref(v) + ",.T.)");
    Records low(100);
    const int s100 = low.add("CLOSED_SHELL('',(#900))");
    const std::string text = high.text + tail.text + "#900=ADVANCED_FACE('',(" + Records::ref(bound) + ")," +
                             Records::ref(plane) + ",.T.);" + low.text;
    auto r = testfile::readRecords(text);
    ASSERT_TRUE(r->ok);
    auto* f = r->as<St_Face>(900);
    TARVRecorder::clear();
    ASSERT_TRUE(f->fix(true));
    EXPECT_EQ(f->getShell(), r->as<St_Shell>(s100));
    EXPECT_TRUE(f->isForward());
    EXPECT_FALSE(testfile::anyWarningHas("shells of opposite senses", "#"));
    for (const int s : {s700, s701}) EXPECT_NE(f->getShell(), r->as<St_Shell>(s)) << s;
}

// A wire shell answers no faces and its loops; a connected edge set its
// edges, each as often as added; the lists handed out are copies.
TEST_F(Shells, WireShellsAndEdgeSetsHoldTheirLists) {
    Records rec;
    const int a = rec.vertex(TARVPoint3D(0, 0, 0)), b = rec.vertex(TARVPoint3D(1, 0, 0));
    const int e = rec.line(a, TARVPoint3D(0, 0, 0), b, TARVPoint3D(1, 0, 0));
    const int loop = rec.add("VERTEX_LOOP(''," + Records::ref(a) + ")");
    const int ws = rec.add("WIRE_SHELL('',(" + Records::ref(loop) + "))");
    const int set = rec.add("CONNECTED_EDGE_SET('',(" + Records::ref(e) + "))");
    auto r = testfile::readRecords(rec.text);
    ASSERT_TRUE(r->ok);
    auto* wire = r->as<St_WireShell>(ws);
    EXPECT_EQ(wire->getNumberOfFaces(), 0);
    TARVDynamicArray<St_BaseLoop*> loops = wire->getEdgeLoops();
    ASSERT_EQ(loops.GetSize(), 1);
    EXPECT_EQ(loops[0], r->as<St_BaseLoop>(loop));
    loops.clear();
    EXPECT_EQ(wire->getEdgeLoops().GetSize(), 1);
    auto* edges = r->as<St_ConEdgeSet>(set);
    edges->addEdge(nullptr);
    edges->addEdge(r->at(e));
    const TARVDynamicArray<St_DataElement*> listed = edges->getEdges();
    ASSERT_EQ(listed.GetSize(), 2);
    EXPECT_EQ(listed[1], r->at(e));
    const std::string out = facetest::written(*r);
    EXPECT_NE(out.find("#" + std::to_string(ws) + "=WIRE_SHELL(''"), std::string::npos) << out;
    EXPECT_NE(out.find("#" + std::to_string(set) + "=CONNECTED_EDGE_SET(''"), std::string::npos) << out;
}

class CorpusFaces : public corpus::FileTest {};

TEST_P(CorpusFaces, LoopsCloseOuterFirstPartnersPairAndTheRecordsStay) {
    const std::string path = corpus::path(GetParam());
    auto r = testfile::readFile(path);
    if (!r) GTEST_SKIP() << testfile::skipReason(GetParam());
    ASSERT_TRUE(r->ok);
    const std::string asRead = facetest::written(*r);
    size_t faces = 0, loops = 0, paired = 0;
    for (St_Shell* shell : r->all<St_Shell>()) {
        for (St_DataElement* e : shell->faces)
            if (auto* f = dynamic_cast<St_BaseFace*>(e)) {
                ASSERT_TRUE(f->fix(true)) << "#" << e->getID();
            }
        // Partners within a closed shell: an edge its faces use twice.
        std::map<St_EdgeTag*, std::vector<St_CoedgeTag*>> uses;
        for (St_FaceTag* f : shell->getFaces()) {
            ++faces;
            bool inner = false;
            for (int i = 0; i < f->getNumberOfLoops(); ++i) {
                const St_LoopTag* l = f->getLoopAt(i);
                ++loops;
                EXPECT_TRUE(facetest::closes(*l)) << "face #" << f->getID() << " loop " << i;
                // Outer loops (some files give a face two) before any other.
                EXPECT_FALSE(inner && l->isOuterLoop()) << "face #" << f->getID() << " loop " << i;
                inner = inner || !l->isOuterLoop();
                for (St_CoedgeTag* c : l->getCoedges()) uses[c->getEdge()].push_back(c);
            }
        }
        EXPECT_EQ(shell->getNumberOfFaces(), shell->getFaceCount()) << "a bad face in shell #" << shell->getID();
        if (shell->getForm() != St_Shell::Closed) continue;
        for (const auto& [edge, cs] : uses) {
            if (cs.size() != 2 || !edge || edge->getNumberOfCoedges() != 2) continue;
            EXPECT_EQ(cs[0]->getPartner(), cs[1]) << "edge #" << edge->getID();
            EXPECT_EQ(cs[1]->getPartner(), cs[0]) << "edge #" << edge->getID();
            EXPECT_NE(cs[0]->isForward(), cs[1]->isForward()) << "edge #" << edge->getID();
            ++paired;
        }
    }
    EXPECT_EQ(facetest::written(*r), asRead);
    std::printf("[          ] %zu faces, %zu loops, %zu partnered edges\n", faces, loops, paired);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusFaces, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
