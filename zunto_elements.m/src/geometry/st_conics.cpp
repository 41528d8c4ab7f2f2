/*
 * Builds the kernel curves of circles and ellipses from their placement. getFrame turns a 3D or 2D
 * placement into a centre and axes, and each getCurve scales X and Y by its radii to make a
 * TARVEllipse3D in file units. Unusable input yields an empty handle and a warning filed under one
 * of the reason bits.
 */
#include "st_conics.h"

#include <cmath>

namespace {

// Each reason has its own bit, so reasons can be told apart within one unsigned value.
enum : unsigned { kNoPosition = 1u << 0, kBadRadius = 1u << 1, kBadFrame = 1u << 2 };

}  // namespace

bool St_IsConicPlacement(const St_DataElement* e) {
    return dynamic_cast<const St_Axis2Placement3d*>(e) || dynamic_cast<const St_Axis2Placement2d*>(e);
}

namespace {

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The finite test is needed for infinity, which would pass the comparison; NaN fails both.
bool positiveLength(double r) { return std::isfinite(r) && r > Zr_Def::FuzzReal; }

TARVPoint3D unitOf(const St_DirectionHolder& d) {
    TARVPoint3D u;
    if (d) d->unit(u);
    return u;
}

} // namespace

ST_TABLE(St_Circle,
    ST_CONIC_ROWS,
    ST_ROW(St_Real, radius));

// The rows follow the record's parameters: name and position from the shared conic rows, then the
// semi-axes in order.
ST_TABLE(St_Ellipse,
    ST_CONIC_ROWS,
    ST_ROW(St_Real, semiAxis1),
    ST_ROW(St_Real, semiAxis2));

// --- frame ---------------------------------------------------------------------

St_Axis2Placement3d* St_Conic::getPosition() const { return dynamic_cast<St_Axis2Placement3d*>(position.ptr()); }

bool St_Conic::getFrame(St_ConicFrame& f) const {
    // Clears anything left from an earlier call. On false the frame may be partly filled and must
    // not be used.
    f = St_ConicFrame();
    if (const St_Axis2Placement3d* p3 = getPosition()) {
        p3->getFrame(f.centre, f.z, f.x);
    } else if (const auto* p2 = dynamic_cast<const St_Axis2Placement2d*>(position.ptr())) {
        // A conic in a plane's parameter space: the placement's plane is z = 0.
        f.centre = p2->getLocation()->coords();
        f.x = unitOf(p2->getRefDirection());
        f.z = TARVPoint3D(0.0, 0.0, 1.0);
    } else {
        warnOnce(kNoPosition, "no position; the curve has no geometry");
        return false;
    }
    // Z = (0, 0, 1) and X = (1, 0, 0) give Y = (0, 1, 0). If X is zero or parallel to Z the
    // product has no length, Normalize fails and the frame is refused.
    f.y = TARVPoint3D::VectorProduct(f.z, f.x);
    if (!finite(f.centre) || !f.y.Normalize()) {
        warnOnce(kBadFrame, "the position gives no usable frame; the curve has no geometry");
        return false;
    }
    return true;
}

// --- CIRCLE, ELLIPSE ---------------------------------------------------------------

St_Circle::St_Circle(double r, St_Axis2Placement3d* pos) : radius(r) { position = pos; }

// One full turn in radians, whatever the radius.
Zr_Domain St_Circle::getDomain() const { return Zr_Domain(0.0, 2.0 * Zr_Def::TARVPI, Zr_Def::FuzzKnot); }

TARVCurve3DHandle St_Circle::getCurve() const {
    St_ConicFrame f;
    if (!getFrame(f)) return TARVCurve3DHandle();
    if (!positiveLength(radius)) {
        warnOnce(kBadRadius, "the radius is not a positive number; the circle has no curve");
        return TARVCurve3DHandle();
    }
    // With radius 5, t = 0 lies at centre + 5 X and t = pi/2 at centre + 5 Y.
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVEllipse3D(f.centre, f.x * radius, f.y * radius)));
}

// position belongs to the base class, so it is assigned in the body; an initialiser list cannot
// name it.
St_Ellipse::St_Ellipse(double s1, double s2, St_Axis2Placement3d* pos) : semiAxis1(s1), semiAxis2(s2) { position = pos; }

Zr_Domain St_Ellipse::getDomain() const { return Zr_Domain(0.0, 2.0 * Zr_Def::TARVPI, Zr_Def::FuzzKnot); }

TARVCurve3DHandle St_Ellipse::getCurve() const {
    St_ConicFrame f;
    if (!getFrame(f)) return TARVCurve3DHandle();
    // Both semi-axes share one warning bit.
    if (!positiveLength(semiAxis1) || !positiveLength(semiAxis2)) {
        warnOnce(kBadRadius, "a semi-axis is not a positive number; the ellipse has no curve");
        return TARVCurve3DHandle();
    }
    // semi_axis_1 stays on X even when it is the shorter one: swapping the
    // axes would move t = 0 and reverse the sense, so trims would pick the
    // wrong arc.
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVEllipse3D(f.centre, f.x * semiAxis1, f.y * semiAxis2)));
}
