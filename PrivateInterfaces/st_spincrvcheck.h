// The spin check of a surface of revolution: a curve visitor over the spin
// axis that finds, for a circular profile reaching across the axis, the arc
// that lies on the centre's side of it.
//
// A circle whose plane holds the axis (within Zr_Def::FuzzPos over the
// circle's reach) and whose centre lies at a distance h with 0 < h < r from
// it crosses the axis at the angles t0 +- a, a = acos(h / r), t0 the angle of
// the circle point nearest the axis. The arc of length 2a between them lies
// beyond the axis and is left out: the domain found runs from t0 + a to
// t0 - a + 2 pi (taken into [-2 pi, 2 pi]), in the parameter of the curve
// traversed. Any other curve, and a circle that does not reach the axis,
// lies outside the axis' plane or has its centre on the axis, gives none.
#pragma once

#include "TARVCurve3D.h"

class St_SpinCrvCheck : public TARVCurveCallback3D {
public:
    explicit St_SpinCrvCheck(const TARVLineDef3D& axis) : axis_(axis) {}

    using TARVCurveCallback3D::doCallback;
    void doCallback(const TARVEllipseDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) override;

    // Whether the traversal found a domain, and a copy of it (the empty
    // domain when none was found).
    bool hasDomain() const { return found_; }
    Zr_Domain getDomain() const { return domain_; }

private:
    TARVLineDef3D axis_;
    Zr_Domain domain_;
    bool found_ = false;
};
