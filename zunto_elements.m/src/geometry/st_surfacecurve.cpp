#include "st_surfacecurve.h"

#include "Zr_ErrMgr.h"
#include "st_bspline.h"
#include "st_generic.h"
#include "st_repitems.h"
#include "st_trimmed.h"

#include <cstring>
#include <optional>

ST_TABLE(St_SurfaceCurveBase,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, curve3d),
    ST_ROW(St_RefList, associatedGeometry),
    ST_ROW(St_Enumeration, masterRepresentation));

namespace {

// The next surface curve of a chain; null where the chain ends.
const St_SurfaceCurveBase* nextOf(const St_SurfaceCurveBase* sc) {
    return sc ? dynamic_cast<const St_SurfaceCurveBase*>(sc->curve3d) : nullptr;
}

// The curve_3d of a surface curve when it is one again.
const St_DataElement* surfaceLink(const St_DataElement* e) {
    return nextOf(dynamic_cast<const St_SurfaceCurveBase*>(e));
}

} // namespace

St_SurfaceCurveBase::~St_SurfaceCurveBase() { St_ChainReports::forget(this); }

St_DataElement* St_SurfaceCurveBase::basis3d() const {
    const St_SurfaceCurveBase* at = this;
    for (int i = 0; i < kMaxChain; ++i) {
        St_DataElement* next = at->curve3d;
        if (!next) {
            if (!warned_) {
                warned_ = true;
                TARVWarningEvent::Fire("Entity #%d (%s): no curve_3d; the curve has no geometry", getID(), name());
            }
            return nullptr;
        }
        const auto* sc = dynamic_cast<const St_SurfaceCurveBase*>(next);
        if (!sc) return next;
        at = sc;
    }
    reportLongChain();
    return nullptr;
}

void St_SurfaceCurveBase::reportLongChain() const {
    // Its first links, this one first, are marked; the chain was reported
    // already when one of them was marked by an earlier report (the rest of
    // the chain is theirs).
    bool reported = false;
    int n = 0;
    for (const St_SurfaceCurveBase* at = this; at && n <= kMaxChain; at = nextOf(at), ++n) reported = reported || at->chainReported_;
    n = 0;
    for (const St_SurfaceCurveBase* at = this; at && n <= kMaxChain; at = nextOf(at), ++n) at->chainReported_ = true;
    if (reported) return;
    // Once a chain: the walk to its end or round its ring is made only here.
    if (St_LeadsIntoRing(this, surfaceLink))
        TARVWarningEvent::Fire("Entity #%d (%s): curve_3d leads back to a surface curve of its own chain; the curve has no geometry",
                               getID(), name());
    else
        TARVWarningEvent::Fire("Entity #%d (%s): curve_3d runs through more than %d surface curves; the curves that far from "
                               "the chain's end have no geometry",
                               getID(), name(), kMaxChain);
}

TARVCurve3DHandle St_SurfaceCurveBase::fetchCurve3d(const St_TrimSelect* start, const St_TrimSelect* end) const {
    const bool outermost = St_GeomFetchGuard::outermost(this);
    const TARVCurve3DHandle k = St_Curve::fetchCurve(basis3d(), start, end);
    if (!k.IsValid() && outermost && !warned_)
        if (const char* what = St_RefusedChainReport()) {
            warned_ = true;
            TARVWarningEvent::Fire("Entity #%d (%s): %s", getID(), name(), what);
        }
    return k;
}

TARVCurve3DHandle St_SurfaceCurveBase::getCurve() const {
    // Asked directly: the fetch is this curve's own, as through fetchCurve.
    std::optional<St_GeomFetchGuard> own;
    if (St_GeomFetchGuard::level() == 0) own.emplace(this);
    return fetchCurve3d(nullptr, nullptr);
}

Zr_Domain St_SurfaceCurveBase::getDomain() const {
    St_DataElement* basis = basis3d();
    if (!basis) return Zr_Domain();
    if (auto* t = dynamic_cast<St_TrimCurve*>(basis)) {
        t->setTrimParams();
        return t->getDomain();
    }
    const TARVCurve3DHandle k = St_Curve::fetchCurve(basis);
    if (!k.IsValid() || !k->isDefined()) return Zr_Domain();
    const Zr_Domain d = k->getDomain();
    return d.isFinite() ? d : Zr_Domain();
}

bool St_SurfaceCurveBase::getColor(double& r, double& g, double& b) const {
    if (St_SupElement::getColor(r, g, b)) return true;
    // A trimmed curve_3d may lead back here.
    St_GeomFetchGuard guard;
    if (!guard.ok()) return false;
    St_DataElement* basis = basis3d();
    return basis && basis->getColor(r, g, b);
}

bool St_SurfaceCurveBase::getCurveProp(double& width, int& style) const {
    if (St_SupElement::getCurveProp(width, style)) return true;
    St_GeomFetchGuard guard;
    if (!guard.ok()) return false;
    St_DataElement* basis = basis3d();
    return basis && basis->getCurveProp(width, style);
}

TARVCurve3DHandle fetchComplexSurfaceCurve(const St_GenericDataElement* complex) {
    if (!complex) return TARVCurve3DHandle();
    const auto* part = dynamic_cast<const St_SurfaceCurveBase*>(complex->findPart(St_SurfaceCurve::kLongName, St_SurfaceCurve::kShortName));
    if (!part) return TARVCurve3DHandle();
    St_DataElement* basis = part->basis3d();
    if (auto* t = dynamic_cast<St_TrimCurve*>(basis)) t->setTrimParams();
    return St_Curve::fetchCurve(basis);
}

ST_TABLE(St_ComplexSurfCrv,
    ST_ROW(St_Parts, parts));

St_ComplexSurfCrv::St_ComplexSurfCrv(St_DataElement* element) : element_(element) {
    parts.append(new St_BoundedCurve());
    parts.append(new St_ComplexCurve());
    parts.append(new St_GeomRepItem());
    parts.append(new St_RepItem());
    if (element) parts.append(element);
}

St_ComplexSurfCrv::~St_ComplexSurfCrv() {
    // A written part was numbered and handed to the repository being
    // written, which deletes it; the others are still ours.
    for (St_DataElement* p : parts)
        if (p && p->getID() == -1) delete p;
    parts.clear();
}

TARVCurve3DHandle St_ComplexSurfCrv::getCurve() const {
    return element_ && element_ != this ? St_Curve::fetchCurve(element_) : TARVCurve3DHandle();
}
