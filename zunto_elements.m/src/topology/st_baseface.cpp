#include "st_baseface.h"

#include "Zr_Func.h"
#include "st_unitdata.h"
#include "st_visitor.h"

#include <cstring>

namespace {

// The face's cone, when its surface element is a CONICAL_SURFACE.
const St_Cone* coneOf(const St_DataElement* geometry) {
    const char* n = geometry ? geometry->name() : nullptr;
    if (!n || std::strcmp(n, St_Cone::kLongName) != 0) return nullptr;
    return dynamic_cast<const St_Cone*>(geometry);
}

// A cone of the numbers of `cone`, mirrored through the apex against it.
struct MirroredCone {
    explicit MirroredCone(const St_Cone& cone) : own(cone.radius, cone.semiAngle, nullptr) {
        own.position = cone.position;
        own.setID(cone.getID());
        if (!cone.isMirrored()) own.mirrorConeThroughApex();
    }
    St_Cone own;
};

} // namespace

St_BaseFace::~St_BaseFace() = default;

void St_BaseFace::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_BaseFace::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doFace(getID(), this);
}

void St_BaseFace::addBoundaryCrv(St_DataElement* element) {
    if (element) bounds.append(element);
}

Zr_Surface3Handle St_BaseFace::getSurface(const St_FaceTag*) const { return Zr_Surface3Handle(); }

void St_BaseFace::setSurfaceElement(St_DataElement* element) {
    faceGeometry = element;
    SetStSurface(St_Cast<St_Surface>(element));
}

Zr_Span St_BaseFace::getSpan() const {
    St_DataElement* geometry = usedGeometry();
    if (!geometry || geometry->isGeneric()) return Zr_Span();
    const auto* surface = dynamic_cast<const St_Surface*>(geometry);
    if (!surface) return Zr_Span();
    if (const St_Cone* cone = mirrorCone_ ? coneOf(geometry) : nullptr) {
        const MirroredCone mirrored(*cone);
        return mirrored.own.getSpan(this);
    }
    return surface->getSpan(this);
}

Zr_Surface3Handle St_BaseFace::GetZrSurface() {
    if (keptZrSurface().IsValid()) return keptZrSurface();
    St_DataElement* geometry = usedGeometry();
    Zr_BaseSurface3Handle base;
    if (const St_Cone* cone = mirrorCone_ ? coneOf(geometry) : nullptr) {
        MirroredCone mirrored(*cone);
        base = St_Surface::fetchSurface(&mirrored.own, this);
    } else {
        base = St_Surface::fetchSurface(geometry, this);
    }
    if (!base.IsValid()) return keptZrSurface();
    // Scaled in place: a kernel surface another holder sees is copied first.
    if (base->IsShared()) base = Zr_BaseSurface3Handle(base->clone());
    base->apply(TARVMorph3D(St_UnitData::process.getLengthScale()));
    const auto* surface = dynamic_cast<const St_Surface*>(geometry);
    if (surface && surface->IsDegenerateToroidalSurfaceAndLemon()) {
        const Zr_BiLinMap flipU(Zr_LinMapExt(Zr_LinMap(-1.0, 0.0), true), Zr_LinMapExt(Zr_LinMap(1.0, 0.0), false));
        keepZrSurface(Zr_Surface3::Create(base, true, flipU));
    } else {
        keepZrSurface(Zr_Surface3::Create(base, base->IsRightHandedUV(), Zr_BiLinMap()));
    }
    return keptZrSurface();
}

bool St_BaseFace::fix(bool) {
    if (fixed_) return true;
    return fixCone();
}

bool St_BaseFace::fixCone() {
    const St_Cone* cone = coneOf(usedGeometry());
    if (!cone || cone->hasZeroSemiAngle()) return true;
    TARVPoint3D axis, apex;
    if (!cone->getAxisDirection(axis) || !cone->getApex(apex)) return false;
    apex = apex * St_UnitData::process.getLengthScale();
    int front = 0, behind = 0;
    for (const St_LoopTag* loop : getLoops()) {
        if (!loop) continue;
        for (const St_CoedgeTag* c : loop->getCoedges()) {
            const St_VertexTag* v = c ? c->startVertex() : nullptr;
            if (!v) continue;
            const double d = (v->getPoint() - apex).dot(axis);
            if (Zr_Func::lesseq(0.0, d, Zr_Def::FuzzReal)) ++front;
            else ++behind;
        }
    }
    if (front > 0 && behind == 0) return true;
    if (front == 0 && behind > 0) {
        mirrorCone_ = true;
        dropZrSurface();
        return true;
    }
    return false;
}
