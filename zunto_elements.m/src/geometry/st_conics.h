// Lines, polylines and conics: LINE, POLYLINE, CIRCLE, ELLIPSE, HYPERBOLA
// and PARABOLA.
//
// Each kernel curve follows the ISO 10303-42 parameterisation of its entity,
// in file units (no length scale here):
//  - LINE        pnt + u dir (dir = unit orientation times magnitude)
//  - POLYLINE    of two points: p0 + u (p1 - p0), u in [0, 1]
//  - CIRCLE      C + R (cos t X + sin t Y)
//  - ELLIPSE     C + s1 cos t X + s2 sin t Y (whichever semi-axis is longer)
//  - HYPERBOLA   C + a cosh t X + b sinh t Y
//  - PARABOLA    C + f (t^2 X + 2 t Y)
// with X the unit ref_direction (made perpendicular to the axis), Z the unit
// axis and Y = Z x X. Angles are radians. Hyperbolas and parabolas have no
// unbounded kernel curve; fetchTrimmedCurve gives the arc between two trims,
// whose parameter is again the entity's own t.
//
// A record that cannot give its curve (a missing point, vector or position,
// a zero, negative or non-finite radius, a trim that names neither a
// parameter nor a point) answers the empty handle, with one warning naming
// the instance.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_creator.h"
#include "st_curve.h"
#include "st_geomitem.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_sublist.h"

class St_TrimSelect;
class St_FaceTag;
class St_LinearExtrusionSrf;

// AXIS2_PLACEMENT_3D, or AXIS2_PLACEMENT_2D for a conic in parameter space.
bool St_IsConicPlacement(const St_DataElement* e);

using St_VectorKind = St_ClassKind<St_Vector>;
using St_ConicPlacementKind = St_Kind<St_DataElement, St_IsConicPlacement>;

// LINE('name', #pnt, #dir).
class St_Line : public St_GeomItem<St_ElementaryCrv, St_WarnFlags> {
    ST_ENTITY(St_Line, "LINE", "LINE")

    St_Line() = default;
    // Write side: neither element is owned; the name is empty.
    St_Line(St_Point* pnt, St_Vector* dir);

    // TARVLine3D(pnt, dir vector), no parameter map: u = 1 at pnt + dir.
    // Empty (warned) without point or vector, or for a vector of no length or
    // of a negative magnitude.
    TARVCurve3DHandle getCurve() const override;
    // Coordinates of pnt (origin when missing).
    TARVPoint3D getPoint() const;
    // St_Vector::getVector of dir (zero vector when missing).
    TARVPoint3D getVector() const;

    St_Ref<St_PointKind> pnt;
    St_Ref<St_VectorKind> dir;
};

// POLYLINE('name', (#p0, #p1, ...)).
class St_PolyLine : public St_GeomItem<St_ElementaryCrv, St_WarnFlags> {
    ST_ENTITY(St_PolyLine, "POLYLINE", "PLYLN")

    // The line p0 + u (p1 - p0) of a polyline of exactly two distinct
    // points; empty otherwise.
    TARVCurve3DHandle getCurve() const override;
    // One edge a side, each with vertices of its own, crvId the element's
    // id; sides shorter than FuzzReal and sides with a missing or
    // non-finite point give none.
    St_FreeCurveList getFreeCurves() override;
    // At most one point, or every point within FuzzReal of the first.
    bool isDegenerate() const;
    // Coordinates of the first / last entry; the origin for an empty list
    // (or an entry that is not a point).
    TARVPoint3D getFirstPoint() const;
    TARVPoint3D getLastPoint() const;
    // Coordinates of entry i; false (and the origin) when out of range or
    // not a point.
    bool getPointAt(int i, TARVPoint3D& out) const;
    int getNumPoints() const { return static_cast<int>(points.size()); }

    St_Refs<St_PointKind> points;
};

// Frame of a conic: centre C, unit X (ref_direction), unit Y = Z x X, unit Z.
struct St_ConicFrame {
    TARVPoint3D centre, x, y, z;
};

// Base of the conics placed by an AXIS2_PLACEMENT_3D, whose tables begin
// with ST_CONIC_ROWS.
class St_Conic : public St_GeomItem<St_ElementaryCrv, St_WarnFlags> {
public:
    // The frame; false (warned once, naming the instance) without a position.
    bool getFrame(St_ConicFrame& frame) const;
    St_Axis2Placement3d* getPosition() const;

    St_Ref<St_ConicPlacementKind> position;
};

#define ST_CONIC_ROWS ST_ROW(St_String, label), ST_ROW(St_Reference, position)

// CIRCLE('name', #position, radius).
class St_Circle : public St_Conic {
    ST_ENTITY(St_Circle, "CIRCLE", "CIRCLE")

    St_Circle() = default;
    // Write side: the position is not owned; the name is empty.
    St_Circle(double radius, St_Axis2Placement3d* position);

    // TARVEllipse3D(C, R X, R Y); empty (warned) without position or for a
    // radius that is not a positive finite number.
    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;

    double radius = 0.0;
};

// ELLIPSE('name', #position, semi_axis_1, semi_axis_2).
class St_Ellipse : public St_Conic {
    ST_ENTITY(St_Ellipse, "ELLIPSE", "ELLPS")

    St_Ellipse() = default;
    St_Ellipse(double semiAxis1, double semiAxis2, St_Axis2Placement3d* position);

    // TARVEllipse3D(C, s1 X, s2 Y) whichever axis is longer, so that t keeps
    // its meaning; empty (warned) as for the circle.
    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;

    double semiAxis1 = 0.0;
    double semiAxis2 = 0.0;
};

// Base of the open conics: evaluators, inverters and the bounded arc.
class St_OpenConic : public St_Conic {
public:
    // No unbounded kernel curve.
    TARVCurve3DHandle getCurve() const override { return TARVCurve3DHandle(); }
    // The point at t; d[0] the point, d[i] derivative i. The origin (no
    // entries) when the conic is unusable.
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    // The first guess of the conic (firstGuess) refined by Newton; 0.0 when
    // the conic is unusable.
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    // The kernel arc between the two trims, parameterised by the entity's
    // own t over [min(t1, t2), max(t1, t2)] (the sense is the caller's);
    // empty when a select is null or gives no parameter, the conic is
    // unusable or the ends coincide (warned when the host arc cannot be
    // made). Parameter values are used as stored (no angle factor).
    TARVCurve3DHandle fetchTrimmedCurve(const St_TrimSelect* start, const St_TrimSelect* end) const;
    // The parameter a trim stands for: its value, or the inversion of its
    // point. False (warned) when it has neither.
    bool trimParameter(const St_TrimSelect* trim, double& t) const;
    // The range [-m, m] of t that covers a face box (file units) of a
    // surface sweeping the conic along the extrusion direction: each corner
    // is carried along the extrusion into the conic's plane and m is the
    // largest |t| reached there. [0, 0] when no corner counts (extrusion in
    // the plane; for a hyperbola, no corner beyond the vertex); the empty
    // domain when the conic is unusable or the box empty.
    Zr_Domain getSweptDomain(const TARVPoint3D& extrusion, const TARVBox3D& box) const;
    // The same for a face on a surface of linear extrusion of the conic: the
    // surface's extrusion direction (St_LinearExtrusionSrf::getExtrusionDirection;
    // the face's own surface when none is given) over the face's box in file
    // units. The empty domain without a face or without such a surface.
    Zr_Domain getSweptDomain(const St_FaceTag* face, const St_LinearExtrusionSrf* surface = nullptr) const;

protected:
    // The open conic's own part, declared by each (ST_OPEN_CONIC_HOOKS(, override)):
    //  - sweptParameter: |t| at which the conic reaches the plane point q;
    //    false when it does not;
    //  - usable: the frame, false (warned) when the conic has no curve;
    //  - pointAt: the point at t in the usable frame f, and derivatives 1 to
    //    d->order() in d when given;
    //  - firstGuess: the parameter invert starts from for a finite point p;
    //  - arcCurve: the kernel curve of the host arc from t1 to t2, in the
    //    entity's t;
    //  - noun: what the conic is called in warnings.
#define ST_OPEN_CONIC_HOOKS(Virtual, End)                                                                  \
    Virtual bool sweptParameter(const St_ConicFrame& f, const TARVPoint3D& q, double& t) const End;       \
    Virtual bool usable(St_ConicFrame& f) const End;                                                       \
    Virtual TARVPoint3D pointAt(const St_ConicFrame& f, double t, TARVCurveDerivatives3D* d) const End;    \
    Virtual double firstGuess(const St_ConicFrame& f, const TARVPoint3D& p) const End;                     \
    Virtual TARVCurve3DHandle arcCurve(const TARVBaseCurve3DHandle& arc, double t1, double t2) const End; \
    Virtual const char* noun() const End;
    ST_OPEN_CONIC_HOOKS(virtual, = 0)
};

// HYPERBOLA('name', #position, semi_axis, semi_imag_axis).
class St_HyperBola : public St_OpenConic {
    ST_ENTITY(St_HyperBola, "HYPERBOLA", "HYPRBL")

    double semiAxis = 0.0;
    double semiImagAxis = 0.0;

protected:
    ST_OPEN_CONIC_HOOKS(, override)
};

// PARABOLA('name', #position, focal_dist).
class St_ParaBola : public St_OpenConic {
    ST_ENTITY(St_ParaBola, "PARABOLA", "PRBL")

    double focalDist = 0.0;

protected:
    ST_OPEN_CONIC_HOOKS(, override)
};

using St_LineCreator = St_Creator<St_Line>;
using St_PolyLineCreator = St_Creator<St_PolyLine>;
using St_CircleCreator = St_Creator<St_Circle>;
using St_EllipseCreator = St_Creator<St_Ellipse>;
using St_HyperBolaCreator = St_Creator<St_HyperBola>;
using St_ParaBolaCreator = St_Creator<St_ParaBola>;
