/*
 * Turns an element read from the file into a kernel curve that can be evaluated, or into an empty
 * handle. fetchCurve picks the route by the element's entity name and passes most results through
 * a sampling test, which warns and drops a curve whose numbers overflow. Since trimmed and surface
 * curves build on other curves, each fetch opens a guard on a shared nesting record that refuses
 * rings and chains deeper than 64. The first refusal stays on that record, from which
 * St_RefusedChainReport words one message per chain. Scaling to the host's length unit is a
 * separate step, St_ToHostCurve.
 */
#include "st_curve.h"

#include "Zr_ErrMgr.h"
#include "st_conics.h"
#include "st_freetopology.h"
#include "st_generic.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "st_bspline.h"
#include "st_unitdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

bool isNamed(const char* name, const char* kind) { return name && std::strcmp(name, kind) == 0; }

bool finitePoint(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The curve an element builds, or the empty handle (warned naming the
// element as the entity, once for an St_Curve element) when the kernel
// cannot evaluate it over its range.
TARVCurve3DHandle evaluable(const TARVCurve3DHandle& k, St_DataElement* element, const char* entity, bool* warned) {
    // An empty handle passes silently; the warning is for a curve that exists but cannot be
    // evaluated.
    if (!k.IsValid()) return k;
    const Zr_Domain d = k->getDomain();
    // A curve without two finite ends is tested over 0..1 instead, the same stretch St_SampleCurve
    // falls back to.
    const char* fault = d.isFinite() ? St_CurveFault(*k, d.low(), d.high()) : St_CurveFault(*k, 0.0, 1.0);
    if (!fault) return k;
    // With a null flag, as for a complex instance, the warning comes at every fetch.
    if (!warned || !*warned) {
        if (warned) *warned = true;
        TARVWarningEvent::Fire("Entity #%d (%s): %s; the curve has no geometry", element->getID(), entity ? entity : "", fault);
    }
    return TARVCurve3DHandle();
}

// The complex instance an element is; null when it is none.
const St_GenericDataElement* complexOf(St_DataElement* element) { return dynamic_cast<St_GenericDataElement*>(element); }

// Kernel curve of the B-spline curve parts of a complex instance.
TARVCurve3DHandle complexBSplineCurveOf(const St_GenericDataElement* complex) {
    return fetchComplexBSplineCurve(complex);
}

// 3D curve of the SURFACE_CURVE part of a complex instance.
TARVCurve3DHandle complexSurfaceCurveOf(const St_GenericDataElement* complex) { return fetchComplexSurfaceCurve(complex); }

// Kernel curve of a TRIMMED_CURVE: its basis curve's.
TARVCurve3DHandle trimmedCurveOf(St_DataElement* element) { return St_TrimmedCurveOf(element); }

// Trimmed kernel curve of a HYPERBOLA or PARABOLA: empty unless both trims
// are given.
TARVCurve3DHandle hyperbolaOf(St_DataElement* element, const St_TrimSelect* start, const St_TrimSelect* end) {
    const auto* c = dynamic_cast<const St_HyperBola*>(element);
    return c ? c->fetchTrimmedCurve(start, end) : TARVCurve3DHandle();
}
TARVCurve3DHandle parabolaOf(St_DataElement* element, const St_TrimSelect* start, const St_TrimSelect* end) {
    const auto* c = dynamic_cast<const St_ParaBola*>(element);
    return c ? c->fetchTrimmedCurve(start, end) : TARVCurve3DHandle();
}

// The 3D curve of a SURFACE_CURVE (past any chain of surface curves), the
// trims handed on.
TARVCurve3DHandle surfaceCurveOf(St_DataElement* element, const St_TrimSelect* start, const St_TrimSelect* end) {
    const auto* sc = dynamic_cast<const St_SurfaceCurveBase*>(element);
    return sc ? sc->fetchCurve3d(start, end) : TARVCurve3DHandle();
}

// The open fetches: the element of each level (null for a guard without
// one) up to the bound, and the first refusal since the outermost opened.
struct FetchNesting {
    // Counts refused guards too, so it can pass the bound. The array has one slot more than the
    // bound, for the guard refused exactly there; deeper ones are counted but not stored.
    int depth = 0;
    const St_DataElement* open[St_GeomFetchGuard::kMaxDepth + 1] = {};
    St_GeomFetchGuard::Refusal refusal = St_GeomFetchGuard::None;
    std::vector<const St_DataElement*> refused;
};

FetchNesting& nesting() {
    // One record shared by all guards of the process, without locking.
    static FetchNesting n;
    return n;
}

// The element a trimmed or surface curve builds on; null for others.
const St_DataElement* linkOf(const St_DataElement* e) {
    if (const auto* t = dynamic_cast<const St_TrimCurve*>(e)) return t->getBasis();
    if (const auto* sc = dynamic_cast<const St_SurfaceCurveBase*>(e)) return sc->curve3d;
    return nullptr;
}

std::unordered_set<const St_DataElement*>& reportedCurves() {
    static std::unordered_set<const St_DataElement*> s;
    return s;
}

} // namespace

St_GeomFetchGuard::St_GeomFetchGuard(const St_DataElement* element) {
    FetchNesting& n = nesting();
    // Opening the outermost guard starts a new nesting, so an old refusal does not leak into it.
    if (n.depth == 0) {
        n.refusal = None;
        n.refused.clear();
    }
    Refusal why = None;
    if (n.depth >= kMaxDepth) why = Depth;
    // Compares by address. The scan runs only below the bound, so it stays inside the array; a
    // null element is counted but takes no part in ring detection.
    for (int i = 0; element && why == None && i < n.depth; ++i)
        if (n.open[i] == element) why = Ring;
    // Only the first refusal is kept, with the chain that led to it and the refused element last.
    // For a ring A, B, A the chain is A, B, A.
    if (why != None && n.refusal == None) {
        n.refusal = why;
        n.refused.assign(n.open, n.open + std::min(n.depth, kMaxDepth));
        n.refused.push_back(element);
    }
    ok_ = why == None;
    if (n.depth < kMaxDepth + 1) n.open[n.depth] = element;
    // Counted even when refused, because the destructor takes one off unconditionally.
    ++n.depth;
}

St_GeomFetchGuard::~St_GeomFetchGuard() { --nesting().depth; }

int St_GeomFetchGuard::level() { return nesting().depth; }

// True before any guard is open, and also inside the element's own guard when that is the only
// one, so a caller may ask on either side of opening it.
bool St_GeomFetchGuard::outermost(const St_DataElement* element) {
    const FetchNesting& n = nesting();
    return n.depth == 0 || (n.depth == 1 && n.open[0] == element);
}

// Outlives the guards, but only until the next outermost guard opens, so read it before starting
// another fetch.
St_GeomFetchGuard::Refusal St_GeomFetchGuard::refusal() { return nesting().refusal; }

const std::vector<const St_DataElement*>& St_GeomFetchGuard::refusedChain() { return nesting().refused; }

bool St_ChainReports::markFirst(const std::vector<const St_DataElement*>& elements) {
    std::unordered_set<const St_DataElement*>& marked = reportedCurves();
    // All elements are checked before any is marked; marking in the same loop would make a ring,
    // which lists one element twice, look already reported. One known element is enough to answer
    // false, yet the new ones are still marked.
    bool first = true;
    for (const St_DataElement* e : elements)
        if (marked.count(e)) first = false;
    for (const St_DataElement* e : elements)
        if (dynamic_cast<const St_TrimCurve*>(e) || dynamic_cast<const St_SurfaceCurveBase*>(e)) marked.insert(e);
    return first;
}

bool St_ChainReports::isMarked(const St_DataElement* curve) {
    const std::unordered_set<const St_DataElement*>& marked = reportedCurves();
    return !marked.empty() && marked.count(curve) > 0;
}

void St_ChainReports::forget(const St_DataElement* curve) {
    // The set holds bare addresses: an entry that outlived its element would silence the report
    // for a new element at the same address.
    std::unordered_set<const St_DataElement*>& marked = reportedCurves();
    if (!marked.empty()) marked.erase(curve);
}

bool St_LeadsIntoRing(const St_DataElement* e, const St_DataElement* (*link)(const St_DataElement*)) {
    const St_DataElement* tortoise = e;
    const St_DataElement* hare = e ? link(e) : nullptr;
    // Brent's cycle search, needing no memory for the visited elements. The tortoise jumps to the
    // hare whenever the steps since its last jump reach the current power of two. For A, B, C, A
    // it jumps to B, then to A with the power at 4, and three steps later the hare is back at A. A
    // chain that ends makes the hare null.
    long power = 1, length = 1;
    while (hare && hare != tortoise) {
        if (power == length) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = link(hare);
        ++length;
    }
    return hare != nullptr;
}

static_assert(St_GeomFetchGuard::kMaxDepth == 64, "the report names the bound");

const char* St_RefusedChainReport() {
    const St_GeomFetchGuard::Refusal why = St_GeomFetchGuard::refusal();
    const std::vector<const St_DataElement*>& chain = St_GeomFetchGuard::refusedChain();
    // markFirst comes last in the condition because it has a side effect: it marks the chain as
    // reported.
    if (why == St_GeomFetchGuard::None || chain.empty() || !St_ChainReports::markFirst(chain)) return nullptr;
    // Too deep a nesting may be a ring longer than the bound: the walk along
    // it is made once a chain, here.
    if (why == St_GeomFetchGuard::Ring || St_LeadsIntoRing(chain.front(), linkOf))
        return "the curves it builds on lead back to a curve of their own chain; the curve has no geometry";
    return "the curves it builds on nest deeper than 64; the curve has no geometry";
}

const char* St_CurveFault(const TARVBaseCurve3D& curve, double lo, double hi) {
    if (!curve.isDefined()) return "the kernel cannot evaluate the curve (its numbers overflow)";
    if (!std::isfinite(lo) || !std::isfinite(hi)) return "an end of its parameter range is not finite";
    // Two finite ends can still lie too far apart: from -1e308 to 1e308 the length overflows, and
    // the steps below would not be finite.
    if (!std::isfinite(hi - lo)) return "the length of its parameter range is not finite";
    constexpr int kSamples = 16;
    // Tests 17 parameters, the last being hi itself and not a rounded sum. The first derivative
    // must be there and finite as well, so an eval that sets the count to 0 also fails.
    for (int i = 0; i <= kSamples; ++i) {
        TARVCurveDerivatives3D d(1);
        curve.eval(i == kSamples ? hi : lo + (hi - lo) * (static_cast<double>(i) / kSamples), &d);
        if (d.count() < 2 || !finitePoint(d[0]) || !finitePoint(d[1])) return "its points overflow over its parameter range";
    }
    return nullptr;
}

St_Curve::St_Curve() { SetOwnedOutside(); }

St_Curve::St_Curve(const St_Curve& o) : St_SupElement(o), TARVBaseCurve3D(o) { SetOwnedOutside(); }

St_Curve::~St_Curve() = default;

TARVCurve3DHandle St_Curve::fetchCurve(St_DataElement* element, const St_TrimSelect* start, const St_TrimSelect* end) {
    if (!element) return TARVCurve3DHandle();
    // Must stay open until the return, so that curves fetched while this one is being built are
    // counted as nested in it.
    St_GeomFetchGuard guard(element);
    if (!guard.ok()) return TARVCurve3DHandle();

    // A complex instance is asked for its B-spline parts first, and for its surface curve part
    // only when those give nothing.
    if (element->isGeneric()) {
        const St_GenericDataElement* complex = complexOf(element);
        const TARVCurve3DHandle result = complexBSplineCurveOf(complex);
        if (result.IsValid()) return evaluable(result, element, St_BaseBSplineCurve::kLongName, nullptr);
        return complexSurfaceCurveOf(complex);
    }

    // The trims matter only to surface curves, hyperbolas and parabolas; the other routes ignore
    // them.
    const char* n = element->name();
    if (isNamed(n, St_TrimCurve::kLongName)) return trimmedCurveOf(element);
    if (isNamed(n, St_SurfaceCurve::kLongName)) return surfaceCurveOf(element, start, end);
    if (isNamed(n, St_Point::kLongName)) return TARVCurve3DHandle();
    const auto* curve = dynamic_cast<const St_Curve*>(element);
    // The flag lives on the element, so repeated fetches of one bad curve warn once.
    bool* warned = curve ? &curve->faultWarned_ : nullptr;
    if (isNamed(n, St_HyperBola::kLongName)) return evaluable(hyperbolaOf(element, start, end), element, n, warned);
    if (isNamed(n, St_ParaBola::kLongName)) return evaluable(parabolaOf(element, start, end), element, n, warned);

    // Anything else has kernel geometry only when it is a curve element.
    return curve ? evaluable(curve->getCurve(), element, n, warned) : TARVCurve3DHandle();
}

// The element itself cannot be evaluated; getCurve gives the kernel curve that can. This and the
// next overrides assert and return neutral values, with a derivative count of 0 so that a caller
// reads none.
TARVPoint3D St_Curve::eval(double, TARVCurveDerivatives3D* d) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_curve", 34);
    if (d) d->setCount(0);
    return TARVPoint3D();
}

double St_Curve::invert(const TARVPoint3D&, TARVCurveDerivatives3D* d) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_curve", 42);
    if (d) d->setCount(0);
    return 0.0;
}

double St_Curve::length(const Zr_Domain&) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_curve", 50);
    return 0.0;
}

void St_Curve::apply(const TARVMorph3D&) {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_curve.h", 75);
}

QELMResult St_Curve::GetBoundingBox(const Zr_Domain&, TARVBox3D& box) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_curve", 58);
    return box.reset();
}

TARVBSplineDef3D St_Curve::bspline(const Zr_Domain&, double, double*) const { return TARVBSplineDef3D(); }

TARVCurve3DHandle St_ToHostCurve(const TARVCurve3DHandle& curve, bool reversed) {
    if (!curve.IsValid()) return curve;
    // A new curve over the same base and map, so the negation and the scaling are called on it and
    // not on the handle passed in.
    TARVCurve3DHandle h = TARVCurve3D::Create(curve->getBase(), curve->getMap());
    if (!h.IsValid()) return h;
    if (reversed) h->negate();
    const double s = St_UnitData::process.getLengthScale();
    // Skipped when the scale is 1 within tolerance, leaving the curve untransformed.
    if (std::fabs(s - 1.0) > Zr_Def::FuzzReal) h->apply(TARVMorph3D(s));
    return h;
}

St_FreeCurveList St_ElementaryCrv::getFreeCurves() {
    St_FreeCurveList edges;
    const TARVCurve3DHandle curve = fetchCurve(this);
    // No geometry gives an empty list, not an edge without a curve.
    if (!curve.IsValid()) return edges;
    auto* edge = new St_FreeCurveEdge(curve, this);
    edge->setCrvId(getID());
    edges.append(edge);
    return edges;
}
