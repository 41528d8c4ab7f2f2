// Geometry defined by other geometry: POINT_ON_CURVE, POINT_ON_SURFACE,
// POINT_REPLICA, CURVE_REPLICA and SURFACE_REPLICA.
//
// Positions and kernel geometry are in file units, as the geometry they are
// built on (no length scale, also not on an operator's local_origin). A
// point on a curve or surface is the ISO 10303-42 point at its parameters:
// a parameter that is a plane angle (a circle's or an ellipse's t, a
// cylinder's or cone's u, both of a sphere or torus) is read in the file's
// plane-angle unit (St_UnitData: pi / 180 under the degrees flag, else the
// plane-angle factor), and surface parameters go to the kernel's through
// St_SurfaceStepMap. A replica is its parent moved by the
// CARTESIAN_TRANSFORMATION_OPERATOR_3D (St_CarTransfOperator::getMorph with
// no length scale), on a copy: the parent's geometry is never changed, and
// the replica's parameters are the parent's.
//
// What gives no position or geometry (a missing or unusable parent, basis or
// operator, a parent curve or surface that cannot be copied, a transform
// the kernel surface cannot follow) answers false or the empty handle, with
// one warning of each kind naming the instance.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_curve.h"
#include "st_elementarysrf.h"
#include "st_placement.h"
#include "st_sublist.h"

using St_ReplicaOperatorKind = St_Kind<St_CarTransfOperator, St_IsCarTransfOperator>;

// The position of a CARTESIAN_POINT, POINT_ON_CURVE, POINT_ON_SURFACE or
// POINT_REPLICA; false for anything else, for one that has none and past
// the nesting bound of St_GeomFetchGuard.
bool St_PointPosition(const St_DataElement* point, TARVPoint3D& out);

// Base of the three points: the name, and one warning of each kind per
// element.
class St_GeomPoint : public St_SupElement {
public:
    DataType getDataType() const override { return DataType_Point; }
    void setName(const Zr_String& n) { label = n; }

    St_Label label;

protected:
    // out = p when p is finite; else false (warned).
    bool finitePosition(const TARVPoint3D& p, TARVPoint3D& out) const;
    mutable unsigned warned_ = 0;
};

// POINT_ON_CURVE('name', #basis_curve, point_parameter).
class St_PointOnCurve : public St_GeomPoint {
    ST_ENTITY(St_PointOnCurve, "POINT_ON_CURVE", "PNONCR")

    St_PointOnCurve() = default;
    // Write side: the curve is not owned; the name is empty.
    St_PointOnCurve(St_Curve* curve, double parameter);

    double getParam() const { return pointParameter; }
    // St_Curve::fetchCurve of the basis curve, no trims.
    TARVCurve3DHandle getCurve() const;
    // The basis curve at point_parameter; false (warned) without a curve.
    bool coords(TARVPoint3D& out) const;

    St_DataElement* basisCurve = nullptr;
    double pointParameter = 0.0;
};

// POINT_ON_SURFACE('name', #basis_surface, point_parameter_u,
// point_parameter_v).
class St_PointOnSurf : public St_GeomPoint {
    ST_ENTITY(St_PointOnSurf, "POINT_ON_SURFACE", "PNONSR")

    St_PointOnSurf() = default;
    St_PointOnSurf(St_Surface* surface, double u, double v);

    double getUParam() const { return pointParameterU; }
    double getVParam() const { return pointParameterV; }
    // St_Surface::fetchSurface of the basis surface, no face.
    Zr_BaseSurface3Handle getSurface() const;
    // The basis surface at (u, v); false (warned) without a surface.
    bool coords(TARVPoint3D& out) const;

    St_DataElement* basisSurface = nullptr;
    double pointParameterU = 0.0;
    double pointParameterV = 0.0;
};

// POINT_REPLICA('name', #parent_pt, #transformation).
class St_PointReplica : public St_GeomPoint {
    ST_ENTITY(St_PointReplica, "POINT_REPLICA", "PNTRPL")

    St_PointReplica() = default;
    St_PointReplica(St_Point* parent, St_CarTransfOperator* transformation);

    // The parent's position (St_PointPosition) transformed; false (warned)
    // without either.
    bool coords(TARVPoint3D& out) const;

    St_DataElement* parentPt = nullptr;
    St_Ref<St_ReplicaOperatorKind> transformation;
};

// CURVE_REPLICA('name', #parent_curve, #transformation).
class St_CrvReplica : public St_ElementaryCrv {
    ST_ENTITY(St_CrvReplica, "CURVE_REPLICA", "CRVRPL")

    St_CrvReplica() = default;
    St_CrvReplica(St_Curve* parent, St_CarTransfOperator* transformation);

    void setName(const Zr_String& n) { label = n; }
    // A copy of the parent's kernel curve (no trims), transformed.
    TARVCurve3DHandle getCurve() const override;

    St_Label label;
    St_DataElement* parentCurve = nullptr;
    St_Ref<St_ReplicaOperatorKind> transformation;

private:
    mutable unsigned warned_ = 0;
};

// SURFACE_REPLICA('name', #parent_surface, #transformation).
class St_SrfReplica : public St_SrfEntity {
    ST_ENTITY(St_SrfReplica, "SURFACE_REPLICA", "SRFRPL")

    St_SrfReplica() = default;
    St_SrfReplica(St_Surface* parent, St_CarTransfOperator* transformation);

    // A copy of the parent's kernel surface (fetched without a face, whatever
    // the face), transformed.
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // The parent's range.
    Zr_Span getStepRange() const override;

    St_DataElement* parentSurface = nullptr;
    St_Ref<St_ReplicaOperatorKind> transformation;
};

using St_PointOnCurveCreator = St_Creator<St_PointOnCurve>;
using St_PointOnSurfCreator = St_Creator<St_PointOnSurf>;
using St_PointReplicaCreator = St_Creator<St_PointReplica>;
using St_CrvReplicaCreator = St_Creator<St_CrvReplica>;
using St_SrfReplicaCreator = St_Creator<St_SrfReplica>;
