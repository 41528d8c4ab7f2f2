// Basis surfaces of trimmed-surface tests and their ISO 10303-42 points
// (iso_surface_eval.h, worked out from the records apart from the
// translator; by hand for the swept surfaces and the B-spline), in a file
// whose plane angles are degrees.
#pragma once

#include "iso_surface_eval.h"
#include "test_file_read.h"

#include <cmath>
#include <functional>
#include <memory>

namespace trimbases {

constexpr double kDeg = isosurface::kPi / 180.0;

// #1 at the origin (z, x), #6 skew at (1, 2, 3) with axis (0, 0.6, 0.8); the
// line #22 from (2, 0, 0) along z turned about z (#24); the unit circle
// swept by a VECTOR of 2 along z (#27); the bilinear B-spline #34 over
// [0, 2] x [1, 3]; the cone #16 from its apex.
inline const char kBases[] =
    "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
    "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);"
    "#7=CARTESIAN_POINT('',(1.,2.,3.));#8=DIRECTION('',(0.,0.6,0.8));#6=AXIS2_PLACEMENT_3D('',#7,#8,#4);"
    "#10=PLANE('',#6);#11=CYLINDRICAL_SURFACE('',#1,2.);#12=CONICAL_SURFACE('',#6,1.,20.);"
    "#13=SPHERICAL_SURFACE('',#1,3.);#14=TOROIDAL_SURFACE('',#6,5.,1.);#15=OFFSET_SURFACE('',#11,0.5,.F.);"
    "#20=CARTESIAN_POINT('',(2.,0.,0.));#21=VECTOR('',#3,1.);#22=LINE('',#20,#21);"
    "#23=AXIS1_PLACEMENT('',#2,#3);#24=SURFACE_OF_REVOLUTION('',#22,#23);"
    "#25=CIRCLE('',#1,1.);#26=VECTOR('',#3,2.);#27=SURFACE_OF_LINEAR_EXTRUSION('',#25,#26);"
    "#30=CARTESIAN_POINT('',(0.,0.,0.));#31=CARTESIAN_POINT('',(0.,4.,1.));"
    "#32=CARTESIAN_POINT('',(3.,0.,-1.));#33=CARTESIAN_POINT('',(3.,5.,2.));"
    "#34=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#30,#31),(#32,#33)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
    "(0.,2.),(1.,3.),.UNSPECIFIED.);"
    "#16=CONICAL_SURFACE('',#1,0.,30.);";

// The ISO point of a base at its parameters (angles in radians).
inline std::function<TARVPoint3D(double, double)> isoOf(int id) {
    if (id == 24) return [](double u, double v) { return TARVPoint3D(2 * std::cos(u), 2 * std::sin(u), v); };
    if (id == 27) return [](double u, double v) { return TARVPoint3D(std::cos(u), std::sin(u), 2 * v); };
    if (id == 34)
        return [](double u, double v) {
            const double a = u / 2.0, b = (v - 1.0) / 2.0;
            return TARVPoint3D(0, 4, 1) * ((1 - a) * b) + TARVPoint3D(3, 0, -1) * (a * (1 - b)) +
                   TARVPoint3D(3, 5, 2) * (a * b);
        };
    const steprecords::File file(testfile::bareText(kBases));
    auto s = std::make_shared<isosurface::Surface>();
    if (!isosurface::surfaceOf(file, static_cast<uint32_t>(id), kDeg, *s)) return nullptr;
    return [s](double u, double v) { return isosurface::pointAt(*s, u, v); };
}

} // namespace trimbases
