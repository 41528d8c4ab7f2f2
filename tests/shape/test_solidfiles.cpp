// The solids of real files: on every corpus file each solid record reads
// typed, no face of a solid is bad, every solid the independent kernel finds
// valid goes to the host as topology, and the bodies' counts are the
// kernel's (its "topo" figures when ZUNTO_PEER names it, else, for files
// that place nothing, the solids and faces of the catalogue's "measure"
// column) wherever the file's records give the kernel one shape per
// record. Two files written by the kernel reach the host as their classes
// say: a faceted wedge as trimmed faces, a box with a torus-shaped void as
// one lump of two shells.
#include "TARVDocument.h"
#include "corpus_files.h"
#include "doc_fixture.h"
#include "solid_fixture.h"
#include "peer_figures.h"
#include "st_baseface.h"
#include "st_bodysummary.h"
#include "st_document.h"
#include "st_solidbody.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSolidNames[] = {"MANIFOLD_SOLID_BREP", "BREP_WITH_VOIDS", "FACETED_BREP"};
// Body records of other classes, whose shapes the kernel counts too.
const char* const kOtherBodies[] = {"SHELL_BASED_SURFACE_MODEL", "FACE_BASED_SURFACE_MODEL", "GEOMETRIC_CURVE_SET",
                                    "GEOMETRIC_SET", "SHELL_BASED_WIREFRAME_MODEL", "EDGE_BASED_WIREFRAME_MODEL"};

// How often the entity is instantiated in the text (simple records and
// parts of complex ones): its name after "=", "(" or a blank and before
// blanks and "(".
size_t records(const std::string& text, const std::string& entity) {
    size_t n = 0;
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
        if (at == 0) continue;
        const char before = text[at - 1];
        if (before != '=' && before != '(' && !std::isspace(static_cast<unsigned char>(before))) continue;
        size_t after = at + entity.size();
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
        if (after < text.size() && text[after] == '(') ++n;
    }
    return n;
}

// The points of every POLY_LOOP, summed.
size_t polygonCorners(const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("POLY_LOOP"); at != std::string::npos; at = text.find("POLY_LOOP", at + 1)) {
        const size_t open = text.find("(", text.find("(", at) + 1), close = text.find(")", open);
        if (open == std::string::npos || close == std::string::npos) break;
        n += static_cast<size_t>(std::count(text.begin() + static_cast<long>(open), text.begin() + static_cast<long>(close), '#'));
    }
    return n;
}

// A reader document over the file's bytes, fully loaded.
struct FileDoc {
    explicit FileDoc(const std::string& path) : bytes(testfile::slurp(path)) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        handle = TARVReferenceHandle<TARVDocument>(made);
        doc = dynamic_cast<St_DocumentTag*>(made);
        if (!doc) return;
        EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(bytes)).code(), 0u);
        EXPECT_EQ(doc->LoadEntities().code(), 0u);
    }
    std::string bytes;
    TARVReferenceHandle<TARVDocument> handle;
    St_DocumentTag* doc = nullptr;
};

// The kernel's figures of the file: its topo line, or null without the
// kernel.
std::string peerTopo(const std::string& path) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) return std::string();
    const RunResult r = runProgram(peer, {"topo", path});
    return r.exitCode == 0 ? r.out : std::string();
}

// The catalogue's peer column of the file.
std::string measured(const std::string& file) {
    for (const auto& row : testfile::catalogue())
        if (!row.empty() && row[0] == file) return row.back();
    return std::string();
}

// Files whose document holds solids that it does not hand over as bodies
// of their own: the assembly places them (through mapped items).
const std::map<std::string, int> kPlacedOnly = {
    {"sfe__Inductor_7.3x6.6mm.stp", 2},
    {"sfe__SOT-583-3.stp", 7},
};

class SolidsOfCorpusFile : public corpus::FileTest {
protected:
    EngineSession engine;
};

TEST_P(SolidsOfCorpusFile, AreTypedSoundAndCountedAsTheKernelCounts) {
    const std::string& name = GetParam();
    FileDoc d(corpus::path(name));
    ASSERT_NE(d.doc, nullptr);
    const std::string& text = d.bytes;

    // Every solid record is of its class.
    size_t solidRecords = 0, typed = 0;
    for (const char* entity : kSolidNames) solidRecords += records(text, entity);
    for (const St_DataElement* e : d.doc->getRepository().elements()) {
        const char* n = e ? e->name() : nullptr;
        if (!n) continue;
        for (const char* entity : kSolidNames)
            if (std::string(n) == entity) {
                EXPECT_FALSE(e->isGeneric()) << entity << " #" << e->getID();
                typed += dynamic_cast<const St_SolidFamilyBody*>(e) != nullptr;
            }
    }
    EXPECT_EQ(typed, solidRecords);

    // The solids of the body list: sound faces, topology where the kernel
    // finds a valid solid; and their counts.
    const std::string measure = measured(name);
    const bool valid = !measure.empty() && peerFigure(measure, "valid_solids") == peerFigure(measure, "solids");
    std::map<std::string, double> ours = {{"solids", 0}, {"shells", 0}, {"faces", 0}, {"edges", 0}, {"vertices", 0}};
    size_t solids = 0;
    for (St_BodyTag* b : d.doc->bodies()) {
        auto* body = dynamic_cast<St_SolidFamilyBody*>(b);
        if (!body) continue;
        ++solids;
        for (St_ShellTag* shell : body->getShells()) {
            const auto* s = dynamic_cast<const St_Shell*>(shell);
            for (size_t i = 0; s && i < s->faces.size(); ++i) {
                if (const auto* f = dynamic_cast<const St_BaseFace*>(s->faces[i])) {
                    EXPECT_FALSE(f->isBad()) << "face #" << f->getID() << " of #" << body->getID();
                }
            }
        }
        if (valid) {
            EXPECT_NE(body->fetchTplgy(), nullptr) << "#" << body->getID() << " of " << name;
        }
        const St_BodySummary s = St_SummariseBody(*body);
        ours["solids"] += 1;
        ours["shells"] += s.shells;
        ours["faces"] += s.faces;
        ours["edges"] += s.edges;
        ours["vertices"] += s.vertices;
    }
    EXPECT_EQ(solids, solidRecords);
    // Every body of the list is handed out once, a compound one (a set of
    // wires) as the bodies it stands for.
    auto placed = kPlacedOnly.find(name);
    size_t listed = 0;
    for (St_BodyTag* b : d.doc->bodies()) listed += b && b->isCompound() ? b->getCompoundBodyList().size() : 1;
    EXPECT_EQ(static_cast<size_t>(d.doc->GetNumberOfSolids()) + (placed == kPlacedOnly.end() ? 0 : placed->second),
              listed);

    // Without the kernel, the catalogue's "measure" figures count a solid
    // once per placement: they stand only for files that place nothing.
    const std::string topo = peerTopo(corpus::path(name));
    const bool places = records(text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE") + records(text, "MAPPED_ITEM") > 0;
    if (topo.empty() && places) GTEST_SKIP() << "ZUNTO_PEER is not set, and the catalogue counts the placements of " << name;
    const std::string& figures = topo.empty() ? measure : topo;
    if (figures.empty()) GTEST_SKIP() << "no kernel figures: ZUNTO_PEER is not set and the catalogue has no row for " << name;
    // The kernel counts the shapes of other body classes too: of those
    // files only the solids compare.
    for (const char* entity : kOtherBodies)
        if (records(text, entity) > 0) {
            EXPECT_EQ(ours["solids"], peerFigure(figures, "solids")) << name;
            GTEST_SKIP() << name << " holds " << entity << " records besides its solids: only the solids compare";
        }
    // One shape per record: the kernel's count is the file's.
    const std::map<std::string, size_t> perRecord = {
        {"solids", solidRecords},
        {"shells", records(text, "CLOSED_SHELL") + records(text, "OPEN_SHELL")},
        {"faces", records(text, "ADVANCED_FACE") + records(text, "FACE_SURFACE")},
        {"edges", records(text, "EDGE_CURVE")},
        {"vertices", records(text, "VERTEX_POINT")},
    };
    int compared = 0;
    for (const auto& kv : perRecord) {
        const double kernel = peerFigure(figures, kv.first.c_str());
        if (std::isnan(kernel) || kernel != static_cast<double>(kv.second)) continue;
        EXPECT_EQ(ours[kv.first], kernel) << kv.first << " of " << name;
        ++compared;
    }
    EXPECT_GE(compared, topo.empty() ? 1 : 2) << figures;
}

INSTANTIATE_TEST_SUITE_P(Files, SolidsOfCorpusFile, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

// The kernel's own files, as their classes hand them over, against the
// figures the kernel gave for them (its catalogue).
TEST(SolidsOfKernelFiles, ReachTheHostAsTheirClassesSay) {
    const std::string folder = std::string(ZUNTO_CORPUS_DIR) + "/../kernel-written/";
    std::map<std::string, std::string> topo;
    for (const std::string& line : {testfile::slurp(folder + "catalogue.tsv")}) {
        std::stringstream ss(line);
        for (std::string row; std::getline(ss, row);) {
            const size_t tab = row.find('\t');
            if (tab != std::string::npos) topo[row.substr(0, tab)] = row.substr(row.rfind('\t') + 1);
        }
    }
    if (topo.empty()) GTEST_SKIP() << "no catalogue of the kernel's files in " << folder;
    EngineSession engine;
    struct Case {
        const char* file;
        const char* as;
        int lumps, shells;
    };
    // A faceted solid has no lump: its faces go as trimmed faces, each over
    // its own polygon (an edge per corner of each, not joined as the kernel
    // joins them).
    const Case cases[] = {
        {"kw__faceted_wedge.step", "trimmed", 0, 0},
        {"kw__torus_void_cm.step", "topology", 1, 2},
        {"kw__parabola_prism.step", "topology", 1, 1},
    };
    for (const Case& c : cases) {
        const RunResult r = runProgram(ZUNTO_CLI, {"--quiet", "bodies", folder + c.file});
        ASSERT_EQ(r.exitCode, 0) << c.file << r.err;
        const std::string& k = topo[c.file];
        ASSERT_FALSE(k.empty()) << c.file;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(peerFigure(k, "solids"))) << c.file;
        EXPECT_EQ(peerFigure(r.out, "lumps"), c.lumps) << c.file;
        EXPECT_NE(r.out.find(std::string("\"as\": \"") + c.as + "\""), std::string::npos) << c.file << r.out;
        EXPECT_EQ(peerFigure(r.out, "faces"), peerFigure(k, "faces")) << c.file;
        const std::string text = testfile::slurp(folder + c.file);
        if (c.lumps == 0) {
            EXPECT_EQ(peerFigure(r.out, "shells"), 0) << c.file;
            EXPECT_EQ(peerFigure(r.out, "edges"), static_cast<double>(polygonCorners(text))) << c.file;
            continue;
        }
        for (const char* key : {"shells", "edges", "vertices"}) EXPECT_EQ(peerFigure(r.out, key), peerFigure(k, key)) << key << " of " << c.file;
        EXPECT_EQ(peerFigure(r.out, "shells"), c.shells) << c.file;
    }
}

} // namespace

namespace {

// The Document Type of small files of products and solids: a product with
// its solid is a part; an assembly whose usage places a product with the
// solid is an assembly, and one whose own representation is linked to a
// solid holds a part of its own too.
TEST(SolidsInProducts, GiveTheDocumentType) {
    EngineSession engine;
    struct Case {
        const char* what;
        bool usage, rootSolid;
        const char* type;
    };
    const Case cases[] = {
        {"one product and its solid", false, true, "Part"},
        {"an assembly placing the product of the solid", true, false, "Assembly"},
        {"an assembly placing a product and holding a solid", true, true, "Part+Assembly"},
    };
    for (const Case& c : cases) {
        facetest::Records rec;
        const int solid = rec.add("MANIFOLD_SOLID_BREP('s'," + facetest::Records::ref(solidtest::cube(rec).shell) + ")");
        const int context = rec.add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((" +
                                    facetest::Records::ref(rec.add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))")) +
                                    "))REPRESENTATION_CONTEXT('c','3D'))");
        const int origin = rec.add("AXIS2_PLACEMENT_3D(''," + facetest::Records::ref(rec.point(TARVPoint3D())) + ",$,$)");
        const int brep = rec.add("ADVANCED_BREP_SHAPE_REPRESENTATION('b',(" + facetest::Records::ref(solid) + "," +
                                 facetest::Records::ref(origin) + ")," + facetest::Records::ref(context) + ")");
        const int application = rec.add("APPLICATION_CONTEXT('design')");
        const std::string frame = facetest::Records::ref(rec.add("PRODUCT_CONTEXT(''," + facetest::Records::ref(application) + ",'mechanical')"));
        const std::string stage = facetest::Records::ref(rec.add("PRODUCT_DEFINITION_CONTEXT('part definition'," +
                                                                 facetest::Records::ref(application) + ",'design')"));
        auto product = [&](const char* id) {
            const int p = rec.add(std::string("PRODUCT('") + id + "','" + id + "','',(" + frame + "))");
            const int f = rec.add("PRODUCT_DEFINITION_FORMATION('',''," + facetest::Records::ref(p) + ")");
            return rec.add("PRODUCT_DEFINITION('" + std::string(id) + "',''," + facetest::Records::ref(f) + "," + stage + ")");
        };
        auto shapeOf = [&](int definition, int rep) {
            const int shape = rec.add("PRODUCT_DEFINITION_SHAPE('',''," + facetest::Records::ref(definition) + ")");
            rec.add("SHAPE_DEFINITION_REPRESENTATION(" + facetest::Records::ref(shape) + "," + facetest::Records::ref(rep) + ")");
        };
        const int root = product("root");
        if (!c.usage) {
            shapeOf(root, brep);
        } else {
            const int rootRep = rec.add("SHAPE_REPRESENTATION('r',(" + facetest::Records::ref(origin) + ")," +
                                        facetest::Records::ref(context) + ")");
            shapeOf(root, rootRep);
            const int child = product("child");
            const int childRep = rec.add("SHAPE_REPRESENTATION('k',(" + facetest::Records::ref(origin) + ")," +
                                         facetest::Records::ref(context) + ")");
            shapeOf(child, childRep);
            rec.add("NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','u',''," + facetest::Records::ref(root) + "," +
                    facetest::Records::ref(child) + ",$)");
            const int owner = c.rootSolid ? rootRep : childRep;
            rec.add("SHAPE_REPRESENTATION_RELATIONSHIP('',''," + facetest::Records::ref(owner) + "," +
                    facetest::Records::ref(brep) + ")");
        }
        bodytest::ReadDoc d(rec.text, false);
        ASSERT_NE(d.doc, nullptr) << c.what;
        ASSERT_EQ(d->bodies().size(), 1u) << c.what;
        TARVString type;
        d->DetermineDocumentType(type);
        EXPECT_EQ(type.toUtf8(), c.type) << c.what;
    }
}

} // namespace
