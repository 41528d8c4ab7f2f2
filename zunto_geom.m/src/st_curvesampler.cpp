/*
 * Evaluates curve elements at evenly spaced parameters and writes the points as JSON, one object
 * per line. St_SampleCurve fetches the kernel curve, finds the parameter range and its direction,
 * and hands both to St_SampleOver; St_SampleCurves does so for a whole repository, under the angle
 * unit that the repository's contexts declare. That unit is process-wide state, which a scope
 * object sets and puts back.
 */
#include "st_curvesampler.h"

#include "st_contexts.h"
#include "st_curve.h"
#include "st_generic.h"
#include "st_repository.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "st_unitdata.h"

#include <charconv>
#include <cmath>

namespace {

// The parts of a complex instance, or null.
const St_Value* partsOf(const St_DataElement* e) {
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    if (!g) return nullptr;
    const St_Value& v = g->values();
    // The parts may be the value itself or its first entry; both layouts are accepted.
    if (v.kind() == St_Value::Compound) return &v;
    if (v.size() > 0 && v.begin()->kind() == St_Value::Compound) return v.begin();
    return nullptr;
}

} // namespace

std::string St_SampleTypeName(const St_DataElement* e) {
    // A complex instance is named by its parts joined with '+', as in "A+B"; a part without a name
    // leaves its place empty. The element must not be null, since a simple one is asked for its
    // name directly.
    if (const St_Value* parts = partsOf(e)) {
        std::string s;
        for (size_t i = 0; i < parts->partCount(); ++i) {
            const St_DataElement* p = parts->part(i);
            const char* n = p ? p->name() : nullptr;
            if (i) s += '+';
            s += n ? n : "";
        }
        return s;
    }
    const char* n = e->name();
    return n ? n : "";
}

namespace {

// The element whose parameter range the curve has: a surface curve's
// curve_3d (also inside a complex instance), else the element itself.
const St_DataElement* rangeElement(const St_DataElement* e) {
    const St_SurfaceCurveBase* sc = dynamic_cast<const St_SurfaceCurveBase*>(e);
    if (!sc) {
        if (const St_Value* parts = partsOf(e)) {
            // Stops at the first surface curve among the parts.
            for (size_t i = 0; i < parts->partCount() && !sc; ++i)
                sc = dynamic_cast<const St_SurfaceCurveBase*>(parts->part(i));
        }
    }
    if (!sc) return e;
    const St_DataElement* basis = sc->basis3d();
    return basis ? basis : e;
}

} // namespace

void St_AppendSampleNumber(std::string& s, double v) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(v)) {
        s += "null";
        return;
    }
    char buf[64];
    // Gives the shortest digits that read back as the same double, independent of the locale. Such
    // text takes at most 24 characters, so the buffer cannot run out.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

void St_AppendSampleText(std::string& s, const std::string& text) {
    s += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            s += "\\u00";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    s += '"';
}

// The old factor is saved before the body can replace it. Without context units the current factor
// stays in force.
St_SampleAngleScope::St_SampleAngleScope(const St_Repository& repo) : saved_(St_UnitData::process.angleFactor) {
    St_ContextUnits units;
    if (St_FirstContextUnits(repo, units)) St_UnitData::process.angleFactor = units.angleFactor;
}

St_SampleAngleScope::~St_SampleAngleScope() { St_UnitData::process.angleFactor = saved_; }

namespace {

bool validCount(int samples) { return samples >= 1 && samples <= St_MaxCurveSamples; }

} // namespace

// The result is built apart and moved out at the end, so out is untouched when false is returned.
bool St_SampleCurve(St_DataElement* element, int samples, St_CurveSamples& out) {
    if (!element || !validCount(samples)) return false;
    const TARVCurve3DHandle curve = St_Curve::fetchCurve(element);
    if (!curve.IsValid()) return false;

    double from = 0.0, to = 1.0;
    const St_DataElement* range = rangeElement(element);
    if (const auto* trimmed = dynamic_cast<const St_TrimCurve*>(range)) {
        const Zr_Domain d = trimmed->getDomain();
        if (!d.isFinite()) return false;
        // From trim_1 to trim_2: against the basis for sense .F..
        const bool forward = trimmed->isForward();
        // With a domain of 0..5 and the sense reversed, sampling runs from 5 down to 0.
        from = forward ? d.low() : d.high();
        to = forward ? d.high() : d.low();
    } else {
        // A curve without a finite domain keeps the 0..1 set above.
        const Zr_Domain d = curve->getDomain();
        if (d.isFinite()) {
            from = d.low();
            to = d.high();
        }
    }
    if (!std::isfinite(from) || !std::isfinite(to)) return false;

    St_CurveSamples result;
    result.id = element->getID();
    result.type = St_SampleTypeName(element);
    result.from = from;
    result.to = to;
    // The divisor 1 leaves the coordinates in the unit the curve has.
    result.samples = St_SampleOver(*curve, from, to, samples, 1.0);
    out = std::move(result);
    return true;
}

bool St_SampleCurves(const St_Repository& repo, int samples,
                     const std::function<void(const St_CurveSamples&)>& perCurve) {
    if (!validCount(samples)) return false;
    // Must be alive before the first fetch, since the angle factor applies while the loop runs.
    const St_SampleAngleScope angles(repo);
    for (St_DataElement* e : repo.elements()) {
        St_CurveSamples s;
        // Elements that yield no curve are skipped without a word; only a bad sample count makes
        // the whole call false.
        if (St_SampleCurve(e, samples, s) && perCurve) perCurve(s);
    }
    return true;
}

bool St_SampleCurves(const St_Repository& repo, int samples, std::string& jsonLines) {
    // Appends to the string, so earlier content is kept.
    return St_SampleCurves(repo, samples, [&](const St_CurveSamples& s) { jsonLines += St_CurveSamplesJson(s); });
}

std::string St_CurveSamplesJson(const St_CurveSamples& c) {
    std::string s = "{\"id\": ";
    s += std::to_string(c.id);
    s += ", \"type\": ";
    St_AppendSampleText(s, c.type);
    s += ", \"domain\": [";
    St_AppendSampleNumber(s, c.from);
    s += ", ";
    St_AppendSampleNumber(s, c.to);
    s += "], \"samples\": ";
    St_AppendJsonSamples(s, c.samples);
    s += "}\n";
    return s;
}

std::vector<St_CurveSamples::Sample> St_SampleOver(const TARVBaseCurve3D& curve, double from, double to, int samples,
                                                   double divisor) {
    std::vector<St_CurveSamples::Sample> out;
    if (samples < 1) return out;
    // One point more than the steps asked for: 4 samples over 0..1 give t = 0, 0.25, 0.5, 0.75 and
    // 1.
    out.reserve(static_cast<size_t>(samples) + 1);
    for (int i = 0; i <= samples; ++i) {
        // The ends exactly, whatever the rounding of the steps between.
        const double t = i == samples ? to : from + (to - from) * (static_cast<double>(i) / samples);
        const TARVPoint3D p = curve.eval(t);
        // The divisor applies to the coordinates only; the parameter is stored as it was
        // evaluated.
        out.push_back({t, p.x() / divisor, p.y() / divisor, p.z() / divisor});
    }
    return out;
}

void St_AppendJsonSamples(std::string& s, const std::vector<St_CurveSamples::Sample>& samples) {
    s += '[';
    for (size_t i = 0; i < samples.size(); ++i) {
        const St_CurveSamples::Sample& p = samples[i];
        if (i) s += ", ";
        s += '[';
        St_AppendSampleNumber(s, p.t);
        s += ", ";
        St_AppendSampleNumber(s, p.x);
        s += ", ";
        St_AppendSampleNumber(s, p.y);
        s += ", ";
        St_AppendSampleNumber(s, p.z);
        s += ']';
    }
    s += ']';
}
