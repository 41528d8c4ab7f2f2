/*
 * Turns a TRIMMED_CURVE record into an edge: two vertices, a kernel curve and an interval on it.
 * The trim lists stay as read, and the edge values are worked out from them on request. getCurve
 * fetches the basis geometry, trimPoint and makeVertices build the end vertices on first need, and
 * interval() reduces trims, sense and periodicity to one low-high range with a direction. The
 * parameter, domain and direction queries go through interval(), and wrappedCurve takes its
 * direction from there, so a change to it moves them together. The angle factor and length scale
 * come from the process-wide St_UnitData.
 */
#include "st_trimmed.h"

#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_basevertex.h"
#include "st_conics.h"
#include "st_point.h"
#include "st_unitdata.h"
#include "st_visitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr double kDegree = 0.017453292519943295;

// Compares the text of the names, not the pointers; a null element or a null name matches nothing.
bool isNamed(const St_DataElement* e, const char* kind) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, kind) == 0;
}

// Deletes the selects of a list and empties it.
void deleteSelects(TARVDynamicArray<St_SubElement*>& list) {
    for (St_SubElement* s : list) delete s;
    list.clear();
}

// Takes out the selects that hold neither alternative.
void dropEmptySelects(TARVDynamicArray<St_SubElement*>& list) {
    TARVDynamicArray<St_SubElement*> kept;
    for (St_SubElement* s : list) {
        auto* t = dynamic_cast<St_TrimSelect*>(s);
        if (t && (t->hasParameter() || t->hasPoint())) kept.append(s);
        else delete s;
    }
    // The rejected selects are already deleted here, so the old contents must be replaced and not
    // read again.
    list = kept;
}

} // namespace

ST_TABLE(St_TrimCurve,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, basisCurve),
    ST_ROW_SELECT(trim1, St_TrimSelectGeneric::kListId),
    ST_ROW_SELECT(trim2, St_TrimSelectGeneric::kListId),
    ST_ROW(St_Enumeration, senseAgreement),
    ST_ROW(St_Enumeration, masterRepresentation));

St_TrimCurve::St_TrimCurve() {
    setFree(true);
    // The trims are read by the process-wide select list.
    St_TrimSelectGeneric::instance();
}

// The members are cleared before the releases, so nothing reached from release can find a vertex
// through this element. A closed curve holds one vertex under both pointers, hence the comparison
// that releases it a single time.
St_TrimCurve::~St_TrimCurve() {
    St_ChainReports::forget(this);
    deleteSelects(trim1);
    deleteSelects(trim2);
    St_VertexTag* s = start_;
    St_VertexTag* e = end_;
    start_ = end_ = nullptr;
    St_BaseVertex::release(s, this);
    if (e != s) St_BaseVertex::release(e, this);
}

// One flag serves every message: the first warning silences all later ones of this element,
// whatever their cause.
void St_TrimCurve::warnOnce(const char* what) const {
    if (warned_) return;
    warned_ = true;
    TARVWarningEvent::Fire("Entity #%d (%s): %s", getID(), kLongName, what);
}

void St_TrimCurve::setStTrim(St_TrimSelect* select) {
    if (select) trim1.append(select);
}

void St_TrimCurve::setEndTrim(St_TrimSelect* select) {
    if (select) trim2.append(select);
}

void St_TrimCurve::setTrimParams(const Zr_Domain& d) {
    if (!trim1.isEmpty() || !trim2.isEmpty()) {
        Zr_ErrMgr::checkAbort();
        Zr_ErrMgr::doAssert("st_trimcurve", 291);
    }
    trim1.append(new St_TrimSelect(d.low()));
    trim2.append(new St_TrimSelect(d.high()));
}

// The returned list only borrows the selects; they stay owned by trim1 and trim2. Entries of
// another type are skipped like null ones.
TARVDynamicArray<St_TrimSelect*> St_TrimCurve::trims(int which) const {
    TARVDynamicArray<St_TrimSelect*> out;
    for (St_SubElement* s : which == 0 ? trim1 : trim2)
        if (auto* t = dynamic_cast<St_TrimSelect*>(s)) out.append(t);
    return out;
}

// Looks at the first entry alone: if that is not a trim select the answer is null, even when a
// later entry would be one.
St_TrimSelect* St_TrimCurve::startTrim() const {
    return trim1.isEmpty() ? nullptr : dynamic_cast<St_TrimSelect*>(trim1[0]);
}

St_TrimSelect* St_TrimCurve::endTrim() const {
    return trim2.isEmpty() ? nullptr : dynamic_cast<St_TrimSelect*>(trim2[0]);
}

// Read afresh at each call, so the selects keep the raw file values. With degrees set, a trim of
// 90 on a circle becomes 90 * 0.01745 = 1.5708.
double St_TrimCurve::angleFactor() const {
    if (!isNamed(basisCurve, St_Circle::kLongName) && !isNamed(basisCurve, St_Ellipse::kLongName)) return 1.0;
    const St_UnitData& u = St_UnitData::process;
    return u.angleInDegrees ? kDegree : u.angleFactor;
}

TARVCurve3DHandle St_TrimCurve::getCurve() const {
    if (!basisCurve || basisCurve == this) return TARVCurve3DHandle();
    // Asked directly: the fetch is this curve's own, as through fetchCurve.
    std::optional<St_GeomFetchGuard> own;
    if (St_GeomFetchGuard::level() == 0) own.emplace(this);
    // The outermost curve of a chain that runs in a ring or too deep reports it.
    const bool outermost = St_GeomFetchGuard::outermost(this);
    const TARVCurve3DHandle k = St_Curve::fetchCurve(basisCurve, startTrim(), endTrim());
    if (!k.IsValid() && outermost)
        if (const char* what = St_RefusedChainReport()) warnOnce(what);
    return k;
}

// A point select is preferred here, the reverse of interval(), which looks for a parameter first.
// The parameter is a fallback, and the first one found decides: if it cannot be evaluated, later
// selects are not tried. On false, out is untouched.
bool St_TrimCurve::trimPoint(int which, TARVPoint3D& out) const {
    const TARVDynamicArray<St_TrimSelect*> list = trims(which);
    for (St_TrimSelect* s : list) {
        if (!s->hasPoint()) continue;
        if (const auto* p = dynamic_cast<const St_Point*>(s->getPoint())) {
            out = p->coords();
            return true;
        }
    }
    for (St_TrimSelect* s : list) {
        if (!s->hasParameter()) continue;
        const TARVCurve3DHandle k = getCurve();
        if (!k.IsValid() || !k->isDefined()) return false;
        const double t = s->getParameter() * angleFactor();
        if (!std::isfinite(t)) return false;
        out = k->eval(t);
        return true;
    }
    return false;
}

// The flag is set before the attempt, so a failure is not repeated on each query. Both points must
// be known before a vertex is created; this never leaves a curve with just one end. A closed curve
// enters itself once in its single shared vertex.
void St_TrimCurve::makeVertices() const {
    if (start_ || end_ || verticesTried_) return;
    verticesTried_ = true;
    TARVPoint3D p1, p2;
    const bool has1 = trimPoint(0, p1), has2 = trimPoint(1, p2);
    if (!has1 || !has2) {
        warnOnce(!has1 ? "trim_1 gives no point; the curve has no vertices" : "trim_2 gives no point; the curve has no vertices");
        return;
    }
    auto* self = const_cast<St_TrimCurve*>(this);
    start_ = new St_BaseVertex(p1);
    start_->addEdge(self);
    if (TARVPoint::IsWithinTolerance(p1, p2, Zr_Def::FuzzPos)) {
        end_ = start_;
    } else {
        end_ = new St_BaseVertex(p2);
        end_->addEdge(self);
    }
}

void St_TrimCurve::setTrimParams() { makeVertices(); }

// Null also when a vertex set from outside is not an St_BaseVertex; getStartVertex still returns
// that one.
St_BaseVertex* St_TrimCurve::getStVrtx() const {
    makeVertices();
    return dynamic_cast<St_BaseVertex*>(start_);
}

St_BaseVertex* St_TrimCurve::getEndVrtx() const {
    makeVertices();
    return dynamic_cast<St_BaseVertex*>(end_);
}

St_VertexTag* St_TrimCurve::getStartVertex() const {
    makeVertices();
    return start_;
}

St_VertexTag* St_TrimCurve::getEndVertex() const {
    makeVertices();
    return end_;
}

// Setting the flag stops makeVertices from computing vertices afterwards, so an end not set yet
// stays null. Passing the current end vertex closes the curve, and from then on either setter
// moves both ends. Setting the same vertex again releases nothing.
void St_TrimCurve::setStartVertex(St_VertexTag* v) {
    verticesTried_ = true;
    const bool closed = start_ && start_ == end_;
    St_VertexTag* old = start_;
    start_ = v;
    if (v) v->addEdge(this);
    if (closed) end_ = start_;
    if (old && old != v && old != end_) St_BaseVertex::release(old, this);
}

void St_TrimCurve::setEndVertex(St_VertexTag* v) {
    verticesTried_ = true;
    const bool closed = end_ && start_ == end_;
    St_VertexTag* old = end_;
    end_ = v;
    if (v) v->addEdge(this);
    if (closed) start_ = end_;
    if (old && old != v && old != start_) St_BaseVertex::release(old, this);
}

// The direction is filled in before anything can fail, so it is meaningful even when ok stays
// false. lo and hi are written only on success.
St_TrimCurve::Interval St_TrimCurve::interval() const {
    Interval r;
    r.forward = senseAgreement.getEnum() == St_Enum::E_T;
    if (!basisCurve) {
        warnOnce("no basis curve");
        return r;
    }
    const TARVCurve3DHandle k = getCurve();
    if (!k.IsValid() || !k->isDefined()) {
        // A chain reported once for all its curves.
        if (!St_ChainReports::isMarked(this)) warnOnce("the basis curve has no geometry");
        return r;
    }
    const double f = angleFactor();
    double t[2];
    for (int which = 0; which < 2; ++which) {
        bool found = false;
        for (St_TrimSelect* s : trims(which)) {
            if (!s->hasParameter()) continue;
            t[which] = s->getParameter() * f;
            found = true;
            break;
        }
        if (!found) {
            // The vertex when there is one (it may have been set from
            // outside), else the list's point.
            St_VertexTag* v = which == 0 ? start_ : end_;
            // start_ and end_ are read directly, so asking for the interval creates no vertices.
            TARVPoint3D p;
            if (v) p = v->getGeometry();
            else if (!trimPoint(which, p)) {
                warnOnce(which == 0 ? "trim_1 gives neither a parameter nor a point"
                                    : "trim_2 gives neither a parameter nor a point");
                return r;
            }
            // An inverted point is already a kernel parameter, so the angle factor is not applied
            // to it.
            t[which] = k->invert(p);
        }
        if (!std::isfinite(t[which])) {
            warnOnce("a trim parameter is not a number");
            return r;
        }
    }
    // With sense .F. the trims change places: trims 5 and 2 give lo = 2, hi = 5.
    double lo = r.forward ? t[0] : t[1];
    double hi = r.forward ? t[1] : t[0];
    const double period = k->isPeriodic() ? k->principalRange().length() : 0.0;
    if (period > Zr_Def::FuzzReal && std::isfinite(period)) {
        // Unwrap: hi above lo by at most one period; equal ends give the
        // whole period.
        if (hi <= lo + Zr_Def::FuzzReal) hi += std::max(1.0, std::floor((lo - hi) / period) + 1.0) * period;
        // Takes off surplus turns: lo = 0, hi = 13.566 exceeds one period by 7.283, which rounds
        // up to two periods, leaving hi = 1. The 1e-6 slack keeps a full turn with rounding noise
        // from collapsing to nothing.
        if (hi - lo - period > 1e-6) hi -= std::ceil((hi - lo - period - 1e-6) / period) * period;
    } else if (hi < lo - Zr_Def::FuzzKnot) {
        // Against the sense on a curve that does not close: the same arc,
        // traced the other way.
        warnOnce("the trims run against sense_agreement on a basis that is not periodic; the edge runs from trim_1 to trim_2 the other way");
        // Trims 3 and 1 with sense .T. become lo = 1, hi = 3, not forward; getParams then still
        // starts at 3, the value of trim_1.
        std::swap(lo, hi);
        r.forward = !r.forward;
    }
    // The basis must be evaluable over the interval.
    if (const char* fault = St_CurveFault(*k, lo, hi)) {
        warnOnce((std::string(fault) + "; the curve has no geometry").c_str());
        return r;
    }
    r.lo = lo;
    r.hi = hi;
    r.ok = true;
    return r;
}

// Undoes the low-high ordering but keeps the unwrapping: on a period of 6.283, trims 5 and 1 with
// sense .T. come back as 5 and 7.283.
bool St_TrimCurve::getParams(double& start, double& end) const {
    const Interval r = interval();
    if (!r.ok) return false;
    start = r.forward ? r.lo : r.hi;
    end = r.forward ? r.hi : r.lo;
    return true;
}

// Not simply the stored sense, since interval() flips the direction when the trims run against it
// on a non-periodic basis.
bool St_TrimCurve::isForward() const {
    const Interval r = interval();
    return r.forward;
}

Zr_Domain St_TrimCurve::getDomain() const {
    const Interval r = interval();
    return r.ok ? Zr_Domain(r.lo, r.hi, Zr_Def::FuzzKnot) : Zr_Domain();
}

// Must match wrappedCurve: for a reversed edge [2, 5] becomes [-5, -2], and the negated map scale
// there takes -5 back to 5 on the basis.
Zr_Domain St_TrimCurve::GetDomain() {
    const Interval r = interval();
    if (!r.ok) return Zr_Domain();
    const Zr_Domain d(r.lo, r.hi, Zr_Def::FuzzKnot);
    return r.forward ? d : -d;
}

TARVCurve3DHandle St_TrimCurve::wrappedCurve() const {
    const TARVCurve3DHandle k = getCurve();
    if (!k.IsValid()) return k;
    Zr_LinMap map = k->getMap();
    // Only the scale changes sign; the offset stays, so parameter 0 keeps its point.
    if (!isForward()) map = Zr_LinMap(-map.getScale(), map.getOffset());
    TARVCurve3DHandle h = TARVCurve3D::Create(k->getBase(), map);
    const double s = St_UnitData::process.getLengthScale();
    if (h.IsValid() && std::fabs(s - 1.0) > Zr_Def::FuzzReal) h->apply(TARVMorph3D(s));
    return h;
}

St_Curve* St_TrimCurve::getStCurve() const { return dynamic_cast<St_Curve*>(basisCurve); }

void St_TrimCurve::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doTrimCurve(getID(), this);
}

// The element's own colour wins, and the basis is asked only without one. When the guard refuses a
// further step, the answer is false, as for a curve without colour.
bool St_TrimCurve::getColor(double& r, double& g, double& b) const {
    if (St_SupElement::getColor(r, g, b)) return true;
    // Bases may refer to each other in a ring.
    St_GeomFetchGuard guard;
    return guard.ok() && basisCurve && basisCurve != this && basisCurve->getColor(r, g, b);
}

bool St_TrimCurve::getCurveProp(double& width, int& style) const {
    if (St_SupElement::getCurveProp(width, style)) return true;
    St_GeomFetchGuard guard;
    return guard.ok() && basisCurve && basisCurve != this && basisCurve->getCurveProp(width, style);
}

void St_TrimCurve::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

// Dropping a leading empty select lets startTrim and endTrim find the usable one behind it. A list
// can end up empty, which interval() and trimPoint treat as a trim that gives nothing.
void St_TrimCurve::ValidatePointersType() {
    // A value no alternative accepted was reported where it was read.
    dropEmptySelects(trim1);
    dropEmptySelects(trim2);
}

TARVCurve3DHandle St_TrimmedCurveOf(St_DataElement* element) {
    const auto* t = dynamic_cast<const St_TrimCurve*>(element);
    return t ? t->getCurve() : TARVCurve3DHandle();
}
