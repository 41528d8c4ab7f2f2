#include "st_edgesampler.h"

#include "st_edge.h"
#include "st_repository.h"
#include "st_unitdata.h"

#include <cmath>

namespace {

bool validCount(int samples) { return samples >= 1 && samples <= St_MaxCurveSamples; }

TARVPoint3D divided(const TARVPoint3D& p, double s) { return TARVPoint3D(p.x() / s, p.y() / s, p.z() / s); }

void appendPoint(std::string& s, bool has, const TARVPoint3D& p) {
    if (!has) {
        s += "null";
        return;
    }
    s += '[';
    St_AppendSampleNumber(s, p.x());
    s += ", ";
    St_AppendSampleNumber(s, p.y());
    s += ", ";
    St_AppendSampleNumber(s, p.z());
    s += ']';
}

} // namespace

bool St_SampleEdge(St_Edge& edge, int samples, St_EdgeSamples& out) {
    if (!validCount(samples)) return false;
    double scale = St_UnitData::process.getLengthScale();
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;

    St_EdgeSamples r;
    r.id = edge.getID();
    r.hasCurve = edge.geometry != nullptr;
    r.curve = r.hasCurve ? edge.geometry->getID() : -1;
    if (const St_VertexTag* v = edge.getStartVertex()) {
        r.hasStart = true;
        r.start = divided(v->getPoint(), scale);
    }
    if (const St_VertexTag* v = edge.getEndVertex()) {
        r.hasEnd = true;
        r.end = divided(v->getPoint(), scale);
    }
    const Zr_Domain d = edge.GetDomain();
    const TARVCurve3DHandle curve = d.isFinite() ? edge.GetCurve() : TARVCurve3DHandle();
    if (curve.IsValid()) {
        r.hasDomain = true;
        r.from = d.low();
        r.to = d.high();
        r.samples = St_SampleOver(*curve, r.from, r.to, samples, scale);
    }
    edge.ReleaseCurve();
    out = std::move(r);
    return true;
}

bool St_SampleEdges(const St_Repository& repo, int samples, const std::function<void(const St_EdgeSamples&)>& perEdge) {
    if (!validCount(samples)) return false;
    for (St_DataElement* e : repo.elements()) {
        auto* edge = dynamic_cast<St_Edge*>(e);
        St_EdgeSamples s;
        if (edge && St_SampleEdge(*edge, samples, s) && perEdge) perEdge(s);
    }
    return true;
}

std::string St_EdgeSamplesJson(const St_EdgeSamples& e) {
    std::string s = "{\"id\": ";
    s += std::to_string(e.id);
    s += ", \"curve\": ";
    s += e.hasCurve ? std::to_string(e.curve) : "null";
    s += ", \"domain\": ";
    if (e.hasDomain) {
        s += '[';
        St_AppendSampleNumber(s, e.from);
        s += ", ";
        St_AppendSampleNumber(s, e.to);
        s += ']';
    } else {
        s += "null";
    }
    s += ", \"start\": ";
    appendPoint(s, e.hasStart, e.start);
    s += ", \"end\": ";
    appendPoint(s, e.hasEnd, e.end);
    s += ", \"samples\": ";
    St_AppendJsonSamples(s, e.samples);
    s += "}\n";
    return s;
}
