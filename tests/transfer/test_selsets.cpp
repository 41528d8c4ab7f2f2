// Selection sets both ways: the document-feature read stage of a reader
// document, the B-rep write stage and the document-feature write stage of a
// writer document taking the read stages as their sources, the file saved
// and read again; and `zunto convert` carrying them, flat or with a tree.
#include "../assembly/assembly_records.h"
#include "../document/save_fixture.h"
#include "TARVAttributeExporter.h"
#include "TARVBRepExporter.h"
#include "TARVBRepImporter.h"
#include "TARVDocumentFeature.h"
#include "TARVImporterSummary.h"
#include "TARVRepLinker.h"
#include "Zr_Unit.h"
#include "brep_fixture.h"
#include "st_group.h"
#include "write_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using savetest::OptionValue;
using stagetest::Records;

// The instance numbers of the records of an entity, in file order.
std::vector<int> idsOf(const std::string& records, const std::string& entity) {
    std::vector<int> ids;
    const std::string key = "=" + entity + "(";
    for (size_t at = records.find(key); at != std::string::npos; at = records.find(key, at + 1)) {
        const size_t hash = records.rfind('#', at);
        ids.push_back(std::stoi(records.substr(hash + 1, at - hash - 1)));
    }
    return ids;
}

// A selection set of the members, named.
void addSet(Records& r, const std::string& name, const std::vector<int>& members) {
    const int group = r.add("GROUP('" + name + "','')");
    r.add("APPLIED_GROUP_ASSIGNMENT(" + Records::ref(group) + "," + Records::refs(members) + ")");
}

// The unit cube (mm) as a solid, and a bare point in a curve set.
struct CubeFile {
    Records r;
    int solid = 0, point = 0, plane = 0;
    std::vector<int> faces, edges;
    CubeFile() {
        const int ctx = r.context("MILLI");
        solid = r.add("MANIFOLD_SOLID_BREP('cube'," + Records::ref(r.cube(1.0)) + ")");
        r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('r',(" + Records::ref(solid) + ")," + Records::ref(ctx) + ")");
        point = r.point(TARVPoint3D(4, 5, 6));
        const int set = r.add("GEOMETRIC_CURVE_SET('g',(" + Records::ref(point) + "))");
        r.add("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('w',(" + Records::ref(set) + ")," +
              Records::ref(ctx) + ")");
        faces = idsOf(r.text, "ADVANCED_FACE");
        edges = idsOf(r.text, "EDGE_CURVE");
        plane = idsOf(r.text, "PLANE").front();
    }
    void set(const std::string& name, const std::vector<int>& members) { addSet(r, name, members); }
};

// A reader document over a file, loaded as a host loads it.
struct Reader : writetest::Reader {
    explicit Reader(const std::string& path) : writetest::Reader(path) {
        if (doc) {
            EXPECT_EQ(doc->LoadEntities().code(), 0u) << path;
        }
    }
    template <class T>
    T* stage(const char* type) const {
        TARVExportRepresentation* rep = nullptr;
        EXPECT_EQ(doc->GetKorvaneExportRep(TARVRepType(type), rep).code(), 0u) << type;
        held.emplace_back(rep);
        return dynamic_cast<T*>(rep);
    }
    // Each set as its name and its members counted by entity.
    std::map<std::string, std::map<std::string, int>> sets() const {
        std::map<std::string, std::map<std::string, int>> out;
        for (St_AppGroupAssign* set : doc->selectionSets()) {
            auto& kinds = out[set->getGroupName().str()];
            for (St_DataElement* item : set->getItems()) ++kinds[item ? item->name() : "null"];
        }
        return out;
    }
    mutable std::vector<TARVReferenceHandle<TARVExportRepresentation>> held;
};

// A document-feature source whose attribute exporter names no set.
class Nameless : public TARVDocumentFeatureExporter {
public:
    explicit Nameless(TARVDocumentFeatureExporter* inner)
        : TARVDocumentFeatureExporter(inner->GetDocument()), inner_(inner) {
        SetOwnedOutside();
    }
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override {
        exporter = &none_;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetNumberOfSelectionSets(int& n) override { return inner_->GetNumberOfSelectionSets(n); }
    QELMResult GetIthSelectionSet(int i, void*& s) override { return inner_->GetIthSelectionSet(i, s); }
    QELMResult GetNumberOfEntitiesInSelectionSet(void* s, int& n) override {
        return inner_->GetNumberOfEntitiesInSelectionSet(s, n);
    }
    QELMResult GetIthEntityFromSelectionSet(void* s, int i, void*& m) override {
        return inner_->GetIthEntityFromSelectionSet(s, i, m);
    }

private:
    TARVDocumentFeatureExporter* inner_;
    TARVAttributeExporter none_;
};

// What a conversion of a file with its selection sets did.
struct Written {
    uint32_t bodies = ~0u, sets = ~0u; // DoImport results
    long long summary = -1;            // "Selection Sets"
    bool saved = false;
    std::vector<std::string> warnings;
};

// Reads `in`, writes its bodies through a writer document's B-rep stage and
// its sets through its document-feature stage, the read stages the
// sources, and saves to `out`.
Written convert(const std::string& in, const std::string& out, bool nameless = false) {
    Written w;
    Reader reader(in);
    if (!reader.doc) return w;
    auto* breps = reader.stage<TARVBRepExporter>("BRep");
    auto* features = reader.stage<TARVDocumentFeatureExporter>("DocumentFeature");
    if (!breps || !features) return w;
    EXPECT_EQ(breps->DoPreProcess().code(), 0u);

    savetest::WriterDocument writer;
    EXPECT_EQ(writer->Initialize().code(), 0u);
    Zr_Unit zr;
    EXPECT_EQ(GetZrUnitFromTARVUnit(TARVUnitMillimeter, zr).code(), 0u);
    writer->SetUnit(TARVUnitMillimeter);
    writer->ManageImportUnit(zr);
    OptionValue factor(TARVOptionName::Zunto_Write_UnitFactor, TARVValue(1.0));
    TARVImportRepresentation* b = nullptr;
    TARVImportRepresentation* f = nullptr;
    EXPECT_EQ(writer->GetKorvaneImportRep(TARVRepType("BRep"), b).code(), 0u);
    EXPECT_EQ(writer->GetKorvaneImportRep(TARVRepType("DocumentFeature"), f).code(), 0u);
    TARVReferenceHandle<TARVImportRepresentation> holdB(b), holdF(f);
    auto* bodyStage = dynamic_cast<TARVBRepImporter*>(b);
    auto* setStage = dynamic_cast<TARVDocumentFeatureImporter*>(f);
    if (!bodyStage || !setStage) return w;

    TARVRecorder::clear();
    w.bodies = bodyStage->DoImport(breps).code();
    Nameless unnamed(features);
    w.sets = setStage->DoImport(nameless ? &unnamed : features).code();
    EXPECT_EQ(bodyStage->DoPostProcess().code(), 0u);
    EXPECT_EQ(setStage->DoPostProcess().code(), 0u);
    w.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVImporterSummary* summary = nullptr;
    if (setStage->GetSummary(summary).IsSuccess() && summary) w.summary = summary->GetCount(TARVString("Selection Sets"));
    w.saved = writer.host()->Save(TARVFileHandle::OnPath(out.c_str())).IsSuccess();
    return w;
}

std::string schemaOf(const std::string& path) {
    const std::string text = testfile::slurp(path);
    const size_t at = text.find("FILE_SCHEMA");
    return at == std::string::npos ? std::string() : text.substr(at, text.find(';', at) - at);
}

class SelectionSets : public testfile::EngineTest {
protected:
    std::string input(const CubeFile& file) {
        const std::string path = dir.file("in.stp");
        savetest::writeFile(path, testfile::exchangeText(file.r.text));
        return path;
    }
    savetest::TempDir dir;
};

// Sets of faces, of a body, an edge and a point come back with their names
// and members, counted by kind, from a file in the AP214 form.
TEST_F(SelectionSets, SetsOfFacesBodiesEdgesAndPointsComeBackAsRead) {
    CubeFile file;
    file.set("three faces", {file.faces[0], file.faces[2], file.faces[5]});
    file.set("solid, edge and point", {file.solid, file.edges[3], file.point});
    OptionValue on(TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue(true));
    const std::string in = input(file), out = dir.file("out.stp");
    const Written w = convert(in, out);
    EXPECT_EQ(w.bodies, 0u);
    EXPECT_EQ(w.sets, 0u);
    EXPECT_EQ(w.summary, 2);
    ASSERT_TRUE(w.saved);
    EXPECT_TRUE(w.warnings.empty()) << w.warnings.front();
    EXPECT_NE(schemaOf(out).find("'automotive_design'"), std::string::npos) << schemaOf(out);

    const Reader again(out);
    const std::map<std::string, std::map<std::string, int>> want = {
        {"three faces", {{"ADVANCED_FACE", 3}}},
        {"solid, edge and point", {{"MANIFOLD_SOLID_BREP", 1}, {"EDGE_CURVE", 1}, {"CARTESIAN_POINT", 1}}},
    };
    EXPECT_EQ(again.sets(), want);
    EXPECT_EQ(Reader(in).sets(), want);
}

// `zunto convert` carries them through the host's model: the same sets of
// the same members, with the same names.
TEST_F(SelectionSets, ConvertCarriesThemThroughTheHostModel) {
    CubeFile file;
    file.set("three faces", {file.faces[0], file.faces[2], file.faces[5]});
    file.set("solid, edge and point", {file.solid, file.edges[3], file.point});
    const std::string in = input(file), out = dir.file("converted.stp");
    const RunResult r = runProgram(ZUNTO_CLI, {"convert", "--quiet", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("\"Selection Sets\": 2"), std::string::npos) << r.out;
    OptionValue on(TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue(true));
    EXPECT_EQ(Reader(out).sets(), Reader(in).sets());
    EXPECT_EQ(Reader(out).sets().size(), 2u);
}

// The independent kernel reads the solid of the file with its sets: one
// valid solid of six faces, volume 1 and area 6 (the unit cube).
TEST_F(SelectionSets, TheKernelReadsTheSolidWrittenWithSets) {
    if (!peermeasure::program()) GTEST_SKIP() << "ZUNTO_PEER does not name the independent kernel";
    CubeFile file;
    file.set("faces", {file.faces[1], file.faces[4]});
    file.set("body", {file.solid});
    OptionValue on(TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue(true));
    const std::string out = dir.file("out.stp");
    ASSERT_TRUE(convert(input(file), out).saved);
    ASSERT_NE(testfile::slurp(out).find("APPLIED_GROUP_ASSIGNMENT("), std::string::npos);
    const std::string measure = writetest::peerRun("measure", out);
    ASSERT_FALSE(measure.empty()) << "the kernel cannot read " << out;
    const std::pair<const char*, double> want[] = {
        {"solids", 1}, {"valid_solids", 1}, {"faces", 6}, {"volume", 1}, {"area", 6}};
    for (const auto& w : want) EXPECT_NEAR(writetest::one(measure, w.first), w.second, 1e-9) << w.first << " " << measure;
}

// With the option off no set is written and the form stays AP203, also
// after a document that wrote sets; the summary says 0.
TEST_F(SelectionSets, TheOptionOffWritesNoSetAndLeavesTheFormAlone) {
    CubeFile file;
    file.set("faces", {file.faces[0]});
    const std::string in = input(file);
    struct Case {
        bool option;
        const char* schema;
        long long summary;
    };
    const Case cases[] = {{true, "'automotive_design'", 1}, {false, "'CONFIG_CONTROL_DESIGN'", 0}};
    for (const Case& c : cases) {
        OptionValue option(TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue(c.option));
        const std::string out = dir.file(c.option ? "on.stp" : "off.stp");
        const Written w = convert(in, out);
        ASSERT_TRUE(w.saved) << c.option;
        EXPECT_EQ(w.sets, 0u) << c.option;
        EXPECT_EQ(w.summary, c.summary) << c.option;
        EXPECT_NE(schemaOf(out).find(c.schema), std::string::npos) << c.option << " " << schemaOf(out);
        EXPECT_EQ(testfile::slurp(out).find("GROUP(") != std::string::npos, c.option) << c.option;
    }
}

// A member that was not written (a plane is no body, face, edge or vertex)
// is left out with the others kept; a set left with no member is not
// written; a set the source names not is written without a name. Each is
// warned of and the stage answers NotDone.
TEST_F(SelectionSets, WhatWasNotWrittenIsLeftOutAndWarnedOf) {
    CubeFile file;
    file.set("mixed", {file.faces[0], file.plane, file.faces[1]});
    file.set("lost", {file.plane});
    OptionValue on(TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue(true));
    const std::string in = input(file);
    struct Case {
        bool nameless;
        std::map<std::string, std::map<std::string, int>> sets;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {false,
         {{"mixed", {{"ADVANCED_FACE", 2}}}},
         {"Selection set 'mixed': 1 of its 3 members were not written",
          "Selection set 'lost': none of its 1 members was written"}},
        {true, {{"", {{"ADVANCED_FACE", 2}}}}, {"Selection set 1: its source gives no name"}},
    };
    for (const Case& c : cases) {
        const std::string out = dir.file(c.nameless ? "nameless.stp" : "named.stp");
        const Written w = convert(in, out, c.nameless);
        ASSERT_TRUE(w.saved);
        EXPECT_EQ(w.sets, QELMResult::NotDone) << c.nameless;
        EXPECT_EQ(w.summary, 1) << c.nameless;
        for (const std::string& text : c.warnings) {
            bool found = false;
            for (const std::string& got : w.warnings) found = found || got.find(text) != std::string::npos;
            EXPECT_TRUE(found) << text;
        }
        EXPECT_EQ(Reader(out).sets(), c.sets) << c.nameless;
    }
}

// TOP places part A (a cube of side 1) twice, at (10, 0, 0) and (0, 20, 0),
// and part B (cubes of sides 1 and 2) once, at (0, 50, 0); sets of A's
// faces, of B's first solid with a face and an edge of A, and of a plane
// (no body, face, edge or vertex).
struct TreeFile {
    AssemblyRecords r;
    // A definition with its representation and origin frame.
    struct Part {
        int definition, rep, origin;
    };
    TreeFile() {
        const auto made = [this](int definition) { return Part{definition, r.rep_, r.origin_}; };
        const Part a = made(r.part("A", 1));
        const std::vector<int> aFaces = idsOf(r.text, "ADVANCED_FACE");
        const int aPlane = idsOf(r.text, "PLANE").front();
        const int aEdge = idsOf(r.text, "EDGE_CURVE")[4];
        const Part b = made(r.part("B", 2));
        const int bSolid = idsOf(r.text, "MANIFOLD_SOLID_BREP")[1];
        const Part top = made(r.assembly("TOP"));
        const struct {
            Part child;
            TARVPoint3D at;
            const char* name;
        } uses[] = {{a, TARVPoint3D(10, 0, 0), "A1"}, {a, TARVPoint3D(0, 20, 0), "A2"}, {b, TARVPoint3D(0, 50, 0), "B1"}};
        for (const auto& u : uses)
            r.place(top.definition, top.rep, u.child.definition, u.child.rep, u.child.origin,
                    r.frame(u.at, TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0)), u.name);
        set("faces of A", {aFaces[0], aFaces[2], aFaces[5]});
        set("solid of B, face and edge of A", {bSolid, aFaces[1], aEdge});
        set("plane", {aPlane});
    }
    void set(const std::string& name, const std::vector<int>& members) { addSet(r, name, members); }
};

size_t countOf(const std::string& text, const std::string& entity) { return idsOf(text, entity).size(); }

// Converted as its tree, each part once, the sets keep their names and
// members (a face of A placed twice is one member), written as items of
// the parts' representations; the set with no written member is warned of
// and left out; with the option off no set is written.
TEST_F(SelectionSets, ATreeConvertsWithItsSets) {
    const TreeFile file;
    const std::string in = dir.file("tree.stp");
    savetest::writeFile(in, file.r.file());
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::map<std::string, std::map<std::string, int>> sets;
    };
    const Case cases[] = {
        {"on",
         {},
         {{"faces of A", {{"ADVANCED_FACE", 3}}},
          {"solid of B, face and edge of A", {{"MANIFOLD_SOLID_BREP", 1}, {"ADVANCED_FACE", 1}, {"EDGE_CURVE", 1}}}}},
        {"off", {"--option", "TranslateSelectionSets=0"}, {}},
    };
    for (const Case& c : cases) {
        const std::string out = dir.file(std::string("tree_") + c.name + ".stp");
        std::vector<std::string> args = c.options;
        for (const std::string& a : {std::string("convert"), in, out}) args.push_back(a);
        const RunResult r = runProgram(ZUNTO_CLI, args);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err << r.out;
        EXPECT_NE(r.out.find("\"tree\": true"), std::string::npos) << c.name << r.out;
        const std::string summary = "\"Selection Sets\": " + std::to_string(c.sets.size());
        EXPECT_NE(r.out.find(summary), std::string::npos) << c.name << r.out;
        EXPECT_EQ(Reader(out).sets(), c.sets) << c.name;
        // Each part written once: A's solid and B's two, 18 faces.
        const std::string text = testfile::slurp(out);
        EXPECT_EQ(countOf(text, "MANIFOLD_SOLID_BREP"), 3u) << c.name;
        EXPECT_EQ(countOf(text, "ADVANCED_FACE"), 18u) << c.name;
        if (!c.sets.empty()) {
            EXPECT_NE(r.err.find("Selection set 'plane' has no members, so it is not written"), std::string::npos)
                << c.name << r.err;
        }
    }
}

// The independent kernel reads the converted tree with its sets: A twice
// and B once, four valid solids of volume 1 + 1 + 1 + 8.
TEST_F(SelectionSets, TheKernelReadsTheTreeWrittenWithSets) {
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const TreeFile file;
    const std::string in = dir.file("tree.stp"), out = dir.file("tree_out.stp");
    savetest::writeFile(in, file.r.file());
    const RunResult r = runProgram(ZUNTO_CLI, {"convert", "--quiet", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    ASSERT_NE(testfile::slurp(out).find("APPLIED_GROUP_ASSIGNMENT("), std::string::npos);
    const std::string measure = writetest::peerRun("measure", out);
    ASSERT_FALSE(measure.empty()) << "the kernel cannot read " << out;
    const std::pair<const char*, double> want[] = {{"solids", 4}, {"valid_solids", 4}, {"faces", 24}, {"volume", 11}};
    for (const auto& w : want) EXPECT_NEAR(writetest::one(measure, w.first), w.second, 1e-9) << w.first << " " << measure;
}

// Corpus files with a tree and sets keep their sets: each written set is
// one of the input's, by name, with no member the input's lacks.
TEST_F(SelectionSets, CorpusTreesKeepTheirSets) {
    std::vector<std::string> files;
    for (const std::string& f : assemblyFiles()) {
        const std::string text = testfile::corpusText(f);
        if (text.find("APPLIED_GROUP_ASSIGNMENT") != std::string::npos || text.find("APGRAS") != std::string::npos)
            files.push_back(f);
    }
    if (files.empty())
        GTEST_SKIP() << "no corpus file in " << corpus::folder()
                     << " has both assembly usages and selection sets (APPLIED_GROUP_ASSIGNMENT)";
    for (const std::string& f : files) {
        const std::string out = dir.file("corpus.stp");
        const RunResult r = runProgram(ZUNTO_CLI, {"convert", "--quiet", corpus::path(f), out});
        ASSERT_EQ(r.exitCode, 0) << f << r.err << r.out;
        const auto read = Reader(corpus::path(f)).sets();
        const auto written = Reader(out).sets();
        EXPECT_NE(r.out.find("\"Selection Sets\": " + std::to_string(written.size())), std::string::npos) << f;
        for (const auto& set : written) {
            const auto was = read.find(set.first);
            ASSERT_NE(was, read.end()) << f << " " << set.first;
            for (const auto& kind : set.second) {
                const auto before = was->second.find(kind.first);
                EXPECT_TRUE(before != was->second.end() && kind.second <= before->second)
                    << f << " " << set.first << " " << kind.first;
            }
        }
    }
}

// The read stage: sets by index, members by index, a point as the acorn
// vertex the B-rep stage hands out for it, names through the attribute
// exporter; past the ends NotDone and null.
TEST_F(SelectionSets, TheReadStageHandsOutSetsMembersAndNames) {
    CubeFile file;
    file.set("a", {file.faces[0], file.point});
    file.set("b", {file.solid});
    const Reader reader(input(file));
    auto* stage = reader.stage<TARVDocumentFeatureExporter>("DocumentFeature");
    auto* breps = reader.stage<TARVBRepExporter>("BRep");
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(breps, nullptr);
    int sets = 0;
    ASSERT_EQ(stage->GetNumberOfSelectionSets(sets).code(), 0u);
    ASSERT_EQ(sets, 2);
    void* set = &sets;
    EXPECT_EQ(stage->GetIthSelectionSet(2, set).code(), QELMResult::NotDone);
    EXPECT_EQ(set, nullptr);
    TARVAttributeExporter* names = nullptr;
    ASSERT_EQ(stage->GetAttributeExporter(names).code(), 0u);
    ASSERT_EQ(stage->GetIthSelectionSet(0, set).code(), 0u);
    TARVIdentifier id(set, TARVIdentifier::Body, stage, "St_AppGroupAssign");
    id.SetEntityTypeText("selection_set");
    TARVString name;
    ASSERT_EQ(names->GetName(id, name).code(), 0u);
    EXPECT_EQ(name.toUtf8(), "a");

    int members = 0;
    ASSERT_EQ(stage->GetNumberOfEntitiesInSelectionSet(set, members).code(), 0u);
    ASSERT_EQ(members, 2);
    void* face = nullptr;
    void* point = nullptr;
    void* past = &members;
    ASSERT_EQ(stage->GetIthEntityFromSelectionSet(set, 0, face).code(), 0u);
    ASSERT_EQ(stage->GetIthEntityFromSelectionSet(set, 1, point).code(), 0u);
    EXPECT_EQ(stage->GetIthEntityFromSelectionSet(set, 2, past).code(), QELMResult::NotDone);
    EXPECT_EQ(past, nullptr);

    // The members are the objects the B-rep stage hands out.
    ASSERT_EQ(breps->DoPreProcess().code(), 0u);
    int bodies = 0;
    ASSERT_EQ(breps->GetNumberOfBodies(bodies).code(), 0u);
    std::vector<void*> faces, acornVertices;
    for (int i = 0; i < bodies; ++i) {
        TARVIdentifier body;
        ASSERT_EQ(breps->GetBody(i, body).code(), 0u);
        TARVBRepExporterUtils::ForEachFaceIn3DLumps(breps, body,
                                                    [&](const TARVIdentifier& f) { faces.push_back(f.GetObject()); });
        int acorns = 0;
        breps->GetNumberOfAcornsFromBody(body, acorns);
        for (int a = 0; a < acorns; ++a) {
            TARVIdentifier acorn, vertex;
            ASSERT_EQ(breps->GetAcornFromBody(body, a, acorn).code(), 0u);
            int index = 0;
            ASSERT_EQ(breps->GetVertexFromAcorn(acorn, index, vertex).code(), 0u);
            acornVertices.push_back(vertex.GetObject());
        }
    }
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NE(std::find(faces.begin(), faces.end(), face), faces.end());
    ASSERT_EQ(acornVertices.size(), 1u);
    EXPECT_EQ(point, acornVertices[0]);
}

// The linker answers every link from an object, in the order added, and
// NotDone for an object it has none from.
TEST(RepLinker, AnswersTheTargetsOfAnObjectInOrder) {
    int a = 0, b = 0, x = 0, y = 0, z = 0;
    const auto id = [](int& o) { return TARVIdentifier(&o, TARVIdentifier::Face); };
    TARVRepLinker linker;
    TARVDynamicArray<TARVIdentifier> first, second;
    first.append(id(x));
    first.append(id(y));
    second.append(id(z));
    ASSERT_EQ(linker.AddLink(TARVRepLink(id(a), first)).code(), 0u);
    ASSERT_EQ(linker.AddLink(TARVRepLink(id(b), second)).code(), 0u);
    ASSERT_EQ(linker.AddLink(TARVRepLink(TARVIdentifier(&a, TARVIdentifier::Body, &b, "other"), second)).code(), 0u);
    TARVDynamicArray<TARVIdentifier> got;
    ASSERT_EQ(linker.GetLinkedIdentifiers(id(a), got).code(), 0u);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].GetObject(), &x);
    EXPECT_EQ(got[1].GetObject(), &y);
    EXPECT_EQ(got[2].GetObject(), &z);
    TARVDynamicArray<TARVIdentifier> none;
    EXPECT_EQ(linker.GetLinkedIdentifiers(id(x), none).code(), QELMResult::NotDone);
    EXPECT_TRUE(none.isEmpty());
    linker.Clear();
    EXPECT_EQ(linker.GetLinkedIdentifiers(id(a), none).code(), QELMResult::NotDone);
}

} // namespace
