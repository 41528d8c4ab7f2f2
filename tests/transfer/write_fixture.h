// The round trip of the body writers: a file read by a reader document, its
// bodies walked through the document's B-rep stage as the host's source, the
// written bodies handed to a writer document and saved.
//
// A reading stage hands its curves and surfaces over as kernel objects and
// answers no geometry question about them (TARVGeometryExporter.h); the
// host would. HostSource stands for the host: it forwards every topology
// question to the stage and answers the geometry through
// TestGeometryExporter over those kernel objects. RoundTrip runs a body
// writer over a file's bodies as the write stage runs it and saves what it
// wrote; writeFile does so for every body, through a source that may hide
// vertices, curves, coedges or loops, and readBack tells what our reader
// reads of the file written.
#pragma once

#include "../document/save_fixture.h"
#include "../support/test_geometry_exporter.h"
#include "peer_measure.h"
#include "TARVBRepExporter.h"
#include "TARVDocument.h"
#include "TARVFile.h"
#include "TARVOptions.h"
#include "Zr_Unit.h"
#include "st_importcontext.h"
#include "st_bodysummary.h"
#include "st_document.h"
#include "stage_walk.h"
#include "test_file_read.h"
#include "st_baseface.h"
#include "st_compositecurve.h"
#include "st_loop.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <initializer_list>
#include <vector>

namespace writetest {

#define WRITETEST_FORWARD1(Op, A)                                                      \
    QELMResult Op(const TARVIdentifier& a, A b) override { return inner_->Op(a, b); }
#define WRITETEST_FORWARD2(Op, A, B)                                                         \
    QELMResult Op(const TARVIdentifier& a, A b, B c) override { return inner_->Op(a, b, c); }

class HostSource : public TARVDefaultBRepExporter {
public:
    explicit HostSource(TARVBRepExporter* inner) : TARVDefaultBRepExporter(inner->GetDocument()), inner_(inner) {
        SetOwnedOutside();
    }
    const char* GetName() const override { return "HostSource"; }

    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override {
        exporter = &geometry_;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override {
        return inner_->GetAttributeExporter(exporter);
    }
    QELMResult GetNumberOfBodies(int& count) override { return inner_->GetNumberOfBodies(count); }
    QELMResult GetBody(int index, TARVIdentifier& body) override { return inner_->GetBody(index, body); }
    QELMResult LockBodyContext(const TARVIdentifier& body) override { return inner_->LockBodyContext(body); }
    QELMResult ReleaseBodyContext(const TARVIdentifier& body) override { return inner_->ReleaseBodyContext(body); }
    WRITETEST_FORWARD1(GetNumberOfLumpsFromBody, int&)
    WRITETEST_FORWARD2(GetLumpFromBody, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfShellsFromBody, int&)
    WRITETEST_FORWARD2(GetShellFromBody, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfWiresFromBody, int&)
    WRITETEST_FORWARD2(GetWireFromBody, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfAcornsFromBody, int&)
    WRITETEST_FORWARD2(GetAcornFromBody, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfVolumesFromLump, int&)
    WRITETEST_FORWARD2(GetVolumeFromLump, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfShellsFromVolume, int&)
    WRITETEST_FORWARD2(GetShellFromVolume, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfFacesFromShell, int&)
    WRITETEST_FORWARD2(GetFaceFromShell, int, TARVIdentifier&)
    WRITETEST_FORWARD1(IsOpenShell, bool&)
    WRITETEST_FORWARD1(GetNumberOfEdgesFromWire, int&)
    WRITETEST_FORWARD2(GetEdgeFromWire, int, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfVerticesFromAcorn, int&)
    WRITETEST_FORWARD2(GetVertexFromAcorn, int&, TARVIdentifier&)
    WRITETEST_FORWARD1(IsFaceForward, bool&)
    WRITETEST_FORWARD1(GetSurfaceFromFace, TARVIdentifier&)
    WRITETEST_FORWARD2(GetSpanFromFace, double*, double*)
    WRITETEST_FORWARD1(GetNumberOfLoopsFromFace, int&)
    WRITETEST_FORWARD2(GetLoopFromFace, int&, TARVIdentifier&)
    WRITETEST_FORWARD1(GetTrimCurvePreferenceFromFace, int&)
    WRITETEST_FORWARD1(GetNumberOfCoedgesFromLoop, int&)
    WRITETEST_FORWARD2(GetCoedgeFromLoop, int&, TARVIdentifier&)
    WRITETEST_FORWARD1(IsLoopDegenerate, bool&)
    WRITETEST_FORWARD1(IsLoopOuter, bool&)
    WRITETEST_FORWARD1(GetFaceFromLoop, TARVIdentifier&)
    WRITETEST_FORWARD1(GetVertexFromLoop, TARVIdentifier&)
    WRITETEST_FORWARD1(IsCoedgeForward, bool&)
    WRITETEST_FORWARD1(GetEdgeFromCoedge, TARVIdentifier&)
    WRITETEST_FORWARD1(GetLoopFromCoedge, TARVIdentifier&)
    WRITETEST_FORWARD1(GetPCurveFromCoedge, TARVIdentifier&)
    WRITETEST_FORWARD1(IsCoedgeManifold, bool&)
    WRITETEST_FORWARD1(GetDomainFromCoedge, Zr_Domain&)
    WRITETEST_FORWARD1(GetPartnerFromCoedge, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfCoedgesFromEdge, int&)
    WRITETEST_FORWARD2(GetCoedgeFromEdge, int&, TARVIdentifier&)
    WRITETEST_FORWARD1(GetStartVertexFromEdge, TARVIdentifier&)
    WRITETEST_FORWARD1(GetEndVertexFromEdge, TARVIdentifier&)
    WRITETEST_FORWARD1(GetDomainFromEdge, Zr_Domain&)
    WRITETEST_FORWARD1(GetCurveFromEdge, TARVIdentifier&)
    WRITETEST_FORWARD1(IsEdgeForward, bool&)
    WRITETEST_FORWARD1(GetPointFromVertex, TARVIdentifier&)
    WRITETEST_FORWARD1(GetNumberOfEdgesFromVertex, int&)
    WRITETEST_FORWARD2(GetEdgeFromVertex, int&, TARVIdentifier&)

    TestGeometryExporter& geometry() { return geometry_; }

private:
    TARVBRepExporter* inner_;
    TestGeometryExporter geometry_;
};

#undef WRITETEST_FORWARD1
#undef WRITETEST_FORWARD2

// A file read as the host reads it, its stage pre-processed and wrapped.
class ReadFile {
public:
    explicit ReadFile(const std::string& path) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        handle_ = TARVReferenceHandle<TARVDocument>(made);
        doc_ = dynamic_cast<St_DocumentTag*>(made);
        if (!doc_) return;
        EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u) << path;
        stage_ = std::make_unique<stagetest::Stage>(doc_);
        if (!stage_->stage) return;
        EXPECT_EQ(stage_->stage->DoPreProcess().code(), 0u) << path;
        source_ = std::make_unique<HostSource>(stage_->stage);
    }
    // Null when the file could not be read.
    HostSource* source() const { return source_.get(); }
    St_DocumentTag* document() const { return doc_; }

private:
    TARVReferenceHandle<TARVDocument> handle_;
    St_DocumentTag* doc_ = nullptr;
    std::unique_ptr<stagetest::Stage> stage_;
    std::unique_ptr<HostSource> source_;
};

// The independent kernel's figures of a file (peer measure), empty when it
// could not read it.
inline std::string peerMeasure(const char* peer, const std::string& file) {
    const RunResult r = runProgram(peer, {"measure", file});
    return r.exitCode == 0 ? r.out : std::string();
}

// The numbers of a figure of the measure: one, or the box's six.
inline std::vector<double> figure(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return {};
    if (json.compare(at + key.size() + 3, 1, "[") == 0) return peermeasure::numbers(peermeasure::field(json, key, '[', ']'));
    const double v = peermeasure::number(json, key);
    return std::isnan(v) ? std::vector<double>() : std::vector<double>{v};
}

// Relative agreement of two figures, at a scale of at least 1.
inline bool near(double a, double b, double rel) {
    return std::fabs(a - b) <= rel * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// A host that answers some questions otherwise than the file says, as a
// host may: the fault takes an answer away.
class FaultySource : public HostSource {
public:
    enum Fault {
        None,
        NoLineCurves,
        NoPoints,
        NoVerticesOnClosedEdges,
        NoCurvesNoVertices,
        NoSurfaceOnFirstFace,
        NoShells,
        NoSurfaceData // faces name surfaces whose geometry cannot be had
    };
    FaultySource(TARVBRepExporter* inner, Fault fault) : HostSource(inner), in_(inner), fault_(fault) {}

    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override {
        if (fault_ != NoSurfaceData) return HostSource::GetGeometryExporter(exporter);
        exporter = &noSurfaces_;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetNumberOfShellsFromVolume(const TARVIdentifier& v, int& n) override {
        if (fault_ == NoShells) return QELMResult(QELMResult::NotDone);
        return HostSource::GetNumberOfShellsFromVolume(v, n);
    }
    QELMResult GetFaceFromShell(const TARVIdentifier& s, int i, TARVIdentifier& f) override {
        const QELMResult r = HostSource::GetFaceFromShell(s, i, f);
        if (i == 0 && !first_) first_ = f.GetObject();
        return r;
    }
    QELMResult GetSurfaceFromFace(const TARVIdentifier& f, TARVIdentifier& s) override {
        if (fault_ == NoSurfaceOnFirstFace && f.GetObject() == first_) return QELMResult(QELMResult::NotDone);
        return HostSource::GetSurfaceFromFace(f, s);
    }
    QELMResult GetStartVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        if (hidesVertices(e)) return QELMResult(QELMResult::NotDone);
        return HostSource::GetStartVertexFromEdge(e, v);
    }
    QELMResult GetEndVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        if (hidesVertices(e)) return QELMResult(QELMResult::NotDone);
        return HostSource::GetEndVertexFromEdge(e, v);
    }
    QELMResult GetCurveFromEdge(const TARVIdentifier& e, TARVIdentifier& c) override {
        if (fault_ == NoCurvesNoVertices && closed(e)) return QELMResult(QELMResult::NotDone);
        const QELMResult r = HostSource::GetCurveFromEdge(e, c);
        int type = 0;
        if (fault_ == NoLineCurves && r.IsSuccess() && geometry().GetCurveType(c, type).IsSuccess() &&
            type == TARVZrGeometryExporter::CurveLine)
            return QELMResult(QELMResult::NotDone);
        return r;
    }
    QELMResult GetPointFromVertex(const TARVIdentifier& v, TARVIdentifier& p) override {
        if (fault_ == NoPoints) return QELMResult(QELMResult::NotDone);
        return HostSource::GetPointFromVertex(v, p);
    }

    // The edge starts and ends on one vertex.
    bool closed(const TARVIdentifier& e) {
        TARVIdentifier a, b;
        return in_->GetStartVertexFromEdge(e, a).IsSuccess() && in_->GetEndVertexFromEdge(e, b).IsSuccess() &&
               a.GetObject() == b.GetObject();
    }

private:
    bool hidesVertices(const TARVIdentifier& e) {
        return (fault_ == NoVerticesOnClosedEdges || fault_ == NoCurvesNoVertices) && closed(e);
    }
    class NoSurfaces : public TestGeometryExporter {
    public:
        QELMResult GetSurfaceType(const TARVIdentifier&, int&) override { return QELMResult(QELMResult::NotDone); }
    };
    TARVBRepExporter* in_;
    Fault fault_;
    const void* first_ = nullptr;
    NoSurfaces noSurfaces_;
};

// "$ZUNTO_PEER <command> <path>" as printed; empty when the kernel is not
// named or cannot read the file.
inline std::string peerRun(const char* command, const std::string& path) {
    const char* program = peermeasure::program();
    if (!program) return std::string();
    const RunResult r = runProgram(program, {command, path});
    return r.exitCode == 0 ? r.out : std::string();
}

// One number of a measure, NaN when there is none.
inline double one(const std::string& json, const char* key) {
    const std::vector<double> v = figure(json, key);
    return v.size() == 1 ? v[0] : NAN;
}

// The solid figures of two measures agree: counts exactly, volume and area
// within 1e-6 relative (or the given tolerance), the box within 1e-6 of its
// diagonal.
inline ::testing::AssertionResult sameSolids(const std::string& in, const std::string& out, double relative = 1e-6) {
    for (const char* key : {"solids", "valid_solids", "faces"})
        if (!(one(in, key) == one(out, key)))
            return ::testing::AssertionFailure() << key << " differ:\n in  " << in << "\n out " << out;
    for (const char* key : {"volume", "area"}) {
        const double a = one(in, key), b = one(out, key);
        if (!(std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + 1e-12))
            return ::testing::AssertionFailure() << key << " differ:\n in  " << in << "\n out " << out;
    }
    const std::vector<double> p = figure(in, "box"), q = figure(out, "box");
    if (p.size() != 6 || q.size() != 6) return ::testing::AssertionFailure() << "no box:\n in  " << in << "\n out " << out;
    const double diagonal = std::hypot(p[3] - p[0], p[4] - p[1], p[5] - p[2]);
    for (int i = 0; i < 6; ++i)
        if (!(std::fabs(p[i] - q[i]) <= 1e-6 * diagonal + 1e-12))
            return ::testing::AssertionFailure() << "box differs:\n in  " << in << "\n out " << out;
    return ::testing::AssertionSuccess();
}

// The largest length uncertainty the exchange text gives its contexts, in
// its own unit; 0 when it gives none.
inline double fileUncertainty(const std::string& text) {
    double largest = 0.0;
    const std::string key = "UNCERTAINTY_MEASURE_WITH_UNIT(";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t open = text.find('(', text.find("MEASURE(", at + key.size()));
        if (open == std::string::npos || open > at + key.size() + 40) continue;
        const double v = std::strtod(text.c_str() + open + 1, nullptr);
        if (std::isfinite(v) && v > largest) largest = v;
    }
    return largest;
}

// One body of the read stage: writes it, answers the body made (or null).
using BodyWriter = std::function<St_BodyTag*(TARVBRepExporter* stage, St_ImportContext* context,
                                             St_DocumentTag* writer, const TARVIdentifier& body)>;

// A file (a path, or the records of an exchange text) read, every body of
// its stage that offers lumps written by the writer as the write stage runs
// it (LockBodyContext, the writer, ReleaseBodyContext, AddBody) into a
// writer document started as the host starts one, in the file's unit and
// with the file's tolerance, and saved.
struct RoundTrip {
    TARVReferenceHandle<TARVDocument> reader, writer;
    int bodies = 0;   // bodies of the read stage
    int topology = 0; // of them, bodies with lumps
    int written = 0;  // bodies the writer made
    bool saved = false;

    RoundTrip(const std::string& in, const std::string& out, const BodyWriter& write, bool records = false,
              FaultySource::Fault fault = FaultySource::None) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        reader = TARVReferenceHandle<TARVDocument>(made);
        auto* doc = dynamic_cast<St_DocumentTag*>(made);
        if (!doc) return;
        text_ = records ? testfile::exchangeText(in) : std::string();
        EXPECT_EQ(made->LoadHeader(records ? TARVFileHandle::OnBytes(text_) : TARVFileHandle::OnPath(in.c_str()))
                      .code(),
                  0u);
        stage_ = std::make_unique<stagetest::Stage>(doc);
        if (!stage_->stage) return;
        EXPECT_EQ(stage_->stage->DoPreProcess().code(), 0u);
        host = std::make_unique<FaultySource>(stage_->stage, fault);

        TARVDocument* w = nullptr;
        EXPECT_EQ(TARVStepCreateWriterDocument(&w), 0);
        writer = TARVReferenceHandle<TARVDocument>(w);
        auto* target = dynamic_cast<St_DocumentTag*>(w);
        if (!target) return;
        // As the host starts a document: the document owns the write scale.
        EXPECT_EQ(target->Initialize().code(), 0u);
        TARVUnit unit = TARVUnitUnknown;
        Zr_Unit zr;
        if (made->GetUnit(unit).IsSuccess() && GetZrUnitFromTARVUnit(unit, zr).IsSuccess()) {
            w->SetUnit(unit);
            target->ManageImportUnit(zr);
        }
        // The host writes with the tolerance of the geometry it hands over:
        // the kernel joins edges to faces within it.
        const double tolerance = fileUncertainty(records ? text_ : testfile::slurp(in));
        tolerance_ = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Write_Tolerance));
        if (tolerance_) {
            savedTolerance_ = tolerance_->Value();
            if (tolerance > 0.0) tolerance_->SetValue(TARVValue(tolerance));
        }
        St_ImportContext context(target, made);
        EXPECT_EQ(host->GetNumberOfBodies(bodies).code(), 0u);
        for (int i = 0; i < bodies; ++i) {
            TARVIdentifier body;
            if (!host->GetBody(i, body).IsSuccess()) continue;
            host->LockBodyContext(body);
            int lumps = 0;
            host->GetNumberOfLumpsFromBody(body, lumps);
            if (lumps > 0) {
                ++topology;
                if (St_BodyTag* b = write(host.get(), &context, target, body)) {
                    ++written;
                    EXPECT_TRUE(target->AddBody(b, false));
                }
            }
            host->ReleaseBodyContext(body);
        }
        if (!out.empty() && written > 0) saved = w->Save(TARVFileHandle::OnPath(out.c_str())).IsSuccess();
    }
    ~RoundTrip() {
        if (tolerance_) tolerance_->SetValue(savedTolerance_);
    }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

    std::unique_ptr<FaultySource> host;

private:
    std::string text_;
    std::unique_ptr<stagetest::Stage> stage_;
    TARVOption* tolerance_ = nullptr;
    TARVValue savedTolerance_;
};

// A host source that hides what a test asks it to: the vertices or the
// curves of some edges, the first coedge of every loop, or every loop.
class Hiding : public HostSource {
public:
    explicit Hiding(TARVBRepExporter* inner) : HostSource(inner) {}
    std::function<bool(const TARVIdentifier& edge)> hideStart, hideEnd, hideCurve;
    bool nullFirstCoedge = false;
    bool noLoops = false;

    QELMResult GetNumberOfLoopsFromFace(const TARVIdentifier& f, int& n) override {
        if (!noLoops) return HostSource::GetNumberOfLoopsFromFace(f, n);
        n = 0;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetCoedgeFromLoop(const TARVIdentifier& l, int& i, TARVIdentifier& o) override {
        if (!nullFirstCoedge || i != 0) return HostSource::GetCoedgeFromLoop(l, i, o);
        o = TARVIdentifier();
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetStartVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& o) override {
        if (hideStart && hideStart(e)) return QELMResult(QELMResult::NotDone);
        return HostSource::GetStartVertexFromEdge(e, o);
    }
    QELMResult GetEndVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& o) override {
        if (hideEnd && hideEnd(e)) return QELMResult(QELMResult::NotDone);
        return HostSource::GetEndVertexFromEdge(e, o);
    }
    QELMResult GetCurveFromEdge(const TARVIdentifier& e, TARVIdentifier& o) override {
        if (hideCurve && hideCurve(e)) return QELMResult(QELMResult::NotDone);
        return HostSource::GetCurveFromEdge(e, o);
    }
};

// Writes one host body from the source; the body written, or null.
using SourceWriter = std::function<St_BodyTag*(TARVBRepExporter* source, const TARVIdentifier& body)>;

// Reads `in`, writes every body of its stage with `write` (through a
// source that `hide` may set up) into a writer document in the reader's
// unit and saves it to `out`; the number of bodies written (0: nothing
// saved; -1 when the file could not be read or saved).
inline int writeFile(const std::string& in, const std::string& out, const SourceWriter& write,
                     const std::function<void(Hiding&)>& hide = nullptr) {
    TARVDocument* made = nullptr;
    if (TARVStepCreateReaderDocument(&made) != 0 || !made) return -1;
    TARVReferenceHandle<TARVDocument> reader(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    if (!doc) return -1;
    EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnPath(in.c_str())).code(), 0u) << in;
    stagetest::Stage stage(doc);
    if (!stage.stage) return -1;
    EXPECT_EQ(stage->DoPreProcess().code(), 0u) << in;
    savetest::WriterDocument writer;
    // The host's bodies come in the reader's unit, as the write stage takes
    // the input document's.
    TARVUnit unit = TARVUnitMillimeter;
    made->GetUnit(unit);
    Zr_Unit zr;
    EXPECT_EQ(GetZrUnitFromTARVUnit(unit, zr).code(), 0u);
    writer->SetUnit(unit);
    writer->ManageImportUnit(zr);
    // The host's lengths are written as they come, in that unit.
    savetest::OptionValue factor(TARVOptionName::Zunto_Write_UnitFactor, TARVValue(1.0));
    int bodies = 0, written = 0;
    stage->GetNumberOfBodies(bodies);
    for (int i = 0; i < bodies; ++i) {
        TARVIdentifier body;
        if (!stage->GetBody(i, body).IsSuccess()) continue;
        stage->LockBodyContext(body);
        Hiding source(stage.stage);
        if (hide) hide(source);
        St_BodyTag* w = write(&source, body);
        stage->ReleaseBodyContext(body);
        if (w && writer->AddBody(w, false)) ++written;
    }
    // A document without bodies has nothing to save.
    if (written == 0) return 0;
    const uint32_t saved = writer->Save(TARVFileHandle::OnPath(out.c_str())).code();
    EXPECT_EQ(saved, 0u) << out;
    if (saved != 0) return -1;
    return written;
}

// The kernel's boxes of two files agree within a millionth of the larger
// diagonal (it pads its boxes by its own tolerance).
inline void expectSameBox(const std::string& got, const std::string& want, const std::string& where) {
    const std::vector<double> a = figure(got, "box"), b = figure(want, "box");
    ASSERT_EQ(a.size(), 6u) << where;
    ASSERT_EQ(b.size(), 6u) << where;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += (b[i + 3] - b[i]) * (b[i + 3] - b[i]);
    const double tol = 1e-6 * std::sqrt(d2) + 1e-6;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], tol) << where << " box entry " << i;
}

// Our reader's bodies of a file: (number of bodies, distinct wire edges and
// edges of every body).
struct ReadBack {
    int bodies = 0;
    int wireEdges = 0;
    int edges = 0;
};

inline ReadBack readBack(const std::string& file) {
    ReadBack out;
    TARVDocument* made = nullptr;
    if (TARVStepCreateReaderDocument(&made) != 0 || !made) return out;
    TARVReferenceHandle<TARVDocument> reader(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    if (!doc || made->LoadHeader(TARVFileHandle::OnPath(file.c_str())).code() != 0) return out;
    stagetest::Stage stage(doc);
    if (!stage.stage || stage->DoPreProcess().code() != 0) return out;
    out.bodies = doc->GetNumberOfSolids();
    for (int i = 0; i < out.bodies; ++i) {
        St_BodyTag* b = doc->GetSolidAt(i);
        if (!b) continue;
        out.wireEdges += b->getNumberOfWireEdges();
        out.edges += St_SummariseBody(*b).edges;
    }
    return out;
}

// --- the sheet and set writers' round trip ---------------------------------


// Writes one body of the stage, appending what it made.
using Writer =
    std::function<void(TARVBRepExporter* stage, St_ImportContext& context, const TARVIdentifier& body,
                       std::vector<St_BodyTag*>& made)>;

inline std::string sharedFile(const std::string& file) { return std::string(ZUNTO_CORPUS_DIR) + "/../" + file; }

// A reader document over the file, loaded.
struct Reader {
    TARVReferenceHandle<TARVDocument> handle;
    St_DocumentTag* doc = nullptr;
    explicit Reader(const std::string& path) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        handle = TARVReferenceHandle<TARVDocument>(made);
        doc = dynamic_cast<St_DocumentTag*>(made);
        if (doc) {
            EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u) << path;
        }
    }
};


// The host source with answers changed: the curves of the edges in
// hideCurves (of all edges with hideAllCurves) are refused, and, with
// hideClosedVertices, an edge that starts and ends on one vertex answers no
// vertices (its vertex is kept in hidden, edge object -> the vertex's point
// identifier).
class SeenThrough : public HostSource {
public:
    using HostSource::HostSource;

    std::vector<const void*> hideCurves;
    bool hideAllCurves = false;
    bool hideClosedVertices = false;
    std::vector<std::pair<const void*, TARVIdentifier>> hidden;
    // Added to both ends of the domain of a hidden circle or ellipse edge:
    // the same closed edge, starting elsewhere.
    double shiftClosed = 0.0;
    // A hidden edge is handed over the other way round: against its curve
    // when it ran with it, its domain and its coedges turned with it.
    bool flipClosed = false;
    // Every edge handed over the other way round, its vertices swapped.
    bool flipAll = false;

    QELMResult IsCoedgeForward(const TARVIdentifier& c, bool& f) override {
        const QELMResult r = HostSource::IsCoedgeForward(c, f);
        TARVIdentifier e;
        if (r.IsSuccess() && HostSource::GetEdgeFromCoedge(c, e).IsSuccess() && flipped(e)) f = !f;
        return r;
    }
    QELMResult GetStartVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        if (hides(e)) return QELMResult(QELMResult::NotDone);
        return flipAll ? HostSource::GetEndVertexFromEdge(e, v) : HostSource::GetStartVertexFromEdge(e, v);
    }
    QELMResult GetEndVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        if (hides(e)) return QELMResult(QELMResult::NotDone);
        return flipAll ? HostSource::GetStartVertexFromEdge(e, v) : HostSource::GetEndVertexFromEdge(e, v);
    }
    QELMResult GetDomainFromEdge(const TARVIdentifier& e, Zr_Domain& d) override {
        const QELMResult r = HostSource::GetDomainFromEdge(e, d);
        if (r.IsSuccess() && flipped(e)) d = -d;
        TARVIdentifier c;
        int type = 0;
        if (r.IsSuccess() && shiftClosed != 0.0 && hides(e) && HostSource::GetCurveFromEdge(e, c).IsSuccess() &&
            geometry().GetCurveType(c, type).IsSuccess() && (type == 2 || type == 3))
            d = Zr_Domain(d.low() + shiftClosed, d.high() + shiftClosed);
        return r;
    }
    QELMResult GetCurveFromEdge(const TARVIdentifier& e, TARVIdentifier& c) override {
        if (hideAllCurves) return QELMResult(QELMResult::NotDone);
        for (const void* o : hideCurves)
            if (o == e.GetObject()) return QELMResult(QELMResult::NotDone);
        return HostSource::GetCurveFromEdge(e, c);
    }
    QELMResult IsEdgeForward(const TARVIdentifier& e, bool& f) override {
        const QELMResult r = HostSource::IsEdgeForward(e, f);
        if (r.IsSuccess() && flipped(e)) f = !f;
        return r;
    }

private:
    bool flipped(const TARVIdentifier& e) { return flipAll || (flipClosed && hides(e)); }
    // The edge starts and ends on one vertex, which is hidden.
    bool hides(const TARVIdentifier& e) {
        if (!hideClosedVertices) return false;
        TARVIdentifier a, b;
        if (!HostSource::GetStartVertexFromEdge(e, a).IsSuccess() ||
            !HostSource::GetEndVertexFromEdge(e, b).IsSuccess() || a.GetObject() != b.GetObject() || !a.IsValid())
            return false;
        for (const auto& h : hidden)
            if (h.first == e.GetObject()) return true;
        TARVIdentifier p;
        HostSource::GetPointFromVertex(a, p);
        hidden.emplace_back(e.GetObject(), p);
        return true;
    }
};

// Reads in, writes every body of its stage and saves the bodies made to
// out; the number of bodies saved.
inline int writeFile(const std::string& in, const std::string& out, const Writer& write,
                     const std::function<void(SeenThrough&)>& tamper = nullptr) {
    Reader reader(in);
    if (!reader.doc) return 0;
    stagetest::Stage stage(reader.doc);
    if (!stage.stage) return 0;
    EXPECT_EQ(stage->DoPreProcess().code(), 0u);
    savetest::WriterDocument writer;
    // The host's lengths are in the read document's unit; the writer
    // scales them into its own (millimetres).
    TARVUnit unit = TARVUnitMillimeter;
    Zr_Unit incoming = Zr_Unit::mm;
    if (reader.handle->GetUnit(unit).IsSuccess()) GetZrUnitFromTARVUnit(unit, incoming);
    writer->setScaleOwnerFlag(true);
    writer->ManageImportUnit(incoming);
    St_ImportContext context(&*writer, reader.handle.get());
    SeenThrough source(stage.stage);
    if (tamper) tamper(source);
    int n = 0, saved = 0;
    stage->GetNumberOfBodies(n);
    for (int i = 0; i < n; ++i) {
        TARVIdentifier body;
        if (!stage->GetBody(i, body).IsSuccess()) continue;
        std::vector<St_BodyTag*> made;
        stage->LockBodyContext(body);
        write(&source, context, body, made);
        stage->ReleaseBodyContext(body);
        for (St_BodyTag* b : made)
            if (b) {
                EXPECT_TRUE(writer->AddBody(b, false));
                ++saved;
            }
    }
    if (saved) {
        EXPECT_EQ(writer->Save(TARVFileHandle::OnPath(out.c_str())).code(), 0u) << out;
    }
    return saved;
}

// The kernel's "measure" of the file; empty without the kernel.
inline std::string measure(const std::string& path) {
    const std::string peer = savetest::peerPath();
    if (peer.empty()) return std::string();
    const RunResult r = runProgram(peer, {"measure", path});
    EXPECT_EQ(r.exitCode, 0) << path << ": " << r.err;
    return r.out;
}

// The figures of the two measures agree within `within` relative for the
// keys, and their boxes within 1e-6 of the diagonal when box is set.
inline void expectSameFigures(const std::string& in, const std::string& out, std::initializer_list<const char*> keys,
                              bool box, const std::string& where, double within = 1e-6) {
    for (const char* key : keys)
        peermeasure::expectClose(peermeasure::number(out, key), peermeasure::number(in, key), within,
                                 where + ": " + key + "\n" + in + out);
    if (!box) return;
    const std::vector<double> a = peermeasure::numbers(peermeasure::field(in, "box", '[', ']'));
    const std::vector<double> b = peermeasure::numbers(peermeasure::field(out, "box", '[', ']'));
    ASSERT_EQ(a.size(), 6u) << where << "\n" << in;
    ASSERT_EQ(b.size(), 6u) << where << "\n" << out;
    const double diagonal = std::sqrt((a[3] - a[0]) * (a[3] - a[0]) + (a[4] - a[1]) * (a[4] - a[1]) +
                                      (a[5] - a[2]) * (a[5] - a[2]));
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(b[i], a[i], 1e-6 * std::max(1.0, diagonal)) << where << ": box\n" << in << out;
}

// What our reader hands the host of the file's bodies: each body's summary.
inline std::vector<St_BodySummary> summariesOf(const std::string& path) {
    Reader reader(path);
    std::vector<St_BodySummary> out;
    if (!reader.doc) return out;
    for (int i = 0; i < reader.doc->GetNumberOfSolids(); ++i)
        if (St_BodyTag* b = reader.doc->GetSolidAt(i)) out.push_back(St_SummariseBody(*b));
    return out;
}

inline int facesOf(const std::vector<St_BodySummary>& bodies) {
    int n = 0;
    for (const St_BodySummary& s : bodies) n += s.faces;
    return n;
}

// The faces of the file that list an outer bound or boundary (some list
// two).
inline size_t facesWithOuterBounds(const std::string& path) {
    auto r = testfile::readFile(path);
    size_t n = 0;
    for (St_DataElement* e : r->repo.elements())
        if (auto* face = dynamic_cast<St_BaseFace*>(e))
            for (St_DataElement* b : face->getBoundList()) {
                auto* bound = dynamic_cast<St_FaceBound*>(b);
                auto* boundary = dynamic_cast<St_BoundaryCrv*>(b);
                if ((bound && bound->isOuter()) || (boundary && boundary->isOuter())) {
                    ++n;
                    break;
                }
            }
    return n;
}

} // namespace writetest
