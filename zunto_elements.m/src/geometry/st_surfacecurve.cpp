#include "st_surfacecurve.h"

#include "Zr_ErrMgr.h"
#include "st_bspline.h"
#include "st_generic.h"
#include "st_repitems.h"
#include "st_trimmed.h"

#include <cstring>

ST_TABLE(St_SurfaceCurveBase,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, curve3d),
    ST_ROW(St_RefList, associatedGeometry),
    ST_ROW(St_Enumeration, masterRepresentation));

St_DataElement* St_SurfaceCurveBase::basis3d() const {
    // A chain longer than this is taken for a cycle.
    constexpr int kMaxChain = 64;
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
        if (sc == this) break;
        at = sc;
    }
    if (!warned_) {
        warned_ = true;
        TARVWarningEvent::Fire("Entity #%d (%s): curve_3d leads back to a surface curve of its own chain; the curve has no geometry",
                               getID(), name());
    }
    return nullptr;
}

TARVCurve3DHandle St_SurfaceCurveBase::getCurve() const { return St_Curve::fetchCurve(basis3d()); }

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
