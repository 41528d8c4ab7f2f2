// The trim ranges of a RECTANGULAR_TRIMMED_SURFACE carried from its basis
// surface's STEP parameters to the kernel surface's.
//
// The ranges are those ISO 10303-42 defines: plane-angle parameters are read
// in the file's plane-angle unit (pi / 180 under the degrees flag, else the
// plane-angle factor of St_UnitData) and taken to radians; a direction runs
// from the first value to the second, up when its sense is .T. and down
// when it is .F., across the seam of a periodic direction (u of cylinders,
// cones, spheres, tori and surfaces of revolution, v of tori) when the
// values lie against the sense, so that u1 = 270, u2 = 90 with usense .T.
// is the half turn through 0. A bounded direction takes the values in
// either order. The rectangle then goes to the kernel's (u, v) by
// St_SurfaceStepMap (through offsets and replicas to their bases), except
// that of a surface of revolution, whose ISO u is the turn and v the
// profile's parameter: kernel u = v (an angle on a circle or ellipse
// profile), kernel v = u; and of a linear extrusion, whose kernel v is |V|
// times the ISO v. Angles that lie more than a turn apart in the file's
// unit are read as degrees (readAsDegrees).
#pragma once

#include "Zr_Domain.h"

class St_DataElement;
class Zr_BaseSurface3;

class St_MapParameter {
public:
    // The trim values of the file, in file order, with their senses as
    // logical codes (1 .T., 2 .F.; anything else counts as .T.).
    St_MapParameter(double u1, double u2, int usense, double v1, double v2, int vsense)
        : u1_(u1), u2_(u2), v1_(v1), v2_(v2), usense_(usense), vsense_(vsense) {}

    // The kernel ranges over the basis; false (the ranges empty) when the
    // basis gives no kernel surface or a value is not finite.
    bool map(St_DataElement* basis);
    const Zr_Domain& getUDomain() const { return u_; }
    const Zr_Domain& getVDomain() const { return v_; }
    // The last map read the angles as degrees: two of them lay more than a
    // turn apart in the file's plane-angle unit, as a file that states
    // radians but writes its trims in degrees gives them.
    bool readAsDegrees() const { return degrees_; }

    // Moves each range of a periodic direction of the kernel surface by
    // whole periods so that it starts within the principal range (where
    // the surface's iso-lines are made).
    static void intoPrincipalRange(const Zr_BaseSurface3& surface, Zr_Domain& u, Zr_Domain& v);

private:
    double u1_, u2_, v1_, v2_;
    int usense_, vsense_;
    Zr_Domain u_, v_;
    bool degrees_ = false;
};
