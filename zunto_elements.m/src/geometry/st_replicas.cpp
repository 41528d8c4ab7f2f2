#include "st_replicas.h"

#include "Zr_ErrMgr.h"
#include "st_conics.h"
#include "st_surfacesampler.h"
#include "st_unitdata.h"

#include <cmath>
#include <cstring>

namespace {

enum : unsigned {
    kNoBasis = 1u << 0,
    kNoOperator = 1u << 1,
    kNoCopy = 1u << 2,
    kNotKept = 1u << 3,
    kNoPosition = 1u << 4,
};

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

bool isNamed(const St_DataElement* e, const char* kind) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, kind) == 0;
}

// Radians per plane-angle unit of a parameter value.
double parameterAngleFactor() {
    const St_UnitData& u = St_UnitData::process;
    return u.angleInDegrees ? Zr_Def::TARVPI / 180.0 : u.angleFactor;
}

// The operator's morph with its local_origin in file units; false without an
// operator or for a scale that is not a positive number.
bool fileMorph(const St_CarTransfOperator* op, TARVMorph3D& m) {
    if (!op || !std::isfinite(op->getScale()) || !(op->getScale() > 0.0)) return false;
    m = op->getMorph(1.0);
    return true;
}

// A copy of the parent's geometry (copyOf) moved by the operator; the empty
// handle, warned, when the parent gives none, the operator is missing, the
// copy fails or the geometry cannot follow the move.
template <class Handle, class CopyOf>
Handle moved(const Handle& parent, const St_CarTransfOperator* op, const St_DataElement& replica, unsigned& warned,
             CopyOf copyOf) {
    if (!parent.IsValid() || !parent->isDefined()) {
        St_WarnOnce(replica, warned, kNoBasis, "the parent gives no geometry; the replica has none");
        return Handle();
    }
    TARVMorph3D m;
    if (!fileMorph(op, m)) {
        St_WarnOnce(replica, warned, kNoOperator, "no transformation of positive scale; the replica has no geometry");
        return Handle();
    }
    const Handle copy = copyOf(parent);
    if (!copy.IsValid()) {
        St_WarnOnce(replica, warned, kNoCopy, "the parent's geometry cannot be copied; the replica has none");
        return Handle();
    }
    copy->apply(m);
    if (!copy->isDefined()) {
        St_WarnOnce(replica, warned, kNotKept, "the geometry cannot follow the transformation; the replica has none");
        return Handle();
    }
    return copy;
}

} // namespace

bool St_PointPosition(const St_DataElement* point, TARVPoint3D& out) {
    St_GeomFetchGuard guard;
    if (!point || !guard.ok()) return false;
    if (St_IsPointElement(point)) {
        const auto* p = dynamic_cast<const St_Point*>(point);
        if (!p) return false;
        out = p->coords();
        return finite(out);
    }
    if (const auto* p = dynamic_cast<const St_PointOnCurve*>(point)) return p->coords(out);
    if (const auto* p = dynamic_cast<const St_PointOnSurf*>(point)) return p->coords(out);
    if (const auto* p = dynamic_cast<const St_PointReplica*>(point)) return p->coords(out);
    return false;
}

// --- POINT_ON_CURVE, POINT_ON_SURFACE ------------------------------------------------

bool St_GeomPoint::finitePosition(const TARVPoint3D& p, TARVPoint3D& out) const {
    if (!finite(p)) {
        St_WarnOnce(*this, warned_, kNoPosition, "its position is not finite");
        return false;
    }
    out = p;
    return true;
}

ST_TABLE(St_PointOnCurve,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, basisCurve),
    ST_ROW(St_Real, pointParameter));

St_PointOnCurve::St_PointOnCurve(St_Curve* curve, double parameter) : basisCurve(curve), pointParameter(parameter) {}

TARVCurve3DHandle St_PointOnCurve::getCurve() const { return St_Curve::fetchCurve(basisCurve); }

bool St_PointOnCurve::coords(TARVPoint3D& out) const {
    const TARVCurve3DHandle curve = getCurve();
    if (!curve.IsValid() || !curve->isDefined()) {
        St_WarnOnce(*this, warned_, kNoBasis, "the basis curve gives no geometry; the point has no position");
        return false;
    }
    // A circle's and an ellipse's parameter is an angle.
    const bool angle = isNamed(basisCurve, St_Circle::kLongName) || isNamed(basisCurve, St_Ellipse::kLongName);
    return finitePosition(curve->eval(pointParameter * (angle ? parameterAngleFactor() : 1.0)), out);
}

ST_TABLE(St_PointOnSurf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, basisSurface),
    ST_ROW(St_Real, pointParameterU),
    ST_ROW(St_Real, pointParameterV));

St_PointOnSurf::St_PointOnSurf(St_Surface* surface, double u, double v)
    : basisSurface(surface), pointParameterU(u), pointParameterV(v) {}

Zr_BaseSurface3Handle St_PointOnSurf::getSurface() const { return St_Surface::fetchSurface(basisSurface); }

bool St_PointOnSurf::coords(TARVPoint3D& out) const {
    const Zr_BaseSurface3Handle surface = getSurface();
    St_SurfaceParamMap map;
    if (!surface.IsValid() || !surface->isDefined() || !St_SurfaceStepMap(basisSurface, map)) {
        St_WarnOnce(*this, warned_, kNoBasis, "the basis surface gives no geometry; the point has no position");
        return false;
    }
    const double f = parameterAngleFactor();
    const TARVPoint2D uv(pointParameterU * (map.uAngle ? f : 1.0), pointParameterV * (map.vAngle ? f : 1.0));
    return finitePosition(surface->eval(map.apply(uv)), out);
}

// --- POINT_REPLICA ----------------------------------------------------------------

ST_TABLE(St_PointReplica,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, parentPt),
    ST_ROW(St_Reference, transformation));

St_PointReplica::St_PointReplica(St_Point* parent, St_CarTransfOperator* op) : parentPt(parent), transformation(op) {}

bool St_PointReplica::coords(TARVPoint3D& out) const {
    TARVPoint3D parent;
    if (!St_PointPosition(parentPt, parent)) {
        St_WarnOnce(*this, warned_, kNoBasis, "the parent point has no position; the replica has none");
        return false;
    }
    TARVMorph3D m;
    if (!fileMorph(transformation.get(), m)) {
        St_WarnOnce(*this, warned_, kNoOperator, "no transformation of positive scale; the replica has no position");
        return false;
    }
    return finitePosition(m.applyToPoint(parent), out);
}

// --- CURVE_REPLICA, SURFACE_REPLICA -------------------------------------------------

ST_TABLE(St_CrvReplica,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, parentCurve),
    ST_ROW(St_Reference, transformation));

St_CrvReplica::St_CrvReplica(St_Curve* parent, St_CarTransfOperator* op) : parentCurve(parent), transformation(op) {}

TARVCurve3DHandle St_CrvReplica::getCurve() const {
    return moved(St_Curve::fetchCurve(parentCurve), transformation.get(), *this, warned_, [](const TARVCurve3DHandle& c) {
        const TARVBaseCurve3DHandle copy(c->clone());
        const TARVCurve3DHandle curve(dynamic_cast<TARVCurve3D*>(copy.get()));
        return curve.IsValid() ? curve : TARVCurve3D::Create(copy);
    });
}

ST_TABLE(St_SrfReplica,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, parentSurface),
    ST_ROW(St_Reference, transformation));

St_SrfReplica::St_SrfReplica(St_Surface* parent, St_CarTransfOperator* op) : parentSurface(parent), transformation(op) {}

Zr_BaseSurface3Handle St_SrfReplica::getSurface(const St_FaceTag*) const {
    return moved(St_Surface::fetchSurface(parentSurface), transformation.get(), *this, warned_,
                 [](const Zr_BaseSurface3Handle& s) { return Zr_BaseSurface3Handle(s->clone()); });
}

Zr_Span St_SrfReplica::getStepRange() const { return St_Surface::fetchStepRange(parentSurface); }
