// Trim ranges carried to the kernel's parameters: the rectangle the kernel
// surface spans over the mapped ranges has the corners and the middle of
// the ISO 10303-42 rectangle (iso_surface_eval.h, or by hand for swept
// surfaces) in a degree file, across seams as the senses say.
#include "st_mapparameter.h"
#include "trim_bases.h"
#include "st_surface.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testfile::near;
using trimbases::isoOf;
using trimbases::kBases;
using trimbases::kDeg;

class MapParameter : public testfile::EngineTest {};

// Each case maps one record's trims, then evaluates the kernel surface over the resulting domains
// and compares points in space with the ISO surface. Domains are not compared with the ISO ranges,
// because the kernel may parametrise the same surface differently.
TEST_F(MapParameter, TheKernelRectangleIsTheIsoRectangle) {
    auto r = testfile::readRecords(kBases);
    ASSERT_TRUE(r->ok);
    St_System::unitData.angleFactor = kDeg;
    // Senses decide which way round a periodic trim runs. From 270 to 90 with sense 1 the range
    // crosses the seam and becomes 270 to 450, since 90 + 360 = 450. From 90 to 270 with sense 2
    // it covers the same half, again 270 to 450. On the plane, 2 down to -1 simply becomes -1 to
    // 2.
    const struct {
        int id;
        double u1, u2;
        int us;
        double v1, v2;
        int vs;
        double ulo, uhi, vlo, vhi;  // the ISO ranges, degrees where angles
        const char* what;
    } cases[] = {
        {11, 0, 90, 1, 0, 10, 1, 0, 90, 0, 10, "cylinder: the angle is u"},
        {11, 270, 90, 1, -1, 1, 1, 270, 450, -1, 1, "cylinder across its seam"},
        {11, 90, 270, 2, 1, -1, 2, 270, 450, -1, 1, "cylinder down from 90 to 270, v down"},
        {12, 30, 120, 1, 0, 2, 1, 30, 120, 0, 2, "skew cone"},
        {13, 0, 90, 1, -30, 45, 1, 0, 90, -30, 45, "sphere: both angles"},
        {14, 0, 180, 1, 270, 90, 1, 0, 180, 270, 450, "torus across the tube's seam"},
        {15, 10, 100, 1, 0, 3, 1, 10, 100, 0, 3, "offset cylinder"},
        {10, 2, -1, 2, 0.5, 3, 1, -1, 2, 0.5, 3, "plane: no angle, u given downwards"},
        {24, 0, 90, 1, 0, 2, 1, 0, 90, 0, 2, "revolution: u turns the line"},
        {27, 0, 90, 1, 0, 3, 1, 0, 90, 0, 3, "extrusion of a circle: u an angle, v times |V|"},
        {34, 0.5, 2, 1, 1, 2.5, 1, 0.5, 2, 1, 2.5, "B-spline: knot values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto iso = isoOf(c.id);
        ASSERT_TRUE(iso);
        // Plane 10 and B-spline 34 have no angle in u; only sphere 13 and torus 14 have one in v.
        const bool uAngle = c.id != 10 && c.id != 34, vAngle = c.id == 13 || c.id == 14;
        const double fu = uAngle ? kDeg : 1.0, fv = vAngle ? kDeg : 1.0;
        St_MapParameter m(c.u1, c.u2, c.us, c.v1, c.v2, c.vs);
        ASSERT_TRUE(m.map(r->at(c.id)));
        const Zr_BaseSurface3Handle k = St_Surface::fetchSurface(r->at(c.id));
        const Zr_Domain U = m.getUDomain(), V = m.getVDomain();
        const TARVPoint3D got[4] = {k->eval(TARVPoint2D(U.low(), V.low())), k->eval(TARVPoint2D(U.high(), V.low())),
                                    k->eval(TARVPoint2D(U.high(), V.high())), k->eval(TARVPoint2D(U.low(), V.high()))};
        const TARVPoint3D want[4] = {iso(c.ulo * fu, c.vlo * fv), iso(c.uhi * fu, c.vlo * fv), iso(c.uhi * fu, c.vhi * fv),
                                     iso(c.ulo * fu, c.vhi * fv)};
        // Corners are matched in any order, so a kernel surface whose parameters run the other way
        // still passes.
        for (const TARVPoint3D& w : want) {
            bool found = false;
            for (const TARVPoint3D& g : got) found = found || near(g, w, 1e-9);
            EXPECT_TRUE(found) << w.x() << ", " << w.y() << ", " << w.z();
        }
        // Corners alone cannot tell an arc from its complement: 90 to 270 and 270 to 450 on the
        // cylinder end at the same points. The middle can, as it lies at 180 for one and at 360
        // for the other.
        const TARVPoint3D mid = k->eval(TARVPoint2D((U.low() + U.high()) / 2, (V.low() + V.high()) / 2));
        EXPECT_TRUE(near(mid, iso((c.ulo + c.uhi) / 2 * fu, (c.vlo + c.vhi) / 2 * fv), 1e-9));
    }
}

TEST_F(MapParameter, TheDegreeFlagWinsOverTheAngleFactor) {
    auto r = testfile::readRecords(kBases);
    // With a factor of 1.0 alone, 90 would count as 90 radians; the flag has to make it a quarter
    // turn.
    St_System::unitData.angleFactor = 1.0;
    St_System::unitData.angleInDegrees = true;
    St_MapParameter m(0, 90, 1, 0, 10, 1);
    ASSERT_TRUE(m.map(r->at(13)));
    EXPECT_NEAR(m.getUDomain().length(), isosurface::kPi / 2, 1e-12);
    EXPECT_NEAR(m.getVDomain().length(), isosurface::kPi / 18, 1e-12);
    EXPECT_FALSE(St_MapParameter(0, 1, 1, 0, 1, 1).map(nullptr));
    // Record 13 mapped above, so the refusal here comes from the NAN bound.
    EXPECT_FALSE(St_MapParameter(0, NAN, 1, 0, 1, 1).map(r->at(13)));
}

} // namespace
