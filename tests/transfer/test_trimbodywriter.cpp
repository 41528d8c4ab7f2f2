// The sheet-body writer and its face builder over bodies read from files:
// sheets and solids written as sheets of trimmed faces, which the
// independent kernel measures as it measures the file read (faces, area and
// box: a sheet keeps no volume), in the shell-based and the face-based
// form; the shell's form, the bounds, the faces reported to the host, and
// faces that cannot be written whole.
#include "../document/save_fixture.h"
#include "TARVBRepExporter.h"
#include "TARVOptions.h"
#include "Zr_ImportMachine.h"
#include "st_facebuilder.h"
#include "st_optiondoc.h"
#include "st_sheetbody.h"
#include "st_trimbodywriter.h"
#include "st_vertex.h"
#include "write_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using savetest::OptionValue;

// Every lump and every 2D shell of the body, as the write stage hands
// them to the sheet writer.
void writeSheets(TARVBRepExporter* x, St_ImportContext& context, const TARVIdentifier& body,
                 std::vector<St_BodyTag*>& made) {
    {
        St_TrimBodyWriter writer(x, &context, nullptr, context.ownDocument());
        EXPECT_EQ(writer.writeLumps(body).code(), 0u);
        made.push_back(writer.body());
    }
    St_TrimBodyWriter writer(x, &context, nullptr, context.ownDocument());
    EXPECT_EQ(writer.writeShells(body).code(), 0u);
    made.push_back(writer.body());
}

struct SheetFile {
    const char* file;  // under the shared folder
    bool box;          // the file holds no wires, which the box would count
    const char* shell; // the one form of the shells written; null: both
};

// Sheets of open shells, solids (closed shells, written as sheets: the
// trimmed-face way of the stage), both, in centimetres (written in
// millimetres, lengths times 10), with holes and outer bounds.
const SheetFile kSheetFiles[] = {
    {"kernel-written/kw__bezier_patch_sbsm.step", true, "OPEN_SHELL"},
    {"kernel-written/kw__holed_plate_sbsm.step", true, "CLOSED_SHELL"}, // an OPEN_SHELL every edge of which two faces use
    {"kernel-written/kw__offset_trimmed_faces.step", true, "OPEN_SHELL"},
    {"kernel-written/kw__torus_void_cm.step", true, "CLOSED_SHELL"},
    {"corpus/fcidf__SOT23.stp", true, "OPEN_SHELL"},
    {"corpus/pyocc__splinecage.stp", false, "OPEN_SHELL"},
    {"corpus/m5__M5-Atomic-3D.stp", true, nullptr},
    {"corpus/axom__sliced_cylinder.step", true, "CLOSED_SHELL"},
    {"corpus/b123d__M6-1x12-countersunk-screw.step", true, "CLOSED_SHELL"},
    {"corpus/sfe__Push_SMD_6.2x6.2mm_h7.0mm.step", true, "CLOSED_SHELL"},
};

class SheetWriterFiles : public testfile::EngineTest, public ::testing::WithParamInterface<SheetFile> {
protected:
    void SetUp() override {
        testfile::EngineTest::SetUp();
        if (!testfile::readable(in())) GTEST_SKIP() << "no file " << in();
        if (savetest::peerPath().empty()) GTEST_SKIP() << "no independent kernel at $ZUNTO_PEER or /tmp/zunto-peer/peer";
    }
    std::string in() const { return writetest::sharedFile(GetParam().file); }
    savetest::TempDir dir;
};

// The kernel measures the sheets as it measures the file; our reader hands
// the host as many faces; every host shell's form is kept, and so is every
// outer bound; a second write gives the same bytes.
TEST_P(SheetWriterFiles, TheKernelMeasuresTheSheetsAsTheFile) {
    const SheetFile& f = GetParam();
    const std::string in = this->in();
    const std::string out = dir.file("sheet.stp");
    ASSERT_GT(writetest::writeFile(in, out, writeSheets), 0);
    writetest::expectSameFigures(writetest::measure(in), writetest::measure(out), {"faces", "area"}, f.box, f.file);
    EXPECT_EQ(writetest::facesOf(writetest::summariesOf(out)), writetest::facesOf(writetest::summariesOf(in)));

    const std::string text = testfile::slurp(out);
    EXPECT_EQ(testfile::countRecords(text, "SHELL_BASED_SURFACE_MODEL"),
              testfile::countRecords(text, "MANIFOLD_SURFACE_SHAPE_REPRESENTATION"));
    EXPECT_EQ(testfile::countRecords(text, "ADVANCED_FACE"), 0u);
    EXPECT_EQ(testfile::countRecords(text, "FACE_OUTER_BOUND"), writetest::facesWithOuterBounds(in));
    if (f.shell) {
        const std::string other = std::string(f.shell) == "OPEN_SHELL" ? "CLOSED_SHELL" : "OPEN_SHELL";
        EXPECT_GT(testfile::countRecords(text, f.shell), 0u);
        EXPECT_EQ(testfile::countRecords(text, other), 0u);
    }

    savetest::TempDir second;
    const std::string again = second.file("sheet.stp");
    ASSERT_GT(writetest::writeFile(in, again, writeSheets), 0);
    const std::string repeated = testfile::slurp(again);
    auto data = [](const std::string& t) { return testfile::dataOf(savetest::maskTimes(t), testfile::LineEnds::Keep); };
    EXPECT_TRUE(data(repeated) == data(text)) << "a second write differs";
}

// Every edge handed over the other way round gives the same sheets.
TEST_P(SheetWriterFiles, TurnedEdgesGiveTheSameSheets) {
    const SheetFile& f = GetParam();
    const std::string in = this->in();
    const std::string out = dir.file("turned.stp");
    ASSERT_GT(writetest::writeFile(in, out, writeSheets, [](writetest::SeenThrough& x) { x.flipAll = true; }), 0);
    writetest::expectSameFigures(writetest::measure(in), writetest::measure(out), {"faces", "area"}, f.box, f.file);
}

// With the face-based form on, every sheet is a FACE_BASED_SURFACE_MODEL in
// a NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION, which the kernel reads with
// the same faces and area.
TEST_P(SheetWriterFiles, TheFaceBasedFormKeepsTheFaces) {
    const SheetFile& f = GetParam();
    OptionValue faceBased(TARVOptionName::Zunto_Write_WriteClass4AsFaceBasedSrfModel, TARVValue(true));
    const std::string in = this->in();
    const std::string out = dir.file("faces.stp");
    const int bodies = writetest::writeFile(in, out, writeSheets);
    ASSERT_GT(bodies, 0);
    const std::string text = testfile::slurp(out);
    EXPECT_EQ(testfile::countRecords(text, "FACE_BASED_SURFACE_MODEL"), static_cast<size_t>(bodies));
    EXPECT_EQ(testfile::countRecords(text, "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION"), static_cast<size_t>(bodies));
    EXPECT_EQ(testfile::countRecords(text, "SHELL_BASED_SURFACE_MODEL"), 0u);
    writetest::expectSameFigures(writetest::measure(in), writetest::measure(out), {"faces", "area"}, f.box, f.file);
}

INSTANTIATE_TEST_SUITE_P(Files, SheetWriterFiles, ::testing::ValuesIn(kSheetFiles),
                         [](const ::testing::TestParamInfo<SheetFile>& p) {
                             std::string name = p.param.file;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace

namespace {

// The host's observers forgotten before and after.
struct FreshMachine {
    FreshMachine() { Zr_ImportMachine::reset(); }
    ~FreshMachine() { Zr_ImportMachine::reset(); }
};

class SheetWriter : public testfile::EngineTest {
protected:
    FreshMachine machine;
    savetest::TempDir dir;
};

// The edge of the first coedge of the first face of the first sheet.
const void* firstEdge(writetest::SeenThrough& x) {
    TARVIdentifier body, shell, face, loop, coedge, edge;
    int i = 0;
    if (!x.GetBody(0, body).IsSuccess() || !x.GetShellFromBody(body, 0, shell).IsSuccess() ||
        !x.GetFaceFromShell(shell, 0, face).IsSuccess() || !x.GetLoopFromFace(face, i, loop).IsSuccess() ||
        !x.GetCoedgeFromLoop(loop, i, coedge).IsSuccess() || !x.GetEdgeFromCoedge(coedge, edge).IsSuccess())
        return nullptr;
    return edge.GetObject();
}

// A face one of whose edges has no curve cannot be written whole: it is
// left out (both faces of the plate's edge), and the host hears only of the
// faces written; with no curve at all there is no face, no shell and no
// body.
TEST_F(SheetWriter, FacesThatCannotBeWrittenWholeAreLeftOutAndNotReported) {
    const std::string in = writetest::sharedFile("kernel-written/kw__holed_plate_sbsm.step");
    if (!testfile::readable(in)) GTEST_SKIP() << "no file " << in;
    auto faces = std::make_shared<Zr_Observable>(TARVString("Face"), Zr_Observer::Entity);
    std::vector<std::pair<const void*, const void*>> heard;
    faces->setEntityHook([&](const void* s, const void* e) { heard.emplace_back(s, e); });
    Zr_ImportMachine::setCallbackForEntity("Face", TARVString(""), TARVString(""), Zr_ObsWraper(faces));

    struct Case {
        bool all;
        size_t faces;
    };
    for (const Case c : {Case{false, 5}, Case{true, 0}}) {
        heard.clear();
        std::vector<const void*> shellFaces;
        int bodies = 0;
        const std::string out = dir.file(c.all ? "none.stp" : "five.stp");
        const int saved = writetest::writeFile(
            in, out,
            [&](TARVBRepExporter* x, St_ImportContext& context, const TARVIdentifier& body,
                std::vector<St_BodyTag*>& made) {
                writeSheets(x, context, body, made);
                for (St_BodyTag* b : made) {
                    auto* sheet = dynamic_cast<St_ShellBody*>(b);
                    if (!sheet) continue;
                    ++bodies;
                    ASSERT_EQ(sheet->shells.size(), 1u);
                    const auto* shell = dynamic_cast<const St_Shell*>(sheet->shells[0]);
                    ASSERT_NE(shell, nullptr);
                    for (St_DataElement* f : shell->faces) shellFaces.push_back(f);
                }
            },
            [&](writetest::SeenThrough& x) {
                if (c.all) x.hideAllCurves = true;
                else x.hideCurves.push_back(firstEdge(x));
            });
        EXPECT_EQ(saved, bodies);
        EXPECT_EQ(bodies, c.all ? 0 : 1);
        EXPECT_EQ(shellFaces.size(), c.faces);
        ASSERT_EQ(heard.size(), c.faces);
        for (size_t k = 0; k < c.faces; ++k) EXPECT_EQ(heard[k].second, shellFaces[k]);
        if (!c.all) {
            EXPECT_EQ(testfile::countRecords(testfile::slurp(out), "FACE_SURFACE"), c.faces);
        }
    }
}

// An edge that starts and ends on one vertex, handed over without it,
// gets its vertex where the edge starts on its host curve, evaluated there
// (also handed over turned, running against its curve, and as starting
// half a radian further on, so that an edge that runs against its curve
// starts elsewhere than one that runs with it), for lengths written ten times over too (a file in
// centimetres written in millimetres); every other vertex lies on a vertex
// of the file. The kernel measures the sheets as the file (unshifted: a
// circle shifted in a loop of several edges no longer meets them).
TEST_F(SheetWriter, ClosedEdgesWithoutVerticesStartWhereTheirVertexWas) {
    for (const char* file : {"kernel-written/kw__holed_plate_sbsm.step", "kernel-written/kw__torus_void_cm.step",
                             "corpus/b123d__M6-1x12-countersunk-screw.step"})
    for (const double shift : {0.0, 0.5})
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(std::string(file) + (shift != 0.0 ? " shifted" : "") + (flip ? " turned" : ""));
        const std::string in = writetest::sharedFile(file);
        if (!testfile::readable(in)) GTEST_SKIP() << "no file " << in;
        std::vector<TARVPoint3D> starts, vertices;
        double scale = 1.0;
        const std::string out = dir.file("closed.stp");
        ASSERT_GT(writetest::writeFile(
                      in, out,
                      [&](TARVBRepExporter* x, St_ImportContext& context, const TARVIdentifier& body,
                          std::vector<St_BodyTag*>& made) {
                          writeSheets(x, context, body, made);
                          scale = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0);
                          auto* seen = static_cast<writetest::SeenThrough*>(x);
                          for (const auto& h : seen->hidden) {
                              const TARVIdentifier edge(const_cast<void*>(h.first), TARVIdentifier::Edge);
                              TARVIdentifier curve;
                              Zr_Domain d;
                              bool forward = true;
                              ASSERT_TRUE(x->GetCurveFromEdge(edge, curve).IsSuccess());
                              ASSERT_TRUE(x->GetDomainFromEdge(edge, d).IsSuccess());
                              x->IsEdgeForward(edge, forward);
                              const auto* c = static_cast<const TARVCurve3D*>(curve.GetObject());
                              starts.push_back(c->eval(forward ? d.low() : -d.low()) * scale);
                          }
                      },
                      [&](writetest::SeenThrough& x) {
                          x.hideClosedVertices = true;
                          x.shiftClosed = shift;
                          x.flipClosed = flip;
                      }),
                  0);
        ASSERT_FALSE(starts.empty());
        TARVBox3D box;
        auto source = testfile::readFile(in);
        for (St_DataElement* e : source->repo.elements())
            if (auto* v = dynamic_cast<St_Vertex*>(e)) {
                vertices.push_back(v->getGeometry() * scale);
                box.ExtendTo(vertices.back());
            }
        const double tol = 1e-9 * std::max(1.0, box.diagonal());
        auto nearest = [](const TARVPoint3D& p, const std::vector<TARVPoint3D>& to) {
            double d = 1e300;
            for (const TARVPoint3D& q : to) d = std::min(d, (p - q).Length());
            return d;
        };
        auto written = testfile::readFile(out);
        std::vector<TARVPoint3D> made;
        for (St_DataElement* e : written->repo.elements())
            if (auto* v = dynamic_cast<St_Vertex*>(e)) made.push_back(v->getGeometry());
        for (const TARVPoint3D& p : starts) EXPECT_LT(nearest(p, made), tol);
        for (const TARVPoint3D& p : made) EXPECT_LT(std::min(nearest(p, vertices), nearest(p, starts)), tol);
        if (shift == 0.0 && !savetest::peerPath().empty()) {
            writetest::expectSameFigures(writetest::measure(in), writetest::measure(out), {"faces", "area"}, true, file);
        }
    }
}

} // namespace
