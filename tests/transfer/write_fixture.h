// The round trip of the body writers: a file read by a reader document, its
// bodies walked through the document's B-rep stage as the host's source, the
// written bodies handed to a writer document and saved.
//
// A reading stage hands its curves and surfaces over as kernel objects and
// answers no geometry question about them (TARVGeometryExporter.h); the
// host would. HostSource stands for the host: it forwards every topology
// question to the stage and answers the geometry through
// TestGeometryExporter over those kernel objects.
#pragma once

#include "../document/save_fixture.h"
#include "../support/test_geometry_exporter.h"
#include "peer_measure.h"
#include "TARVBRepExporter.h"
#include "TARVDocument.h"
#include "stage_walk.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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

} // namespace writetest
