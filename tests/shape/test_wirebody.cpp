// The wireframe models over crafted records whose edges and vertices are
// counted by hand: a unit square #21 #22 #23 #24 (edges #31 #32 #35 #34),
// a vertex #25 within 5e-11 of #22 and one #26 2e-10 from #23 (past
// Zr_Def::FuzzReal, within Zr_Def::FuzzPos), and a triangle #21 #22 #27
// (edges #31 #36 #37) that shares the edge #31 with the square.
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_bodysummary.h"
#include "st_colour.h"
#include "st_edge.h"
#include "st_pointpool.h"
#include "st_shaperep.h"
#include "st_wirebody.h"
#include "st_wireoptions.h"
#include "temp_file.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

using bodytest::ReadDoc;

constexpr const char* kEdges =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));#3=CARTESIAN_POINT('',(1.,1.,0.));\n"
    "#4=CARTESIAN_POINT('',(0.,1.,0.));#5=CARTESIAN_POINT('',(1.,0.,5.E-11));#6=CARTESIAN_POINT('',(1.,1.,2.E-10));\n"
    "#7=CARTESIAN_POINT('',(0.5,-1.,0.));\n"
    "#8=DIRECTION('',(1.,0.,0.));#9=DIRECTION('',(0.,1.,0.));#10=DIRECTION('',(0.,-1.,0.));\n"
    "#11=VECTOR('',#8,1.);#12=VECTOR('',#9,1.);#13=VECTOR('',#10,1.);\n"
    "#14=LINE('',#1,#11);#15=LINE('',#2,#12);#16=LINE('',#4,#11);#17=LINE('',#4,#13);\n"
    "#18=DIRECTION('',(-0.4472135954999579,-0.8944271909999159,0.));#19=VECTOR('',#18,1.);#20=LINE('',#2,#19);\n"
    "#28=DIRECTION('',(-0.4472135954999579,0.8944271909999159,0.));#38=VECTOR('',#28,1.);#29=LINE('',#7,#38);\n"
    "#21=VERTEX_POINT('',#1);#22=VERTEX_POINT('',#2);#23=VERTEX_POINT('',#3);#24=VERTEX_POINT('',#4);\n"
    "#25=VERTEX_POINT('',#5);#26=VERTEX_POINT('',#6);#27=VERTEX_POINT('',#7);\n"
    "#31=EDGE_CURVE('',#21,#22,#14,.T.);#32=EDGE_CURVE('',#22,#23,#15,.T.);#33=EDGE_CURVE('',#25,#26,#15,.T.);\n"
    "#34=EDGE_CURVE('',#24,#21,#17,.T.);#35=EDGE_CURVE('',#24,#23,#16,.T.);#36=EDGE_CURVE('',#22,#27,#20,.T.);\n"
    "#37=EDGE_CURVE('',#27,#21,#29,.T.);\n"
    "#41=ORIENTED_EDGE('',*,*,#31,.T.);#42=ORIENTED_EDGE('',*,*,#32,.T.);#43=ORIENTED_EDGE('',*,*,#35,.F.);\n"
    "#44=ORIENTED_EDGE('',*,*,#34,.T.);#45=ORIENTED_EDGE('',*,*,#36,.T.);#46=ORIENTED_EDGE('',*,*,#37,.T.);\n";

// Two sets: #50 the edges #31 #32; #51 the edge #33 (from #25 onto #22 to
// #26), the oriented edge of #34 and again #31.
const std::string kEdgeModel = std::string(kEdges) +
                               "#50=CONNECTED_EDGE_SET('',(#31,#32));#51=CONNECTED_EDGE_SET('',(#33,#44,#31));\n"
                               "#60=EDGE_BASED_WIREFRAME_MODEL('ebwm',(#50,#51));\n";
// The square and the triangle as two wire shells.
const std::string kShellModel = std::string(kEdges) +
                                "#50=EDGE_LOOP('',(#41,#42,#43,#44));#51=EDGE_LOOP('',(#41,#45,#46));\n"
                                "#52=WIRE_SHELL('',(#50));#53=WIRE_SHELL('',(#51));\n"
                                "#60=SHELL_BASED_WIREFRAME_MODEL('sbwm',(#52,#53));\n";

std::string held(const std::string& model, const char* rep) {
    return model + bodytest::context(100, "MILLI") + "#70=" + rep + "('r',(#60),#100);\n";
}
std::string edgeFile() { return held(kEdgeModel, "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION"); }
std::string shellFile() { return held(kShellModel, "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION"); }

template <class T>
std::vector<int> ids(const TARVDynamicArray<T*>& list) {
    std::vector<int> out;
    for (T* e : list) out.push_back(e ? e->getID() : 0);
    return out;
}

// The summary lines of the bodies the document hands the host.
std::vector<std::string> handedOut(const ReadDoc& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < d->GetNumberOfSolids(); ++i)
        if (St_BodyTag* b = d->GetSolidAt(i)) lines.push_back(St_BodySummaryJson(St_SummariseBody(*b)));
    return lines;
}

std::string line(int id, const char* type, int edges, int vertices) {
    return "{\"id\": " + std::to_string(id) + ", \"type\": \"" + type +
           "\", \"as\": \"wire\", \"lumps\": 0, \"shells\": 0, \"faces\": 0, \"edges\": " + std::to_string(edges) +
           ", \"vertices\": " + std::to_string(vertices) + "}\n";
}

// Sets a boolean option, or takes it out of the table (absent), for the
// life of the object; its value, or the option itself, comes back after.
class OptionState {
public:
    enum State { Absent, Off, On };
    OptionState(const char* key, State state) : key_(key) {
        option_ = TARVInternalOptionManager::GetOption(key_);
        if (!option_) return;
        saved_ = TARVOptionUtils::GetBoolValue(option_, true);
        if (state == Absent) TARVInternalOptionManager::RemoveOption(key_);
        else option_->SetValue(state == On);
    }
    ~OptionState() {
        if (!option_) return;
        if (!TARVInternalOptionManager::GetOption(key_)) TARVInternalOptionManager::AddOption(key_, saved_);
        if (TARVOption* o = TARVInternalOptionManager::GetOption(key_)) o->SetValue(saved_);
        // A holder that kept the detached option gets its value too.
        option_->SetValue(saved_);
    }
    OptionState(const OptionState&) = delete;
    OptionState& operator=(const OptionState&) = delete;

private:
    TARVString key_;
    TARVOption* option_ = nullptr;
    bool saved_ = true;
};

class WireBody : public testfile::EngineTest {};

// Both names of both models read into their classes, with their parameters;
// the representation links them as its bodies.
TEST_F(WireBody, BothModelsReadTypedUnderBothNames) {
    struct Case {
        std::string records;
        bool edgeBased;
    };
    const Case cases[] = {
        {kEdgeModel, true},
        {kShellModel, false},
        {std::string(kEdges) + "#50=CONNECTED_EDGE_SET('',(#31));#60=EBWM('ebwm',(#50));\n", true},
        {std::string(kEdges) + "#50=EDGE_LOOP('',(#41,#42,#43,#44));#52=WIRE_SHELL('',(#50));#60=SBWM('sbwm',(#52));\n",
         false},
    };
    for (const Case& c : cases) {
        auto r = testfile::readRecords(c.records + bodytest::context(100, "") +
                                       "#70=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION('r',(#60),#100);");
        ASSERT_TRUE(r->ok) << c.records;
        St_WireframeBody* body = r->as<St_WireframeBody>(60);
        ASSERT_NE(body, nullptr) << c.records;
        EXPECT_EQ(body->getBrep(), r->as<St_BrepShapeRep>(70));
        EXPECT_FALSE(body->isFree());
        if (c.edgeBased) {
            ASSERT_NE(r->as<St_EdgeWireBody>(60), nullptr);
            EXPECT_STREQ(body->getName(), "EDGE_BASED_WIREFRAME_MODEL");
            EXPECT_STREQ(body->getLabel(), "ebwm");
            EXPECT_FALSE(r->as<St_EdgeWireBody>(60)->getEdgeSets().isEmpty());
        } else {
            ASSERT_NE(r->as<St_ShellWireBody>(60), nullptr);
            EXPECT_STREQ(body->getName(), "SHELL_BASED_WIREFRAME_MODEL");
            EXPECT_STREQ(body->getLabel(), "sbwm");
            EXPECT_EQ(ids(r->as<St_ShellWireBody>(60)->getWireShells()).front(), 52);
        }
        // Short names are written as the long ones.
        const std::string written = testfile::writtenRecords(r->repo, &r->header);
        EXPECT_NE(written.find(std::string("#60=") + body->getName() + "("), std::string::npos) << written;
    }
}

// The host receives each model as wires, with no topology, trimmed faces or
// vertices; the wire edges are the distinct edge curves in the order met.
TEST_F(WireBody, WireEdgesAreTheDistinctEdgeCurvesInTheOrderMet) {
    auto edges = testfile::readRecords(kEdgeModel);
    auto shells = testfile::readRecords(kShellModel);
    ASSERT_TRUE(edges->ok && shells->ok);
    // The square's four edges, then the triangle's two of its own (#31 once).
    St_ShellWireBody* sbwm = shells->as<St_ShellWireBody>(60);
    ASSERT_NE(sbwm, nullptr);
    EXPECT_EQ(ids(sbwm->getWireEdges()), (std::vector<int>{31, 32, 35, 34, 36, 37}));
    // A set's ORIENTED_EDGE stands for its EDGE_CURVE; #31 of both sets once.
    St_EdgeWireBody* ebwm = edges->as<St_EdgeWireBody>(60);
    ASSERT_NE(ebwm, nullptr);
    EXPECT_EQ(ids(ebwm->getWireEdges()), (std::vector<int>{31, 32, 33, 34}));
    for (St_WireframeBody* body : {static_cast<St_WireframeBody*>(sbwm), static_cast<St_WireframeBody*>(ebwm)}) {
        SCOPED_TRACE(body->getName());
        EXPECT_EQ(ids(body->getEdges()), ids(body->getWireEdges()));
        EXPECT_EQ(body->fetchTplgy(), nullptr);
        EXPECT_EQ(body->fetchTrim(), nullptr);
        EXPECT_EQ(body->fetchVertex(), nullptr);
        EXPECT_EQ(body->fetchWire(), body);
        {
            OptionState absent(TARVOptionName::Zunto_Read_Class3Wires, OptionState::Absent);
            EXPECT_EQ(body->fetchWire(), body);
        }
        OptionState off(TARVOptionName::Zunto_Read_Class3Wires, OptionState::Off);
        EXPECT_EQ(body->fetchWire(), nullptr);
    }
}

// The repair puts each edge end on the first vertex met within FuzzReal of
// it, and the edge leaves the edge set of the vertex it no longer ends at.
TEST_F(WireBody, TheMergeMovesEachEdgeBetweenTheVerticesEdgeSets) {
    struct Case {
        const char* what;
        std::string records;
        OptionState::State merge;
        int start33, end33;                 // 0: no such edge
        std::vector<int> at22, at25, at26;  // the vertices' edge sets
    };
    const std::string closed = std::string(kEdges) + "#39=EDGE_CURVE('',#25,#25,#15,.T.);\n"
                               "#50=CONNECTED_EDGE_SET('',(#32,#39));#60=EDGE_BASED_WIREFRAME_MODEL('',(#50));\n";
    std::string pointless = kEdgeModel;
    pointless.replace(pointless.find("#25=VERTEX_POINT('',#5)"), 23, "#25=VERTEX_POINT('',#999)");
    pointless.replace(pointless.find("#50=CONNECTED_EDGE_SET('',(#31,#32))"), 36, "#50=CONNECTED_EDGE_SET('',(#31,#34))");
    const Case cases[] = {
        {"merge on", kEdgeModel, OptionState::On, 22, 26, {31, 32, 36, 33}, {}, {33}},
        {"merge absent", kEdgeModel, OptionState::Absent, 22, 26, {31, 32, 36, 33}, {}, {33}},
        {"merge off", kEdgeModel, OptionState::Off, 25, 26, {31, 32, 36}, {33}, {33}},
        // An edge closed on the merged vertex moves with both ends (#33,
        // outside the model, stays).
        {"closed edge", closed, OptionState::On, 0, 0, {31, 32, 36, 39}, {33}, {33}},
        // A vertex without a point is at no place: it merges with none
        // (#25's point never comes; #21 is at the origin).
        {"no point", pointless, OptionState::On, 25, 26, {31, 32, 36}, {33}, {33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionState merge(TARVOptionName::Zunto_Read_MergeWireDuplVertices, c.merge);
        ReadDoc d(held(c.records, "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION"));
        auto* body = d.as<St_EdgeWireBody>(60);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isFixDone());
        if (c.start33) {
            St_Edge* e = d.as<St_Edge>(33);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->getStartVertex(), d.as<St_VertexTag>(c.start33));
            EXPECT_EQ(e->getEndVertex(), d.as<St_VertexTag>(c.end33));
        } else {
            St_Edge* e = d.as<St_Edge>(39);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->getStartVertex(), d.as<St_VertexTag>(22));
            EXPECT_EQ(e->getEndVertex(), d.as<St_VertexTag>(22));
        }
        EXPECT_EQ(ids(d.as<St_Vertex>(22)->getEdges()), c.at22);
        EXPECT_EQ(ids(d.as<St_Vertex>(25)->getEdges()), c.at25);
        EXPECT_EQ(ids(d.as<St_Vertex>(26)->getEdges()), c.at26);
        // The records name the file's vertices still.
        const std::string written = testfile::writtenRecords(d->getRepository(), &d->header());
        for (const char* record : {"#33=EDGE_CURVE('',#25,#26,#15,.T.);", "#39=EDGE_CURVE('',#25,#25,#15,.T.);"})
            if (c.records.find(record) != std::string::npos) {
                EXPECT_NE(written.find(record), std::string::npos) << written;
            }
    }
}

// Exploded (the option on or absent, as the engine's default is on): one
// subset per connected edge set, numbered as its set, with that set's edges
// in file order; an edge of two sets is in both subsets and once in the
// model. Not exploded: the model goes whole.
TEST_F(WireBody, ExplodeGivesOneSubsetPerSetAndAnAbsentOptionCountsAsOn) {
    struct Case {
        OptionState::State explode, readClass;
        bool compound;
        size_t subsets;
    };
    const Case cases[] = {
        {OptionState::On, OptionState::On, true, 2},
        {OptionState::Absent, OptionState::On, true, 2},
        {OptionState::Absent, OptionState::Absent, true, 2},
        {OptionState::Off, OptionState::On, false, 0},
        // Read-class off: the body filter drops the model; asked all the
        // same, it is not compound.
        {OptionState::On, OptionState::Off, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "explode " << c.explode << ", read class " << c.readClass);
        auto r = testfile::readRecords(edgeFile());
        ASSERT_TRUE(r->ok);
        auto* body = r->as<St_EdgeWireBody>(60);
        ASSERT_NE(body, nullptr);
        OptionState explode(TARVOptionName::Zunto_Import_Explode_Class3Wires, c.explode);
        OptionState readClass(TARVOptionName::Zunto_Read_Class3Wires, c.readClass);
        EXPECT_EQ(body->isCompound(), c.compound);
        const TARVDynamicArray<St_BodyTag*> list = body->getCompoundBodyList();
        ASSERT_EQ(list.size(), c.subsets);
        if (c.subsets == 0) continue;
        EXPECT_EQ(body->getCompoundBodyList(), list);  // made once
        auto* first = dynamic_cast<St_EdgeWireBodySubset*>(list[0]);
        auto* second = dynamic_cast<St_EdgeWireBodySubset*>(list[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->getID(), 50);
        EXPECT_EQ(second->getID(), 51);
        EXPECT_EQ(ids(first->getWireEdges()), (std::vector<int>{31, 32}));
        EXPECT_EQ(ids(second->getWireEdges()), (std::vector<int>{33, 34, 31}));
        for (St_EdgeWireBodySubset* s : {first, second}) {
            EXPECT_EQ(s->getParent(), body);
            EXPECT_EQ(s->getBrep(), r->as<St_BrepShapeRep>(70));
            EXPECT_STREQ(s->getLabel(), "ebwm");
            EXPECT_FALSE(s->isCompound());
            EXPECT_TRUE(s->getCompoundBodyList().isEmpty());
            // Handed over with no option test.
            EXPECT_EQ(s->fetchWire(), s);
            EXPECT_EQ(s->fetchVertex(), nullptr);
        }
    }
}

// A subset list asked for while the model did not explode is made once it
// does; a model without an instance number (made by a writer) never
// explodes.
TEST_F(WireBody, SubsetsComeWhenTheModelExplodesAndOnlyForANumberedModel) {
    auto r = testfile::readRecords(kEdgeModel);
    ASSERT_TRUE(r->ok);
    auto* body = r->as<St_EdgeWireBody>(60);
    ASSERT_NE(body, nullptr);
    {
        OptionState off(TARVOptionName::Zunto_Import_Explode_Class3Wires, OptionState::Off);
        EXPECT_TRUE(body->getCompoundBodyList().isEmpty());
    }
    EXPECT_TRUE(body->isCompound());
    EXPECT_EQ(body->getCompoundBodyList().size(), 2u);

    // A set that lists an edge again, or its oriented edge, gives it once; a
    // set listed twice is one subset.
    auto again = testfile::readRecords(std::string(kEdges) + "#50=CONNECTED_EDGE_SET('',(#31,#41,#32,#31));"
                                                             "#60=EDGE_BASED_WIREFRAME_MODEL('',(#50,#50));");
    ASSERT_TRUE(again->ok);
    const TARVDynamicArray<St_BodyTag*> one = again->as<St_EdgeWireBody>(60)->getCompoundBodyList();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(ids(one[0]->getWireEdges()), (std::vector<int>{31, 32}));

    St_EdgeWireBody written;
    written.addEdgeSet(r->as<St_ConEdgeSet>(50));
    written.addEdgeSet(nullptr);
    EXPECT_EQ(ids(written.getEdgeSets()), std::vector<int>{50});
    EXPECT_FALSE(written.isCompound());
    EXPECT_TRUE(written.getCompoundBodyList().isEmpty());
    EXPECT_EQ(ids(written.getWireEdges()), (std::vector<int>{31, 32}));
}

// What the document hands the host, counted by hand from the records: the
// subsets of the edge-based model (#50: #31 #32 over #21 #22 #23; #51: #33
// #34 #31 over #22 #26 #24 #21 once #25 is merged), the whole model
// (four edges; five vertices merged, six not), the shell-based model (six
// edges over five vertices).
TEST_F(WireBody, TheHostReceivesTheEdgesAndVerticesTheRecordsGive) {
    struct Case {
        const char* what;
        std::string file;
        OptionState::State explode, merge;
        std::vector<std::string> lines;
    };
    const char* ebwm = "EDGE_BASED_WIREFRAME_MODEL";
    const Case cases[] = {
        {"exploded", edgeFile(), OptionState::On, OptionState::On, {line(50, ebwm, 2, 3), line(51, ebwm, 3, 4)}},
        {"whole", edgeFile(), OptionState::Off, OptionState::On, {line(60, ebwm, 4, 5)}},
        {"whole, not merged", edgeFile(), OptionState::Off, OptionState::Off, {line(60, ebwm, 4, 6)}},
        {"shell-based", shellFile(), OptionState::On, OptionState::On, {line(60, "SHELL_BASED_WIREFRAME_MODEL", 6, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionState explode(TARVOptionName::Zunto_Import_Explode_Class3Wires, c.explode);
        OptionState merge(TARVOptionName::Zunto_Read_MergeWireDuplVertices, c.merge);
        ReadDoc d(c.file);
        EXPECT_EQ(handedOut(d), c.lines);
    }
    // Read-class off: neither model reaches the host.
    OptionState off(TARVOptionName::Zunto_Read_Class3Wires, OptionState::Off);
    for (const std::string& file : {edgeFile(), shellFile()}) {
        ReadDoc d(file);
        EXPECT_TRUE(handedOut(d).empty());
    }
}

// The independent kernel reads the edge-based model whole, its edge sets
// joined: the same four distinct edges. (It reads no shell-based model: it
// finds no shape in one.)
TEST_F(WireBody, TheKernelFindsTheSameEdgesInTheEdgeBasedModel) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    TempFile file(testfile::shapeFile(kEdgeModel, "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "#60"));
    const RunResult kernel = runProgram(peer, {"topo", file.path()});
    ASSERT_EQ(kernel.exitCode, 0) << kernel.err;
    const RunResult ours =
        runProgram(ZUNTO_CLI, {"--set", std::string(TARVOptionName::Zunto_Import_Explode_Class3Wires) + "=false",
                               "bodies", file.path()});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    EXPECT_NE(kernel.out.find("\"edges\":4,"), std::string::npos) << kernel.out;
    EXPECT_NE(ours.out.find("\"as\": \"wire\""), std::string::npos) << ours.out;
    EXPECT_NE(ours.out.find("\"edges\": 4,"), std::string::npos) << ours.out;
}

// A body colour stays the model's own; while the colours go downwards (not
// without the option: the engine's default is off), its curve colour
// reaches every edge and its point colour every vertex. A line style
// reaches the edges.
TEST_F(WireBody, ColoursAndLineStylesReachTheEdgesAndVertices) {
    struct Case {
        OptionState::State propagate, override_;
        bool reached;
    };
    const Case cases[] = {
        {OptionState::On, OptionState::Off, true},
        {OptionState::Absent, OptionState::Off, false},  // off by the engine's default
        {OptionState::Off, OptionState::On, false},
    };
    for (const std::string& records : {kEdgeModel, kShellModel})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << records.substr(records.rfind('=') + 1, 10) << " " << c.propagate);
            auto r = testfile::readRecords(records);
            ASSERT_TRUE(r->ok);
            auto* body = r->as<St_WireframeBody>(60);
            ASSERT_NE(body, nullptr);
            OptionState propagate(TARVOptionName::Zunto_Read_PropagateColDownwards, c.propagate);
            OptionState override_(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor, c.override_);
            St_BodyColour colour;
            colour.set = true;
            colour.red = 1.0;
            colour.surfColour.set = true;
            colour.surfColour.red = 1.0;
            colour.curveColour.set = true;
            colour.curveColour.green = 1.0;
            colour.pointColour.set = true;
            colour.pointColour.blue = 1.0;
            body->useColorElm(&colour);
            body->useCurveProp(0.5, 2);
            double red = 0, green = 0, blue = 0, width = 0;
            int font = 0;
            ASSERT_TRUE(body->getColor(red, green, blue));
            EXPECT_EQ(red, 1.0);
            ASSERT_TRUE(body->getCurveProp(width, font));
            for (St_EdgeTag* e : body->getEdges()) {
                red = green = blue = 0;
                EXPECT_EQ(e->getColor(red, green, blue), c.reached) << "edge #" << e->getID();
                if (c.reached) {
                    EXPECT_EQ(green, 1.0) << "edge #" << e->getID();
                }
                EXPECT_TRUE(e->getCurveProp(width, font)) << "edge #" << e->getID();
                EXPECT_EQ(width, 0.5);
            }
            for (St_VertexTag* v : body->getVertices()) {
                red = green = blue = 0;
                EXPECT_EQ(v->getColor(red, green, blue), c.reached) << "vertex #" << v->getID();
                if (c.reached) {
                    EXPECT_EQ(blue, 1.0) << "vertex #" << v->getID();
                }
            }
        }
}

// A vertex loop of a wire shell gives its vertex to the host as an isolated
// vertex, unless a wire edge ends there.
TEST_F(WireBody, AVertexLoopsVertexGoesAsAnIsolatedVertex) {
    ReadDoc d(held(std::string(kEdges) +
                       "#52=EDGE_LOOP('',(#41));#54=VERTEX_LOOP('',#21);#55=VERTEX_LOOP('',#27);\n"
                       "#53=WIRE_SHELL('',(#54,#52));#56=WIRE_SHELL('',(#55));\n"
                       "#60=SHELL_BASED_WIREFRAME_MODEL('s',(#53,#56));\n",
                   "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION"));
    auto* body = d.as<St_ShellWireBody>(60);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ids(body->getDotVertices()), std::vector<int>{27});
    ASSERT_EQ(d->GetNumberOfSolids(), 1);
    EXPECT_EQ(d->GetSolidAt(0), body);
    EXPECT_STREQ(St_SummariseBody(*body).as, "wire");
    EXPECT_EQ(body->getNumberOfWireEdges(), 1);
    EXPECT_EQ(body->getNumberOfWireVertices(), 2);
    EXPECT_EQ(body->getNumberOfDotVertices(), 1);
    // A model of the lone vertex alone is kept for it.
    ReadDoc lone(held(std::string(kEdges) + "#55=VERTEX_LOOP('',#27);#56=WIRE_SHELL('',(#55));"
                                            "#60=SHELL_BASED_WIREFRAME_MODEL('s',(#56));\n",
                      "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION"));
    ASSERT_EQ(lone->GetNumberOfSolids(), 1);
    EXPECT_EQ(lone->GetSolidAt(0)->getNumberOfDotVertices(), 1);
    EXPECT_EQ(lone->GetSolidAt(0)->getNumberOfWireEdges(), 0);
}

// The pool answers the first point added within the tolerance, across cell
// borders and for points no cell holds.
TEST(PointPool, TheFirstPointWithinTheToleranceAnswers) {
    St_PointPool pool(1e-10);
    const double border = 1e-6;  // a cell border of the pool's grid
    EXPECT_EQ(pool.add(TARVPoint3D(border - 4e-11, 0, 0)), 0);
    EXPECT_EQ(pool.add(TARVPoint3D(border + 4e-11, 0, 0)), 1);
    EXPECT_EQ(pool.add(TARVPoint3D(1e300, 0, 0)), 2);
    EXPECT_EQ(pool.add(TARVPoint3D(NAN, 0, 0)), 3);
    struct Case {
        TARVPoint3D p;
        long found;
    } cases[] = {
        {TARVPoint3D(border + 5e-11, 0, 0), 0},   // within reach of both: the first
        {TARVPoint3D(border + 1.3e-10, 0, 0), 1}, // across the border, only the second
        {TARVPoint3D(border - 1.5e-10, 0, 0), -1},
        {TARVPoint3D(1e300, 0, 0), 2},
        {TARVPoint3D(1e300, 1e-9, 0), -1},
        {TARVPoint3D(NAN, 0, 0), -1},
        {TARVPoint3D(border, 0, 9e-11), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pool.find(c.p), c.found) << c.p.x() << " " << c.p.y() << " " << c.p.z();
}

// Odd records: the reader keeps them as read and warns; the load, the
// subsets and the hand-over skip what is not there.
TEST_F(WireBody, OddRecordsAreKeptAsReadAndHandOverWhatTheyHold) {
    struct Case {
        const char* model;
        bool warned;
        size_t handed;
    };
    const Case cases[] = {
        {"#60=EDGE_BASED_WIREFRAME_MODEL('e',(#31,#50));", true, 1},     // an edge where a set is due
        {"#60=EDGE_BASED_WIREFRAME_MODEL('e',(#50,#999));", true, 1},    // a set that never comes
        {"#60=EDGE_BASED_WIREFRAME_MODEL('e');", true, 0},              // the boundary left out
        {"#60=EDGE_BASED_WIREFRAME_MODEL('e',(#60));", true, 0},        // the model itself: no edges
        {"#60=EDGE_BASED_WIREFRAME_MODEL('e',(#51));", false, 1},       // a set of a vertex and a loop
        {"#60=SHELL_BASED_WIREFRAME_MODEL('s',(#50,#53));", true, 1},    // a set where a shell is due
        {"#60=SHELL_BASED_WIREFRAME_MODEL('s',(#53,#53));", false, 1},   // a shell of a vertex loop, twice
        {"#60=SHELL_BASED_WIREFRAME_MODEL('s',());", false, 0},
    };
    const std::string sets = std::string(kEdges) +
                             "#50=CONNECTED_EDGE_SET('',(#31,#32));#51=CONNECTED_EDGE_SET('',(#21,#52,#31));\n"
                             "#52=EDGE_LOOP('',(#41));#54=VERTEX_LOOP('',#21);#53=WIRE_SHELL('',(#54,#52));\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string records = sets + c.model + "\n";
        auto r = testfile::readRecords(records);
        EXPECT_EQ(!r->warnings.empty(), c.warned);
        const std::string written = testfile::writtenRecords(r->repo, &r->header);
        EXPECT_NE(written.find(std::string(c.model).substr(0, std::string(c.model).size() - 1)), std::string::npos)
            << written;
        ReadDoc d(held(records, "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION"));
        EXPECT_EQ(handedOut(d).size(), c.handed);
    }
}

// The name a writer gives the model through its name attribute is the one
// written, with the boundary as read.
TEST_F(WireBody, TheModelIsWrittenWithItsGivenName) {
    for (const char* model : {"#60=EDGE_BASED_WIREFRAME_MODEL('',(#50,#51));", "#60=SHELL_BASED_WIREFRAME_MODEL('',(#52,#53));"}) {
        auto r = testfile::readRecords(std::string(kEdges) +
                                       "#50=CONNECTED_EDGE_SET('',(#31,#32));#51=CONNECTED_EDGE_SET('',(#33,#44,#31));\n"
                                       "#56=EDGE_LOOP('',(#41,#42,#43,#44));#57=EDGE_LOOP('',(#41,#45,#46));\n"
                                       "#52=WIRE_SHELL('',(#56));#53=WIRE_SHELL('',(#57));\n" +
                                       model);
        ASSERT_TRUE(r->ok);
        auto* body = r->as<St_WireframeBody>(60);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getNameStr(), nullptr);
        body->setNameStr("given");
        const std::string written = testfile::writtenRecords(r->repo, &r->header);
        std::string want = model;
        want.replace(want.find("''"), 2, "'given'");
        EXPECT_NE(written.find(want.substr(0, want.size() - 1)), std::string::npos) << written;
        EXPECT_STREQ(body->getNameStr(), "given");
    }
}

// Subsets die with their model whichever of the model and its sets goes
// first.
TEST_F(WireBody, TeardownInEitherOrderIsClean) {
    for (bool setFirst : {true, false}) {
        auto* set = new St_ConEdgeSet;
        auto* body = new St_EdgeWireBody;
        set->setID(5);
        body->setID(6);
        body->addEdgeSet(set);
        ASSERT_EQ(body->getCompoundBodyList().size(), 1u);
        if (setFirst) {
            delete set;
            delete body;
        } else {
            delete body;
            delete set;
        }
    }
}

// Every wireframe record of the corpus reads into its class, and the host
// receives it, or its subsets, as wires.
TEST_F(WireBody, EveryWireframeRecordOfTheCorpusReadsTyped) {
    std::vector<std::string> files;
    for (const char* dir : {ZUNTO_CORPUS_DIR, ZUNTO_CORPUS_DIR "/../kernel-written"})
        if (DIR* d = opendir(dir)) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                const size_t dot = name.rfind('.');
                const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
                if (ext == "step" || ext == "stp" || ext == "STEP" || ext == "STP") files.push_back(std::string(dir) + "/" + name);
            }
            closedir(d);
        }
    if (files.empty()) GTEST_SKIP() << "no exchange files in " << ZUNTO_CORPUS_DIR;
    size_t records = 0, typed = 0;
    for (const std::string& path : files) {
        const std::string text = testfile::slurp(path);
        const size_t here = testfile::countRecords(text, "SHELL_BASED_WIREFRAME_MODEL") +
                            testfile::countRecords(text, "EDGE_BASED_WIREFRAME_MODEL") +
                            testfile::countRecords(text, "SBWM") + testfile::countRecords(text, "EBWM");
        if (here == 0) continue;
        records += here;
        auto r = testfile::readText(text);
        ASSERT_TRUE(r->ok) << path;
        typed += r->all<St_WireframeBody>().size();
        ReadDoc d(testfile::dataOf(text, testfile::LineEnds::Keep));
        for (const std::string& l : handedOut(d))
            if (l.find("WIREFRAME_MODEL") != std::string::npos) {
                EXPECT_NE(l.find("\"as\": \"wire\""), std::string::npos) << path << ": " << l;
            }
    }
    EXPECT_EQ(typed, records);
    std::printf("[          ] %zu files, %zu wireframe records\n", files.size(), records);
}

} // namespace
