// The surface writer over real kernel surfaces described by the test
// geometry exporter: host planes, cylinders, cones, spheres, tori of every
// type, surfaces of revolution and extrusion, offset surfaces and B-spline
// surfaces (polynomial and rational, clamped or not, periodic or closed)
// written,
// read back and compared both ways with the host surface (host points lie
// on the read-back kernel surface, and points of the ISO 10303-42 formulas
// worked out from the written records lie on the host surface), with the
// face's outside agreeing, at scale 1 and 25.4; host failures, bad host
// data and the face writer's sense; the independent kernel reading a file
// of the written surfaces.
#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "st_baseface.h"
#include "st_bsplinesurface.h"
#include "st_curvesampler.h"
#include "st_elementarysrf.h"
#include "st_point.h"
#include "st_repository.h"
#include "st_surface.h"
#include "st_surfacewriter.h"
#include "st_sweptsrf.h"
#include "iso_surface_eval.h"
#include "test_file_read.h"
#include "test_geometry_exporter.h"
#include "zunto_engine.h"
#include "peer_figures.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = Zr_Def::TARVPI;

using testfile::dataSection;
using testfile::Parsed;

// --- exporters --------------------------------------------------------------------

// The test exporter with faults to order: one host call failing, another
// surface type, one value of a data answer spoiled.
class ScriptedExporter : public TestGeometryExporter {
public:
    enum Call { None, Type, Plane, Cylinder, Cone, Sphere, Torus, Revolved, Span, Extruded, Offset, CurveType, Nurbs,
                Knots, Weight };
    Call failing = None;
    uint32_t failCode = QELMResult::NotDone;
    int forceType = 0;
    // The first value of the answer of `spoiled` made NaN.
    Call spoiled = None;

    QELMResult GetSurfaceType(const TARVIdentifier& id, int& type) override {
        if (failing == Type) return failCode;
        const QELMResult r = TestGeometryExporter::GetSurfaceType(id, type);
        if (r.IsSuccess() && forceType) type = forceType;
        return r;
    }
    QELMResult GetPlanarSurfaceData(const TARVIdentifier& id, double p[3], double x[3], double n[3]) override {
        if (failing == Plane) return failCode;
        return spoil(Plane, TestGeometryExporter::GetPlanarSurfaceData(id, p, x, n), p[0]);
    }
    QELMResult GetCylindricalSurfaceData(const TARVIdentifier& id, double& r, double p[3], double x[3],
                                         double a[3]) override {
        if (failing == Cylinder) return failCode;
        return spoil(Cylinder, TestGeometryExporter::GetCylindricalSurfaceData(id, r, p, x, a), r);
    }
    QELMResult GetConicalSurfaceData(const TARVIdentifier& id, double& r, double& s, double& t, double p[3],
                                     double x[3], double a[3]) override {
        if (failing == Cone) return failCode;
        return spoil(Cone, TestGeometryExporter::GetConicalSurfaceData(id, r, s, t, p, x, a), a[2]);
    }
    QELMResult GetSphericalSurfaceData(const TARVIdentifier& id, double& r, double c[3], double x[3],
                                       double a[3]) override {
        if (failing == Sphere) return failCode;
        return spoil(Sphere, TestGeometryExporter::GetSphericalSurfaceData(id, r, c, x, a), c[1]);
    }
    QELMResult GetToroidalSurfaceData(const TARVIdentifier& id, double& R, double& r, int& type, double c[3],
                                      double x[3], double a[3]) override {
        if (failing == Torus) return failCode;
        return spoil(Torus, TestGeometryExporter::GetToroidalSurfaceData(id, R, r, type, c, x, a), r);
    }
    QELMResult GetRevolvedSurfaceData(const TARVIdentifier& id, double p[3], double a[3], double ref[3],
                                      TARVIdentifier& profile) override {
        if (failing == Revolved) return failCode;
        return spoil(Revolved, TestGeometryExporter::GetRevolvedSurfaceData(id, p, a, ref, profile), a[0]);
    }
    QELMResult GetSurfaceSpan(const TARVIdentifier& id, double u[2], double v[2]) override {
        if (failing == Span) return failCode;
        return TestGeometryExporter::GetSurfaceSpan(id, u, v);
    }
    QELMResult GetExtrudedSurfaceData(const TARVIdentifier& id, double d[3], TARVIdentifier& profile) override {
        if (failing == Extruded) return failCode;
        return spoil(Extruded, TestGeometryExporter::GetExtrudedSurfaceData(id, d, profile), d[1]);
    }
    QELMResult GetOffsetSurfaceData(const TARVIdentifier& id, double& d, TARVIdentifier& base) override {
        if (failing == Offset) return failCode;
        return spoil(Offset, TestGeometryExporter::GetOffsetSurfaceData(id, d, base), d);
    }
    QELMResult GetCurveType(const TARVIdentifier& id, int& type) override {
        if (failing == CurveType) return failCode;
        return TestGeometryExporter::GetCurveType(id, type);
    }
    // Spoiled: the first pole (Nurbs), the first u multiplicity (Knots), the
    // last weight (Weight, made 0). What is handed out is kept to see that
    // it comes back as it went.
    QELMResult GetNurbsSurfaceData(const TARVIdentifier& id, int& p, int& q, int& nu, int& nv, double*& poles,
                                   double*& weights, int& nuk, double*& uKnots, int*& uMults, int& nvk,
                                   double*& vKnots, int*& vMults, int& uClosure, int& vClosure) override {
        if (failing == Nurbs) return failCode;
        const QELMResult r = TestGeometryExporter::GetNurbsSurfaceData(id, p, q, nu, nv, poles, weights, nuk, uKnots,
                                                                       uMults, nvk, vKnots, vMults, uClosure, vClosure);
        if (r.IsFailure()) return r;
        const size_t n = static_cast<size_t>(nu) * static_cast<size_t>(nv);
        if (spoiled == Nurbs) poles[0] = NAN;
        if (spoiled == Knots) uMults[0] += 3;
        if (spoiled == Weight && weights) weights[n - 1] = 0.0;
        handed_ = {std::vector<double>(poles, poles + 3 * n), weights ? std::vector<double>(weights, weights + n)
                                                                      : std::vector<double>(),
                   std::vector<double>(uKnots, uKnots + nuk), std::vector<double>(vKnots, vKnots + nvk),
                   std::vector<double>(uMults, uMults + nuk), std::vector<double>(vMults, vMults + nvk)};
        return r;
    }
    QELMResult DeleteNurbsSurfaceData(double* poles, double* weights, double* uKnots, int* uMults, double* vKnots,
                                      int* vMults) override {
        if (!handed_.empty()) {
            const std::vector<double>& w = handed_[1];
            const bool same = std::equal(handed_[0].begin(), handed_[0].end(), poles) &&
                              (w.empty() || std::equal(w.begin(), w.end(), weights)) &&
                              std::equal(handed_[2].begin(), handed_[2].end(), uKnots) &&
                              std::equal(handed_[3].begin(), handed_[3].end(), vKnots) &&
                              std::equal(handed_[4].begin(), handed_[4].end(), uMults) &&
                              std::equal(handed_[5].begin(), handed_[5].end(), vMults);
            if (!same) ++changedNets;
        }
        return TestGeometryExporter::DeleteNurbsSurfaceData(poles, weights, uKnots, uMults, vKnots, vMults);
    }
    // NURBS surface arrays that came back changed.
    int changedNets = 0;

private:
    // NaN compares unequal: only arrays handed out unspoiled are compared.
    std::vector<std::vector<double>> handed_;

    QELMResult spoil(Call call, QELMResult r, double& value) const {
        if (r.IsSuccess() && call == spoiled) value = NAN;
        return r;
    }
};

// --- host surfaces --------------------------------------------------------------------

using Surf = Zr_BaseSurface3Handle;

// A frame turned away from the axes: x, y, z unit, right-handed.
void tiltedFrame(TARVPoint3D& x, TARVPoint3D& y, TARVPoint3D& z) {
    x = TARVPoint3D(1, 2, 2) * (1.0 / 3.0);
    y = TARVPoint3D(2, 1, -2) * (1.0 / 3.0);
    z = x.cross(y);
}

const TARVPoint3D kCentre(4, -3, 7.5);

Surf plane() {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return Surf(new Zr_Plane3(kCentre, z));
}

// Zr_Cone3 over a circle of radius r in the tilted frame.
Surf cone(double r, double angle, bool cylinder) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    const TARVEllipseDef3D base(kCentre, x * r, y * r);
    return Surf(new Zr_Cone3(base, std::cos(angle), std::sin(angle), 1.5, cylinder));
}

Surf sphere(double r) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return Surf(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kCentre, x * r, y * r, z * r)));
}

Surf torus(double major, double minor, bool flag) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return Surf(new Zr_Torus3(Zr_Torus3Def(kCentre, z, x * major, minor, flag)));
}

TARVBaseCurve3DHandle circleProfile() {
    // In the plane of the axis (through kCentre along z), off the axis.
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return TARVBaseCurve3DHandle(new TARVEllipse3D(kCentre + x * 6.0 + z * 1.0, x * 2.0, z * 2.0));
}

TARVBaseCurve3DHandle lineProfile() {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return TARVBaseCurve3DHandle(new TARVLine3D(kCentre + x * 3.0, (x + z * 0.5).Normalized()));
}

Surf revolved(const TARVBaseCurve3DHandle& profile, const Zr_Domain& domain) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return Surf(new Zr_SpunSurface3(Zr_SpunSurface3Def(profile, kCentre, z, x, domain)));
}

Surf extruded(const TARVBaseCurve3DHandle& profile) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return Surf(new Zr_SweptSurface3(Zr_SweptSurface3Def(profile, y * 3.0 + z)));
}

Surf offset(const Surf& base, double d) { return Surf(new Zr_OffsetSurface3(Zr_OffsetSurface3Def(base, d))); }

// A partition of knots as a file lists them, repeated by multiplicity.
Zr_Partition partition(int degree, const std::vector<double>& flat) {
    TARVDynamicArray<double> breaks;
    TARVDynamicArray<int> mults;
    for (double k : flat) {
        if (breaks.size() && breaks[breaks.size() - 1] == k) ++mults[mults.size() - 1];
        else breaks.append(k), mults.append(1);
    }
    return Zr_Partition(degree, breaks, mults, true);
}

using PoleAt = TARVPoint3D (*)(int i, int j);

// A host B-spline surface of nu x nv poles (rows along u) of the file knots;
// weights of the pole's place when rational (so that repeated poles repeat
// their weights); closed directions wrap into periodic ones where the poles
// and knots allow it.
Surf bspline(int p, int q, const std::vector<double>& uFlat, const std::vector<double>& vFlat, PoleAt pole,
             bool rational, bool uClosed = false, bool vClosed = false) {
    const int nu = static_cast<int>(uFlat.size()) - p - 1, nv = static_cast<int>(vFlat.size()) - q - 1;
    TARVPolygonNetWeight3D net;
    for (int i = 0; i < nu; ++i) {
        TARVPolygonWeight3D row;
        for (int j = 0; j < nv; ++j) {
            const TARVPoint3D c = pole(i, j);
            row.append(TARVWeightPoint3D(c, rational ? 1.0 + 0.4 * std::sin(c.x() + 2.0 * c.y()) : 1.0));
        }
        net.append(row);
    }
    return Surf(new Zr_BSSurface3(Zr_BSSurface3Def(
        TARVBSplineNetDef3D(partition(p, uFlat), partition(q, vFlat), net, uClosed, vClosed))));
}

// A wavy sheet in the tilted frame.
TARVPoint3D sheet(int i, int j) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    return kCentre + x * (1.2 * i) + y * (0.9 * j + 0.1 * i * i) + z * (0.4 * std::sin(i + 2.0 * j));
}

// A tube about z whose rows repeat every 6: periodic in u for uniform knots.
TARVPoint3D tube(int i, int j) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    const double a = 2 * kPi * (i % 6) / 6.0, r = 3.0 + 0.3 * j + 0.2 * ((i % 6) % 2);
    return kCentre + (x * std::cos(a) + y * std::sin(a)) * r + z * (1.1 * j);
}

// Rows whose first and last pole meet: closed in v, clamped.
TARVPoint3D band(int i, int j) {
    TARVPoint3D x, y, z;
    tiltedFrame(x, y, z);
    const double a = 2 * kPi * (j % 5) / 5.0 + 0.1 * i;
    return kCentre + (x * std::cos(a) + y * std::sin(a)) * (2.0 + 0.25 * i) + z * (0.8 * i);
}

std::vector<double> uniform(int count) {
    std::vector<double> k;
    for (int i = 0; i < count; ++i) k.push_back(i * 0.5);
    return k;
}

const std::vector<double> kClampedCubic = {0, 0, 0, 0, 0.4, 1.5, 1.5, 1.5, 1.5};
const std::vector<double> kClampedQuadratic = {-1, -1, -1, 0.25, 2, 2, 2};
const std::vector<double> kClosedLinear = {0, 0, 1, 2, 3, 4.5, 5, 5};

Surf sheetSpline(bool rational) { return bspline(3, 2, kClampedCubic, kClampedQuadratic, sheet, rational); }
// Cubic in u over 9 rows (6 apart), uniform: periodic.
Surf tubeSpline(bool rational) { return bspline(3, 2, uniform(13), kClampedQuadratic, tube, rational, true); }
// Quadratic in u, linear in v over 6 poles a row, the last on the first.
Surf bandSpline(bool rational) { return bspline(2, 1, {0, 0, 0, 0.6, 1.5, 1.5, 1.5}, kClosedLinear, band, rational); }
Surf unclampedSpline(bool rational) { return bspline(2, 3, uniform(8), uniform(9), sheet, rational); }

// The surface with the other side outside, u shifted.
Surf reversed(const Surf& base) {
    const double map[6] = {1.0, 0.25, 0, 1.0, 0.0, 1};
    return Surf(Zr_Surface3::Create(base, !base->IsRightHandedUV(), Zr_BiLinMap(map)).get());
}

// u and v swapped, d/ds x d/dt outside: the other side out.
Surf swapped(const Surf& base) {
    const double map[6] = {1.0, 0.0, 1, 1.0, 0.0, 0};
    return Surf(Zr_Surface3::Create(base, true, Zr_BiLinMap(map)).get());
}

// Same outside, u runs backwards: a parameterisation that is not forward.
Surf backwards(const Surf& base) {
    const double map[6] = {-1.0, 0.0, 0, 1.0, 0.0, 1};
    return Surf(Zr_Surface3::Create(base, base->IsRightHandedUV(), Zr_BiLinMap(map)).get());
}

const char kRational[] = "BOUNDED_SURFACE+B_SPLINE_SURFACE+B_SPLINE_SURFACE_WITH_KNOTS+GEOMETRIC_REPRESENTATION_ITEM+"
                         "RATIONAL_B_SPLINE_SURFACE+REPRESENTATION_ITEM+SURFACE";
const char kSpline[] = "B_SPLINE_SURFACE_WITH_KNOTS";

struct HostCase {
    const char* what;
    Surf host;
    const char* entity;  // written, as zunto surfaces names its type
    bool iso;            // iso_surface_eval.h evaluates it
    bool senseFlips;     // the written surface runs against the host's outside
    Zr_Span span;        // sampled; the host's principal ranges where empty
};

Zr_Span box(double u0, double u1, double v0, double v1) { return Zr_Span(Zr_Domain(u0, u1), Zr_Domain(v0, v1)); }

std::vector<HostCase> hostCases() {
    const Zr_Span none;
    const Surf cyl = cone(2.5, 0.0, true);
    return {
        {"plane", plane(), "PLANE", true, false, box(-2, 2, -2, 2)},
        {"plane, other side out", reversed(plane()), "PLANE", true, true, box(-2, 2, -2, 2)},
        {"plane, parameters swapped", swapped(plane()), "PLANE", true, true, box(-2, 2, -2, 2)},
        {"plane, u backwards", backwards(plane()), "PLANE", true, true, box(-2, 2, -2, 2)},
        {"cylinder", cyl, "CYLINDRICAL_SURFACE", true, false, box(0, 2 * kPi, -1, 1)},
        {"cone", cone(3.0, 0.4, false), "CONICAL_SURFACE", true, false, box(-1, 1, 0, 2 * kPi)},
        {"cone, other side out", reversed(cone(3.0, 0.4, false)), "CONICAL_SURFACE", true, true, box(0, 2 * kPi, -1, 1)},
        {"sphere", sphere(4.0), "SPHERICAL_SURFACE", true, false, box(0, 2 * kPi, -1.4, 1.4)},
        {"ring torus", torus(5.0, 1.5, true), "TOROIDAL_SURFACE", true, false, none},
        {"apple torus", torus(1.0, 2.0, true), "DEGENERATE_TOROIDAL_SURFACE", true, false, none},
        {"torus of negative major radius", torus(5.0, 1.5, false), "TOROIDAL_SURFACE", true, true, none},
        // The host's lemon has its outside against its natural normal, which the
        // written lemon turns back.
        {"lemon torus", torus(1.0, 2.0, false), "DEGENERATE_TOROIDAL_SURFACE", true, false, none},
        {"revolved circle over a span", revolved(circleProfile(), Zr_Domain(0.5, 2.5)), "SURFACE_OF_REVOLUTION", false,
         false, none},
        {"revolved line, no span", revolved(lineProfile(), Zr_Domain()), "SURFACE_OF_REVOLUTION", false, false,
         box(-1, 2, 0, 2 * kPi)},
        {"extruded circle", extruded(circleProfile()), "SURFACE_OF_LINEAR_EXTRUSION", false, false,
         box(0, 2 * kPi, -1, 1)},
        {"extruded line", extruded(lineProfile()), "SURFACE_OF_LINEAR_EXTRUSION", false, false, box(-2, 2, -1, 1)},
        {"offset cylinder", offset(cyl, 0.75), "OFFSET_SURFACE", true, false, box(0, 2 * kPi, -1, 1)},
        {"offset of an offset sphere", offset(offset(sphere(4.0), 0.5), -1.25), "OFFSET_SURFACE", true, false,
         box(0, 2 * kPi, -1.4, 1.4)},
        {"offset of a reversed cylinder", offset(reversed(cyl), 0.75), "OFFSET_SURFACE", true, true,
         box(-1, 1, 0, 2 * kPi)},
        {"offset of a swapped cylinder", offset(swapped(cyl), -0.75), "OFFSET_SURFACE", true, true,
         box(-1, 1, 0, 2 * kPi)},
        {"offset of an offset of a swapped cylinder", offset(offset(swapped(cyl), 0.5), 0.25), "OFFSET_SURFACE", true,
         true, box(-1, 1, 0, 2 * kPi)},
        {"offset of a revolved circle", offset(revolved(circleProfile(), Zr_Domain(0.5, 2.5)), 0.5), "OFFSET_SURFACE",
         false, false, none},
        {"B-spline", sheetSpline(false), kSpline, true, false, none},
        {"rational B-spline", sheetSpline(true), kRational, true, false, none},
        {"rational B-spline, other side out", reversed(sheetSpline(true)), kRational, true, true, none},
        {"B-spline, u backwards", backwards(sheetSpline(false)), kSpline, true, true, none},
        {"B-spline periodic in u", tubeSpline(false), kSpline, true, false, none},
        {"rational B-spline periodic in u", tubeSpline(true), kRational, true, false, none},
        {"B-spline closed in v, linear in v", bandSpline(false), kSpline, true, false, box(0, 1.5, 0.2, 4.8)},
        {"rational B-spline closed in v, linear in v", bandSpline(true), kRational, true, false,
         box(0, 1.5, 0.2, 4.8)},
        {"unclamped B-spline", unclampedSpline(false), kSpline, true, false, none},
        {"unclamped rational B-spline", unclampedSpline(true), kRational, true, false, none},
        {"offset of a rational B-spline", offset(sheetSpline(true), 0.3), "OFFSET_SURFACE", true, false, none},
    };
}

Zr_Span sampled(const HostCase& c) {
    if (c.span.getU().isFinite() && c.span.getV().isFinite()) return c.span;
    return Zr_Span(c.host->uPrincipalRange(), c.host->vPrincipalRange());
}

// The outside normal (not unit) of a surface at uv; zero where it has none.
TARVPoint3D outside(const Zr_BaseSurface3& s, const TARVPoint2D& uv, TARVPoint3D& at) {
    Zr_Flat3 d(1);
    at = s.eval(uv, &d);
    if (d.count() < 3) return TARVPoint3D(0, 0, 0);
    return d.normal() * (s.IsRightHandedUV() ? 1.0 : -1.0);
}

// Both normals of some length and pointing the same way (or, when
// `opposite`, opposite ways).
::testing::AssertionResult sameSide(const TARVPoint3D& a, const TARVPoint3D& b, bool opposite) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 1e-6) || !(lb > 1e-6)) return ::testing::AssertionSuccess();
    const double c = a.dot(b) / (la * lb) * (opposite ? -1.0 : 1.0);
    if (c > 0.999) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "normals at cosine " << c << (opposite ? " (wanted opposite)" : "");
}

struct Written {
    QELMResult rc;
    St_Surface* made = nullptr;
    bool sense = true;
    std::string data;
    std::unique_ptr<Parsed> back;
    St_DataElement* read = nullptr;
};

// Writes the host surface through an importer (base sense true), reads the
// records back and finds the surface.
void writeAndRead(TARVZrGeometryExporter& exporter, const Zr_BaseSurface3* host, double scale, Written& w,
                  St_Repository& repo) {
    TARVStepSurfaceImporter importer(&exporter, true, scale);
    TARVIdentifier out;
    w.made = importer.createSurface(w.rc, TestSurfaceId(host), out);
    w.sense = importer.getSense();
    if (!w.made) return;
    EXPECT_EQ(out.GetObject(), static_cast<void*>(w.made));
    EXPECT_EQ(importer.getResult(), w.made);
    EXPECT_TRUE(importer.getKernelSurface().IsValid());
    repo.append(w.made);
    w.data = dataSection(repo);
    w.back = std::make_unique<Parsed>(w.data);
    EXPECT_TRUE(w.back->ok) << w.data;
    w.read = w.back->element(w.made->getID());
}

class SurfaceWriter : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    EngineSession engine;
};

// --- the round trip --------------------------------------------------------------------

TEST_F(SurfaceWriter, HostSurfacesWrittenAndReadBackLieWhereTheHostSurfacesLie) {
    const int n = 8;
    for (const HostCase& c : hostCases()) {
        for (double scale : {1.0, 25.4}) {
            SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(scale));
            ASSERT_TRUE(c.host->isDefined());
            ScriptedExporter exporter;
            St_Repository repo;
            Written w;
            writeAndRead(exporter, c.host.get(), scale, w, repo);
            ASSERT_NE(w.made, nullptr) << w.rc.code();
            EXPECT_EQ(w.rc.code(), 0u);
            if (w.made->name()) {
                EXPECT_STREQ(w.made->name(), c.entity);
            }
            EXPECT_EQ(w.sense, !c.senseFlips);
            // Host arrays all given back, as they were handed out.
            EXPECT_EQ(exporter.outstanding(), 0u);
            EXPECT_EQ(exporter.changedNets, 0);
            ASSERT_NE(w.read, nullptr) << w.data;
            EXPECT_EQ(St_SampleTypeName(w.read), c.entity) << w.data;
            const Zr_BaseSurface3Handle kernel = St_Surface::fetchSurface(w.read);
            ASSERT_TRUE(kernel.IsValid() && kernel->isDefined()) << w.data;
            const Zr_Span span = sampled(c);
            ASSERT_TRUE(span.getU().isFinite() && span.getV().isFinite());
            const double tol = Zr_Def::FuzzPos * scale;
            // Host points on the read-back surface, outside on the face's side.
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    const TARVPoint2D uv(span.getU().low() + (span.getU().high() - span.getU().low()) * i / n,
                                         span.getV().low() + (span.getV().high() - span.getV().low()) * j / n);
                    TARVPoint3D p, q;
                    const TARVPoint3D hn = outside(*c.host, uv, p);
                    p = p * scale;
                    const TARVPoint3D kn = outside(*kernel, kernel->invert(p), q);
                    ASSERT_LE(TARVPoint::Distance(p, q), tol) << "host (" << uv.x() << ", " << uv.y() << ")\n" << w.data;
                    EXPECT_TRUE(sameSide(hn, kn, !w.sense)) << "host (" << uv.x() << ", " << uv.y() << ")";
                }
            if (!c.iso) continue;
            // Points of the written numbers by the ISO formulas on the host.
            const steprecords::File file(testfile::bareText(w.data));
            isosurface::Surface s;
            ASSERT_TRUE(isosurface::surfaceOf(file, static_cast<uint32_t>(w.made->getID()), 1.0, s)) << w.data;
            // A bare host B-spline: the written one over the host's knot
            // domains, at each (u, v) the host's point.
            const bool sameParameters = dynamic_cast<const Zr_BSSurface3*>(c.host.get()) != nullptr;
            if (sameParameters) {
                EXPECT_NEAR(s.u0, c.host->uPrincipalRange().low(), 1e-12);
                EXPECT_NEAR(s.u1, c.host->uPrincipalRange().high(), 1e-12);
                EXPECT_NEAR(s.v0, c.host->vPrincipalRange().low(), 1e-12);
                EXPECT_NEAR(s.v1, c.host->vPrincipalRange().high(), 1e-12);
            }
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    // Inside the range: poles and seams make no normal.
                    const double u = s.u0 + (s.u1 - s.u0) * (i + 0.5) / (n + 1),
                                 v = s.v0 + (s.v1 - s.v0) * (j + 0.5) / (n + 1);
                    const TARVPoint3D p = isosurface::pointAt(s, u, v) * (1.0 / scale);
                    if (sameParameters) {
                        ASSERT_LE(TARVPoint::Distance(p, c.host->eval(TARVPoint2D(u, v))) * scale, tol)
                            << "STEP (" << u << ", " << v << ")\n" << w.data;
                    }
                    TARVPoint3D q;
                    const TARVPoint3D hn = outside(*c.host, c.host->invert(p), q);
                    ASSERT_LE(TARVPoint::Distance(p, q) * scale, tol) << "STEP (" << u << ", " << v << ")\n" << w.data;
                    EXPECT_TRUE(sameSide(isosurface::normalAt(s, u, v), hn, !w.sense)) << "STEP (" << u << ", " << v << ")";
                }
        }
    }
}

// Lengths scaled (radii, distances, extrusion lengths, points), directions
// and angles not; the negative torus written with a positive major radius.
TEST_F(SurfaceWriter, LengthsAreScaledAndTheWrittenValuesAreValid) {
    const double scale = 25.4;
    ScriptedExporter exporter;
    St_Repository repo;
    {
        Written w;
        writeAndRead(exporter, offset(cone(2.5, 0.0, true), 0.75).get(), scale, w, repo);
        auto* o = dynamic_cast<St_OffsetSurf*>(w.made);
        ASSERT_NE(o, nullptr);
        EXPECT_DOUBLE_EQ(o->distance, 0.75 * scale);
        auto* basis = dynamic_cast<St_Cylinder*>(o->basisSurface);
        ASSERT_NE(basis, nullptr);
        EXPECT_DOUBLE_EQ(basis->radius, 2.5 * scale);
        EXPECT_NEAR(TARVPoint::Distance(basis->getPosition()->location.get()->coords(), kCentre * scale), 0.0, 1e-9);
    }
    {
        Written w;
        writeAndRead(exporter, extruded(lineProfile()).get(), scale, w, repo);
        auto* e = dynamic_cast<St_LinearExtrusionSrf*>(w.made);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->extrusionAxis.get(), nullptr);
        EXPECT_NEAR(e->extrusionAxis.get()->magnitude, std::sqrt(10.0) * scale, 1e-9);
    }
    {
        Written w;
        writeAndRead(exporter, torus(5.0, 1.5, false).get(), scale, w, repo);
        auto* t = dynamic_cast<St_Torus*>(w.made);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->majorRadius, 5.0 * scale);
        EXPECT_DOUBLE_EQ(t->minorRadius, 1.5 * scale);
    }
    {
        Written w;
        writeAndRead(exporter, cone(3.0, 0.4, false).get(), scale, w, repo);
        auto* k = dynamic_cast<St_Cone*>(w.made);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->semiAngle, 0.4, 1e-12);
        EXPECT_NEAR(k->radius, 3.0 * scale, 1e-9);
    }
    {
        // Poles scaled, knots in file form as the host gave them.
        Written w;
        writeAndRead(exporter, sheetSpline(false).get(), scale, w, repo);
        auto* b = dynamic_cast<St_BSplineSurface*>(w.made);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->controlPoints.size(), 5u);
        ASSERT_EQ(b->controlPoints[4].size(), 4u);
        const auto* last = dynamic_cast<const St_Point*>(b->controlPoints[4][3]);
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(TARVPoint::Distance(last->coords(), sheet(4, 3) * scale), 0.0, 1e-9);
        EXPECT_EQ(std::vector<int32_t>(b->uMultiplicities.begin(), b->uMultiplicities.end()), (std::vector<int32_t>{4, 1, 4}));
        EXPECT_EQ(std::vector<double>(b->uKnots.begin(), b->uKnots.end()), (std::vector<double>{0, 0.4, 1.5}));
        EXPECT_EQ(std::vector<int32_t>(b->vMultiplicities.begin(), b->vMultiplicities.end()), (std::vector<int32_t>{3, 1, 3}));
    }
}

// u_closed and v_closed: .T. for a periodic (3) or closed (2) host direction;
// the rational complex instance keeps a direction of degree 1 .F..
TEST_F(SurfaceWriter, BSplineClosedFlagsFollowTheHostClosureAndDegree) {
    struct Case {
        const char* what;
        Surf host;
        bool rational, uClosed, vClosed;
    };
    ASSERT_TRUE(tubeSpline(false)->isUPeriodic() && tubeSpline(true)->isUPeriodic());
    const std::vector<Case> cases = {
        {"open", sheetSpline(false), false, false, false},
        {"open, rational", sheetSpline(true), true, false, false},
        {"periodic in u", tubeSpline(false), false, true, false},
        {"periodic in u, rational", tubeSpline(true), true, true, false},
        {"closed in v of degree 1", bandSpline(false), false, false, true},
        {"closed in v of degree 1, rational", bandSpline(true), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExporter exporter;
        St_Repository repo;
        Written w;
        writeAndRead(exporter, c.host.get(), 1.0, w, repo);
        ASSERT_NE(w.made, nullptr);
        const St_BSplineSurfaceAttributes* a = dynamic_cast<St_BSplineSurface*>(w.made);
        if (auto* r = dynamic_cast<St_RationalBSplineSurface*>(w.made))
            for (St_DataElement* part : r->parts)
                if (auto* b = dynamic_cast<St_BaseBSplineSurface*>(part)) a = b;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(dynamic_cast<St_RationalBSplineSurface*>(w.made) != nullptr, c.rational);
        EXPECT_EQ(a->uClosed.getEnum(), c.uClosed ? St_Enum::E_T : St_Enum::E_F);
        EXPECT_EQ(a->vClosed.getEnum(), c.vClosed ? St_Enum::E_T : St_Enum::E_F);
        EXPECT_EQ(a->surfaceForm.getEnum(), St_Enum::E_UNSPECIFIED_SURFACE_FORM);
        EXPECT_EQ(a->selfIntersect.getEnum(), St_Enum::E_F);
    }
}

// The semi-angle is written in degrees when the internal option asks for it.
TEST_F(SurfaceWriter, TheConeAngleFollowsTheAngleOption) {
    TARVOption* option = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Write_AngleInDegrees);
    if (!option) GTEST_SKIP() << "the engine start made no angle option";
    struct Restore {
        TARVOption* option;
        int value;
        ~Restore() { option->SetValue(value); }
    } restore{option, TARVOptionUtils::GetIntValue(option, 0)};
    const Surf host = cone(3.0, 0.4, false);
    for (int degrees : {0, 1}) {
        ASSERT_TRUE(option->SetValue(degrees).IsSuccess());
        ScriptedExporter exporter;
        St_Repository repo;
        Written w;
        writeAndRead(exporter, host.get(), 1.0, w, repo);
        auto* k = dynamic_cast<St_Cone*>(w.made);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->semiAngle, degrees ? 0.4 * 180.0 / kPi : 0.4, 1e-12);
    }
}

// A revolved surface whose span the host does not give writes its profile
// whole; with a span, a conic profile becomes a B-spline over the u range.
TEST_F(SurfaceWriter, ARevolvedProfileIsBoundedByTheHostSpan) {
    const Surf host = revolved(circleProfile(), Zr_Domain(0.5, 2.5));
    for (bool span : {true, false}) {
        ScriptedExporter exporter;
        if (!span) exporter.failing = ScriptedExporter::Span;
        St_Repository repo;
        Written w;
        writeAndRead(exporter, host.get(), 1.0, w, repo);
        auto* rev = dynamic_cast<St_RevSrf*>(w.made);
        ASSERT_NE(rev, nullptr);
        ASSERT_NE(rev->sweptCurve, nullptr);
        // The arc is the rational complex instance.
        EXPECT_EQ(w.data.find("CIRCLE(") == std::string::npos, span) << w.data;
        EXPECT_EQ(w.data.find("B_SPLINE_CURVE_WITH_KNOTS(") != std::string::npos, span) << w.data;
    }
}

// --- failures --------------------------------------------------------------------

TEST_F(SurfaceWriter, AFailingHostCallIsReturnedAndMakesNothing) {
    struct Case {
        Surf host;
        ScriptedExporter::Call call;
    };
    const Surf cyl = cone(2.5, 0.0, true);
    const std::vector<Case> cases = {
        {plane(), ScriptedExporter::Type},
        {plane(), ScriptedExporter::Plane},
        {cyl, ScriptedExporter::Cylinder},
        {cone(3.0, 0.4, false), ScriptedExporter::Cone},
        {sphere(4.0), ScriptedExporter::Sphere},
        {torus(5.0, 1.5, true), ScriptedExporter::Torus},
        {revolved(circleProfile(), Zr_Domain(0.5, 2.5)), ScriptedExporter::Revolved},
        {revolved(circleProfile(), Zr_Domain(0.5, 2.5)), ScriptedExporter::CurveType},
        {extruded(lineProfile()), ScriptedExporter::Extruded},
        {extruded(lineProfile()), ScriptedExporter::CurveType},
        {offset(cyl, 1.0), ScriptedExporter::Offset},
        // The base fails: no OFFSET_SURFACE without a basis.
        {offset(cyl, 1.0), ScriptedExporter::Cylinder},
        {sheetSpline(true), ScriptedExporter::Nurbs},
        {offset(sheetSpline(false), 1.0), ScriptedExporter::Nurbs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        ScriptedExporter exporter;
        exporter.failing = c.call;
        exporter.failCode = 0x4000123;
        TARVStepSurfaceImporter importer(&exporter, true, 2.0);
        int sentinel = 0;
        TARVIdentifier out(&sentinel, TARVIdentifier::Surface, nullptr, "sentinel");
        QELMResult rc;
        EXPECT_EQ(importer.createSurface(rc, TestSurfaceId(c.host.get()), out), nullptr);
        EXPECT_EQ(rc.code(), 0x4000123u);
        EXPECT_EQ(importer.getResult(), nullptr);
        EXPECT_FALSE(importer.getKernelSurface().IsValid());
        EXPECT_EQ(out.GetObject(), static_cast<void*>(&sentinel));
    }
}

TEST_F(SurfaceWriter, HostValuesThatMakeNoEntityAreRefused) {
    const Surf cyl = cone(2.5, 0.0, true);
    struct Case {
        Surf host;
        ScriptedExporter::Call spoiled;
        int forceType;
        bool written = false;
    };
    const std::vector<Case> cases = {
        {plane(), ScriptedExporter::Plane, 0},
        {cyl, ScriptedExporter::Cylinder, 0},
        {cone(3.0, 0.4, false), ScriptedExporter::Cone, 0},
        {sphere(4.0), ScriptedExporter::Sphere, 0},
        {torus(5.0, 1.5, true), ScriptedExporter::Torus, 0},
        {revolved(circleProfile(), Zr_Domain(0.5, 2.5)), ScriptedExporter::Revolved, 0},
        {extruded(lineProfile()), ScriptedExporter::Extruded, 0},
        {offset(cyl, 1.0), ScriptedExporter::Offset, 0},
        {offset(cyl, 1.0), ScriptedExporter::Cylinder, 0},
        // A pole not finite, a multiplicity above degree + 1, a weight of 0.
        {sheetSpline(false), ScriptedExporter::Nurbs, 0},
        {sheetSpline(false), ScriptedExporter::Knots, 0},
        {sheetSpline(true), ScriptedExporter::Weight, 0},
        // Unknown kinds are written as NURBS surfaces only when the host
        // describes them so.
        {plane(), ScriptedExporter::None, 42},
        {plane(), ScriptedExporter::None, -1},
        {sheetSpline(true), ScriptedExporter::None, 42, true},
        {plane(), ScriptedExporter::None, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spoiled) + " " + std::to_string(c.forceType));
        TARVRecorder::clear();
        ScriptedExporter exporter;
        exporter.spoiled = c.spoiled;
        exporter.forceType = c.forceType;
        TARVStepSurfaceImporter importer(&exporter, true, 1.0);
        int sentinel = 0;
        TARVIdentifier out(&sentinel, TARVIdentifier::Surface, nullptr, "sentinel");
        QELMResult rc;
        St_Surface* made = importer.createSurface(rc, TestSurfaceId(c.host.get()), out);
        EXPECT_EQ(exporter.outstanding(), 0u);
        if (c.written) {
            ASSERT_NE(made, nullptr);
            St_Repository repo;
            repo.append(made);
            dataSection(repo);
            continue;
        }
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(rc.code(), static_cast<uint32_t>(QELMResult::NotDone));
        EXPECT_EQ(out.GetObject(), static_cast<void*>(&sentinel));
        if (c.spoiled != ScriptedExporter::None && c.spoiled != ScriptedExporter::Knots &&
            c.spoiled != ScriptedExporter::Weight) {
            EXPECT_TRUE(testfile::anyWarningHas("from a host surface", "not finite"));
        }
        if (c.forceType) {
            EXPECT_TRUE(testfile::anyWarningHas("type " + std::to_string(c.forceType), "not written"));
        }
    }
}

TEST_F(SurfaceWriter, NoExporterGivesAClearFailure) {
    const Surf host = plane();
    TARVStepSurfaceImporter importer(nullptr, true, 1.0);
    TARVIdentifier out;
    QELMResult rc;
    using Maker = St_Surface* (TARVStepSurfaceImporter::*)(QELMResult&, const TARVIdentifier&, TARVIdentifier&);
    for (Maker m : {&TARVStepSurfaceImporter::createSurface, &TARVStepSurfaceImporter::createPlane,
                    &TARVStepSurfaceImporter::createCylinder, &TARVStepSurfaceImporter::createCone,
                    &TARVStepSurfaceImporter::createSphere, &TARVStepSurfaceImporter::createTorus,
                    &TARVStepSurfaceImporter::createRevolvedSurface, &TARVStepSurfaceImporter::createExtrudedSurface,
                    &TARVStepSurfaceImporter::createOffsetSurface, &TARVStepSurfaceImporter::createBSplineSurface}) {
        rc = QELMResult::Success;
        EXPECT_EQ((importer.*m)(rc, TestSurfaceId(host.get()), out), nullptr);
        EXPECT_EQ(rc.code(), static_cast<uint32_t>(QELMResult::InvalidArgument));
    }
    EXPECT_EQ(out.GetObject(), nullptr);
    EXPECT_TRUE(importer.getSense());
    St_FaceSurfaceWriter writer(1.0);
    EXPECT_EQ(writer.createSurface(nullptr, TestSurfaceId(host.get()), out).code(),
              static_cast<uint32_t>(QELMResult::InvalidArgument));
    EXPECT_EQ(writer.getResult(), nullptr);
}

// --- sense --------------------------------------------------------------------

// The importer's sense starts from the base sense; the face writer combines
// the owner's sense with the importer's; either hands its face the sense and
// the surface, and a failed write leaves the face as it was.
TEST_F(SurfaceWriter, TheSenseCombinesTheFaceSenseWithTheWrittenSurfaceRunning) {
    const Surf plain = plane(), flipped = backwards(plane());
    ScriptedExporter exporter;
    for (bool base : {true, false}) {
        TARVStepSurfaceImporter importer(&exporter, base, 1.0);
        EXPECT_TRUE(importer.getSense());
        importer.checkSense(TestSurfaceId(plain.get()));
        EXPECT_EQ(importer.getSense(), base);
        importer.checkSense(TestSurfaceId(flipped.get()));
        EXPECT_EQ(importer.getSense(), !base);
        // A failing host call keeps the base sense.
        importer.checkSense(TARVIdentifier());
        EXPECT_EQ(importer.getSense(), base);
        // The face gets what a write gives it, and keeps it when one fails.
        St_BaseFace face;
        importer.applyToFace();
        importer.setFace(&face);
        St_Repository repo;
        TARVIdentifier out;
        QELMResult rc;
        St_Surface* made = importer.createSurface(rc, TestSurfaceId(flipped.get()), out);
        ASSERT_NE(made, nullptr);
        repo.append(made);
        importer.applyToFace();
        EXPECT_EQ(face.getSurfaceElement(), made);
        EXPECT_EQ(face.sense.getEnum(), base ? St_Enum::E_F : St_Enum::E_T);
        TARVStepSurfaceImporter failing(&exporter, base, 1.0);
        failing.setFace(&face);
        EXPECT_EQ(failing.createSurface(rc, TARVIdentifier(), out), nullptr);
        failing.applyToFace();
        EXPECT_EQ(face.getSurfaceElement(), made);
        EXPECT_EQ(face.sense.getEnum(), base ? St_Enum::E_F : St_Enum::E_T);
        dataSection(repo);
    }
    for (bool owner : {true, false})
        for (const Surf* s : {&plain, &flipped}) {
            St_FaceSurfaceWriter writer(25.4);
            writer.setSense(owner);
            St_BaseFace face;
            writer.setFace(&face);
            TARVIdentifier out;
            const QELMResult rc = writer.createSurface(&exporter, TestSurfaceId(s->get()), out);
            ASSERT_TRUE(rc.IsSuccess());
            St_Surface* made = writer.getResult();
            ASSERT_NE(made, nullptr);
            St_Repository repo;
            repo.append(made);
            dataSection(repo);
            EXPECT_EQ(out.GetObject(), static_cast<void*>(made));
            EXPECT_EQ(writer.getSurfaceSense(), s == &plain);
            EXPECT_EQ(writer.getSense(), s == &plain ? owner : !owner);
            EXPECT_NE(dynamic_cast<St_Plane*>(made), nullptr);
            writer.applyToFace();
            EXPECT_EQ(face.getSurfaceElement(), made);
            EXPECT_EQ(face.sense.getEnum(), writer.getSense() ? St_Enum::E_T : St_Enum::E_F);
        }
}

// --- the independent kernel --------------------------------------------------------

// A file whose surface model holds one face of the surface over its natural
// bounds (no bound given), after the records.
std::string surfaceModelFile(const std::string& records, int32_t surface, bool sense) {
    return testfile::shapeFile(records + "#900001=FACE_SURFACE('',(),#" + std::to_string(surface) +
                                   (sense ? ",.T.);" : ",.F.);") +
                                   "#900002=OPEN_SHELL('',(#900001));#900003=SHELL_BASED_SURFACE_MODEL('',(#900002));",
                               "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "#900003");
}

// The host surface's area over its principal ranges (midpoint rule).
double hostArea(const Zr_BaseSurface3& s) {
    const Zr_Domain u = s.uPrincipalRange(), v = s.vPrincipalRange();
    const int n = 400;
    const double du = (u.high() - u.low()) / n, dv = (v.high() - v.low()) / n;
    double area = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            TARVPoint3D p;
            area += outside(s, TARVPoint2D(u.low() + (i + 0.5) * du, v.low() + (j + 0.5) * dv), p).Length();
        }
    return area * du * dv;
}

// The independent kernel reads each closed or bounded written surface as a
// face over its natural bounds: its area is the host surface's, and for the
// analytic kinds, whose host boxes are exact, so is its box. (Degenerate
// tori are left out: the kernel bounds their faces as whole tori, whatever
// select_outer says.)
TEST_F(SurfaceWriter, TheIndependentKernelReadsTheWrittenSurfaces) {
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const double scale = 25.4;
    struct Case {
        const char* what;
        Surf host;
        bool exactBox;
    };
    const std::vector<Case> cases = {
        {"sphere", sphere(4.0), true},
        {"ring torus", torus(5.0, 1.5, true), true},
        {"torus of negative major radius", torus(5.0, 1.5, false), true},
        {"revolved circle over a span", revolved(circleProfile(), Zr_Domain(0.5, 2.5)), false},
        {"offset of an offset sphere", offset(offset(sphere(4.0), 0.5), -1.25), false},
        {"B-spline", sheetSpline(false), false},
        {"rational B-spline", sheetSpline(true), false},
        {"rational B-spline periodic in u", tubeSpline(true), false},
        {"B-spline closed in v", bandSpline(false), false},
        {"unclamped rational B-spline", unclampedSpline(true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExporter exporter;
        St_Repository repo;
        Written w;
        writeAndRead(exporter, c.host.get(), scale, w, repo);
        ASSERT_NE(w.made, nullptr);
        const std::string file = surfaceModelFile(w.data, w.made->getID(), w.sense);
        const std::string path = tempPath("written_surface.stp");
        ASSERT_TRUE(writeWholeFile(path, file));
        const RunResult m = runProgram(peer, {"measure", path});
        std::remove(path.c_str());
        ASSERT_EQ(m.exitCode, 0) << m.err << "\n" << file;
        EXPECT_EQ(peerFigure(m.out, "faces"), 1.0) << m.out;
        const double area = hostArea(*c.host) * scale * scale;
        EXPECT_NEAR(peerFigure(m.out, "area"), area, 1e-4 * area) << m.out << "\n" << file;
        if (!c.exactBox) continue;
        TARVBox3D box;
        ASSERT_TRUE(c.host->GetBoundingBox(Zr_Span(c.host->uPrincipalRange(), c.host->vPrincipalRange()), box).IsSuccess());
        const TARVPoint3D lo = box.getLow() * scale, hi = box.getHigh() * scale;
        EXPECT_TRUE(peerBoxIs(m.out, lo, hi));
    }
}

} // namespace
