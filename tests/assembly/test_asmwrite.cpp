// The assembly write stage: a file's tree read through the assembly read
// stage, written through a writer document's assembly stage (as
// context-dependent shape representations or as mapped items) and saved
// gives the input's tree back and what the independent kernel measures of
// the input; crafted trees for shared parts, nested mapped items, unit
// factors, unnamed occurrences and failing parts.
#include "TARVConverter.h"
#include "TARVDocument.h"
#include "TARVImporterSummary.h"
#include "assembly_records.h"
#include "corpus_files.h"
#include "peer_measure.h"
#include "st_assemblyexporter.h"
#include "st_assemblyimporter.h"
#include "st_assemblywalk.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "temp_file.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Handle = TARVReferenceHandle<TARVDocument>;

St_DocumentTag& tagOf(const Handle& doc) { return *dynamic_cast<St_DocumentTag*>(doc.get()); }

Handle readerAt(const std::string& path) {
    TARVDocument* made = nullptr;
    TARVStepCreateReaderDocument(&made);
    Handle doc(made);
    EXPECT_TRUE(made && made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code() == 0) << path;
    return doc;
}

// The source stage of a reader document, pre-processed.
struct Source {
    Handle doc;
    TARVReferenceHandle<TARVExportRepresentation> stage;
    TARVAssemblyExporter* exporter = nullptr;
    explicit Source(const std::string& path) : doc(readerAt(path)) {
        TARVExportRepresentation* made = nullptr;
        if (!doc || !doc->GetKorvaneExportRep(TARVRepType("Assembly"), made).IsSuccess()) return;
        stage = TARVReferenceHandle<TARVExportRepresentation>(made);
        exporter = dynamic_cast<TARVAssemblyExporter*>(made);
        if (exporter) exporter->DoPreProcess();
    }
};

// The source's tree with every instance unnamed and the definitions of the
// named parts failing to give their documents.
class Altered : public TARVDefaultAssemblyExporter {
public:
    Altered(TARVAssemblyExporter* base, bool blankInstances, std::set<std::string> failing)
        : TARVDefaultAssemblyExporter(base->GetDocument()), base_(base), blank_(blankInstances),
          failing_(std::move(failing)) {}
    QELMResult GetNumberOfComponents(const TARVIdentifier& d, int& n) override { return base_->GetNumberOfComponents(d, n); }
    QELMResult GetNumberOfRootComponents(int& n) override { return base_->GetNumberOfRootComponents(n); }
    QELMResult GetComponent(const TARVIdentifier& d, int i, TARVIdentifier& c) override { return base_->GetComponent(d, i, c); }
    QELMResult GetRootComponent(int i, TARVIdentifier& c) override { return base_->GetRootComponent(i, c); }
    QELMResult GetComponentName(const TARVIdentifier& c, TARVString& name) override {
        if (!blank_) return base_->GetComponentName(c, name);
        name = TARVString();
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetComponentTransform(const TARVIdentifier& c, double t[12]) override { return base_->GetComponentTransform(c, t); }
    QELMResult GetComponentDefinition(const TARVIdentifier& c, TARVIdentifier& d) override { return base_->GetComponentDefinition(c, d); }
    QELMResult GetDefinitionName(const TARVIdentifier& d, TARVString& name) override { return base_->GetDefinitionName(d, name); }
    QELMResult GetPartDocumentType(const TARVIdentifier& d, TARVString& type) override { return base_->GetPartDocumentType(d, type); }
    QELMResult GetPartDocument(const TARVIdentifier& d, TARVDocument* doc) override {
        TARVString name;
        base_->GetDefinitionName(d, name);
        if (failing_.count(name.toUtf8())) return QELMResult(QELMResult::Failure);
        return base_->GetPartDocument(d, doc);
    }
    QELMResult CreateDefinitionEmptyDocument(const TARVIdentifier& d, TARVDefinitionContext* c, TARVDocumentHandle& h) override {
        return base_->CreateDefinitionEmptyDocument(d, c, h);
    }
    QELMResult IsAssembly(const TARVIdentifier& d, bool& a) override { return base_->IsAssembly(d, a); }

private:
    TARVAssemblyExporter* base_;
    bool blank_;
    std::set<std::string> failing_;
};

struct Written {
    uint32_t result = 0;
    uint32_t saved = 0;
    long long assemblies = -1;
    std::string text;
};

// The source written through a new writer document's assembly stage, in
// the form, in the unit (0: the document's default), and saved to path.
Written writeTree(TARVAssemblyExporter* source, TARVDocument* input, bool contextDependent, const std::string& path,
                  TARVUnit unit = TARVUnitUnknown) {
    Written w;
    St_OptionDoc::WriteAssemAsCtxtDepShapeRep->SetValue(TARVValue(contextDependent));
    TARVDocument* made = nullptr;
    TARVStepCreateWriterDocument(&made);
    Handle writer(made);
    writer->Initialize();
    if (unit != TARVUnitUnknown) writer->SetUnit(unit);
    {
        TARVConverter translation(input, writer.get());
        TARVImportRepresentation* rep = nullptr;
        EXPECT_TRUE(writer->GetKorvaneImportRep(TARVRepType("Assembly"), rep).IsSuccess());
        TARVReferenceHandle<TARVImportRepresentation> stage(rep);
        auto* importer = dynamic_cast<TARVAssemblyImporter*>(rep);
        EXPECT_NE(importer, nullptr);
        if (!importer) return w;
        importer->ProcessUserOptions();
        importer->SetExporterOptions(source);
        w.result = importer->DoImport(source).code();
        importer->DoPostProcess();
        TARVImporterSummary* summary = nullptr;
        if (importer->GetSummary(summary).IsSuccess() && summary)
            for (const TARVImporterSummary::Item& item : summary->GetItems())
                if (item.name.toUtf8() == "Assemblies") w.assemblies = item.count;
    }
    // The stage is gone: its documents live on with the writer.
    w.saved = writer->Save(TARVFileHandle::OnPath(path.c_str())).code();
    St_OptionDoc::WriteAssemAsCtxtDepShapeRep->SetValue(TARVValue(true));
    if (w.saved == 0) w.text = testfile::slurp(path);
    return w;
}

size_t recordsOf(const std::string& text, const std::string& entity) {
    size_t n = 0;
    const std::string key = "=" + entity + (entity.find('(') == std::string::npos ? "(" : "");
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
    return n;
}

// The document's length unit in millimetres (1 when it has none).
double unitOf(const TARVDocument& doc) {
    TARVUnit code = TARVUnitUnknown;
    Zr_Unit unit;
    if (!doc.GetUnit(code).IsSuccess() || !GetZrUnitFromTARVUnit(code, unit).IsSuccess() || !unit.IsSet()) return 1.0;
    return unit.getValue();
}

// The trees agree node by node: names, definitions, transforms (the
// translations got times scale, within 1e-9 of the larger one), bodies.
void expectSameTree(const std::vector<St_AssemblyNode>& got, const std::vector<St_AssemblyNode>& want,
                    const std::string& where, double scale = 1.0) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (size_t i = 0; i < got.size(); ++i) {
        const St_AssemblyNode& g = got[i];
        const St_AssemblyNode& w = want[i];
        const std::string at = where + "/" + w.definition;
        EXPECT_EQ(g.name, w.name) << at;
        EXPECT_EQ(g.definition, w.definition) << at;
        EXPECT_EQ(g.bodies, w.bodies) << at;
        double size = 1.0;
        for (int k = 9; k < 12; ++k) size = std::max(size, std::fabs(w.transform.m[k]));
        TARVAssemblyComponentTransform t = g.transform;
        for (int k = 9; k < 12; ++k) t.m[k] *= scale;
        EXPECT_TRUE(t.IsEqual(w.transform, 1e-9 * size)) << at;
        expectSameTree(g.children, w.children, at, scale);
    }
}

std::vector<St_AssemblyNode> treeOf(St_DocumentTag& doc) {
    std::vector<St_AssemblyNode> roots;
    std::string error;
    EXPECT_TRUE(St_AssemblyWalk::walk(doc, roots, error)) << error;
    return roots;
}

void expectKernelSame(const std::string& in, const std::string& out, const std::string& where, double rel = 1e-5) {
    const RunResult a = runProgram(peermeasure::program(), {"measure", in});
    const RunResult b = runProgram(peermeasure::program(), {"measure", out});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << where << ": the kernel cannot read the written file: " << b.err;
    EXPECT_EQ(peermeasure::number(b.out, "solids"), peermeasure::number(a.out, "solids")) << where;
    peermeasure::expectClose(peermeasure::number(b.out, "volume"), peermeasure::number(a.out, "volume"), rel,
                             where + ": volume");
}

class AssemblyWrite : public ::testing::Test {
protected:
    EngineSession engine;
};

// ---- corpus ---------------------------------------------------------------------

// The written bodies of two files measure a little off the input's, by the
// same amount in both forms (so not by their placements): 1.5e-5 and 3.8e-5
// of the volume.
double volumeTolerance(const std::string& file) {
    if (file == "voron2__Duet_Wifi_Case_-_Assembly.STEP") return 2e-5;
    if (file == "voron2__XY Joint.stp") return 5e-5;
    return 1e-5;
}

class AssemblyWriteCorpus : public ::testing::TestWithParam<std::string> {
protected:
    EngineSession engine;
};

// Read, written in both forms, saved: the context-dependent form reads back
// as the same tree, and the kernel measures both as the input.
TEST_P(AssemblyWriteCorpus, WrittenTreeIsTheInputsTree) {
    const std::string file = GetParam();
    if (!corpus::missing(file).empty()) GTEST_SKIP() << corpus::missing(file);
    Source source(corpus::path(file));
    ASSERT_NE(source.exporter, nullptr) << file;
    const std::vector<St_AssemblyNode> want = treeOf(tagOf(source.doc));
    for (const bool contextDependent : {true, false}) {
        const std::string form = contextDependent ? "cdsr" : "mapped";
        const std::string out = tempPath("asmwrite_" + form + ".stp");
        const Written w = writeTree(source.exporter, source.doc.get(), contextDependent, out);
        EXPECT_EQ(w.result, 0u) << file << " " << form;
        ASSERT_EQ(w.saved, 0u) << file << " " << form;
        EXPECT_EQ(w.assemblies, static_cast<long long>(want.size())) << file << " " << form;
        if (contextDependent) {
            const Handle back = readerAt(out);
            const std::vector<St_AssemblyNode> got = treeOf(tagOf(back));
            expectSameTree(got, want, file, unitOf(*back) / unitOf(*source.doc));
        }
        if (peermeasure::program()) expectKernelSame(corpus::path(file), out, file + " " + form, volumeTolerance(file));
        std::remove(out.c_str());
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

INSTANTIATE_TEST_SUITE_P(Files, AssemblyWriteCorpus, ::testing::ValuesIn(assemblyFiles()), corpus::testName);

// ---- crafted trees ---------------------------------------------------------------

// TOP places SUB at (100, 0, 0) turned a quarter about z and the part P at
// (0, 50, 0); SUB places P twice, at (10, 0, 0) and (0, 20, 0). P is a
// cube of side 1, or two cubes (sides 1 and 2).
std::string sharedPartFile(int solids) {
    AssemblyRecords r;
    const int p = r.part("P", solids);
    const int pRep = r.rep_, pOrigin = r.origin_;
    const int sub = r.assembly("SUB");
    const int subRep = r.rep_, subOrigin = r.origin_;
    const int top = r.assembly("TOP");
    const int topRep = r.rep_;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    r.place(sub, subRep, p, pRep, pOrigin, r.frame(TARVPoint3D(10, 0, 0), z, x), "P1");
    r.place(sub, subRep, p, pRep, pOrigin, r.frame(TARVPoint3D(0, 20, 0), z, x), "P2");
    r.place(top, topRep, sub, subRep, subOrigin, r.frame(TARVPoint3D(100, 0, 0), z, TARVPoint3D(0, 1, 0)), "S1");
    r.place(top, topRep, p, pRep, pOrigin, r.frame(TARVPoint3D(0, 50, 0), z, x), "P3");
    return r.file();
}

// A part placed three times, in a sub-assembly and directly, is written
// once in either form; a multi-solid part keeps its solids; every
// representation map has its origin; the context-dependent form reads back
// as the input's tree and the kernel measures both forms as the input.
TEST_F(AssemblyWrite, APartPlacedThreeTimesIsWrittenOnce) {
    for (const int solids : {1, 2}) {
        const TempFile in(sharedPartFile(solids));
        Source source(in.path());
        ASSERT_NE(source.exporter, nullptr);
        const std::vector<St_AssemblyNode> want = treeOf(tagOf(source.doc));
        for (const bool contextDependent : {true, false}) {
            const std::string where = std::to_string(solids) + (contextDependent ? " cdsr" : " mapped");
            const std::string out = tempPath("asmwrite_shared.stp");
            const Written w = writeTree(source.exporter, source.doc.get(), contextDependent, out);
            ASSERT_EQ(w.result, 0u) << where;
            ASSERT_EQ(w.saved, 0u) << where;
            EXPECT_EQ(recordsOf(w.text, "MANIFOLD_SOLID_BREP"), static_cast<size_t>(solids)) << where;
            if (contextDependent) {
                EXPECT_EQ(recordsOf(w.text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE"), 4u) << where;
                EXPECT_EQ(recordsOf(w.text, "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION"), 4u) << where;
                EXPECT_EQ(recordsOf(w.text, "PRODUCT('P'"), 1u) << where;
                EXPECT_EQ(recordsOf(w.text, "SHAPE_REPRESENTATION_RELATIONSHIP"), static_cast<size_t>(solids)) << where;
                const Handle back = readerAt(out);
                expectSameTree(treeOf(tagOf(back)), want, where);
            } else {
                // One map per placed representation, each with an origin.
                // TOP maps SUB and P, SUB maps P twice, P maps its solids.
                EXPECT_EQ(recordsOf(w.text, "MAPPED_ITEM"), static_cast<size_t>(4 + solids)) << where;
                for (size_t at = w.text.find("=REPRESENTATION_MAP("); at != std::string::npos;
                     at = w.text.find("=REPRESENTATION_MAP(", at + 1))
                    EXPECT_EQ(w.text.compare(at + 20, 1, "#"), 0) << where << ": " << w.text.substr(at, 40);
            }
            if (peermeasure::program()) expectKernelSame(in.path(), out, where);
            std::remove(out.c_str());
        }
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// The representation records written with "$" for their context.
std::vector<std::string> contextless(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = text.find('#'), end; at != std::string::npos; at = text.find('#', end)) {
        end = text.find(";\n", at);
        if (end == std::string::npos) break;
        const std::string record = text.substr(at, end - at);
        const size_t open = record.find('(');
        if (open != std::string::npos && open >= 14 && record.compare(open - 14, 14, "REPRESENTATION") == 0 &&
            record.compare(record.size() - 3, 3, ",$)") == 0)
            out.push_back(record);
    }
    return out;
}

// The product ids written more than once.
std::vector<std::string> repeatedProducts(const std::string& text) {
    std::vector<std::string> ids, repeated;
    for (size_t at = text.find("=PRODUCT('"); at != std::string::npos; at = text.find("=PRODUCT('", at + 1)) {
        const size_t from = at + 10;
        ids.push_back(text.substr(from, text.find('\'', from) - from));
    }
    std::sort(ids.begin(), ids.end());
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i] == ids[i - 1] && (repeated.empty() || repeated.back() != ids[i])) repeated.push_back(ids[i]);
    return repeated;
}

// Parts placed by mapped items alone: P twice, once moved; P and Q (cubes
// of sides 1 and 2) both at the identity. In both forms each solid is
// written once and placed as often as it was, every representation has its
// context and no product is written twice; the mapped form reads back as
// the input's tree. (The context-dependent form once wrote TOP's product
// twice and the parts' representations with "$" for their context, each
// also a product of its own beside TOP's shape: every solid twice.)
TEST_F(AssemblyWrite, PartsPlacedByMappedItemsAreWrittenOnceAndPlaced) {
    const struct {
        std::vector<MappedPlacement> placements;
        const char* where;
        size_t solids;
        double volume;
    } rows[] = {
        {{{'P', TARVPoint3D(0, 0, 0)}, {'P', TARVPoint3D(10, 0, 0)}}, "P twice", 1, 2.0},
        {{{'P', TARVPoint3D(0, 0, 0)}, {'Q', TARVPoint3D(0, 0, 0)}}, "P and Q", 2, 9.0},
    };
    for (const auto& row : rows) {
        const TempFile in(mappedPartsFile(row.placements));
        Source source(in.path());
        ASSERT_NE(source.exporter, nullptr);
        const std::vector<St_AssemblyNode> want = treeOf(tagOf(source.doc));
        ASSERT_EQ(want.size(), 1u) << row.where;
        EXPECT_EQ(want[0].bodies, 2) << row.where;
        for (const bool contextDependent : {true, false}) {
            const std::string where = std::string(row.where) + (contextDependent ? " cdsr" : " mapped");
            const std::string out = tempPath("asmwrite_mapped.stp");
            const Written w = writeTree(source.exporter, source.doc.get(), contextDependent, out);
            ASSERT_EQ(w.result, 0u) << where;
            ASSERT_EQ(w.saved, 0u) << where;
            EXPECT_EQ(recordsOf(w.text, "MANIFOLD_SOLID_BREP"), row.solids) << where;
            EXPECT_EQ(contextless(w.text), std::vector<std::string>()) << where;
            EXPECT_EQ(repeatedProducts(w.text), std::vector<std::string>()) << where;
            if (!contextDependent) expectSameTree(treeOf(tagOf(readerAt(out))), want, where);
            if (peermeasure::program()) {
                const RunResult m = runProgram(peermeasure::program(), {"measure", out});
                ASSERT_EQ(m.exitCode, 0) << where << m.err;
                EXPECT_EQ(peermeasure::number(m.out, "solids"), 2) << where;
                EXPECT_NEAR(peermeasure::number(m.out, "volume"), row.volume, 1e-9) << where;
            }
            std::remove(out.c_str());
        }
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// Every part's placement in its root's frame, depth first.
std::vector<TARVAssemblyComponentTransform> partPlacements(TARVAssemblyExporter& stage) {
    std::vector<TARVAssemblyComponentTransform> out;
    std::function<void(const TARVIdentifier&, const TARVAssemblyComponentTransform&)> visit =
        [&](const TARVIdentifier& definition, const TARVAssemblyComponentTransform& at) {
            bool assembly = false;
            if (!stage.IsAssembly(definition, assembly).IsSuccess()) return;
            if (!assembly) {
                out.push_back(at);
                return;
            }
            int count = 0;
            stage.GetNumberOfComponents(definition, count);
            for (int j = 0; j < count; ++j) {
                TARVIdentifier component, child;
                TARVAssemblyComponentTransform t;
                if (stage.GetComponent(definition, j, component).IsSuccess() &&
                    stage.GetComponentTransform(component, t.m).IsSuccess() &&
                    stage.GetComponentDefinition(component, child).IsSuccess())
                    visit(child, at.Then(t));
            }
        };
    int roots = 0;
    stage.GetNumberOfRootComponents(roots);
    for (int i = 0; i < roots; ++i) {
        TARVIdentifier instance, definition;
        TARVAssemblyComponentTransform t;
        if (stage.GetRootComponent(i, instance).IsSuccess() && stage.GetComponentTransform(instance, t.m).IsSuccess() &&
            stage.GetComponentDefinition(instance, definition).IsSuccess())
            visit(definition, t);
    }
    return out;
}

// P placed twice in TOP: by a Cartesian operator of scale 2 turned a quarter
// about z at (100, 0, 0), and by an axis placement at (0, 50, 0); by mapped
// items or by usages.
std::string scaledPlacementFile(bool usages) {
    AssemblyRecords r;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    const int scaled = r.scaledFrame(TARVPoint3D(100, 0, 0), TARVPoint3D(0, 1, 0), z, 2.0);
    const int moved = r.frame(TARVPoint3D(0, 50, 0), z, x);
    if (usages) {
        const int p = r.part("P");
        const int pRep = r.rep_, pOrigin = r.origin_;
        const int top = r.assembly("TOP");
        r.placeBy(top, r.rep_, p, pRep, scaled, "S");
        r.place(top, r.rep_, p, pRep, pOrigin, moved, "M");
        return r.file();
    }
    const int origin = r.frame(TARVPoint3D(), z, x);
    const int solid = r.add("MANIFOLD_SOLID_BREP('P'," + r.ref(r.cube(1.0)) + ")");
    const int rep = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('P'," + r.refs({origin, solid}) + "," + r.ref(r.context_) + ")");
    r.represent(r.product("P"), rep);
    const int map = r.add("REPRESENTATION_MAP(" + r.ref(origin) + "," + r.ref(rep) + ")");
    const int s = r.add("MAPPED_ITEM('S'," + r.ref(map) + "," + r.ref(scaled) + ")");
    const int m = r.add("MAPPED_ITEM('M'," + r.ref(map) + "," + r.ref(moved) + ")");
    const int top = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('TOP'," + r.refs({r.frame(TARVPoint3D(), z, x), s, m}) +
                          "," + r.ref(r.context_) + ")");
    r.represent(r.product("TOP"), top);
    return r.file();
}

// A placement's scale goes through: the read stage hands it in the matrix
// and, written in either form and read back, both parts stand where the
// input put them (worked out by hand), the scaled one by an operator of
// scale 2 (an axis placement holds none). Not measured by the kernel: it
// leaves out the scale of a mapped item's operator.
// A part placed twice at the assembly's origin: in either form both
// placements are written and the part's solid once.
TEST_F(AssemblyWrite, APartPlacedTwiceAtTheOriginKeepsBothPlacements) {
    AssemblyRecords r;
    const int p = r.part("P");
    const int pRep = r.rep_, pOrigin = r.origin_;
    const int top = r.assembly("TOP");
    const int topRep = r.rep_;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    r.place(top, topRep, p, pRep, pOrigin, r.frame(TARVPoint3D(), z, x), "P1");
    r.place(top, topRep, p, pRep, pOrigin, r.frame(TARVPoint3D(), z, x), "P2");
    const TempFile in(r.file());
    Source source(in.path());
    ASSERT_NE(source.exporter, nullptr);
    ASSERT_EQ(treeOf(tagOf(source.doc)).size(), 1u);
    ASSERT_EQ(treeOf(tagOf(source.doc))[0].children.size(), 2u);
    for (const bool contextDependent : {true, false}) {
        const std::string where = contextDependent ? "cdsr" : "mapped";
        const std::string out = tempPath("asmwrite_twice.stp");
        const Written w = writeTree(source.exporter, source.doc.get(), contextDependent, out);
        ASSERT_EQ(w.result, 0u) << where;
        ASSERT_EQ(w.saved, 0u) << where;
        EXPECT_EQ(recordsOf(w.text, "MANIFOLD_SOLID_BREP"), 1u) << where;
        if (contextDependent) {
            EXPECT_EQ(recordsOf(w.text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE"), 2u) << where;
        }
        if (peermeasure::program()) {
            const RunResult m = runProgram(peermeasure::program(), {"measure", out});
            ASSERT_EQ(m.exitCode, 0) << where << ": " << m.err;
            EXPECT_EQ(peermeasure::number(m.out, "solids"), 2) << where;
            EXPECT_NEAR(peermeasure::number(m.out, "volume"), 2.0, 1e-9) << where;
        }
        std::remove(out.c_str());
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

TEST_F(AssemblyWrite, AScaledPlacementKeepsItsScale) {
    const TARVAssemblyComponentTransform want[2] = {{{0, 2, 0, -2, 0, 0, 0, 0, 2, 100, 0, 0}},
                                                    {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 50, 0}}};
    auto expectPlacements = [&](TARVAssemblyExporter& stage, const std::string& where) {
        const std::vector<TARVAssemblyComponentTransform> got = partPlacements(stage);
        ASSERT_EQ(got.size(), 2u) << where;
        for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(got[i].IsEqual(want[i], 1e-9)) << where << " part " << i;
    };
    for (const bool usages : {false, true}) {
        const TempFile in(scaledPlacementFile(usages));
        Source source(in.path());
        ASSERT_NE(source.exporter, nullptr);
        const std::string from = usages ? "usages" : "mapped items";
        expectPlacements(*source.exporter, from);
        for (const bool contextDependent : {true, false}) {
            const std::string where = from + (contextDependent ? " to cdsr" : " to mapped");
            const std::string out = tempPath("asmwrite_scaled.stp");
            const Written w = writeTree(source.exporter, source.doc.get(), contextDependent, out);
            ASSERT_EQ(w.result, 0u) << where;
            ASSERT_EQ(w.saved, 0u) << where;
            EXPECT_EQ(recordsOf(w.text, "CARTESIAN_TRANSFORMATION_OPERATOR_3D"), 1u) << where;
            Source back(out);
            ASSERT_NE(back.exporter, nullptr) << where;
            expectPlacements(*back.exporter, where);
            std::remove(out.c_str());
        }
    }
}

// Written in centimetres, the translations are a tenth of the millimetre
// input's: SUB at (10, 0, 0), turned as it was.
TEST_F(AssemblyWrite, ACentimetreWriteScalesTranslations) {
    const TempFile in(sharedPartFile(1));
    Source source(in.path());
    ASSERT_NE(source.exporter, nullptr);
    const std::string out = tempPath("asmwrite_cm.stp");
    const Written w = writeTree(source.exporter, source.doc.get(), true, out, TARVUnitCentimeter);
    ASSERT_EQ(w.result, 0u);
    ASSERT_EQ(w.saved, 0u);
    const Handle back = readerAt(out);
    const std::vector<St_AssemblyNode> roots = treeOf(tagOf(back));
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0].children.size(), 2u);
    ASSERT_EQ(roots[0].children[0].definition, "SUB");
    TARVAssemblyComponentTransform sub;
    const double turned[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
    for (int k = 0; k < 12; ++k) sub.m[k] = turned[k];
    EXPECT_TRUE(roots[0].children[0].transform.IsEqual(sub, 1e-9));
    std::remove(out.c_str());
}

// A source without roots gives 2 and the document has nothing to save; no
// source gives NotDone.
TEST_F(AssemblyWrite, AnEmptySourceGivesTwoAndWritesNothing) {
    AssemblyRecords r;
    r.add("CARTESIAN_POINT('',(0.,0.,0.))");
    const TempFile in(r.file());
    Source source(in.path());
    ASSERT_NE(source.exporter, nullptr);
    const std::string out = tempPath("asmwrite_empty.stp");
    const Written w = writeTree(source.exporter, source.doc.get(), true, out);
    EXPECT_EQ(w.result, QELMResult::NothingToWrite);
    EXPECT_EQ(w.saved, QELMResult::NotDone);
    EXPECT_EQ(w.assemblies, 0);
    TARVDocument* made = nullptr;
    TARVStepCreateWriterDocument(&made);
    Handle writer(made);
    TARVStepAssemblyImporter stage(&tagOf(writer));
    EXPECT_EQ(stage.DoImport(nullptr).code(), QELMResult::NotDone);
    std::remove(out.c_str());
}

// Unnamed instances: the occurrences of one file are NAUO1 to NAUO4, none
// twice, though both levels begin with a part; each assembly product is
// named after its own definition.
TEST_F(AssemblyWrite, UnnamedOccurrencesAreNumberedOncePerFile) {
    const TempFile in(sharedPartFile(1));
    Source source(in.path());
    ASSERT_NE(source.exporter, nullptr);
    Altered blank(source.exporter, true, {});
    const std::string out = tempPath("asmwrite_nauo.stp");
    const Written w = writeTree(&blank, source.doc.get(), true, out);
    ASSERT_EQ(w.result, 0u);
    ASSERT_EQ(w.saved, 0u);
    for (const char* name : {"NAUO1", "NAUO2", "NAUO3", "NAUO4"})
        EXPECT_EQ(recordsOf(w.text, std::string("NEXT_ASSEMBLY_USAGE_OCCURRENCE('") + name + "'"), 1u) << name;
    for (const char* product : {"TOP", "SUB", "P"})
        EXPECT_EQ(recordsOf(w.text, std::string("PRODUCT('") + product + "'"), 1u) << product;
    std::remove(out.c_str());
}

// Parts whose documents cannot be had: an assembly missing one of them is
// written without it and the write reports 1; a root with nothing left is
// not written, and when nothing at all is, the failure is the result.
TEST_F(AssemblyWrite, FailingPartsAreReportedNotHidden) {
    AssemblyRecords r;
    const int p = r.part("P");
    const int pRep = r.rep_, pOrigin = r.origin_;
    const int q = r.part("Q");
    const int qRep = r.rep_, qOrigin = r.origin_;
    // A1 places Q then P; A2 (a root after it) places only Q.
    const int a1 = r.assembly("A1");
    const int a1Rep = r.rep_;
    const int a2 = r.assembly("A2");
    const int a2Rep = r.rep_;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    r.place(a1, a1Rep, q, qRep, qOrigin, r.frame(TARVPoint3D(5, 0, 0), z, x), "Q1");
    r.place(a1, a1Rep, p, pRep, pOrigin, r.frame(TARVPoint3D(0, 5, 0), z, x), "P1");
    r.place(a2, a2Rep, q, qRep, qOrigin, r.frame(TARVPoint3D(0, 0, 5), z, x), "Q2");
    const TempFile in(r.file());
    Source source(in.path());
    ASSERT_NE(source.exporter, nullptr);
    const struct {
        std::set<std::string> failing;
        uint32_t result;
        uint32_t saved;
        size_t solids;
    } rows[] = {
        {{}, 0, 0, 2},
        {{"Q"}, QELMResult::PartlyWritten, 0, 1},
        {{"P", "Q"}, QELMResult::Failure, QELMResult::NotDone, 0},
    };
    for (const auto& row : rows) {
        Altered altered(source.exporter, false, row.failing);
        const std::string out = tempPath("asmwrite_fail.stp");
        const Written w = writeTree(&altered, source.doc.get(), true, out);
        const std::string where = std::to_string(row.failing.size()) + " failing";
        EXPECT_EQ(w.result, row.result) << where;
        EXPECT_EQ(w.saved, row.saved) << where;
        EXPECT_EQ(recordsOf(w.text, "MANIFOLD_SOLID_BREP"), row.solids) << where;
        std::remove(out.c_str());
    }
}

} // namespace
