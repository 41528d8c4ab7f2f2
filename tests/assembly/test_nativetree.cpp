// The host model's assembly tree: filled from a reader document's assembly
// stage and handed out again by its own stage, it gives the tree `zunto tree`
// gives for each corpus assembly, with each part's bodies in a part document
// its B-rep stage walks; scripted sources show the sharing, the refused
// cycles and the answers to questions the model cannot answer.
#include "TARVNativeAssembly.h"
#include "TARVNativeAssemblyExporter.h"
#include "TARVNativeBRepExporter.h"
#include "corpus_files.h"
#include "st_assemblywalk.h"
#include "st_document.h"
#include "zunto.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using DocHandle = TARVReferenceHandle<TARVDocument>;

DocHandle newReader(const TARVString&) {
    TARVDocument* made = nullptr;
    TARVStepCreateReaderDocument(&made);
    return DocHandle(made);
}

// The stage the document hands out for the type, held while this lives.
template <class Stage>
struct Held {
    TARVReferenceHandle<TARVExportRepresentation> handle;
    Stage* stage = nullptr;
    Held(TARVDocument& doc, const char* type) {
        TARVExportRepresentation* rep = nullptr;
        EXPECT_EQ(doc.GetKorvaneExportRep(TARVRepType(type), rep).code(), 0u) << type;
        handle = TARVReferenceHandle<TARVExportRepresentation>(rep);
        stage = dynamic_cast<Stage*>(rep);
        EXPECT_NE(stage, nullptr) << type;
    }
};

// The part's bodies as a writer takes them: the part document the stage
// hands out, walked through that document's own B-rep stage into a model.
TARVReferenceHandle<TARVNativeDocument> partBodies(TARVAssemblyExporter& stage, const TARVIdentifier& part) {
    TARVReferenceHandle<TARVNativeDocument> out(new TARVNativeDocument());
    DocHandle doc;
    EXPECT_EQ(stage.CreateDefinitionEmptyDocument(part, nullptr, doc).code(), 0u);
    if (!doc) return out;
    EXPECT_EQ(stage.GetPartDocument(part, doc.get()).code(), 0u);
    {
        Held<TARVBRepExporter> brep(*doc, "BRep");
        EXPECT_NE(dynamic_cast<TARVNativeBRepExporter*>(brep.stage), nullptr);
        if (brep.stage) {
            EXPECT_EQ(out->Fill(brep.stage).code(), 0u);
        }
    }
    EXPECT_EQ(stage.ReleaseDefinitionDocument(doc).code(), 0u);
    EXPECT_FALSE(doc);
    return out;
}

// The model's body against what `zunto tree` lists of the read one: the
// group and the counts of what that group hands over.
void expectBody(const TARVNativeBody& body, const St_BodySummary& s, const std::string& where) {
    const TARVNativeCounts c = body.counts();
    const std::string group = s.as;
    EXPECT_EQ(body.group(), group) << where;
    if (group == "topology") {
        EXPECT_EQ(c.lumps, s.lumps) << where;
        EXPECT_EQ(c.shells, s.shells) << where;
    }
    if (group == "topology" || group == "trimmed") {
        EXPECT_EQ(c.faces, s.faces) << where;
    }
    EXPECT_EQ(group == "vertices" ? c.acornVertices : c.vertices, s.vertices) << where;
    if (group != "vertices") {
        EXPECT_EQ(group == "wire" ? c.wireEdges : c.edges, s.edges) << where;
        EXPECT_EQ(c.acornVertices, s.dots) << where;
    }
}

// The read node against the node the same walk gives over the model, and
// the bodies of its parts (through the model's stage) against the read
// node's bodies; then their children alike.
void expectSame(const St_AssemblyNode& read, const St_AssemblyNode& model, TARVNativeAssemblyExporter& stage,
                const TARVIdentifier& instance, const std::string& where) {
    EXPECT_EQ(model.name, read.name) << where;
    EXPECT_EQ(model.definition, read.definition) << where;
    EXPECT_TRUE(model.transform.IsEqual(read.transform, 0.0)) << where;
    ASSERT_EQ(model.children.size(), read.children.size()) << where;
    TARVIdentifier definition;
    int count = 0;
    if (!stage.GetComponentDefinition(instance, definition).IsSuccess() ||
        !stage.GetNumberOfComponents(definition, count).IsSuccess()) {
        EXPECT_EQ(read.bodies, 0) << where;
        return;
    }
    size_t child = 0, body = 0;
    for (int i = 0; i < count; ++i) {
        TARVIdentifier component, of;
        bool assembly = false;
        ASSERT_EQ(stage.GetComponent(definition, i, component).code(), 0u) << where;
        ASSERT_EQ(stage.GetComponentDefinition(component, of).code(), 0u) << where;
        ASSERT_EQ(stage.IsAssembly(of, assembly).code(), 0u) << where;
        const std::string at = where + "/" + std::to_string(i);
        if (assembly) {
            ASSERT_LT(child, read.children.size()) << at;
            expectSame(read.children[child], model.children[child], stage, component, at);
            ++child;
            continue;
        }
        const TARVReferenceHandle<TARVNativeDocument> bodies = partBodies(stage, of);
        for (int b = 0; b < bodies->GetNumberOfBodies(); ++b, ++body) {
            ASSERT_LT(body, read.bodyList.size()) << at;
            expectBody(*bodies->GetBody(b), read.bodyList[body], at + " body " + std::to_string(b));
        }
    }
    EXPECT_EQ(child, read.children.size()) << where;
    EXPECT_EQ(body, read.bodyList.size()) << where;
}

std::vector<std::string> assemblyFiles() {
    std::vector<std::string> out;
    for (const corpus::DocumentType& row : corpus::documentTypes())
        if (std::string(row.type).find("Assembly") != std::string::npos) out.push_back(row.file);
    return out;
}

class NativeTreeCorpus : public corpus::FileTest {
protected:
    EngineSession engine;
};

// Read stage -> model -> the model's stage: the walk behind `zunto tree`
// gives the same tree over both (names, definitions, transforms, children),
// each part's bodies come back from its part document as read, and the
// model holds each definition once.
TEST_P(NativeTreeCorpus, TheModelsStageGivesTheTreeOfTheFile) {
    const std::string file = GetParam();
    DocHandle read = newReader(TARVString(""));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->LoadHeader(TARVFileHandle::OnPath(corpus::path(file).c_str())).code(), 0u);
    std::vector<St_AssemblyNode> readRoots;
    std::string error;
    ASSERT_TRUE(St_AssemblyWalk::walk(*dynamic_cast<St_DocumentTag*>(read.get()), readRoots, error)) << error;

    TARVReferenceHandle<TARVNativeAssemblyDocument> model(new TARVNativeAssemblyDocument());
    int rootDefinitions = -1;
    {
        Held<TARVAssemblyExporter> source(*read, "Assembly");
        ASSERT_EQ(model->FillTree(source.stage, newReader).code(), 0u);
        ASSERT_EQ(source.stage->GetNumberOfRoots(rootDefinitions).code(), 0u);
    }
    EXPECT_EQ(model->rootDefinitions().size(), static_cast<size_t>(rootDefinitions));
    TARVUnit readUnit = TARVUnitUnknown, modelUnit = TARVUnitUnknown;
    ASSERT_EQ(read->GetUnit(readUnit).code(), 0u);
    ASSERT_EQ(model->GetUnit(modelUnit).code(), 0u);
    EXPECT_EQ(modelUnit, readUnit);
    read = DocHandle(); // the model is the host's own: it outlives the file's document

    Held<TARVNativeAssemblyExporter> stage(*model, "Assembly");
    ASSERT_NE(stage.stage, nullptr);
    std::vector<St_AssemblyNode> modelRoots;
    ASSERT_TRUE(St_AssemblyWalk::walk(*stage.stage, modelRoots, error)) << error;
    ASSERT_EQ(modelRoots.size(), readRoots.size());
    for (size_t r = 0; r < readRoots.size(); ++r) {
        TARVIdentifier root;
        ASSERT_EQ(stage.stage->GetRootComponent(static_cast<int>(r), root).code(), 0u);
        expectSame(readRoots[r], modelRoots[r], *stage.stage, root, "root " + std::to_string(r));
    }

    std::set<const TARVNativeDefinition*> used;
    for (const auto& instance : model->instances()) used.insert(instance->definition);
    for (const auto& definition : model->definitions()) {
        EXPECT_EQ(used.count(definition.get()), 1u) << definition->name.toUtf8();
        EXPECT_EQ(definition->part.isNull(), definition->assembly) << definition->name.toUtf8();
        TARVUnit partUnit = TARVUnitUnknown;
        if (definition->part) {
            EXPECT_TRUE(definition->part->GetUnit(partUnit).IsSuccess() && partUnit == readUnit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, NativeTreeCorpus, ::testing::ValuesIn(assemblyFiles()), corpus::testName);

// ---- scripted sources ----------------------------------------------------------

// A source that hands out a tree given as lists: definitions (name, parts
// without components) and instances (name, definition, x translation);
// counts the part documents it is asked for.
class ScriptedSource : public TARVDefaultAssemblyExporter {
public:
    struct Definition {
        std::string name;
        bool assembly;
        std::vector<int> components;
    };
    struct Instance {
        std::string name;
        int definition; // -1: none
        double x;
    };
    std::vector<Definition> definitions;
    std::vector<Instance> instances;
    std::vector<int> roots;
    std::map<int, int> partDocuments;
    bool failPreProcess = false;

    ScriptedSource() : TARVDefaultAssemblyExporter(nullptr) {}

    QELMResult DoPreProcess() override { return failPreProcess ? QELMResult::Failure : QELMResult::Success; }

    QELMResult GetNumberOfRootComponents(int& count) override { return give(count, static_cast<int>(roots.size())); }
    QELMResult GetRootComponent(int index, TARVIdentifier& out) override {
        if (index < 0 || static_cast<size_t>(index) >= roots.size()) return notDone();
        out = instanceId(roots[static_cast<size_t>(index)]);
        return done();
    }
    QELMResult GetNumberOfComponents(const TARVIdentifier& d, int& count) override {
        const Definition* def = definition(d);
        if (!def || !def->assembly) return notDone();
        return give(count, static_cast<int>(def->components.size()));
    }
    QELMResult GetComponent(const TARVIdentifier& d, int index, TARVIdentifier& out) override {
        const Definition* def = definition(d);
        if (!def || index < 0 || static_cast<size_t>(index) >= def->components.size()) return notDone();
        out = instanceId(def->components[static_cast<size_t>(index)]);
        return done();
    }
    QELMResult GetComponentName(const TARVIdentifier& i, TARVString& name) override {
        const Instance* in = instance(i);
        if (!in) return notDone();
        name = TARVString(in->name.c_str());
        return done();
    }
    QELMResult GetComponentTransform(const TARVIdentifier& i, double t[12]) override {
        const Instance* in = instance(i);
        if (!in) return notDone();
        TARVAssemblyComponentTransform m;
        m.m[9] = in->x;
        for (int k = 0; k < 12; ++k) t[k] = m.m[k];
        return done();
    }
    QELMResult GetComponentDefinition(const TARVIdentifier& i, TARVIdentifier& out) override {
        const Instance* in = instance(i);
        if (!in || in->definition < 0) return notDone();
        out = TARVIdentifier(&definitions[static_cast<size_t>(in->definition)], TARVAssemblyTypeComponentDefinition);
        return done();
    }
    QELMResult GetDefinitionName(const TARVIdentifier& d, TARVString& name) override {
        const Definition* def = definition(d);
        if (!def) return notDone();
        name = TARVString(def->name.c_str());
        return done();
    }
    QELMResult IsAssembly(const TARVIdentifier& d, bool& assembly) override {
        const Definition* def = definition(d);
        if (!def) return notDone();
        assembly = def->assembly;
        return done();
    }
    QELMResult GetPartDocument(const TARVIdentifier& d, TARVDocument* document) override {
        const Definition* def = definition(d);
        if (!def || def->assembly || !document) return notDone();
        ++partDocuments[static_cast<int>(def - definitions.data())];
        return done();
    }

private:
    static QELMResult done() { return QELMResult(QELMResult::Success); }
    static QELMResult notDone() { return QELMResult(QELMResult::NotDone); }
    static QELMResult give(int& out, int value) {
        out = value;
        return done();
    }
    TARVIdentifier instanceId(int i) {
        return TARVIdentifier(&instances[static_cast<size_t>(i)], TARVAssemblyTypeComponentInstance);
    }
    const Definition* definition(const TARVIdentifier& id) const {
        for (const Definition& d : definitions)
            if (&d == id.GetObject()) return &d;
        return nullptr;
    }
    const Instance* instance(const TARVIdentifier& id) const {
        for (const Instance& i : instances)
            if (&i == id.GetObject()) return &i;
        return nullptr;
    }
};

DocHandle newModelPart(const TARVString&) { return DocHandle(new TARVNativeDocument()); }

TARVIdentifier componentDefinition(TARVAssemblyExporter& stage, const TARVIdentifier& definition, int index) {
    TARVIdentifier component, out;
    EXPECT_EQ(stage.GetComponent(definition, index, component).code(), 0u);
    EXPECT_EQ(stage.GetComponentDefinition(component, out).code(), 0u);
    return out;
}

// "rack" places the part "bolt" 1000 times and the assembly "pair" (two
// bolts) twice: three definitions, the bolt's document asked for once, the
// pair's two components held once; one identifier per definition.
TEST(NativeTree, APartPlacedManyTimesIsHeldOnce) {
    ScriptedSource src;
    src.definitions = {{"rack", true, {}}, {"bolt", false, {}}, {"pair", true, {}}};
    for (int i = 0; i < 1000; ++i) src.instances.push_back({"b" + std::to_string(i), 1, double(i)});
    src.instances.push_back({"p0", 2, -1.0});
    src.instances.push_back({"p1", 2, -2.0});
    src.instances.push_back({"left", 1, 0.5});
    src.instances.push_back({"right", 1, 1.5});
    src.instances.push_back({"top", 0, 0.0});
    for (int i = 0; i < 1002; ++i) src.definitions[0].components.push_back(i);
    src.definitions[2].components = {1002, 1003};
    src.roots = {1004};

    TARVReferenceHandle<TARVNativeAssemblyDocument> model(new TARVNativeAssemblyDocument());
    ASSERT_EQ(model->FillTree(&src, newModelPart).code(), 0u);
    EXPECT_EQ(model->definitions().size(), 3u);
    EXPECT_EQ(model->instances().size(), 1005u);
    EXPECT_EQ(src.partDocuments, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(model->FillTree(&src, newModelPart).code(), QELMResult::NotDone);
    EXPECT_EQ(model->instances().size(), 1005u);

    TARVNativeAssemblyExporter stage(model.get());
    TARVIdentifier root, rack;
    ASSERT_EQ(stage.GetRootComponent(0, root).code(), 0u);
    ASSERT_EQ(stage.GetComponentDefinition(root, rack).code(), 0u);
    const TARVIdentifier bolt = componentDefinition(stage, rack, 0), pair = componentDefinition(stage, rack, 1000);
    for (int i : {1, 999}) EXPECT_EQ(componentDefinition(stage, rack, i).GetObject(), bolt.GetObject());
    EXPECT_EQ(componentDefinition(stage, rack, 1001).GetObject(), pair.GetObject());
    EXPECT_EQ(componentDefinition(stage, pair, 1).GetObject(), bolt.GetObject());
    TARVIdentifier b999;
    double t[12] = {};
    ASSERT_EQ(stage.GetComponent(rack, 999, b999).code(), 0u);
    ASSERT_EQ(stage.GetComponentTransform(b999, t).code(), 0u);
    EXPECT_EQ(t[9], 999.0);
    const struct {
        TARVIdentifier definition;
        int parts;
    } unique[] = {{rack, 1}, {pair, 1}, {bolt, 1}};
    for (const auto& u : unique) {
        int n = -1;
        EXPECT_EQ(stage.GetUniquePartsCount(u.definition, n).code(), 0u);
        EXPECT_EQ(n, u.parts);
    }
    DocHandle first, second;
    ASSERT_EQ(stage.CreateDefinitionEmptyDocument(bolt, nullptr, first).code(), 0u);
    ASSERT_EQ(stage.CreateDefinitionEmptyDocument(bolt, nullptr, second).code(), 0u);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), model->definitions()[1]->part.get());
}

// a -> b -> a, a -> a and a use of no definition: the uses that close a
// cycle and the one without definition are left out, so the walk over the
// model sees a holding b and b holding nothing.
TEST(NativeTree, CyclesAndUsesWithoutDefinitionAreLeftOut) {
    ScriptedSource src;
    src.definitions = {{"a", true, {1, 2, 3}}, {"b", true, {4}}};
    src.instances = {{"top", 0, 0}, {"b in a", 1, 1}, {"a in a", 0, 2}, {"nothing", -1, 3}, {"a in b", 0, 4}};
    src.roots = {0};
    TARVReferenceHandle<TARVNativeAssemblyDocument> model(new TARVNativeAssemblyDocument());
    ASSERT_EQ(model->FillTree(&src, newModelPart).code(), 0u);
    TARVNativeAssemblyExporter stage(model.get());
    std::vector<St_AssemblyNode> roots;
    std::string error;
    ASSERT_TRUE(St_AssemblyWalk::walk(stage, roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].definition, "a");
    ASSERT_EQ(roots[0].children.size(), 1u);
    EXPECT_EQ(roots[0].children[0].name, "b in a");
    EXPECT_EQ(roots[0].children[0].transform.m[9], 1.0);
    EXPECT_TRUE(roots[0].children[0].children.empty());
    EXPECT_EQ(model->instances().size(), 2u);
}

// A fill without source or whose source fails its pre-processing takes no
// tree; every question about an object that is not the model's, of the
// other kind, outside its list or that does not apply answers NotDone and
// leaves its outputs as they were.
TEST(NativeTree, RefusedFillsAndQuestionsChangeNothing) {
    ScriptedSource src;
    src.definitions = {{"top", true, {1}}, {"part", false, {}}};
    src.instances = {{"root", 0, 0}, {"use", 1, 5}};
    src.roots = {0};
    TARVReferenceHandle<TARVNativeAssemblyDocument> model(new TARVNativeAssemblyDocument());
    EXPECT_EQ(model->FillTree(nullptr, newModelPart).code(), QELMResult::NotDone);
    src.failPreProcess = true;
    EXPECT_EQ(model->FillTree(&src, newModelPart).code(), QELMResult::Failure);
    EXPECT_TRUE(model->instances().empty());
    src.failPreProcess = false;
    // Without a maker the part has no document to take: it is held without bodies.
    ASSERT_EQ(model->FillTree(&src, nullptr).code(), 0u);
    EXPECT_TRUE(src.partDocuments.empty());
    ASSERT_EQ(model->definitions().size(), 2u);
    EXPECT_EQ(model->definitions()[1]->part->GetNumberOfBodies(), 0);
    TARVNativeAssemblyExporter stage(model.get());
    TARVIdentifier root, top, use, part;
    ASSERT_EQ(stage.GetRootComponent(0, root).code(), 0u);
    ASSERT_EQ(stage.GetComponentDefinition(root, top).code(), 0u);
    ASSERT_EQ(stage.GetComponent(top, 0, use).code(), 0u);
    ASSERT_EQ(stage.GetComponentDefinition(use, part).code(), 0u);
    int other = 0;
    const TARVIdentifier foreign(&other, TARVAssemblyExporter::TARVAssemblyTypeComponentDefinition);
    const TARVIdentifier sourceOwn(&src.definitions[0], TARVAssemblyExporter::TARVAssemblyTypeComponentDefinition);
    const TARVIdentifier sourceUse(&src.instances[0], TARVAssemblyExporter::TARVAssemblyTypeComponentInstance);

    const struct {
        const char* question;
        TARVIdentifier definition; // asked as a definition
        TARVIdentifier instance;   // asked as an instance
    } cases[] = {
        {"foreign", foreign, foreign},
        {"the source's own objects", sourceOwn, sourceUse},
        {"the other kind", use, top},
        {"empty", TARVIdentifier(), TARVIdentifier()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        int n = -7;
        bool flag = true;
        TARVString text("kept");
        TARVIdentifier out = foreign;
        double t[12] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, scale = 7;
        DocHandle doc(new TARVNativeDocument());
        TARVDocument* const held = doc.get();
        EXPECT_EQ(stage.GetNumberOfComponents(c.definition, n).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetComponent(c.definition, 0, out).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetDefinitionName(c.definition, text).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.IsAssembly(c.definition, flag).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetUniquePartsCount(c.definition, n).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetPartDocumentType(c.definition, text).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.CreateDefinitionEmptyDocument(c.definition, nullptr, doc).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetPartDocument(c.definition, doc.get()).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetComponentName(c.instance, text).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetComponentTransform(c.instance, t).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetComponentScale(c.instance, scale).code(), QELMResult::NotDone);
        EXPECT_EQ(stage.GetComponentDefinition(c.instance, out).code(), QELMResult::NotDone);
        EXPECT_EQ(n, -7);
        EXPECT_TRUE(flag);
        EXPECT_EQ(text.toUtf8(), "kept");
        EXPECT_EQ(out, foreign);
        EXPECT_EQ(t[0] + t[9] + t[11] + scale, 28.0);
        EXPECT_EQ(doc.get(), held);
    }

    // Outside the lists, component questions of a part, part questions of
    // an assembly, documents the part cannot go into, an empty handle.
    TARVIdentifier out = foreign;
    int n = -7;
    TARVString text("kept");
    DocHandle none;
    EXPECT_EQ(stage.GetRootComponent(1, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetRootComponent(-1, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetComponent(top, 1, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetComponent(top, -1, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetRoot(0, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetNumberOfComponents(part, n).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetComponent(part, 0, out).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetPartDocumentType(top, text).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.CreateDefinitionEmptyDocument(top, nullptr, none).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetDefinitionDocumentName(part, text).code(), QELMResult::NotDone);
    TARVDocument plain(true, true);
    EXPECT_EQ(stage.GetPartDocument(part, &plain).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.GetPartDocument(part, nullptr).code(), QELMResult::NotDone);
    EXPECT_EQ(stage.ReleaseDefinitionDocument(none).code(), QELMResult::NotDone);
    EXPECT_EQ(out, foreign);
    EXPECT_EQ(n, -7);
    EXPECT_EQ(text.toUtf8(), "kept");
    EXPECT_FALSE(none);

    TARVNativeAssemblyExporter empty(nullptr);
    EXPECT_EQ(empty.GetNumberOfRootComponents(n).code(), QELMResult::NotDone);
    EXPECT_EQ(empty.GetComponentName(use, text).code(), QELMResult::NotDone);
}

} // namespace
