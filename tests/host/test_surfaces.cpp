// Kernel surfaces against the ISO 10303-42 parameterisations of the STEP
// entities they stand for, built from the arguments the translator passes and
// compared through the parameter maps the surface header documents. B-spline
// surfaces are compared with basis sums written here (Cox-de Boor recursion
// over the file-form knots).
#include "Zr_Surface3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
using P3 = TARVPoint3D;
using P2 = TARVPoint2D;

double rel(const P3& a, const P3& b, double scale) { return (a - b).Length() / (1.0 + scale); }

#define EXPECT_PT_NEAR(a, b, tol)                                                                   \
    do {                                                                                            \
        const P3 pa_ = (a), pb_ = (b);                                                              \
        EXPECT_LE((pa_ - pb_).Length(), (tol)) << "(" << pa_.x() << "," << pa_.y() << "," << pa_.z() \
                                               << ") vs (" << pb_.x() << "," << pb_.y() << ","     \
                                               << pb_.z() << ")";                                   \
    } while (0)

// An axis placement: location, unit axis z, unit x perpendicular to it,
// y = z x x.
struct Frame {
    P3 c, x, y, z;
};

Frame frameOf(const P3& c, const P3& axis, const P3& ref) {
    Frame f;
    f.c = c;
    f.z = axis.Normalized();
    f.x = (ref - f.z * ref.dot(f.z)).Normalized();
    f.y = f.z.cross(f.x);
    return f;
}

// A placement far from the world axes.
const Frame kF = frameOf(P3(1, -2, 3), P3(1, 2, 2), P3(2, -1, 0));

// ISO 10303-42 parameterisations.
P3 isoPlane(const Frame& f, double u, double v) { return f.c + f.x * u + f.y * v; }
P3 isoCylinder(const Frame& f, double R, double u, double v) {
    return f.c + (f.x * std::cos(u) + f.y * std::sin(u)) * R + f.z * v;
}
P3 isoCone(const Frame& f, double R, double a, double u, double v) {
    return f.c + (f.x * std::cos(u) + f.y * std::sin(u)) * (R + v * std::tan(a)) + f.z * v;
}
P3 isoSphere(const Frame& f, double R, double u, double v) {
    return f.c + (f.x * std::cos(u) + f.y * std::sin(u)) * (R * std::cos(v)) + f.z * (R * std::sin(v));
}
P3 isoTorus(const Frame& f, double R, double r, double u, double v) {
    return f.c + (f.x * std::cos(u) + f.y * std::sin(u)) * (R + r * std::cos(v)) + f.z * (r * std::sin(v));
}
// Surface of revolution of the curve c about (A, V), V a unit vector.
P3 isoRevolution(const P3& A, const P3& V, const std::function<P3(double)>& c, double u, double v) {
    const P3 w = c(u) - A;
    return A + w * std::cos(v) + V * (w.dot(V) * (1.0 - std::cos(v))) + V.cross(w) * std::sin(v);
}

// d/du x d/dv of a parameterisation by central differences.
P3 numericNormal(const std::function<P3(double, double)>& s, double u, double v) {
    const double h = 1e-6;
    const P3 su = (s(u + h, v) - s(u - h, v)) * (0.5 / h);
    const P3 sv = (s(u, v + h) - s(u, v - h)) * (0.5 / h);
    return su.cross(sv);
}

// Profiles of the spun and swept cases, in closed form and as kernel curves.
const P3 kAxisPoint(0.5, 1.0, -1.0);
const P3 kAxisDir = P3(0.2, 0.3, 1.0).Normalized();
const P3 kE1 = (P3(1, 0, 0) - kAxisDir * kAxisDir.x()).Normalized();
const P3 kRingCentre = kAxisPoint + kE1 * 4.0;
P3 ringProfile(double t) { return kRingCentre + kE1 * std::cos(t) + kAxisDir * std::sin(t); }
const P3 kLineRoot = kAxisPoint + kE1 * 2.0;
const P3 kLineDir = kE1 * 0.5 + kAxisDir;
P3 lineProfile(double t) { return kLineRoot + kLineDir * t; }

const P3 kSweepCentre(2, 0, 1), kSweepA(2, 0.5, 0), kSweepB(0.3, 3, 0.2);
P3 sweepProfile(double t) { return kSweepCentre + kSweepA * std::cos(t) + kSweepB * std::sin(t); }
const P3 kSweepVector(0.3, -0.4, 1.2);  // magnitude 1.3

// ---------------------------------------------------------------------------
// Independent rational B-spline evaluation over file-form knots.

double basis(const std::vector<double>& k, int i, int p, double t) {
    if (p == 0) {
        const bool last = k[i + 1] == k.back() && t == k.back() && k[i] < k[i + 1];
        return (k[i] <= t && t < k[i + 1]) || last ? 1.0 : 0.0;
    }
    double a = 0.0, b = 0.0;
    if (k[i + p] > k[i]) a = (t - k[i]) / (k[i + p] - k[i]) * basis(k, i, p - 1, t);
    if (k[i + p + 1] > k[i + 1]) b = (k[i + p + 1] - t) / (k[i + p + 1] - k[i + 1]) * basis(k, i + 1, p - 1, t);
    return a + b;
}

struct TestNet {
    int pu, pv;
    std::vector<double> uk, vk;  // file form
    std::vector<std::vector<P3>> pts;
    std::vector<std::vector<double>> w;

    P3 eval(double u, double v) const {
        P3 num;
        double den = 0.0;
        for (size_t i = 0; i < pts.size(); ++i)
            for (size_t j = 0; j < pts[i].size(); ++j) {
                const double b = basis(uk, static_cast<int>(i), pu, u) * basis(vk, static_cast<int>(j), pv, v) * w[i][j];
                num += pts[i][j] * b;
                den += b;
            }
        return num * (1.0 / den);
    }

    static Zr_Partition partition(int p, const std::vector<double>& k) {
        std::vector<double> br;
        std::vector<int> m;
        for (double x : k) {
            if (!br.empty() && br.back() == x) ++m.back();
            else {
                br.push_back(x);
                m.push_back(1);
            }
        }
        return Zr_Partition(p, br.data(), static_cast<int>(br.size()), m.data(), static_cast<int>(m.size()), true);
    }

    TARVBSplineNetDef3D def() const {
        TARVPolygonNetWeight3D net;
        for (size_t i = 0; i < pts.size(); ++i) {
            TARVPolygonWeight3D row;
            for (size_t j = 0; j < pts[i].size(); ++j) row.append(TARVWeightPoint3D(pts[i][j], w[i][j]));
            net.append(row);
        }
        return TARVBSplineNetDef3D(partition(pu, uk), partition(pv, vk), net, false, false);
    }
};

// Rational, non-uniform: cubic in u (5 poles), quadratic in v (4 poles).
TestNet makeTestNet() {
    TestNet n;
    n.pu = 3;
    n.pv = 2;
    n.uk = {0, 0, 0, 0, 0.4, 1.5, 1.5, 1.5, 1.5};
    n.vk = {-1, -1, -1, 0.25, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        std::vector<P3> row;
        std::vector<double> wr;
        for (int j = 0; j < 4; ++j) {
            row.push_back(P3(i * 1.1 - 2, j * 0.9 + 0.3 * i, std::sin(i + 2.0 * j) + 0.2 * i * j));
            wr.push_back(0.6 + 0.25 * ((i * 3 + j * 5) % 4));
        }
        n.pts.push_back(row);
        n.w.push_back(wr);
    }
    return n;
}

// ---------------------------------------------------------------------------
// The table of surfaces: each built as the translator builds it, with the
// ISO closed form of its STEP entity and the documented map from STEP (u, v)
// to kernel (u, v).

struct Case {
    std::string name;
    std::function<Zr_BaseSurface3Handle()> make;
    std::function<P3(double, double)> iso;     // STEP parameterisation
    std::function<P2(double, double)> kernel;  // STEP (u, v) -> kernel (u, v)
    std::vector<P2> step;                      // STEP parameters to test
    bool rightHanded;
    double scale;
};

Zr_BaseSurface3Handle H(Zr_BaseSurface3* s) { return Zr_BaseSurface3Handle(s); }

Zr_BaseSurface3Handle cylinderOf(const Frame& f, double R) {
    return H(new Zr_Cone3(TARVEllipseDef3D(f.c, f.x * R, f.y * -R), 1.0, 0.0, 1.0, true));
}

std::vector<P2> grid(const std::vector<double>& us, const std::vector<double>& vs) {
    std::vector<P2> r;
    for (double u : us)
        for (double v : vs) r.push_back(P2(u, v));
    return r;
}

P2 same(double u, double v) { return P2(u, v); }
P2 coneMap(double u, double v) { return P2(v, -u); }

const std::vector<Case>& cases() {
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        const std::vector<double> angles = {0.3, 1.7, 4.0, 5.9};
        // PLANE with a placement without ref_direction: the kernel axes are
        // the placement's default ones.
        {
            const Frame f = frameOf(P3(3, 1, -2), P3(0.2, -0.5, 1), P3(1, 0, 0));
            t.push_back({"plane", [f] { return H(new Zr_Plane3(f.c, f.z)); },
                         [f](double u, double v) { return isoPlane(f, u, v); }, same,
                         grid({-3.0, 0.5, 2.0}, {-1.0, 4.0}), true, 5.0});
        }
        // PLANE with a ref_direction: kernel (u, v) by the axes' dot products.
        {
            const Frame f = kF;
            const Zr_Plane3 probe(f.c, f.z);
            const P3 X = probe.getDef().xAxis, Y = probe.getDef().yAxis;
            t.push_back({"plane turned", [f] { return H(new Zr_Plane3(f.c, f.z)); },
                         [f](double u, double v) { return isoPlane(f, u, v); },
                         [f, X, Y](double u, double v) {
                             return P2(u * f.x.dot(X) + v * f.y.dot(X), u * f.x.dot(Y) + v * f.y.dot(Y));
                         },
                         grid({-3.0, 0.5, 2.0}, {-1.0, 4.0}), true, 5.0});
        }
        t.push_back({"cylinder", [] { return cylinderOf(kF, 2.5); },
                     [](double u, double v) { return isoCylinder(kF, 2.5, u, v); }, coneMap,
                     grid(angles, {-2.0, 0.5, 3.0}), true, 5.0});
        {
            const double a = 30.0 * kPi / 180.0;
            t.push_back({"cone",
                         [a] {
                             return H(new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 3.0, kF.y * -3.0), std::cos(a),
                                                   std::sin(a), 1.0, false));
                         },
                         [a](double u, double v) { return isoCone(kF, 3.0, a, u, v); }, coneMap,
                         grid(angles, {-2.0, 0.5, 3.0}), true, 6.0});
        }
        // A negative semi-angle through the signed sine.
        {
            const double a = -25.0 * kPi / 180.0;
            t.push_back({"cone negative angle",
                         [a] {
                             return H(new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 3.0, kF.y * -3.0), std::cos(a),
                                                   std::sin(a), 1.0, false));
                         },
                         [a](double u, double v) { return isoCone(kF, 3.0, a, u, v); }, coneMap,
                         grid(angles, {-2.0, 0.5, 3.0, 9.0}), true, 6.0});
        }
        // The translator's arguments for a negative semi-angle (|sin a| over
        // the frame turned half a turn): the cone of |a| on (-x, -y, z).
        {
            const double a = -25.0 * kPi / 180.0;
            Frame g = kF;
            g.x = -kF.x;
            g.y = -kF.y;
            t.push_back({"cone negative angle as passed",
                         [a, g] {
                             return H(new Zr_Cone3(TARVEllipseDef3D(g.c, g.x * 3.0, g.y * -3.0), std::fabs(std::cos(a)),
                                                   std::fabs(std::sin(a)), 1.0, false));
                         },
                         [a, g](double u, double v) { return isoCone(g, 3.0, -a, u, v); }, coneMap,
                         grid(angles, {-2.0, 0.5}), true, 6.0});
        }
        t.push_back({"sphere", [] { return H(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0))); },
                     [](double u, double v) { return isoSphere(kF, 4.0, u, v); }, same,
                     grid(angles, {-1.2, 0.1, 1.0}), true, 5.0});
        t.push_back({"torus", [] { return H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 1.5, true))); },
                     [](double u, double v) { return isoTorus(kF, 5.0, 1.5, u, v); }, same,
                     grid(angles, {0.2, 2.5, 4.4}), true, 7.0});
        t.push_back({"torus negative major radius",
                     [] { return H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 1.5, false))); },
                     [](double u, double v) { return isoTorus(kF, -5.0, 1.5, u, v); }, same,
                     grid(angles, {0.2, 2.5, 4.4}), true, 7.0});
        // Degenerate tori R = 1, r = 3: b = acos(1/3).
        {
            const double b = std::acos(1.0 / 3.0);
            t.push_back({"apple", [] { return H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x, 3.0, true))); },
                         [](double u, double v) { return isoTorus(kF, 1.0, 3.0, u, v); }, same,
                         grid(angles, {-(kPi - b) + 0.1, 0.0, 1.5}), true, 4.0});
            t.push_back({"lemon", [] { return H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x, 3.0, false))); },
                         [](double u, double v) { return isoTorus(kF, 1.0, 3.0, u, v); },
                         [](double u, double v) { return P2(u + kPi, kPi - v); },
                         grid(angles, {kPi - b + 0.1, kPi, kPi + 0.9}), false, 4.0});
        }
        t.push_back({"revolution of a circle",
                     [] {
                         TARVBaseCurve3DHandle c(new TARVEllipse3D(kRingCentre, kE1, kAxisDir));
                         return H(new Zr_SpunSurface3(Zr_SpunSurface3Def(c, kAxisPoint, -kAxisDir, P3(),
                                                                         Zr_Domain(0.0, 2 * kPi))));
                     },
                     [](double u, double v) { return isoRevolution(kAxisPoint, kAxisDir, ringProfile, u, v); }, same,
                     grid({0.4, 2.0, 3.5, 5.5}, angles), true, 6.0});
        t.push_back({"revolution of a line",
                     [] {
                         TARVBaseCurve3DHandle c(new TARVLine3D(kLineRoot, kLineDir));
                         return H(new Zr_SpunSurface3(
                             Zr_SpunSurface3Def(c, kAxisPoint, -kAxisDir, P3(), Zr_Domain(-1.0, 2.0))));
                     },
                     [](double u, double v) { return isoRevolution(kAxisPoint, kAxisDir, lineProfile, u, v); }, same,
                     grid({-0.8, 0.5, 1.9}, angles), true, 5.0});
        t.push_back({"extrusion",
                     [] {
                         TARVCurve3DHandle c = TARVCurve3D::Create(
                             TARVBaseCurve3DHandle(new TARVEllipse3D(kSweepCentre, kSweepA, kSweepB)));
                         return H(new Zr_SweptSurface3(Zr_SweptSurface3Def(c, kSweepVector.Normalized())));
                     },
                     [](double u, double v) { return sweepProfile(u) + kSweepVector * v; },
                     [](double u, double v) { return P2(u, v * kSweepVector.Length()); },
                     grid(angles, {-1.5, 0.0, 2.0}), true, 5.0});
        t.push_back({"offset of a cylinder",
                     [] { return H(new Zr_OffsetSurface3(Zr_OffsetSurface3Def(cylinderOf(kF, 2.5), 0.7))); },
                     [](double u, double v) { return isoCylinder(kF, 3.2, u, v); }, coneMap,
                     grid(angles, {-2.0, 1.0}), true, 5.0});
        t.push_back({"offset of a sphere",
                     [] {
                         Zr_BaseSurface3Handle s(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0)));
                         return H(new Zr_OffsetSurface3(Zr_OffsetSurface3Def(s, -1.0)));
                     },
                     [](double u, double v) { return isoSphere(kF, 3.0, u, v); }, same,
                     grid(angles, {-1.0, 0.4}), true, 5.0});
        {
            const TestNet n = makeTestNet();
            t.push_back({"b-spline", [n] { return H(new Zr_BSSurface3(Zr_BSSurface3Def(n.def()))); },
                         [n](double u, double v) { return n.eval(u, v); }, same,
                         grid({0.05, 0.5, 0.9, 1.45}, {-0.8, 0.3, 1.1, 1.9}), true, 3.0});
        }
        return t;
    }();
    return table;
}

// Parameters at which every case is regular (derivatives and inversion).
std::vector<P2> kernelParams(const Case& c) {
    std::vector<P2> r;
    for (const P2& s : c.step) r.push_back(c.kernel(s.x(), s.y()));
    return r;
}

bool sameParam(double a, double b, bool periodic, double period) {
    if (!periodic) return std::fabs(a - b) <= 1e-7;
    const double d = std::fmod(std::fabs(a - b), period);
    return d <= 1e-7 || period - d <= 1e-7;
}

}  // namespace

TEST(KernelSurfaces, MatchTheIsoFormOfTheirEntityThroughTheParameterMap) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        ASSERT_TRUE(s && s->isDefined());
        for (const P2& st : c.step) {
            const P3 expect = c.iso(st.x(), st.y());
            EXPECT_LE(rel(s->eval(c.kernel(st.x(), st.y())), expect, c.scale), 1e-9) << st.x() << " " << st.y();
        }
    }
}

TEST(KernelSurfaces, RightHandedUVTellsWhetherDuxDvIsTheIsoNormal) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        EXPECT_EQ(s->IsRightHandedUV(), c.rightHanded);
        for (const P2& st : c.step) {
            Zr_Flat3 d(1);
            s->eval(c.kernel(st.x(), st.y()), &d);
            ASSERT_EQ(d.count(), 3);
            const P3 n = d.normal(), iso = numericNormal(c.iso, st.x(), st.y());
            const double cosine = n.dot(iso) / (n.Length() * iso.Length());
            EXPECT_NEAR(cosine, c.rightHanded ? 1.0 : -1.0, 1e-6) << st.x() << " " << st.y();
        }
    }
}

TEST(KernelSurfaces, DerivativesMatchFiniteDifferences) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        for (const P2& uv : kernelParams(c)) {
            Zr_Flat3 d(2);
            const P3 p = s->eval(uv, &d);
            ASSERT_EQ(d.count(), 6);
            EXPECT_PT_NEAR(p, d[0], 0.0);
            const double h = 1e-4, u = uv.x(), v = uv.y();
            auto at = [&](double a, double b) { return s->eval(P2(a, b)); };
            const P3 su = (at(u + h, v) - at(u - h, v)) * (0.5 / h);
            const P3 sv = (at(u, v + h) - at(u, v - h)) * (0.5 / h);
            const P3 suu = (at(u + h, v) - p * 2.0 + at(u - h, v)) * (1.0 / (h * h));
            const P3 svv = (at(u, v + h) - p * 2.0 + at(u, v - h)) * (1.0 / (h * h));
            const P3 suv = (at(u + h, v + h) - at(u + h, v - h) - at(u - h, v + h) + at(u - h, v - h)) * (0.25 / (h * h));
            const double tol = 1e-5 * (1.0 + c.scale);
            EXPECT_PT_NEAR(d[1], su, tol);
            EXPECT_PT_NEAR(d[2], sv, tol);
            EXPECT_PT_NEAR(d[3], suu, 10 * tol);
            EXPECT_PT_NEAR(d[4], suv, 10 * tol);
            EXPECT_PT_NEAR(d[5], svv, 10 * tol);
        }
    }
}

TEST(KernelSurfaces, InvertOfEvalGivesTheParametersBack) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        const Zr_Domain U = s->uPrincipalRange(), V = s->vPrincipalRange();
        for (const P2& uv : kernelParams(c)) {
            const P3 p = s->eval(uv);
            Zr_Flat3 d(1);
            const P2 back = s->invert(p, &d);
            EXPECT_LE((s->eval(back) - p).Length(), 1e-9 * (1.0 + c.scale));
            EXPECT_TRUE(sameParam(back.x(), uv.x(), s->isUPeriodic(), U.length())) << back.x() << " vs " << uv.x();
            EXPECT_TRUE(sameParam(back.y(), uv.y(), s->isVPeriodic(), V.length())) << back.y() << " vs " << uv.y();
            if (s->isUPeriodic()) {
                EXPECT_TRUE(U.low() <= back.x() && back.x() < U.high());
            }
            if (s->isVPeriodic()) {
                EXPECT_TRUE(V.low() <= back.y() && back.y() < V.high());
            }
            EXPECT_EQ(d.count(), 3);
        }
    }
}

TEST(KernelSurfaces, InvertFindsTheFootOfAPointOffTheSurface) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        for (const P2& uv : kernelParams(c)) {
            Zr_Flat3 d(1);
            const P3 p = s->eval(uv, &d);
            // A small step along the normal keeps uv the nearest parameters.
            const P3 q = p + d.normal().Normalized() * 0.05;
            const P2 back = s->invert(q);
            EXPECT_LE((s->eval(back) - p).Length(), 1e-7 * (1.0 + c.scale)) << uv.x() << " " << uv.y();
        }
    }
}

TEST(KernelSurfaces, InvertAnswersTheDocumentedParametersAtSingularPoints) {
    const Zr_Ellipsoid3 sphere(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0));
    P2 r = sphere.invert(kF.c + kF.z * 4.0);
    EXPECT_DOUBLE_EQ(r.x(), 0.0);
    EXPECT_NEAR(r.y(), kPi / 2, 1e-12);
    r = sphere.invert(kF.c - kF.z * 7.0);
    EXPECT_DOUBLE_EQ(r.x(), 0.0);
    EXPECT_NEAR(r.y(), -kPi / 2, 1e-12);
    r = sphere.invert(kF.c);
    EXPECT_DOUBLE_EQ(r.x(), 0.0);
    EXPECT_DOUBLE_EQ(r.y(), 0.0);

    const double a = 30.0 * kPi / 180.0;
    const Zr_Cone3 cone(TARVEllipseDef3D(kF.c, kF.x * 3.0, kF.y * -3.0), std::cos(a), std::sin(a), 1.0, false);
    const double apexU = cone.getDef().apexParameter();
    EXPECT_NEAR(apexU, -3.0 / std::tan(a), 1e-12);
    r = cone.invert(isoCone(kF, 3.0, a, 0.0, -3.0 / std::tan(a)));
    EXPECT_NEAR(r.x(), apexU, 1e-9);
    EXPECT_DOUBLE_EQ(r.y(), 0.0);

    const Zr_BaseSurface3Handle cyl = cylinderOf(kF, 2.5);
    r = cyl->invert(kF.c + kF.z * 1.75);
    EXPECT_NEAR(r.x(), 1.75, 1e-12);
    EXPECT_DOUBLE_EQ(r.y(), 0.0);

    const Zr_Torus3 torus(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 1.5, true));
    r = torus.invert(kF.c + kF.z * 0.5);
    EXPECT_DOUBLE_EQ(r.x(), 0.0);
    r = torus.invert(kF.c + kF.y * 5.0);  // on the tube's centre circle
    EXPECT_NEAR(r.x(), kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(r.y(), 0.0);
}

namespace {

// The nearest of an (n + 1) x (n + 1) grid of samples over U x V, refined by
// invertNewton from there.
double sampledNearest(const Zr_BaseSurface3& s, const P3& q, const Zr_Domain& U, const Zr_Domain& V, int n) {
    double best = HUGE_VAL;
    P2 at;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const P2 uv(U.low() + U.length() * i / n, V.low() + V.length() * j / n);
            const double d = (s.eval(uv) - q).Length();
            if (d < best) {
                best = d;
                at = uv;
            }
        }
    return std::fmin(best, (s.eval(s.invertNewton(q, at)) - q).Length());
}

// How far the point invert answers lies beyond the sampled nearest one (0
// when it is at least as near); unbounded ranges are sampled over the given
// ones.
double inversionExcess(const Zr_BaseSurface3& s, const P3& q, Zr_Domain U, Zr_Domain V, int n = 150) {
    if (s.uPrincipalRange().isFinite()) U = s.uPrincipalRange();
    if (s.vPrincipalRange().isFinite()) V = s.vPrincipalRange();
    const double ref = sampledNearest(s, q, U, V, n);
    return std::fmax(0.0, (s.eval(s.invert(q)) - q).Length() - ref - 1e-9 * (1.0 + ref));
}

// Clamped file knots for n poles of degree p over uneven gaps; kinked: one
// inner knot of multiplicity p.
std::vector<double> clampedKnots(std::mt19937& rng, int p, int n, bool kinked) {
    std::uniform_real_distribution<double> gap(0.2, 1.2);
    std::vector<double> k(static_cast<size_t>(p + 1), 0.0);
    const size_t inner = static_cast<size_t>(n - p - 1);
    double x = 0.0;
    while (k.size() < static_cast<size_t>(p + 1) + inner) {
        x += gap(rng);
        const size_t m = kinked && k.size() == static_cast<size_t>(p + 1) ? std::min(static_cast<size_t>(p), inner) : 1;
        for (size_t j = 0; j < m; ++j) k.push_back(x);
    }
    x += gap(rng);
    for (int j = 0; j <= p; ++j) k.push_back(x);
    return k;
}

} // namespace

TEST(KernelSurfaces, BSplineSurfacesWithKinksInvertToTheNearestPoint) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> e(-1.0, 1.0), w(0.3, 3.0);
    int failed = 0;
    std::string first;
    for (int k = 0; k < 40; ++k) {
        TestNet n;
        n.pu = 1 + k % 3;
        n.pv = 1 + (k / 3) % 3;
        const int nu = n.pu + 2 + static_cast<int>(rng() % 4), nv = n.pv + 2 + static_cast<int>(rng() % 4);
        n.uk = clampedKnots(rng, n.pu, nu, k % 2 == 0);
        n.vk = clampedKnots(rng, n.pv, nv, k % 4 < 2);
        for (int i = 0; i < nu; ++i) {
            std::vector<P3> row;
            std::vector<double> wr;
            for (int j = 0; j < nv; ++j) {
                row.push_back(P3(i + 0.5 * e(rng), j + 0.5 * e(rng), 2.0 * e(rng)));
                wr.push_back(k % 3 == 0 ? w(rng) : 1.0);
            }
            n.pts.push_back(row);
            n.w.push_back(wr);
        }
        const Zr_BSSurface3 s{Zr_BSSurface3Def(n.def())};
        ASSERT_TRUE(s.isDefined()) << k;
        double worst = 0.0;
        for (int j = 0; j < 8; ++j) {
            const P3 q(0.5 * nu + 3.0 * e(rng), 0.5 * nv + 3.0 * e(rng), 3.0 * e(rng));
            worst = std::fmax(worst, inversionExcess(s, q, Zr_Domain(), Zr_Domain()));
        }
        if (worst > 0.0 && failed++ == 0) first = "surface " + std::to_string(k) + " misses by " + std::to_string(worst);
    }
    EXPECT_EQ(failed, 0) << first;
}

TEST(KernelSurfaces, AnalyticAndSweptSurfacesInvertToTheNearestPoint) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> e(-1.0, 1.0);
    // A kinked quadratic profile off every meridian plane and across the
    // sweep.
    Zr_Partition pk(2);
    pk.insert(0, 2);
    pk.insert(1, 1);
    pk.insert(2, 2);
    pk.insert(3, 1);
    pk.insert(4, 2);
    TARVPolygonWeight3D poles;
    const P3 pp[7] = {{1.5, 0, 0}, {2.5, 0.5, 0.6}, {1.2, -0.4, 1.2}, {2.0, 0.6, 1.8}, {0.8, 0.2, 2.4}, {1.9, -0.7, 3.0}, {1.1, 0.3, 3.6}};
    for (const P3& q : pp) poles.append(TARVWeightPoint3D(q, 1.0));
    const TARVBaseCurve3DHandle profile(new TARVBSCurve3D(TARVBSplineDef3D(pk, poles, false)));
    struct Case {
        const char* name;
        Zr_BaseSurface3Handle s;
        P3 near;  // where queries gather
        double spread;
    } cases[] = {
        {"ring torus", H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 3.0, 1.0, true))), kF.c, 4.0},
        {"torus of negative major radius", H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 3.0, 1.0, false))), kF.c, 4.0},
        {"apple torus", H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 1.0, 2.0, true))), kF.c, 3.0},
        {"lemon torus", H(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 1.0, 2.0, false))), kF.c, 3.0},
        {"circular cone at its apex", H(new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 2.0, kF.y * -2.0), std::cos(0.5), std::sin(0.5), 1.0, false)),
         kF.c - kF.z * (2.0 / std::tan(0.5)), 0.01},
        {"elliptic cone at its apex", H(new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 2.0, kF.y * -0.8), std::cos(1.1), std::sin(1.1), 1.0, false)),
         kF.c - kF.z * (2.0 / std::tan(1.1)), 0.01},
        {"elliptic cone", H(new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 2.0, kF.y * -0.8), std::cos(1.1), std::sin(1.1), 1.0, false)), kF.c, 2.0},
        {"ellipsoid", H(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 3.0, kF.y * 0.5, kF.z * 1.5))), kF.c, 3.0},
        {"spun kinked profile", H(new Zr_SpunSurface3(Zr_SpunSurface3Def(profile, P3(0, 0, 0), P3(0, 0, 1), P3(), Zr_Domain()))), P3(0, 0, 1.8), 3.0},
        {"swept kinked profile", H(new Zr_SweptSurface3(Zr_SweptSurface3Def(profile, P3(1, 0.3, 0.2).Normalized()))), P3(1.5, 0, 1.8), 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.s->isDefined());
        // The apex of a cone seen from every side and distance.
        const double scale = c.spread;
        for (int j = 0; j < 40; ++j) {
            const P3 q = c.near + P3(e(rng), e(rng), e(rng)) * (scale * std::pow(10.0, -(j % 4)));
            EXPECT_EQ(inversionExcess(*c.s, q, Zr_Domain(-8.0, 8.0), Zr_Domain(-4.0, 4.0)), 0.0)
                << q.x() << " " << q.y() << " " << q.z();
        }
    }
}

TEST(KernelSurfaces, PrincipalRangesAndPeriodicity) {
    const double b = std::acos(1.0 / 3.0);
    struct Want {
        const char* name;
        bool uPer, vPer;
        double ulo, uhi, vlo, vhi;  // NaN: unbounded
    };
    const double n = std::nan("");
    const Want want[] = {
        {"plane", false, false, n, n, n, n},
        {"cylinder", false, true, n, n, 0, 2 * kPi},
        {"sphere", true, false, 0, 2 * kPi, -kPi / 2, kPi / 2},
        {"torus", true, true, 0, 2 * kPi, 0, 2 * kPi},
        {"apple", true, false, 0, 2 * kPi, -(kPi - b), kPi - b},
        {"lemon", true, false, 0, 2 * kPi, -b, b},
        {"revolution of a circle", true, true, 0, 2 * kPi, 0, 2 * kPi},
        {"revolution of a line", false, true, -1, 2, 0, 2 * kPi},
        {"extrusion", true, false, 0, 2 * kPi, n, n},
        {"b-spline", false, false, 0, 1.5, -1, 2},
    };
    for (const Want& w : want) {
        SCOPED_TRACE(w.name);
        const Case* c = nullptr;
        for (const Case& k : cases())
            if (k.name == w.name) c = &k;
        ASSERT_TRUE(c);
        const Zr_BaseSurface3Handle s = c->make();
        EXPECT_EQ(s->isUPeriodic(), w.uPer);
        EXPECT_EQ(s->isVPeriodic(), w.vPer);
        const Zr_Domain U = s->uPrincipalRange(), V = s->vPrincipalRange();
        EXPECT_EQ(U.isFinite(), !std::isnan(w.ulo));
        EXPECT_EQ(V.isFinite(), !std::isnan(w.vlo));
        if (U.isFinite()) {
            EXPECT_NEAR(U.low(), w.ulo, 1e-12);
            EXPECT_NEAR(U.high(), w.uhi, 1e-12);
        }
        if (V.isFinite()) {
            EXPECT_NEAR(V.low(), w.vlo, 1e-12);
            EXPECT_NEAR(V.high(), w.vhi, 1e-12);
        }
    }
}

TEST(KernelSurfaces, TorusTypes) {
    struct Row {
        double major, minor;
        bool flag;
        int type;
    };
    const Row rows[] = {{10, 2, true, 0}, {10, 2, false, 3}, {1, 3, false, 1}, {1, 3, true, 2},
                        {3, 3, true, 0},  {3, 3, false, 3},  {0, 2, true, -1}, {5, 0, true, -1}};
    for (const Row& r : rows) {
        const Zr_Torus3Def d(P3(), P3(0, 0, 1), P3(r.major, 0, 0), r.minor, r.flag);
        EXPECT_EQ(d.type(), r.type) << r.major << " " << r.minor << " " << r.flag;
        EXPECT_EQ(Zr_Torus3(d).isDefined(), r.type >= 0);
    }
    EXPECT_EQ(Zr_Torus3Def(P3(), P3(0, 0, 1), P3(0, 0, 4), 1, true).type(), -1);  // major along the axis
}

TEST(IsoLines, LieOnTheSurfaceAndRunOverTheOtherRange) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_Surface3Handle s = Zr_Surface3::Create(c.make(), true, Zr_BiLinMap());
        const Zr_IsoParametricLine iso(s);
        ASSERT_EQ(iso.getSurface().get(), s.get());
        const Zr_Domain U = s->uPrincipalRange(), V = s->vPrincipalRange();
        for (const P2& uv : kernelParams(c)) {
            for (int which = 0; which < 2; ++which) {
                const TARVCurve3DHandle line = which == 0 ? iso.isoU(uv.x()) : iso.isoV(uv.y());
                ASSERT_TRUE(line) << which;
                const Zr_Domain other = which == 0 ? V : U;
                const Zr_Domain range = line->getBase()->principalRange();
                EXPECT_EQ(range.isFinite(), other.isFinite());
                if (other.isFinite()) {
                    EXPECT_NEAR(range.low(), other.low(), 1e-12);
                    EXPECT_NEAR(range.high(), other.high(), 1e-12);
                }
                const double lo = other.isFinite() ? other.low() : -3.0;
                const double hi = other.isFinite() ? other.high() : 3.0;
                const TARVBaseCurve3DHandle& base = line->getBase();
                for (int k = 0; k <= 8; ++k) {
                    const double t = lo + (hi - lo) * k / 8;
                    const P2 at = which == 0 ? P2(uv.x(), t) : P2(t, uv.y());
                    EXPECT_LE((line->eval(t) - s->eval(at)).Length(), 1e-6 * (1.0 + c.scale)) << which << " " << t;
                    // Points of the line invert to their parameter on the base curve.
                    const double back = base->invert(s->eval(at));
                    // The ends of a closed line are one point: either end will do.
                    const bool ends = range.isFinite() && (range.isLow(t) || range.isHigh(t)) &&
                                      (range.isLow(back) || range.isHigh(back)) &&
                                      (base->eval(back) - s->eval(at)).Length() <= 1e-9;
                    EXPECT_TRUE(ends || sameParam(back, t, base->isPeriodic(), range.length()))
                        << which << " " << t << " " << back;
                    if (range.isFinite()) {
                        EXPECT_GE(back, range.low() - 1e-12);
                        EXPECT_LE(back, range.high() + 1e-12);
                    }
                }
            }
        }
    }
}

TEST(IsoLines, EmptyWhereTheLineShrinksToAPoint) {
    const Zr_Surface3Handle sphere = Zr_Surface3::Create(
        H(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0))), true, Zr_BiLinMap());
    const Zr_IsoParametricLine s(sphere);
    EXPECT_FALSE(s.isoV(kPi / 2));
    EXPECT_FALSE(s.isoV(-kPi / 2));
    EXPECT_TRUE(s.isoV(kPi / 4));
    EXPECT_TRUE(s.isoU(1.0));  // meridians pass through the poles

    const double a = 30.0 * kPi / 180.0;
    const Zr_Cone3* cone =
        new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x * 3.0, kF.y * -3.0), std::cos(a), std::sin(a), 1.0, false);
    const double apex = cone->getDef().apexParameter();
    const Zr_IsoParametricLine c(Zr_Surface3::Create(H(const_cast<Zr_Cone3*>(cone)), true, Zr_BiLinMap()));
    EXPECT_FALSE(c.isoU(apex));
    EXPECT_TRUE(c.isoU(apex + 0.5));
    EXPECT_TRUE(c.isoV(1.0));  // generators pass through the apex

    // A profile that starts on the axis: its first circle is a point.
    TARVBaseCurve3DHandle line(new TARVLine3D(kAxisPoint, kE1));
    const Zr_IsoParametricLine sp(Zr_Surface3::Create(
        H(new Zr_SpunSurface3(Zr_SpunSurface3Def(line, kAxisPoint, -kAxisDir, P3(), Zr_Domain(0, 3)))), true,
        Zr_BiLinMap()));
    EXPECT_FALSE(sp.isoU(0.0));
    EXPECT_TRUE(sp.isoU(1.0));

    const Zr_Torus3 lemon(Zr_Torus3Def(kF.c, kF.z, kF.x, 3.0, false));
    EXPECT_FALSE(lemon.isoCurveV(lemon.vPrincipalRange().high()));  // the lemon's tip on the axis
    EXPECT_FALSE(Zr_IsoParametricLine(Zr_Surface3Handle()).isoU(0.0));
}

TEST(IsoLines, OffsetLinesAreApproximatedWithinTolerance) {
    const Zr_BaseSurface3Handle sphere(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0)));
    const Zr_OffsetSurface3 off(Zr_OffsetSurface3Def(sphere, 0.5));
    const TARVCurve3DHandle meridian = off.isoCurveU(1.0);
    ASSERT_TRUE(meridian);
    for (int k = 0; k <= 40; ++k) {
        const double t = -kPi / 2 + kPi * k / 40;
        EXPECT_LE((meridian->eval(t) - isoSphere(kF, 4.5, 1.0, t)).Length(), 1e-6);
    }
    // An unbounded direction: a line where the normal does not turn along it.
    const Zr_OffsetSurface3 plane(Zr_OffsetSurface3Def(H(new Zr_Plane3(kF.c, kF.z)), 1.0));
    const TARVCurve3DHandle l = plane.isoCurveU(0.5);
    ASSERT_TRUE(l);
    EXPECT_EQ(TARVCurveType::getType(l.get()), TARVCurveType_Line);
    EXPECT_PT_NEAR(l->eval(7.0), plane.eval(P2(0.5, 7.0)), 1e-12);
    TARVBaseCurve3DHandle para(new TARVBSCurve3D(TARVBSplineDef3D(
        TestNet::partition(2, {0, 0, 0, 1, 1, 1}),
        [] {
            TARVPolygonWeight3D q;
            for (const P3& p : {P3(0, 0, 0), P3(1, 2, 0), P3(2, 0, 1)}) q.append(TARVWeightPoint3D(p, 1.0));
            return q;
        }(),
        false)));
    const Zr_OffsetSurface3 bent(Zr_OffsetSurface3Def(
        H(new Zr_SweptSurface3(Zr_SweptSurface3Def(para, P3(0, 0, 1)))), 0.5));
    EXPECT_TRUE(bent.isoCurveU(0.3));  // along the sweep: the normal stays
    EXPECT_TRUE(bent.isoCurveV(1.0));  // across: approximated over the profile's range
}

TEST(Surface3, LemonMapReversesUAndKeepsTheIsoOrientation) {
    const Zr_BaseSurface3Handle lemon(new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x, 3.0, false)));
    ASSERT_EQ(static_cast<const Zr_Torus3*>(lemon.get())->getDef().type(), 1);
    const Zr_BiLinMap map(Zr_LinMapExt(Zr_LinMap(-1, 0), true), Zr_LinMapExt(Zr_LinMap(1, 0), false));
    EXPECT_FALSE(map.isForward());
    const Zr_Surface3Handle s = Zr_Surface3::Create(lemon, true, map);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsRightHandedUV());
    EXPECT_FALSE(s->isReversed());
    EXPECT_EQ(s->GetZrSurfaceType3(), Zr_SurfaceType_Torus);
    const double b = std::acos(1.0 / 3.0);
    for (double us : {0.3, 2.0, 5.0})
        for (double vs : {kPi - b + 0.2, kPi + 0.5}) {
            // STEP (us, vs) is kernel (us + pi, pi - vs) and face (-us - pi, pi - vs).
            const P2 st(-us - kPi, kPi - vs);
            Zr_Flat3 d(2), bd(2);
            EXPECT_LE((s->eval(st, &d) - isoTorus(kF, 1.0, 3.0, us, vs)).Length(), 1e-12);
            lemon->eval(P2(us + kPi, kPi - vs), &bd);
            EXPECT_PT_NEAR(d[1], -bd[1], 1e-12);
            EXPECT_PT_NEAR(d[2], bd[2], 1e-12);
            EXPECT_PT_NEAR(d[3], bd[3], 1e-12);
            EXPECT_PT_NEAR(d[4], -bd[4], 1e-12);
            const P3 iso = numericNormal([](double u, double v) { return isoTorus(kF, 1.0, 3.0, u, v); }, us, vs);
            EXPECT_GT(d.normal().dot(iso), 0.0);
        }
    EXPECT_NEAR(s->uPrincipalRange().low(), -2 * kPi, 1e-12);
    EXPECT_NEAR(s->uPrincipalRange().high(), 0.0, 1e-12);
    const P2 back = s->invert(s->eval(P2(-1.0, 0.3)));
    EXPECT_NEAR(back.x(), -1.0, 1e-9);
    EXPECT_NEAR(back.y(), 0.3, 1e-9);
}

TEST(Surface3, ForwardFlagSwappedMapsAndRefusals) {
    const Zr_BaseSurface3Handle cyl = cylinderOf(kF, 2.5);
    const Zr_Surface3Handle back = Zr_Surface3::Create(cyl, false, Zr_BiLinMap());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->IsRightHandedUV());
    EXPECT_TRUE(back->isReversed());
    EXPECT_TRUE(Zr_Surface3::Create(cyl, cyl->IsRightHandedUV(), Zr_BiLinMap())->IsRightHandedUV());

    // s reads the base's v (scale 2, offset 1), t the base's u (scale -1).
    const Zr_BiLinMap swap(Zr_LinMapExt(Zr_LinMap(-1, 0), false), Zr_LinMapExt(Zr_LinMap(2, 1), true));
    EXPECT_TRUE(swap.isSwapped());
    EXPECT_TRUE(swap.isForward());  // the swap and the reversal cancel
    const Zr_Surface3Handle s = Zr_Surface3::Create(cyl, true, swap);
    EXPECT_FALSE(s->isReversed());
    for (const P2& st : {P2(0.2, 1.0), P2(1.3, -2.0)}) {
        const P2 uv(-st.y(), 2 * st.x() + 1);
        Zr_Flat3 d(2), bd(2);
        EXPECT_PT_NEAR(s->eval(st, &d), cyl->eval(uv, &bd), 1e-12);
        EXPECT_PT_NEAR(d[1], bd[2] * 2.0, 1e-12);
        EXPECT_PT_NEAR(d[2], -bd[1], 1e-12);
        EXPECT_PT_NEAR(d[3], bd[5] * 4.0, 1e-12);
        EXPECT_PT_NEAR(d[4], bd[4] * -2.0, 1e-12);
        EXPECT_PT_NEAR(d[5], bd[3], 1e-12);
        const P2 inv = s->invert(s->eval(st));
        EXPECT_LE((s->eval(inv) - s->eval(st)).Length(), 1e-10);
    }
    // The base's v period [0, 2 pi] seen through v = 2 s + 1.
    EXPECT_TRUE(s->isUPeriodic());
    EXPECT_NEAR(s->uPrincipalRange().low(), -0.5, 1e-12);
    EXPECT_NEAR(s->uPrincipalRange().high(), kPi - 0.5, 1e-12);
    EXPECT_FALSE(s->vPrincipalRange().isFinite());
    // Iso-lines through the map.
    const Zr_IsoParametricLine iso(s);
    const TARVCurve3DHandle l = iso.isoU(0.7), c = iso.isoV(0.4);
    ASSERT_TRUE(l && c);
    EXPECT_PT_NEAR(l->eval(1.5), s->eval(P2(0.7, 1.5)), 1e-12);
    EXPECT_PT_NEAR(c->eval(2.5), s->eval(P2(2.5, 0.4)), 1e-12);

    // A reflection keeps the outside on the image of the outside side.
    const Zr_Surface3Handle m = Zr_Surface3::Create(cylinderOf(kF, 2.5), true, Zr_BiLinMap());
    const TARVMorph3D mirror(P3(1, 0, 0), P3(0, -1, 0), P3(0, 0, 1), P3());
    Zr_Flat3 d0(1), d1(1);
    const P3 p0 = m->eval(P2(0.5, 1.0), &d0);
    m->apply(mirror);
    EXPECT_FALSE(m->IsRightHandedUV());
    EXPECT_PT_NEAR(m->eval(P2(0.5, 1.0), &d1), mirror.applyToPoint(p0), 1e-12);
    EXPECT_LT(d1.normal().dot(mirror.applyToVector(d0.normal())), 0.0);

    EXPECT_FALSE(Zr_Surface3::Create(Zr_BaseSurface3Handle(), true, Zr_BiLinMap()));
    EXPECT_FALSE(Zr_Surface3::Create(cyl, true, Zr_BiLinMap(Zr_LinMapExt(true), Zr_LinMapExt(true))));
    EXPECT_FALSE(Zr_Surface3::Create(cyl, true, Zr_BiLinMap(Zr_LinMapExt(Zr_LinMap(0, 0), true), Zr_LinMapExt(false))));
}

TEST(Surface3, BiLinearMapValues) {
    const double values[6] = {2.0, 1.0, 1.0, -3.0, 0.5, 0.0};
    const Zr_BiLinMap m(values);
    EXPECT_TRUE(m.isValid());
    EXPECT_TRUE(m.isSwapped());
    EXPECT_TRUE(m.isForward());  // swap and a negative scale
    double u, v, s, t, out[6];
    m.apply(0.25, 4.0, u, v);
    EXPECT_DOUBLE_EQ(u, 9.0);
    EXPECT_DOUBLE_EQ(v, -0.25);
    ASSERT_TRUE(m.invert(u, v, s, t));
    EXPECT_DOUBLE_EQ(s, 0.25);
    EXPECT_DOUBLE_EQ(t, 4.0);
    m.getValues(out);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], values[i]);
    EXPECT_TRUE(Zr_BiLinMap().isIdentity());
    EXPECT_TRUE(Zr_BiLinMap().isForward());
    const double bad[6] = {1, 0, 0.5, 1, 0, 1};
    EXPECT_FALSE(Zr_BiLinMap(bad).isValid());
    Zr_Domain ds, dt;
    ASSERT_TRUE(m.preimage(Zr_Domain(1.0, 5.0), Zr_Domain(), ds, dt));
    EXPECT_FALSE(ds.isFinite());
    EXPECT_DOUBLE_EQ(dt.low(), 0.0);
    EXPECT_DOUBLE_EQ(dt.high(), 2.0);
}

namespace {

// Counts the callbacks of a visit.
struct Recorder : Zr_SurfaceCallback3 {
    int calls = 0, kind = -1;
    TARVMorph3D morph;
    const void* def = nullptr;
    void hit(int k, const void* d, const TARVMorph3D& m) {
        ++calls;
        kind = k;
        def = d;
        morph = m;
    }
    void doCallback(const Zr_Cone3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Cone, &d, m); }
    void doCallback(const Zr_Ellipsoid3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Ellipsoid, &d, m); }
    void doCallback(const Zr_Torus3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Torus, &d, m); }
    void doCallback(const Zr_SpunSurface3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Spun, &d, m); }
    void doCallback(const Zr_SweptSurface3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Swept, &d, m); }
    void doCallback(const Zr_OffsetSurface3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Offset, &d, m); }
    void doCallback(const Zr_Plane3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_Plane, &d, m); }
    void doCallback(const Zr_BSSurface3Def& d, const TARVMorph3D& m) override { hit(Zr_SurfaceType_BSpline, &d, m); }
    void doDefaultCallback(const TARVMorph3D& m) override { hit(0, nullptr, m); }
};

}  // namespace

TEST(SurfaceCallbacks, EachKindReachesExactlyItsOwnCallback) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        Recorder r;
        s->traverse(&r);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.kind, s->GetZrSurfaceType3());
        EXPECT_NE(r.kind, 0);
        EXPECT_TRUE(r.morph.isIdentity());
        // Through the host wrapper, with a transform handed down.
        const TARVMorph3D m(TARVPoint3D(1, 2, 3));
        Recorder w;
        Zr_Surface3::Create(s, true, Zr_BiLinMap())->traverseWith(&w, m);
        EXPECT_EQ(w.calls, 1);
        EXPECT_EQ(w.kind, r.kind);
        EXPECT_TRUE(w.morph.isEqual(m));
        Zr_SurfaceTypeCallback3 type;
        s->traverse(&type);
        EXPECT_EQ(type.getType(), s->GetZrSurfaceType3());
    }
    // The definitions lead on: the offset's base, the profiles.
    const Zr_BaseSurface3Handle cyl = cylinderOf(kF, 2.5);
    Zr_OffsetSurface3 off(Zr_OffsetSurface3Def(cyl, 0.5));
    Recorder r;
    off.traverse(&r);
    ASSERT_EQ(r.kind, Zr_SurfaceType_Offset);
    const Zr_OffsetSurface3Def* od = static_cast<const Zr_OffsetSurface3Def*>(r.def);
    EXPECT_EQ(od->getBase().get(), cyl.get());
    EXPECT_DOUBLE_EQ(od->getDistance(), 0.5);
    Recorder rb;
    od->getBase()->traverse(&rb);
    EXPECT_EQ(rb.kind, Zr_SurfaceType_Cone);

    TARVBaseCurve3DHandle circle(new TARVEllipse3D(kRingCentre, kE1, kAxisDir));
    Zr_SpunSurface3 spun(Zr_SpunSurface3Def(circle, kAxisPoint, -kAxisDir, P3(), Zr_Domain(0, 2 * kPi)));
    Recorder rs;
    spun.traverse(&rs);
    ASSERT_EQ(rs.kind, Zr_SurfaceType_Spun);
    EXPECT_EQ(static_cast<const Zr_SpunSurface3Def*>(rs.def)->spinCurve().get(), circle.get());
    EXPECT_EQ(TARVCurveType::getType(static_cast<const Zr_SpunSurface3Def*>(rs.def)->spinCurve().get()),
              TARVCurveType_Ellipse);

    TARVCurve3DHandle profile = TARVCurve3D::Create(circle);
    Zr_SweptSurface3 swept(Zr_SweptSurface3Def(profile, P3(0, 0, 1)));
    Recorder rw;
    swept.traverse(&rw);
    ASSERT_EQ(rw.kind, Zr_SurfaceType_Swept);
    EXPECT_EQ(static_cast<const Zr_SweptSurface3Def*>(rw.def)->sweepCurve()->getBase().get(), circle.get());

    // A kind of its own reaches the default callback.
    struct Other : Zr_BaseSurface3 {};
    Other o;
    Recorder rd;
    o.traverse(&rd);
    EXPECT_EQ(rd.calls, 1);
    EXPECT_EQ(rd.kind, 0);
    o.traverse(nullptr);
}

TEST(SurfaceApply, MovesTheGeometryAndKeepsTheParameters) {
    // A rotation, a uniform scale 2 and a translation; then a reflection.
    const P3 axis = P3(1, -1, 2).Normalized();
    const double ang = 0.7, c = std::cos(ang), s = std::sin(ang);
    auto rot = [&](const P3& w) { return w * c + axis.cross(w) * s + axis * (axis.dot(w) * (1 - c)); };
    const TARVMorph3D turn(rot(P3(1, 0, 0)), rot(P3(0, 1, 0)), rot(P3(0, 0, 1)), P3(3, -1, 2), 2.0);
    const TARVMorph3D mirror(P3(-1, 0, 0), P3(0, 1, 0), P3(0, 0, 1), P3(0.5, 0, 0));
    for (int which = 0; which < 2; ++which) {
        const TARVMorph3D& m = which == 0 ? turn : mirror;
        const bool mirrored = which == 1;
        for (const Case& k : cases()) {
            SCOPED_TRACE(k.name);
            const Zr_BaseSurface3Handle before = k.make();
            const Zr_BaseSurface3Handle after = k.make();
            const bool rh = after->IsRightHandedUV();
            after->apply(m);
            ASSERT_TRUE(after->isDefined());
            EXPECT_EQ(after->IsRightHandedUV(), mirrored ? !rh : rh);
            for (const P2& uv : kernelParams(k)) {
                Zr_Flat3 d0(1), d1(1);
                const P3 p0 = before->eval(uv, &d0);
                EXPECT_LE((after->eval(uv, &d1) - m.applyToPoint(p0)).Length(), 1e-9 * (1 + 2 * k.scale));
                // The outside follows the image of the outside.
                const P3 out0 = d0.normal() * (rh ? 1.0 : -1.0);
                const P3 out1 = d1.normal() * (after->IsRightHandedUV() ? 1.0 : -1.0);
                const P3 image = m.applyToPoint(p0 + out0.Normalized() * 1e-4) - m.applyToPoint(p0);
                EXPECT_GT(out1.dot(image), 0.0);
            }
        }
    }
    // Radii and distances scale with a uniform scale.
    const TARVMorph3D twice(2.0);
    Zr_Cone3 cyl(TARVEllipseDef3D(kF.c, kF.x * 2.5, kF.y * -2.5), 1.0, 0.0, 1.0, true);
    cyl.apply(twice);
    EXPECT_NEAR(cyl.getDef().base.major.Length(), 5.0, 1e-12);
    EXPECT_NEAR(cyl.getDef().third, 2.0, 1e-12);
    const double a = 30.0 * kPi / 180.0;
    Zr_Cone3 cone(TARVEllipseDef3D(kF.c, kF.x * 3.0, kF.y * -3.0), std::cos(a), std::sin(a), 1.0, false);
    cone.apply(turn);
    EXPECT_NEAR(cone.getDef().sinA, std::sin(a), 1e-12);
    EXPECT_NEAR(cone.getDef().cosA, std::cos(a), 1e-12);
    Zr_Torus3 torus(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 1.5, true));
    torus.apply(turn);
    EXPECT_NEAR(torus.getDef().majorVector.Length(), 10.0, 1e-12);
    EXPECT_NEAR(torus.getDef().minorRadius, 3.0, 1e-12);
    EXPECT_PT_NEAR(torus.getDef().axis, rot(kF.z), 1e-12);
    EXPECT_EQ(torus.getDef().type(), 0);
    Zr_OffsetSurface3 off(Zr_OffsetSurface3Def(cylinderOf(kF, 2.5), 0.7));
    off.apply(twice);
    EXPECT_NEAR(off.getDef().getDistance(), 1.4, 1e-12);
    // A shared profile or base is copied, not changed under its holder.
    TARVBaseCurve3DHandle circle(new TARVEllipse3D(kRingCentre, kE1, kAxisDir));
    Zr_SpunSurface3 spun(Zr_SpunSurface3Def(circle, kAxisPoint, -kAxisDir, P3(), Zr_Domain(0, 2 * kPi)));
    spun.apply(twice);
    EXPECT_PT_NEAR(circle->eval(0.0), ringProfile(0.0), 1e-12);
    EXPECT_NE(spun.getDef().spinCurve().get(), circle.get());
    // Maps a torus, spun or offset surface cannot follow.
    const TARVMorph3D squash(P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 3), P3());
    Zr_Torus3 t2(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 1.5, true));
    t2.apply(squash);
    EXPECT_FALSE(t2.isDefined());
    Zr_BaseSurface3Handle sph(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x * 4.0, kF.y * 4.0, kF.z * 4.0)));
    sph->apply(squash);  // an ellipsoid follows it
    EXPECT_TRUE(sph->isDefined());
    EXPECT_PT_NEAR(sph->eval(P2(0.3, 0.4)),
                   squash.applyToPoint(isoSphere(kF, 4.0, 0.3, 0.4)), 1e-12);
}

TEST(SurfaceBoxes, HoldDenseSamplesOfTheSpan) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        // A span inside the ranges, finite in every direction.
        const Zr_Domain U = s->uPrincipalRange(), V = s->vPrincipalRange();
        const Zr_Domain su = U.isFinite() ? Zr_Domain(U.low() + 0.1 * U.length(), U.low() + 0.8 * U.length())
                                          : Zr_Domain(-1.5, 2.0);
        const Zr_Domain sv = V.isFinite() ? Zr_Domain(V.low() + 0.2 * V.length(), V.low() + 0.9 * V.length())
                                          : Zr_Domain(-1.0, 2.5);
        for (const Zr_Span& span : {Zr_Span(su, sv), Zr_Span(U.isFinite() ? Zr_Domain() : su, V.isFinite() ? Zr_Domain() : sv)}) {
            TARVBox3D box;
            ASSERT_TRUE(s->GetBoundingBox(span, box).IsSuccess());
            const Zr_Domain du = span.getU().isFinite() ? span.getU() : U;
            const Zr_Domain dv = span.getV().isFinite() ? span.getV() : V;
            TARVBox3D sampled;
            const int n = 60;
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    const P3 p = s->eval(P2(du.low() + du.length() * i / n, dv.low() + dv.length() * j / n));
                    EXPECT_TRUE(box.isContained(p, 1e-9)) << i << " " << j;
                    sampled.ExtendTo(p);
                }
            // Analytic boxes are exact: the samples come close to every side.
            if (s->isAnalytic()) {
                EXPECT_TRUE(sampled.isContained(box, 0.02 * c.scale));
            }
        }
    }
    TARVBox3D box;
    EXPECT_TRUE(Zr_Plane3(kF.c, kF.z).GetBoundingBox(Zr_Span(), box).IsFailure());
    EXPECT_TRUE(box.isEmpty());
}

TEST(BSplineSurface, MatchesIndependentBasisSums) {
    const TestNet n = makeTestNet();
    const Zr_BSSurface3 s{Zr_BSSurface3Def(n.def())};
    ASSERT_TRUE(s.isDefined());
    for (double u : {0.0, 0.13, 0.4, 0.77, 1.2, 1.5})
        for (double v : {-1.0, -0.3, 0.25, 1.0, 1.99, 2.0}) {
            const P3 e = n.eval(u, v);
            EXPECT_LE((s.eval(P2(u, v)) - e).Length(), 1e-9 * (1 + e.Length())) << u << " " << v;
        }
    TARVPolygonNetWeight3D poles;
    ASSERT_TRUE(s.getPoles(poles));
    EXPECT_EQ(poles.GetSize(), 5);
}

// Periodic in v (quadratic, uniform knots, 6 distinct poles on a loop),
// open cubic in u: built from the wrapped kernel-form data with the closed
// flag, compared with basis sums over the open data.
TEST(BSplineSurface, PeriodicDirectionsWrap) {
    const int K = 6, pv = 2, nv = K + pv;
    TestNet open;
    open.pu = 3;
    open.pv = pv;
    open.uk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    for (int j = -1; j <= nv + pv - 1; ++j) open.vk.push_back(j);
    for (int i = 0; i < 5; ++i) {
        std::vector<P3> row;
        std::vector<double> wr;
        for (int j = 0; j < nv; ++j) {
            const int q = j % K;
            const double a = 2 * kPi * q / K;
            row.push_back(P3((3 + 0.3 * i + 0.2 * (q % 2)) * std::cos(a), (3 + 0.3 * i) * std::sin(a), 1.5 * i));
            wr.push_back(q == 2 ? 1.4 : 1.0);
        }
        open.pts.push_back(row);
        open.w.push_back(wr);
    }
    TARVPolygonNetWeight3D net;
    for (size_t i = 0; i < open.pts.size(); ++i) {
        TARVPolygonWeight3D row;
        for (size_t j = 0; j < open.pts[i].size(); ++j) row.append(TARVWeightPoint3D(open.pts[i][j], open.w[i][j]));
        net.append(row);
    }
    Zr_Partition vk(pv);
    for (int j = 0; j <= nv + pv - 2; ++j) vk.insert(j, 1);
    const TARVBSplineNetDef3D def(TestNet::partition(3, open.uk), vk, net, false, true);
    ASSERT_TRUE(def.isVPeriodic());
    const Zr_BSSurface3 s{Zr_BSSurface3Def(def)};
    ASSERT_TRUE(s.isDefined());
    EXPECT_TRUE(s.isVPeriodic());
    EXPECT_FALSE(s.isUPeriodic());
    const Zr_Domain V = s.vPrincipalRange();
    EXPECT_NEAR(V.length(), K, 1e-12);
    for (double u : {0.0, 0.7, 1.6})
        for (double v : {1.0, 2.3, 4.5, 6.9}) {
            const P3 e = open.eval(u, v);
            EXPECT_LE((s.eval(P2(u, v)) - e).Length(), 1e-9 * (1 + e.Length())) << u << " " << v;
            EXPECT_LE((s.eval(P2(u, v + K)) - e).Length(), 1e-9 * (1 + e.Length()));
            const P2 back = s.invert(e);
            EXPECT_NEAR(back.x(), u, 1e-7);
            EXPECT_TRUE(sameParam(back.y(), v, true, K)) << back.y();
            EXPECT_TRUE(V.low() <= back.y() && back.y() < V.high());
        }
    // The v iso-line is a closed curve of the period; boxes across the seam.
    const TARVCurve3DHandle loop = s.isoCurveU(0.7);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->isPeriodic());
    for (double t : {1.2, 3.3, 6.8}) EXPECT_PT_NEAR(loop->eval(t), s.eval(P2(0.7, t)), 1e-12);
    const TARVCurve3DHandle across = s.isoCurveV(5.5);
    ASSERT_TRUE(across);
    for (double t : {0.0, 0.9, 2.0}) EXPECT_PT_NEAR(across->eval(t), s.eval(P2(t, 5.5)), 1e-12);
    for (const Zr_Domain& dv : {Zr_Domain(5.0, 8.5), Zr_Domain(2.0, 3.0), Zr_Domain()}) {
        TARVBox3D box;
        const Zr_Span span(Zr_Domain(0.3, 1.2), dv);
        ASSERT_TRUE(s.GetBoundingBox(span, box).IsSuccess());
        const Zr_Domain d = dv.isFinite() ? dv : V;
        for (int i = 0; i <= 30; ++i)
            for (int j = 0; j <= 30; ++j)
                EXPECT_TRUE(box.isContained(s.eval(P2(0.3 + 0.9 * i / 30, d.low() + d.length() * j / 30)), 1e-9));
        const TARVBSplineNetDef3D part = s.bspline(span, 1e-6);
        if (!dv.isFinite()) continue;
        ASSERT_TRUE(part.isValid());
        const Zr_BSSurface3 ps{Zr_BSSurface3Def(part)};
        for (double t : {0.0, 0.5, 1.0})
            EXPECT_PT_NEAR(ps.eval(P2(0.75, dv.low() + dv.length() * t)), s.eval(P2(0.75, dv.low() + dv.length() * t)), 1e-10);
    }
}

TEST(BSplineSurface, RestrictedNetsKeepTheSurface) {
    const TestNet n = makeTestNet();
    const Zr_BSSurface3 s{Zr_BSSurface3Def(n.def())};
    double err = -1.0;
    const Zr_Span span(Zr_Domain(0.2, 1.1), Zr_Domain(-0.5, 1.5));
    const TARVBSplineNetDef3D r = s.bspline(span, 1e-6, &err);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(err, 0.0);
    const Zr_BSSurface3 part{Zr_BSSurface3Def(r)};
    EXPECT_NEAR(part.uPrincipalRange().low(), 0.2, 1e-12);
    EXPECT_NEAR(part.vPrincipalRange().high(), 1.5, 1e-12);
    for (double u : {0.2, 0.5, 1.1})
        for (double v : {-0.5, 0.3, 1.5}) EXPECT_LE((part.eval(P2(u, v)) - n.eval(u, v)).Length(), 1e-12);
    // The whole net, and refusals.
    EXPECT_EQ(s.bspline(1e-6).uSize(), 5);
    EXPECT_TRUE(s.bspline(span, 2, 2, 1e-6).isEmpty());
    EXPECT_FALSE(s.bspline(span, 3, 2, 1e-6).isEmpty());
}

TEST(PlaneSurface, ExactNetsOverAFiniteSpan) {
    const Zr_Plane3 plane(kF.c, kF.z);
    double err = -1.0;
    const TARVBSplineNetDef3D net = plane.bspline(Zr_Span(Zr_Domain(-1, 2), Zr_Domain(0, 3)), 1e-6, &err);
    ASSERT_TRUE(net.isValid());
    EXPECT_EQ(err, 0.0);
    const Zr_BSSurface3 b{Zr_BSSurface3Def(net)};
    const TARVBSplineNetDef3D cubic = plane.bspline(Zr_Span(Zr_Domain(-1, 2), Zr_Domain(0, 3)), 3, 2, 1e-6);
    ASSERT_TRUE(cubic.isValid());
    EXPECT_EQ(cubic.uKnots().degree(), 3);
    const Zr_BSSurface3 b3{Zr_BSSurface3Def(cubic)};
    for (double u : {-1.0, 0.4, 2.0})
        for (double v : {0.0, 1.7, 3.0}) {
            EXPECT_PT_NEAR(b.eval(P2(u, v)), plane.eval(P2(u, v)), 1e-12);
            EXPECT_PT_NEAR(b3.eval(P2(u, v)), plane.eval(P2(u, v)), 1e-12);
        }
    EXPECT_TRUE(plane.bspline(1e-6).isEmpty());  // unbounded
    // Kinds without an approximation answer an empty net.
    EXPECT_TRUE(cylinderOf(kF, 1.0)->bspline(Zr_Span(Zr_Domain(0, 1), Zr_Domain(0, 1)), 1e-6).isEmpty());
}

TEST(KernelSurfaces, ClonesAreDeep) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Zr_BaseSurface3Handle s = c.make();
        const Zr_BaseSurface3Handle copy(s->clone());
        ASSERT_TRUE(copy);
        const P2 uv = kernelParams(c)[0];
        const P3 p = s->eval(uv);
        s->apply(TARVMorph3D(P3(5, 5, 5)));
        EXPECT_PT_NEAR(copy->eval(uv), p, 1e-12);
        EXPECT_EQ(copy->GetZrSurfaceType3(), s->GetZrSurfaceType3());
    }
}

TEST(KernelSurfaces, DegenerateInputIsRefused) {
    const double nan = std::nan("");
    const TARVCurve3DHandle circle =
        TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVEllipse3D(kRingCentre, kE1, kAxisDir)));
    const TestNet tn = makeTestNet();
    TARVBSplineNetDef3D badWeight = tn.def();
    badWeight.controlNet()[1][2].SetWeight(0.0);
    TARVBSplineNetDef3D fewPoles = tn.def();
    fewPoles.controlNet().pop_back();
    struct Bad {
        const char* what;
        Zr_BaseSurface3* s;
    };
    const Bad bad[] = {
        {"zero normal", new Zr_Plane3(kF.c, P3())},
        {"NaN point", new Zr_Plane3(P3(nan, 0, 0), kF.z)},
        {"zero radius", new Zr_Cone3(TARVEllipseDef3D(kF.c, P3(), P3()), 1, 0, 1, true)},
        {"parallel axes", new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x, kF.x * 2.0), 1, 0, 1, true)},
        {"zero cosine", new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x, -kF.y), 0, 1, 1, false)},
        {"cylinder with a sine", new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x, -kF.y), 0.8, 0.6, 1, true)},
        {"zero third", new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x, -kF.y), 1, 0, 0, true)},
        {"NaN sine", new Zr_Cone3(TARVEllipseDef3D(kF.c, kF.x, -kF.y), 1, nan, 1, false)},
        {"flat ellipsoid", new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, kF.x, kF.y, kF.x + kF.y))},
        {"zero sphere", new Zr_Ellipsoid3(Zr_Ellipsoid3Def(kF.c, P3(), P3(), P3()))},
        {"torus without minor radius", new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, 0.0, true))},
        {"torus with NaN minor radius", new Zr_Torus3(Zr_Torus3Def(kF.c, kF.z, kF.x * 5.0, nan, true))},
        {"torus without axis", new Zr_Torus3(Zr_Torus3Def(kF.c, P3(), kF.x * 5.0, 1.0, true))},
        {"spun without profile",
         new Zr_SpunSurface3(Zr_SpunSurface3Def(TARVBaseCurve3DHandle(), kAxisPoint, kAxisDir, P3(), Zr_Domain()))},
        {"spun without axis",
         new Zr_SpunSurface3(Zr_SpunSurface3Def(circle, kAxisPoint, P3(), P3(), Zr_Domain(0, 1)))},
        {"spun with an undefined profile",
         new Zr_SpunSurface3(Zr_SpunSurface3Def(TARVBaseCurve3DHandle(new TARVLine3D(P3(), P3())), kAxisPoint,
                                                kAxisDir, P3(), Zr_Domain(0, 1)))},
        {"swept without direction", new Zr_SweptSurface3(Zr_SweptSurface3Def(circle, P3()))},
        {"swept without profile", new Zr_SweptSurface3(Zr_SweptSurface3Def(TARVCurve3DHandle(), kF.z))},
        {"offset without base", new Zr_OffsetSurface3(Zr_OffsetSurface3Def(Zr_BaseSurface3Handle(), 1.0))},
        {"offset by NaN", new Zr_OffsetSurface3(Zr_OffsetSurface3Def(cylinderOf(kF, 1.0), nan))},
        {"offset of an undefined base",
         new Zr_OffsetSurface3(Zr_OffsetSurface3Def(H(new Zr_Plane3(kF.c, P3())), 1.0))},
        {"zero weight", new Zr_BSSurface3(Zr_BSSurface3Def(badWeight))},
        {"too few poles", new Zr_BSSurface3(Zr_BSSurface3Def(fewPoles))},
        {"empty net", new Zr_BSSurface3(Zr_BSSurface3Def())},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        const Zr_BaseSurface3Handle s(b.s);
        EXPECT_FALSE(s->isDefined());
        Zr_Flat3 d(2);
        EXPECT_EQ(s->eval(P2(0.5, 0.5), &d), P3());
        EXPECT_EQ(d.count(), 0);
        EXPECT_EQ(s->invert(P3(1, 2, 3)), P2());
        EXPECT_FALSE(s->uPrincipalRange().isFinite());
        EXPECT_FALSE(s->vPrincipalRange().isFinite());
        TARVBox3D box;
        EXPECT_TRUE(s->GetBoundingBox(Zr_Span(Zr_Domain(0, 1), Zr_Domain(0, 1)), box).IsFailure());
        EXPECT_TRUE(s->bspline(Zr_Span(Zr_Domain(0, 1), Zr_Domain(0, 1)), 1e-6).isEmpty());
        EXPECT_FALSE(s->isoCurveU(0.5));
        EXPECT_FALSE(s->isoCurveV(0.5));
        s->apply(TARVMorph3D(2.0));
        EXPECT_FALSE(s->isDefined());
    }
    // A singular map makes any surface undefined.
    const Zr_BaseSurface3Handle cyl = cylinderOf(kF, 1.0);
    cyl->apply(TARVMorph3D(0.0));
    EXPECT_FALSE(cyl->isDefined());
}
