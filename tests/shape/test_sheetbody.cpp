// The sheet bodies, SHELL_BASED_SURFACE_MODEL and FACE_BASED_SURFACE_MODEL:
// read typed and written back as read, handed over as the two read options
// say, their lump answering before the cache is made, their lists holding
// each shell, face and edge once, the shell-based model's orientation pass
// (which turns one loop's use of an oriented edge, never another loop's or
// the file's), the hand-over of colours and line styles; and on the
// kernel-written and corpus files, what the host receives against the
// independent kernel's count.
#include "TARVOptions.h"
#include "body_fixture.h"
#include "corpus_files.h"
#include "doc_fixture.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_face.h"
#include "st_sheetbody.h"
#include "test_file_read.h"
#include "test_scopes.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bodytest::ReadDoc;

class SheetBodies : public testfile::EngineTest {};

// A square of four edges round (0,0) (1,0) (1,1) (0,1) as in the body
// fixture: vertices #21 to #24, edges #31 (21 to 22), #32 (22 to 23), #33
// (24 to 23), #34 (24 to 21), #35 (21 to 23); the plane z = 0 as #62.
const std::string kSquare = std::string(bodytest::kLoops) +
                            "#60=DIRECTION('',(0.,0.,1.));#61=AXIS2_PLACEMENT_3D('',#1,#60,#5);#62=PLANE('',#61);\n";

// A face #(id) on the plane bounded by the loop, and its bound #(id - 1).
std::string face(int id, const std::string& loop) {
    return "#" + std::to_string(id - 1) + "=FACE_OUTER_BOUND(''," + loop + ",.T.);#" + std::to_string(id) +
           "=ADVANCED_FACE('',(#" + std::to_string(id - 1) + "),#62,.T.);\n";
}

// The records of the file written back, one a line.
std::vector<std::string> recordLines(St_Repository& repo) {
    std::vector<std::string> out;
    std::istringstream in(testfile::writtenRecords(repo));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '#') out.push_back(line);
    return out;
}

// Each coedge of the loop ends where the next begins.
bool headToTail(const St_LoopTag& loop) {
    const int n = loop.getNumberOfCoedges();
    for (int i = 0; i < n; ++i)
        if (loop.getCoedgeAt(i)->endVertex() != loop.getCoedgeAt((i + 1) % n)->startVertex()) return false;
    return true;
}

// The senses of the loop's coedges, in loop order.
std::vector<bool> senses(const St_LoopTag& loop) {
    std::vector<bool> out;
    for (int i = 0; i < loop.getNumberOfCoedges(); ++i) out.push_back(loop.getCoedgeAt(i)->isForward());
    return out;
}

// Both classes read under their long and short names, are typed, join the
// body list and write back under their long names as read.
TEST_F(SheetBodies, ReadTypedAndWriteBackAsRead) {
    const std::string records = kSquare + face(64, "#50") + "#65=OPEN_SHELL('',(#64));#66=CONNECTED_FACE_SET('',(#64));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('sheet',(#65));#71=SBSM('',(#65));\n"
                                "#72=FACE_BASED_SURFACE_MODEL('faces',(#66));#73=FBSM('',(#66));\n";
    ReadDoc d(records);
    std::vector<int> listed;
    for (St_BodyTag* b : d->bodies()) listed.push_back(b->getID());
    EXPECT_EQ(listed, (std::vector<int>{70, 71, 72, 73}));
    struct Case {
        int id;
        bool shellBased;
        const char* label;
    };
    for (const Case& c : {Case{70, true, "sheet"}, Case{71, true, nullptr}, Case{72, false, "faces"}, Case{73, false, nullptr}}) {
        SCOPED_TRACE(c.id);
        St_SheetBody* body = c.shellBased ? static_cast<St_SheetBody*>(d.as<St_ShellBody>(c.id)) : d.as<St_FaceBody>(c.id);
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isGeneric());
        EXPECT_STREQ(body->getName(), c.shellBased ? "SHELL_BASED_SURFACE_MODEL" : "FACE_BASED_SURFACE_MODEL");
        EXPECT_STREQ(body->getShortName(), c.shellBased ? "SBSM" : "FBSM");
        if (c.label) {
            EXPECT_STREQ(body->getLabel(), c.label);
        } else {
            EXPECT_EQ(body->getLabel(), nullptr);
        }
        EXPECT_TRUE(body->isFixDone());
        EXPECT_EQ(body->getNumberOfLumps(), 1);
        EXPECT_EQ(body->getNumberOfFaces(), 1);
        EXPECT_EQ(body->getNumberOfTrimFaces(), 1);
        EXPECT_EQ(body->getNumberOfEdges(), 4);
        EXPECT_EQ(body->getNumberOfVertices(), 4);
        EXPECT_EQ(body->getNumberOfWireEdges(), 0);
        EXPECT_EQ(body->getNumberOfDotVertices(), 0);
        EXPECT_EQ(body->getLumpAt(0), body->lump());
        EXPECT_EQ(body->lump()->GetBody(), body);
    }
    const std::vector<std::string> lines = recordLines(d->getRepository());
    for (const char* want : {"#70=SHELL_BASED_SURFACE_MODEL('sheet',(#65));", "#71=SHELL_BASED_SURFACE_MODEL('',(#65));",
                             "#72=FACE_BASED_SURFACE_MODEL('faces',(#66));", "#73=FACE_BASED_SURFACE_MODEL('',(#66));"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
    // A name the host gives becomes the written name.
    d.as<St_ShellBody>(71)->setNameStr("given");
    const std::vector<std::string> renamed = recordLines(d->getRepository());
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), "#71=SHELL_BASED_SURFACE_MODEL('given',(#65));"), renamed.end());
}

// The two read options decide the form, whatever the topology: topology
// unless trimmed faces are asked for, nothing while the class is off; never
// wire edges. A missing option counts as Class4Faces on and AsTrim off.
TEST_F(SheetBodies, TheReadOptionsDecideTheForm) {
    const std::string records = kSquare + face(64, "#50") + "#65=OPEN_SHELL('',(#64));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('',(#65));#72=FACE_BASED_SURFACE_MODEL('',(#65));\n";
    enum State { Missing, On, Off };
    struct Case {
        State read, asTrim;
        bool topology, trimmed;
    };
    const Case cases[] = {
        {Missing, Missing, true, false}, {Missing, Off, true, false}, {Missing, On, false, true},
        {On, Missing, true, false},      {On, Off, true, false},      {On, On, false, true},
        {Off, Missing, false, false},    {Off, Off, false, false},    {Off, On, false, false},
    };
    const TARVString readKey(TARVOptionName::Zunto_Read_Class4Faces);
    const TARVString trimKey(TARVOptionName::Zunto_Import_Class4Faces_AsTrim);
    ReadDoc d(records);
    ASSERT_NE(d.as<St_ShellBody>(70), nullptr);
    ASSERT_NE(d.as<St_FaceBody>(72), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Class4Faces " << c.read << ", AsTrim " << c.asTrim);
        for (const auto& [key, state] : {std::make_pair(readKey, c.read), std::make_pair(trimKey, c.asTrim)}) {
            if (state == Missing) TARVInternalOptionManager::RemoveOption(key);
            else TARVInternalOptionManager::AddOption(key, state == On);
        }
        for (int id : {70, 72}) {
            St_BodyTag* body = d.as<St_SheetBody>(id);
            EXPECT_EQ(body->fetchTplgy(), c.topology ? body : nullptr) << id;
            EXPECT_EQ(body->fetchTrim(), c.trimmed ? body : nullptr) << id;
            EXPECT_EQ(body->fetchWire(), nullptr) << id;
            EXPECT_EQ(body->fetchVertex(), body) << id;
        }
    }
    TARVInternalOptionManager::AddOption(readKey, true);
    TARVInternalOptionManager::AddOption(trimKey, true);
}

// With the class off before the file is read, a shell-based model stays
// out of the body list; a face-based one joins it and answers nothing that
// could hand its topology over.
TEST_F(SheetBodies, WithTheClassOffOnlyTheFaceBasedModelIsListed) {
    const std::string records = kSquare + face(64, "#50") + "#65=OPEN_SHELL('',(#64));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('',(#65));#72=FACE_BASED_SURFACE_MODEL('',(#65));\n";
    TARVOption* read = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_Class4Faces));
    ASSERT_NE(read, nullptr);
    read->SetValue(false);
    ReadDoc d(records);
    read->SetValue(true);
    ASSERT_EQ(d->bodies().size(), 1u);
    St_BodyTag* listed = d->bodies()[0];
    EXPECT_EQ(listed, d.as<St_FaceBody>(72));
    EXPECT_NE(d.as<St_ShellBody>(70), nullptr);
    read->SetValue(false);
    EXPECT_EQ(listed->fetchTplgy(), nullptr);
    EXPECT_EQ(listed->fetchTrim(), nullptr);
    read->SetValue(true);
}

// The lump answers its shells from the first question, before the body's
// cache is made (the host may ask the lump first), and the same after.
TEST_F(SheetBodies, TheLumpAnswersBeforeTheCacheIsMade) {
    const std::string records = kSquare + face(64, "#50") + face(66, "#51") +
                                "#67=OPEN_SHELL('',(#64));#68=OPEN_SHELL('',(#66));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('',(#67,#68));#72=FACE_BASED_SURFACE_MODEL('',(#68));\n";
    ReadDoc d(records, false);
    struct Case {
        int body;
        std::vector<int> shells;
    };
    const Case cases[] = {{70, {67, 68}}, {72, {68}}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "body #" << c.body << (pass ? " after the load" : " before the load"));
            St_SheetBody* body = d.as<St_SheetBody>(c.body);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->topologyCache() != nullptr, pass == 1);
            const St_LumpTag* lump = body->lump();
            ASSERT_EQ(lump->getNumberOfShells(), static_cast<int>(c.shells.size()));
            ASSERT_EQ(lump->getShells().size(), c.shells.size());
            for (size_t i = 0; i < c.shells.size(); ++i) {
                EXPECT_EQ(lump->getShellAt(static_cast<int>(i)), d.as<St_Shell>(c.shells[i]));
                EXPECT_EQ(lump->getShells()[i], d.as<St_Shell>(c.shells[i]));
            }
            EXPECT_EQ(lump->getShellAt(-1), nullptr);
            EXPECT_EQ(lump->getShellAt(static_cast<int>(c.shells.size())), nullptr);
            EXPECT_EQ(body->getNumberOfShells(), pass == 1 ? static_cast<int>(c.shells.size()) : 0);
        }
        if (pass == 0) {
            EXPECT_EQ(d->LoadEntities().code(), 0u);
        }
    }
}

// A shell listed twice, a face in two shells and a reference that did not
// resolve: each shell, face, edge and vertex is listed once, in the order
// first met, and nothing is listed for the missing shell.
TEST_F(SheetBodies, ListsHoldEachShellFaceAndEdgeOnce) {
    const std::string records = kSquare + face(64, "#50") + face(66, "#51") +
                                "#67=OPEN_SHELL('',(#64,#66,#64));#68=OPEN_SHELL('',(#66));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('',(#68,#67,#68,#99));\n"
                                "#71=CONNECTED_FACE_SET('',(#66,#64));#72=FACE_BASED_SURFACE_MODEL('',(#71,#71));\n";
    ReadDoc d(records);
    struct Case {
        int body;
        std::vector<int> shells, faces;
        int edges, vertices;
    };
    // #35 is the one edge of loop #51; the square's vertices hold its ends.
    for (const Case& c : {Case{70, {68, 67}, {66, 64}, 5, 4}, Case{72, {71}, {66, 64}, 5, 4}}) {
        SCOPED_TRACE(c.body);
        St_SheetBody* body = d.as<St_SheetBody>(c.body);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->getNumberOfShells(), static_cast<int>(c.shells.size()));
        for (size_t i = 0; i < c.shells.size(); ++i)
            EXPECT_EQ(body->getShellAt(static_cast<int>(i)), d.as<St_Shell>(c.shells[i]));
        ASSERT_EQ(body->getNumberOfFaces(), static_cast<int>(c.faces.size()));
        for (size_t i = 0; i < c.faces.size(); ++i) {
            EXPECT_EQ(body->getFaceAt(static_cast<int>(i)), d.as<St_Face>(c.faces[i]));
            EXPECT_EQ(body->getTrimFaceAt(static_cast<int>(i)), d.as<St_Face>(c.faces[i]));
        }
        EXPECT_EQ(body->getNumberOfEdges(), c.edges);
        EXPECT_EQ(body->getNumberOfVertices(), c.vertices);
        EXPECT_EQ(body->getLoops().size(), 2u);
        EXPECT_EQ(body->getCoedges().size(), 5u);
    }
}

// The orientation pass of the shell-based model, loop by loop (the loop's
// oriented edges over the square's edges, and the senses its coedges end
// with); the face-based model over the same face set keeps the senses the
// face repair gave. The oriented edges and every other record write back as
// read.
TEST_F(SheetBodies, TheOrientationPassTurnsOnlyThisLoopsCoedges) {
    struct Case {
        const char* what;
        const char* orientedEdges; // records #80 on
        const char* loop;
        std::vector<bool> before, after;
        bool closes;
    };
    const Case cases[] = {
        {"a side against the run is turned", "#80=ORIENTED_EDGE('',*,*,#33,.T.);", "(#41,#42,#80,#44)",
         {true, true, true, true}, {true, true, false, true}, true},
        {"of two coedges from P to Q the second is turned",
         "#36=EDGE_CURVE('',#21,#22,#11,.T.);#80=ORIENTED_EDGE('',*,*,#36,.T.);", "(#41,#80)", {true, true}, {true, false},
         true},
        {"a coedge whose start meets its successor's end and whose end meets nothing turns with it",
         "#80=ORIENTED_EDGE('',*,*,#35,.F.);", "(#42,#41,#80)", {true, true, false}, {false, false, true}, true},
        {"a lone open coedge is left alone", "", "(#45)", {true}, {true}, false},
        {"a loop in order is left alone", "", "(#41,#42,#43,#44)", {true, true, false, true}, {true, true, false, true},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // #90 is the face of the case, #92 a face of the square in the other
        // sense over the oriented edges #80 to #84 that the case may share.
        const std::string records =
            kSquare + c.orientedEdges +
            "#81=ORIENTED_EDGE('',*,*,#33,.T.);#82=ORIENTED_EDGE('',*,*,#32,.F.);#83=ORIENTED_EDGE('',*,*,#31,.F.);"
            "#84=ORIENTED_EDGE('',*,*,#34,.F.);#85=EDGE_LOOP('',(#81,#82,#83,#84));#86=EDGE_LOOP('',"
            + c.loop + ");\n" + face(90, "#86") + face(92, "#85") +
            "#93=OPEN_SHELL('',(#90,#92));#94=SHELL_BASED_SURFACE_MODEL('',(#93));\n"
            "#95=CONNECTED_FACE_SET('',(#90,#92));#96=FACE_BASED_SURFACE_MODEL('',(#95));\n";
        testfile::Read asRead;
        testfile::readRecordsInto(records, asRead);
        const std::vector<std::string> read = recordLines(asRead.repo);
        for (bool shellBased : {true, false}) {
            SCOPED_TRACE(shellBased ? "shell-based" : "face-based");
            ReadDoc d(records, false);
            St_SheetBody* body = shellBased ? static_cast<St_SheetBody*>(d.as<St_ShellBody>(94)) : d.as<St_FaceBody>(96);
            ASSERT_NE(body, nullptr);
            St_Face* f = d.as<St_Face>(90);
            St_Face* other = d.as<St_Face>(92);
            ASSERT_NE(f, nullptr);
            ASSERT_NE(other, nullptr);
            f->fix(true);
            other->fix(true);
            ASSERT_EQ(f->getNumberOfLoops(), 1);
            EXPECT_EQ(senses(*f->getLoopAt(0)), c.before);
            body->fix();
            body->fix(); // once only
            EXPECT_TRUE(body->isFixDone());
            EXPECT_EQ(senses(*f->getLoopAt(0)), shellBased ? c.after : c.before);
            if (shellBased) {
                EXPECT_EQ(headToTail(*f->getLoopAt(0)), c.closes);
            }
            // The other face, which may use the same oriented edge, keeps
            // its run.
            EXPECT_EQ(senses(*other->getLoopAt(0)), (std::vector<bool>{true, false, false, false}));
            EXPECT_TRUE(headToTail(*other->getLoopAt(0)));
            EXPECT_TRUE(body->isTopologyUsable());
            EXPECT_EQ(recordLines(d->getRepository()), read);
        }
    }
}

// An oriented edge that two loops share is turned in the loop that runs
// against it and kept in the loop that runs along it.
TEST_F(SheetBodies, AnOrientedEdgeSharedByTwoLoopsTurnsInOneOfThem) {
    // #80 runs #33 from #24 to #23: against the run of loop #86, along that
    // of loop #85.
    const std::string records = kSquare +
                                "#80=ORIENTED_EDGE('',*,*,#33,.T.);#82=ORIENTED_EDGE('',*,*,#32,.F.);"
                                "#83=ORIENTED_EDGE('',*,*,#31,.F.);#84=ORIENTED_EDGE('',*,*,#34,.F.);"
                                "#85=EDGE_LOOP('',(#80,#82,#83,#84));#86=EDGE_LOOP('',(#41,#42,#80,#44));\n" +
                                face(90, "#86") + face(92, "#85") +
                                "#93=OPEN_SHELL('',(#90,#92));#94=SHELL_BASED_SURFACE_MODEL('',(#93));\n";
    for (const char* order : {"(#90,#92)", "(#92,#90)"}) {
        SCOPED_TRACE(order);
        std::string text = records;
        text.replace(text.find("(#90,#92)"), 9, order);
        ReadDoc d(text);
        const St_LoopTag* against = d.as<St_Face>(90)->getLoopAt(0);
        const St_LoopTag* along = d.as<St_Face>(92)->getLoopAt(0);
        EXPECT_TRUE(headToTail(*against));
        EXPECT_TRUE(headToTail(*along));
        EXPECT_FALSE(against->getCoedgeAt(2)->isForward());
        EXPECT_TRUE(along->getCoedgeAt(0)->isForward());
        EXPECT_TRUE(d.as<St_OrientedEdge>(80)->isForward());
    }
}

// A body colour and a line style reach the faces, edges and vertices as the
// colour options say; with the override on, the faces and edges take the
// body's colours over their own, and so do the vertices of a shell-based
// model, while a face-based model's vertex keeps its own.
TEST_F(SheetBodies, ColoursAndLineStylesGoDownAsTheOptionsSay) {
    const std::string records = kSquare + face(64, "#50") + "#65=OPEN_SHELL('',(#64));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('',(#65));#72=FACE_BASED_SURFACE_MODEL('',(#65));\n";
    St_BodyColour colour;
    for (St_ColElemType* c : std::vector<St_ColElemType*>{&colour, &colour.surfColour, &colour.surfColour.curveColour,
                                                          &colour.surfColour.curveColour.pointColour, &colour.curveColour,
                                                          &colour.curveColour.pointColour, &colour.pointColour}) {
        c->set = true;
        c->red = 1.0;
    }
    St_PointColour own;
    own.set = true;
    own.blue = 1.0;
    struct Case {
        int body;
        bool propagate, override;
        bool faceRed, edgeRed, vertexRed;
    };
    const Case cases[] = {
        {70, false, false, false, false, false}, {70, true, false, true, true, false},
        {70, true, true, true, true, true},      {72, true, false, true, true, false},
        {72, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "#" << c.body << " propagate " << c.propagate << " override " << c.override);
        ReadDoc d(records);
        OptionScope propagate(TARVOptionName::Zunto_Read_PropagateColDownwards, c.propagate);
        OptionScope override(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor, c.override);
        St_SheetBody* body = d.as<St_SheetBody>(c.body);
        St_DataElement* vertex = d.as<St_DataElement>(21);
        St_ColourAttribUtil::setColAtt(vertex, &own, true);
        body->useColorElm(&colour);
        double r = 0, g = 0, b = 0;
        ASSERT_TRUE(body->getColor(r, g, b));
        EXPECT_EQ(r, 1.0);
        const bool faceHas = d.as<St_Face>(64)->getColor(r, g, b);
        EXPECT_EQ(faceHas && r == 1.0, c.faceRed);
        const bool edgeHas = d.as<St_DataElement>(31)->getColor(r, g, b);
        EXPECT_EQ(edgeHas && r == 1.0, c.edgeRed);
        ASSERT_TRUE(vertex->getColor(r, g, b));
        EXPECT_EQ(r == 1.0, c.vertexRed);
        EXPECT_EQ(b == 1.0, !c.vertexRed);
        // Another vertex has no colour of its own and takes the body's
        // whenever it propagates.
        EXPECT_EQ(d.as<St_DataElement>(22)->getColor(r, g, b), c.propagate);
        // A line style: the body's own, every edge's.
        body->useCurveProp(0.5, 2);
        double width = 0;
        int font = 0;
        ASSERT_TRUE(body->getCurveProp(width, font));
        EXPECT_EQ(width, 0.5);
        for (int e : {31, 32, 33, 34}) {
            ASSERT_TRUE(d.as<St_DataElement>(e)->getCurveProp(width, font)) << e;
            EXPECT_EQ(font, 2);
        }
        EXPECT_FALSE(d.as<St_DataElement>(35)->getCurveProp(width, font));
    }
}

// Records that do not fit are kept as read and warned of; the bodies that
// read keep what did resolve.
TEST_F(SheetBodies, RecordsThatDoNotFitAreKeptAsReadAndWarned) {
    const std::string records = kSquare + face(64, "#50") + "#65=OPEN_SHELL('',(#64));\n"
                                "#70=SHELL_BASED_SURFACE_MODEL('a',(#65,#99));#71=SHELL_BASED_SURFACE_MODEL('b',(#64));\n"
                                "#72=SHELL_BASED_SURFACE_MODEL('c');#73=SHELL_BASED_SURFACE_MODEL('d',#65);\n"
                                "#74=FACE_BASED_SURFACE_MODEL('e',(#65,#70,$));#75=SHELL_BASED_SURFACE_MODEL('f',());\n"
                                "#76=FACE_BASED_SURFACE_MODEL(1.5,(#65));#77=SHELL_BASED_SURFACE_MODEL('g',(#73));\n";
    testfile::Read asRead;
    testfile::readRecordsInto(records, asRead);
    TARVRecorder::clear();
    ReadDoc d(records);
    const std::vector<std::string> warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    for (const char* id : {"#99", "#71", "#72", "#73", "#74", "#76", "#77"})
        EXPECT_TRUE(testfile::anyWarningHas(warnings, id)) << id;
    struct Case {
        int id;
        int shells, faces; // -1: no typed body
    };
    for (const Case& c : {Case{70, 1, 1}, Case{71, 0, 0}, Case{72, -1, -1}, Case{73, -1, -1}, Case{74, -1, -1},
                          Case{75, 0, 0}, Case{76, -1, -1}, Case{77, 0, 0}}) {
        SCOPED_TRACE(c.id);
        auto* body = d.as<St_SheetBody>(c.id);
        ASSERT_EQ(body != nullptr, c.shells >= 0);
        if (!body) continue;
        EXPECT_EQ(body->getNumberOfShells(), c.shells);
        EXPECT_EQ(body->getNumberOfFaces(), c.faces);
        EXPECT_EQ(body->lump()->getNumberOfShells(), c.shells);
    }
    EXPECT_EQ(recordLines(d->getRepository()), recordLines(asRead.repo));
}

// --- files --------------------------------------------------------------------------

// What zunto bodies lists of the sheet bodies of a file, summed.
struct Counts {
    int bodies = 0, shells = 0, faces = 0, edges = 0, vertices = 0;
    std::map<std::string, int> as;
};

int figure(const std::string& json, const char* key) {
    const std::string k = std::string("\"") + key + "\": ";
    const size_t at = json.find(k);
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + k.size());
}

std::string text(const std::string& json, const char* key) {
    const std::string k = std::string("\"") + key + "\": \"";
    const size_t at = json.find(k);
    if (at == std::string::npos) return std::string();
    const size_t from = at + k.size();
    return json.substr(from, json.find('"', from) - from);
}

Counts sheetCounts(const std::string& path, const std::vector<std::string>& options) {
    std::vector<std::string> args;
    for (const std::string& o : options) {
        args.push_back("--set");
        args.push_back(o);
    }
    args.push_back("--quiet");
    args.push_back("bodies");
    args.push_back(path);
    const RunResult r = runProgram(ZUNTO_CLI, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Counts c;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const std::string type = text(line, "type");
        if (type != "SHELL_BASED_SURFACE_MODEL" && type != "FACE_BASED_SURFACE_MODEL") continue;
        ++c.bodies;
        ++c.as[text(line, "as")];
        c.shells += figure(line, "shells");
        c.faces += figure(line, "faces");
        c.edges += figure(line, "edges");
        c.vertices += figure(line, "vertices");
    }
    return c;
}

// The kernel's "topo" figures of the file (solids, shells, faces, edges,
// vertices).
std::string peerTopo(const char* peer, const std::string& path) {
    const RunResult r = runProgram(peer, {"topo", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

int peerCount(const std::string& json, const char* key) {
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = json.find(k);
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + k.size());
}

const char* kAsTrimOff = "/Zunto/Import/Class4Faces/AsTrim=false";
const char* kAsTrimOn = "/Zunto/Import/Class4Faces/AsTrim=true";
const char* kClassOff = "/Zunto/Read/Class4Faces=false";

// Every file with sheet bodies, with what the host receives of them (worked
// out from the file's records) and how the kernel's count differs:
//  - the kernel-written files: the kernel counts what we hand over, except
//    the face on the offset of a trimmed sphere, which the kernel does not
//    build (it gives that shell no face, edge or vertex);
//  - the corpus: the kernel adds edges of its own where faces close on
//    periodic surfaces (8 and 4; the files hold exactly the edge curves we
//    list), counts the curve set's edges and vertices beside the sheets'
//    (6 and 12), and counts the shells of the solids, which are no sheets.
struct FileCase {
    const char* file; // under the shared folder
    Counts sheets;    // bodies, shells, faces, edges, vertices
    int peerFaces, peerEdges, peerVertices; // what the kernel counts beyond (+) or short of (-) ours; -999: not compared
};

const FileCase kFiles[] = {
    {"kernel-written/kw__bezier_patch_sbsm.step", {1, 1, 1, 4, 4, {}}, 0, 0, 0},
    {"kernel-written/kw__holed_plate_sbsm.step", {1, 1, 7, 15, 10, {}}, 0, 0, 0},
    {"kernel-written/kw__offset_trimmed_faces.step", {2, 2, 2, 8, 8, {}}, -1, -4, -4},
    {"corpus/fcidf__SOT23.stp", {73, 73, 73, 362, 362, {}}, 0, 8, 0},
    {"corpus/pyocc__splinecage.stp", {4, 4, 4, 16, 16, {}}, 0, 6, 12},
    {"corpus/sfe__TF-123-ARP9H15.STEP", {1, 12, 978, 2323, 1372, {}}, 0, 4, 0},
    {"corpus/m5__M5-Atomic-3D.stp", {1, 1, 293, 870, 581, {}}, -999, -999, -999},
    {"corpus/m5__Stamp_C6LoRa_SMD.step", {8, 8, 8, 14, 14, {}}, -999, -999, -999},
};

class SheetFiles : public ::testing::TestWithParam<FileCase> {
protected:
    std::string path() const { return std::string(ZUNTO_CORPUS_DIR) + "/../" + GetParam().file; }
    void SetUp() override {
        if (!testfile::readable(path())) GTEST_SKIP() << "no file " << path();
    }
};

// Every sheet record of the file reads typed; the host receives the sheet
// bodies as topology with AsTrim off, as trimmed faces with it on, and none
// of the shell-based ones with the class off; the counts are the records'.
TEST_P(SheetFiles, ReachTheHostAsTheOptionsSay) {
    const FileCase& f = GetParam();
    auto r = testfile::readFile(path());
    ASSERT_TRUE(r->ok);
    size_t typed = 0, generic = 0;
    for (St_DataElement* e : r->repo.elements()) {
        if (dynamic_cast<St_SheetBody*>(e)) ++typed;
        const char* n = e ? e->name() : nullptr;
        if (e && e->isGeneric() && n &&
            (std::string(n) == St_ShellBody::kLongName || std::string(n) == St_FaceBody::kLongName))
            ++generic;
    }
    EXPECT_EQ(generic, 0u);
    EXPECT_EQ(typed, testfile::countRecords(r->text, St_ShellBody::kLongName) +
                         testfile::countRecords(r->text, St_FaceBody::kLongName));
    EXPECT_EQ(static_cast<int>(typed), f.sheets.bodies);

    const Counts topology = sheetCounts(path(), {kAsTrimOff});
    EXPECT_EQ(topology.bodies, f.sheets.bodies);
    EXPECT_EQ(topology.as, (std::map<std::string, int>{{"topology", f.sheets.bodies}}));
    EXPECT_EQ(topology.shells, f.sheets.shells);
    EXPECT_EQ(topology.faces, f.sheets.faces);
    EXPECT_EQ(topology.edges, f.sheets.edges);
    EXPECT_EQ(topology.vertices, f.sheets.vertices);
    const Counts trimmed = sheetCounts(path(), {kAsTrimOn});
    EXPECT_EQ(trimmed.as, (std::map<std::string, int>{{"trimmed", f.sheets.bodies}}));
    EXPECT_EQ(trimmed.faces, f.sheets.faces);
    EXPECT_EQ(sheetCounts(path(), {kClassOff}).bodies, 0);
}

// The kernel's count of the file against ours, as the table says.
TEST_P(SheetFiles, AgreeWithTheKernel) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const FileCase& f = GetParam();
    const std::string topo = peerTopo(peer, path());
    const Counts ours = sheetCounts(path(), {kAsTrimOff});
    // Each solid the kernel finds has one shell; the other shells are the
    // sheets'.
    EXPECT_EQ(peerCount(topo, "shells") - peerCount(topo, "solids"), ours.shells) << topo;
    if (f.peerFaces == -999) return;
    EXPECT_EQ(peerCount(topo, "solids"), 0) << topo;
    EXPECT_EQ(peerCount(topo, "faces"), ours.faces + f.peerFaces) << topo;
    EXPECT_EQ(peerCount(topo, "edges"), ours.edges + f.peerEdges) << topo;
    EXPECT_EQ(peerCount(topo, "vertices"), ours.vertices + f.peerVertices) << topo;
}

std::string fileName(const ::testing::TestParamInfo<FileCase>& info) {
    std::string n = info.param.file;
    n = n.substr(n.find('/') + 1);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Files, SheetFiles, ::testing::ValuesIn(kFiles), fileName);

// The kernel's holed plate with its shell-based model made a face-based one
// over a connected face set, written to a file of its own (removed with the
// object); empty when the kernel's file is missing.
struct FaceBasedPlate {
    std::string path;
    FaceBasedPlate() {
        const std::string source = std::string(ZUNTO_CORPUS_DIR) + "/../kernel-written/kw__holed_plate_sbsm.step";
        if (!testfile::readable(source)) return;
        std::string text = testfile::slurp(source);
        for (const auto& [from, to] : {std::make_pair(std::string("SHELL_BASED_SURFACE_MODEL"), std::string("FACE_BASED_SURFACE_MODEL")),
                                       std::make_pair(std::string("CLOSED_SHELL("), std::string("CONNECTED_FACE_SET("))}) {
            const size_t at = text.find(from);
            if (at == std::string::npos) return;
            text.replace(at, from.size(), to);
        }
        const std::string made = tempPath("face_based_plate.step");
        if (writeWholeFile(made, text)) path = made;
    }
    ~FaceBasedPlate() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

// The host receives the face-based plate as the options say; with the class
// off the body is still listed and hands nothing over.
TEST(SheetKernelFiles, AFaceBasedModelReachesTheHostAsTheOptionsSay) {
    const FaceBasedPlate plate;
    if (plate.path.empty()) GTEST_SKIP() << "no kernel-written holed plate beside " << ZUNTO_CORPUS_DIR;
    const Counts ours = sheetCounts(plate.path, {kAsTrimOff});
    EXPECT_EQ(ours.as, (std::map<std::string, int>{{"topology", 1}}));
    EXPECT_EQ(ours.faces, 7);
    EXPECT_EQ(ours.edges, 15);
    EXPECT_EQ(ours.vertices, 10);
    EXPECT_EQ(sheetCounts(plate.path, {kAsTrimOn}).as, (std::map<std::string, int>{{"trimmed", 1}}));
    EXPECT_EQ(sheetCounts(plate.path, {kClassOff}).as, (std::map<std::string, int>{{"none", 1}}));
}

// The kernel counts the face-based plate as we hand it over.
TEST(SheetKernelFiles, AFaceBasedModelAgreesWithTheKernel) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const FaceBasedPlate plate;
    if (plate.path.empty()) GTEST_SKIP() << "no kernel-written holed plate beside " << ZUNTO_CORPUS_DIR;
    const Counts ours = sheetCounts(plate.path, {kAsTrimOff});
    const std::string topo = peerTopo(peer, plate.path);
    EXPECT_EQ(peerCount(topo, "shells"), ours.shells) << topo;
    EXPECT_EQ(peerCount(topo, "faces"), ours.faces) << topo;
    EXPECT_EQ(peerCount(topo, "edges"), ours.edges) << topo;
    EXPECT_EQ(peerCount(topo, "vertices"), ours.vertices) << topo;
}

// No corpus file holds a sheet record that the table leaves out.
TEST(SheetCorpus, EveryFileWithSheetRecordsIsInTheTable) {
    const std::vector<std::string> files = corpus::filesInFolder();
    if (files.empty()) GTEST_SKIP() << corpus::missing("any");
    for (const std::string& file : files) {
        const std::string text = testfile::slurp(corpus::path(file));
        const size_t sheets = testfile::countRecords(text, St_ShellBody::kLongName) +
                              testfile::countRecords(text, St_FaceBody::kLongName) +
                              testfile::countRecords(text, St_ShellBody::kShortName) +
                              testfile::countRecords(text, St_FaceBody::kShortName);
        bool listed = false;
        for (const FileCase& f : kFiles) listed = listed || ("corpus/" + file) == f.file;
        EXPECT_EQ(sheets > 0, listed) << file;
    }
}

} // namespace
