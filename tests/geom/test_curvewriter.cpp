// The curve writer over real kernel curves described by the test geometry
// exporter: host lines, circles, ellipses and NURBS curves written, read
// back and evaluated (by the reading classes and, independently, by the
// ISO 10303-42 formulas in this file from the written numbers) where the
// host curve lies, at scale 1 and 25.4; the knot vectors written checked
// against the ISO 10303-42 knot rules; host failures, bad host data, the
// scale rules and the bounded path; the independent kernel reading a file
// of the written curves.
#include "TARVCurve3D.h"
#include "Zr_ErrMgr.h"
#include "st_bspline.h"
#include "st_conics.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "iso_curve_eval.h"
#include "test_geometry_exporter.h"
#include "test_file_read.h"
#include "zunto_engine.h"
#include "peer_figures.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = Zr_Def::TARVPI;

// --- reading and writing records -----------------------------------------------

using testfile::dataSection;
using testfile::Parsed;

::testing::AssertionResult near(const TARVPoint3D& got, const TARVPoint3D& want, double tol) {
    // The comparison is inclusive, so a tolerance of 0.0 passes only at a distance of exactly 0. A
    // NaN coordinate makes the distance NaN, which compares false and therefore fails.
    if (TARVPoint::Distance(got, want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x() << ", " << got.y() << ", " << got.z() << ") instead of ("
                                         << want.x() << ", " << want.y() << ", " << want.z() << "), off by "
                                         << TARVPoint::Distance(got, want);
}

using isoeval::coordsOf;
using isoeval::deBoor;
using isoeval::isoPoint;
using isoeval::Nurbs;
using isoeval::readNurbs;
using isoeval::validKnots;

// --- exporters --------------------------------------------------------------------

// The test exporter with faults to order: a failing call, another curve type,
// NURBS data of its own; it checks that the NURBS arrays come back unchanged.
class ScriptedExporter : public TestGeometryExporter {
public:
    // Names a host call for two separate orders: failing makes the call return failCode, spoiled
    // alters its answer. Type and NurbsData can only fail, as their overrides do not go through
    // spoilIn; bad NURBS values are put into data instead.
    enum Call { None, Type, Line, Param, Circle, Ellipse, NurbsData, Point };
    Call failing = None;
    uint32_t failCode = QELMResult::NotDone;
    // 0 leaves the reported type alone. Another value replaces it after the real exporter has
    // succeeded, so the data calls still answer for the real curve. It has no effect with useData,
    // which decides the type earlier.
    int forceType = 0;

    // Poles are flat x, y, z triples, knots are distinct values, and mults runs parallel to knots.
    // Empty weights mean a curve that is not rational. The vectors must hold at least 3 * nPoles,
    // nKnots and nPoles values, because the copy taken when the arrays are handed out reads that
    // many.
    struct Data {
        int degree = 0, nPoles = 0, closure = TARVZrGeometryExporter::ClosureOpen;
        std::vector<double> poles, knots, weights;
        std::vector<int> mults;
    };
    // When set, both the curve type and the NURBS arrays come from data, so the host curve passed
    // in serves only as an identifier.
    bool useData = false;
    Data data;

    // Counts the calls that give arrays back, so a test can require exactly one for each set
    // handed out, on the refused paths too.
    int deletes = 0;
    // Set once any returned array differs from what was handed out, and kept set through later
    // calls.
    bool changed = false;

    // One value of a host answer replaced (by NaN or an infinity): the
    // answer's values in order (line p, d; parameterisation scale, offset;
    // circle r, c, x, n; ellipse r1, r2, c, x, n; point c), the one at
    // spoilAt.
    Call spoiled = None;
    int spoilAt = 0;
    double spoil = NAN;
    // The base call is an argument of this one, so it has already filled the outputs when the body
    // runs, and the pointers in the list then address real values. The result code passes through
    // unchanged: a spoiled answer still looks like a success to the writer.
    QELMResult spoilIn(Call call, QELMResult r, std::initializer_list<double*> values) const {
        int k = 0;
        // A failed answer is left alone, since its outputs may not have been filled.
        if (r.IsSuccess() && call == spoiled)
            for (double* v : values)
                if (k++ == spoilAt) *v = spoil;
        return r;
    }

    // The orders are taken in turn: a failure wins over useData, and useData wins over forceType.
    QELMResult GetCurveType(const TARVIdentifier& id, int& type) override {
        if (failing == Type) return failCode;
        if (useData) {
            // The type has to agree with the arrays given later, where empty weights become a null
            // pointer.
            type = data.weights.empty() ? CurveNurbs : CurveRationalNurbs;
            return QELMResult::Success;
        }
        const QELMResult r = TestGeometryExporter::GetCurveType(id, type);
        if (r.IsSuccess() && forceType) type = forceType;
        return r;
    }
    QELMResult GetLinearCurveData(const TARVIdentifier& id, double p[3], double d[3]) override {
        if (failing == Line) return failCode;
        return spoilIn(Line, TestGeometryExporter::GetLinearCurveData(id, p, d), {p, p + 1, p + 2, d, d + 1, d + 2});
    }
    QELMResult GetCurveParameterization(const TARVIdentifier& id, double& s, double& o, bool& f) override {
        if (failing == Param) return failCode;
        return spoilIn(Param, TestGeometryExporter::GetCurveParameterization(id, s, o, f), {&s, &o});
    }
    QELMResult GetCircularCurveData(const TARVIdentifier& id, double& r, double c[3], double x[3], double n[3]) override {
        if (failing == Circle) return failCode;
        return spoilIn(Circle, TestGeometryExporter::GetCircularCurveData(id, r, c, x, n),
                       {&r, c, c + 1, c + 2, x, x + 1, x + 2, n, n + 1, n + 2});
    }
    QELMResult GetEllipticalCurveData(const TARVIdentifier& id, double& r1, double& r2, double c[3], double x[3],
                                      double n[3]) override {
        if (failing == Ellipse) return failCode;
        return spoilIn(Ellipse, TestGeometryExporter::GetEllipticalCurveData(id, r1, r2, c, x, n),
                       {&r1, &r2, c, c + 1, c + 2, x, x + 1, x + 2, n, n + 1, n + 2});
    }
    // Answers from data or from the real exporter, then keeps a copy of the arrays in either case,
    // so that the check in DeleteNurbsCurveData works for both sources.
    QELMResult GetNurbsCurveData(const TARVIdentifier& id, int& degree, int& nPoles, double*& poles, int& nKnots,
                                 double*& knots, int*& mults, double*& weights, int& closure) override {
        if (failing == NurbsData) return failCode;
        if (useData) {
            degree = data.degree;
            nPoles = data.nPoles;
            poles = newDoubles(data.poles.size());
            for (size_t i = 0; i < data.poles.size(); ++i) poles[i] = data.poles[i];
            // The count comes from the knots alone. A case whose knots and mults differ in length
            // would make the copy below read the wrong number of multiplicities.
            nKnots = static_cast<int>(data.knots.size());
            knots = newDoubles(data.knots.size());
            mults = newInts(data.mults.size());
            for (size_t i = 0; i < data.knots.size(); ++i) knots[i] = data.knots[i];
            for (size_t i = 0; i < data.mults.size(); ++i) mults[i] = data.mults[i];
            // A null weights pointer is how the host says that the curve is not rational; a
            // non-null one makes it rational even if the weights are all 1.
            weights = nullptr;
            if (!data.weights.empty()) {
                weights = newDoubles(data.weights.size());
                for (size_t i = 0; i < data.weights.size(); ++i) weights[i] = data.weights[i];
            }
            closure = data.closure;
        } else {
            const QELMResult r =
                TestGeometryExporter::GetNurbsCurveData(id, degree, nPoles, poles, nKnots, knots, mults, weights, closure);
            if (r.IsFailure()) return r;
        }
        // Copies the values, not the pointers, because the writer could change the arrays in
        // place. Each call replaces the previous copy, so an exporter can check one set of arrays
        // at a time.
        handed_ = {std::vector<double>(poles, poles + 3 * nPoles), std::vector<double>(knots, knots + nKnots),
                   std::vector<int>(mults, mults + nKnots),
                   weights ? std::vector<double>(weights, weights + nPoles) : std::vector<double>()};
        return QELMResult::Success;
    }
    // Compares the arrays with the copy before the base class takes them back, since they must not
    // be read after that.
    QELMResult DeleteNurbsCurveData(double* poles, double* knots, int* mults, double* weights) override {
        ++deletes;
        // Bytes are compared rather than numbers, so a NaN handed out and returned untouched
        // counts as unchanged; with == it would differ from itself. A null pointer or an empty
        // copy also counts as unchanged, which covers absent weights.
        auto differs = [](const void* a, const void* b, size_t bytes) { return a && bytes && std::memcmp(a, b, bytes) != 0; };
        changed = changed || differs(poles, handed_.poles.data(), handed_.poles.size() * sizeof(double)) ||
                  differs(knots, handed_.knots.data(), handed_.knots.size() * sizeof(double)) ||
                  differs(mults, handed_.mults.data(), handed_.mults.size() * sizeof(int)) ||
                  differs(weights, handed_.weights.data(), handed_.weights.size() * sizeof(double));
        return TestGeometryExporter::DeleteNurbsCurveData(poles, knots, mults, weights);
    }
    QELMResult GetCartesianPointData(const TARVIdentifier& id, double c[3]) override {
        if (failing == Point) return failCode;
        return spoilIn(Point, TestGeometryExporter::GetCartesianPointData(id, c), {c, c + 1, c + 2});
    }

private:
    // The values of the last NURBS answer, as they were before the writer saw them.
    struct Handed {
        std::vector<double> poles, knots;
        std::vector<int> mults;
        std::vector<double> weights;
    } handed_;
};

// --- host curves --------------------------------------------------------------------

TARVBaseCurve3DHandle hostLine(const TARVPoint3D& p, const TARVPoint3D& d, const Zr_LinMap* map = nullptr) {
    TARVBaseCurve3DHandle base(new TARVLine3D(p, d));
    if (!map) return base;
    return TARVBaseCurve3DHandle(TARVCurve3D::Create(base, map).get());
}

// A frame turned away from the axes: x, y unit and perpendicular.
void tiltedFrame(TARVPoint3D& x, TARVPoint3D& y) {
    // Both vectors have length 3 before the division, as 1 + 4 + 4 = 9, and their dot product is 2
    // + 2 - 4 = 0. Their cross product is (-2, 2, -1) / 3, the normal that the written axis must
    // show. No component is 0, so swapped or dropped coordinates show up in the tests.
    x = TARVPoint3D(1, 2, 2) * (1.0 / 3.0);
    y = TARVPoint3D(2, 1, -2) * (1.0 / 3.0);
}

// r1 lies along x and r2 along y, and r2 may be the longer. With equal radii the exporter reports
// a circle, so this helper serves for both types. The centre is off the origin so that a lost or
// unscaled location is noticed.
TARVBaseCurve3DHandle hostEllipse(double r1, double r2) {
    TARVPoint3D x, y;
    tiltedFrame(x, y);
    return TARVBaseCurve3DHandle(new TARVEllipse3D(TARVPoint3D(4, -3, 7.5), x * r1, y * r2));
}

// breaks and mults run in parallel, one multiplicity for each distinct knot. In the kernel form
// used here the multiplicities add up to poles + degree - 1, two fewer than in a STEP file.
TARVBSplineDef3D splineDef(int degree, const std::vector<double>& breaks, const std::vector<int>& mults,
                           const std::vector<TARVPoint3D>& pts, const std::vector<double>& w, bool closed) {
    Zr_Partition knots(degree);
    for (size_t i = 0; i < breaks.size(); ++i) knots.insert(breaks[i], mults[i]);
    TARVPolygonWeight3D poles;
    // An empty w gives each pole the weight 1; otherwise w needs an entry for each point.
    for (size_t i = 0; i < pts.size(); ++i) poles.append(TARVWeightPoint3D(pts[i], w.empty() ? 1.0 : w[i]));
    return TARVBSplineDef3D(knots, poles, closed);
}

TARVBaseCurve3DHandle hostSpline(const TARVBSplineDef3D& d) { return TARVBaseCurve3DHandle(new TARVBSCurve3D(d)); }

// An open cubic with an inner double knot (kernel form: end multiplicity 3).
TARVBSplineDef3D openCubic() {
    // The multiplicities add up to 3 + 1 + 2 + 3 = 9, which is 7 poles + 3 - 1.
    return splineDef(3, {0.0, 1.0, 2.5, 4.0}, {3, 1, 2, 3},
                     {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 2}, {6, 0, 1}, {7, 2, -1}, {9, 3, 0}}, {}, false);
}

// A rational quadratic with weights other than 1, open.
TARVBSplineDef3D rationalQuadratic() {
    // Here 2 + 1 + 2 = 5 = 4 poles + 2 - 1. The domain starts below 0 and the inner weights
    // differ, so a shifted parameter or weights in the wrong order would move the curve.
    return splineDef(2, {-1.0, 0.5, 2.0}, {2, 1, 2}, {{0, 0, 0}, {2, 3, 0}, {5, 3, 1}, {7, 0, 2}}, {1.0, 0.6, 1.7, 1.0},
                     false);
}

// A periodic cubic: six distinct poles repeated, uniform knots.
TARVBSplineDef3D periodicCubic() {
    const std::vector<TARVPoint3D> q = {{3, 0, 0}, {2, 2, 0.5}, {-1, 2.5, 0}, {-3, 0, -0.5}, {-1, -2, 0}, {2, -2.5, 0.5}};
    std::vector<TARVPoint3D> pts(q);
    // As many poles are repeated as the degree, so the last spans use the same poles as the first
    // and the curve runs on smoothly where it closes. That makes 9 poles, and the 11 single knots
    // below fit 9 + 3 - 1.
    for (int i = 0; i < 3; ++i) pts.push_back(q[i]);
    std::vector<double> breaks;
    std::vector<int> mults;
    for (int i = 0; i < 11; ++i) {
        breaks.push_back(i);
        mults.push_back(1);
    }
    return splineDef(3, breaks, mults, pts, {}, true);
}

// A clamped curve closed on itself (first and last pole alike), rational.
TARVBSplineDef3D closedRational() {
    // The closed flag stays false: the curve closes only because its end poles coincide. The round
    // trip expects closed_curve to be true all the same, as it judges by the end points.
    return splineDef(2, {0.0, 1.0, 2.0, 3.0}, {2, 1, 1, 2}, {{1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, 0, 0}},
                     {1.0, 0.5, 2.0, 0.5, 1.0}, false);
}

// --- the round trip ------------------------------------------------------------------

struct WrittenCurve {
    // What one pass of writeAndRead leaves behind. read points to an element found in back, so
    // back is kept here for as long as read is used. After a failure only rc is meaningful, and
    // made and read stay null.
    QELMResult rc;
    St_Curve* made = nullptr;
    std::string data;
    std::unique_ptr<Parsed> back;
    St_DataElement* read = nullptr;
};

// Writes the host curve through a context of the scale (and domain), reads
// the records back and finds the curve.
void writeAndRead(TARVZrGeometryExporter& exporter, const TARVBaseCurve3D* curve, double scale, WrittenCurve& w,
                  const Zr_Domain* domain = nullptr) {
    // The constructor without a domain writes the whole curve; the one with a domain writes lines
    // and conics as a piece.
    std::unique_ptr<St_CurveWriteContext> ctx(domain ? new St_CurveWriteContext(*domain, scale)
                                                     : new St_CurveWriteContext(scale));
    TARVIdentifier out;
    w.made = ctx->makeStepCurve(w.rc, &exporter, TestCurveId(curve), out);
    // Returns without an expectation of its own, leaving the caller to test rc and read before
    // using them.
    if (!w.made) return;
    // The identifier returned must hold the very element made, and the context must remember the
    // same one as its result.
    EXPECT_EQ(out.GetObject(), static_cast<void*>(w.made));
    EXPECT_EQ(ctx->result(), w.made);
    St_Repository repo;
    repo.append(w.made);
    w.data = dataSection(repo);
    w.back = std::make_unique<Parsed>(w.data);
    EXPECT_TRUE(w.back->ok) << w.data;
    // The written id is the link between the element made and its copy in the parsed text, which
    // also holds the points and directions the curve refers to.
    w.read = w.back->element(w.made->getID());
}

// hostType is the type the exporter must report: 1 line, 2 circle, 3 ellipse, 4 B-spline, 5
// rational B-spline. The tests also choose by it which checks apply.
struct RoundTripCase {
    const char* what;
    // The handle keeps the curve alive while the exporter works with the bare pointer.
    TARVBaseCurve3DHandle curve;
    const char* entity;  // the written entity, null for the complex instance
    int hostType;
};

// The recorder is emptied on both sides of a test, so warnings counted in one cannot come from
// another. The engine is a member, so it exists before SetUp and outlives TearDown.
class CurveWriter : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    EngineSession engine;
};

std::vector<RoundTripCase> roundTripCases() {
    const Zr_LinMap reversed(-2.0, 1.5);
    return {
        {"line with a direction of length 5", hostLine({1, -2, 3}, {0, 3, 4}), "LINE", 1},
        {"reversed, shifted line", hostLine({1, -2, 3}, {2, -1, 2}, &reversed), "LINE", 1},
        {"circle", hostEllipse(2.5, 2.5), "CIRCLE", 2},
        {"ellipse, first semi-axis longer", hostEllipse(5.0, 2.0), "ELLIPSE", 3},
        {"ellipse, second semi-axis longer", hostEllipse(1.5, 4.0), "ELLIPSE", 3},
        {"open cubic with an inner double knot", hostSpline(openCubic()), "B_SPLINE_CURVE_WITH_KNOTS", 4},
        {"rational quadratic", hostSpline(rationalQuadratic()), nullptr, 5},
        {"periodic cubic", hostSpline(periodicCubic()), "B_SPLINE_CURVE_WITH_KNOTS", 4},
        {"closed rational quadratic", hostSpline(closedRational()), nullptr, 5},
        {"full circle as a rational spline",
         hostSpline(TARVEllipse3D(TARVPoint3D(1, 1, 1), TARVPoint3D(0, 3, 0), TARVPoint3D(0, 0, 3)).bspline(Zr_Domain(0, 2 * kPi), 1e-6)),
         nullptr, 5},
    };
}

TEST_F(CurveWriter, HostCurvesWrittenAndReadBackLieWhereTheHostCurvesLie) {
    // Without this guard a periodic case built wrongly would pass as an ordinary spline and the
    // periodic path would go untested.
    ASSERT_TRUE(periodicCubic().isPeriodic()) << "the periodic case is not periodic";
    for (const RoundTripCase& c : roundTripCases()) {
        ASSERT_TRUE(c.curve.IsValid() && c.curve->isDefined()) << c.what;
        for (double scale : {1.0, 25.4}) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            ScriptedExporter exporter;
            int type = 0;
            // Checked before writing, so that a case is known to take the path it is meant for.
            ASSERT_TRUE(exporter.GetCurveType(TestCurveId(c.curve.get()), type).IsSuccess());
            EXPECT_EQ(type, c.hostType);
            WrittenCurve w;
            writeAndRead(exporter, c.curve.get(), scale, w);
            ASSERT_TRUE(w.rc.IsSuccess()) << std::hex << w.rc.code();
            ASSERT_NE(w.made, nullptr);
            EXPECT_EQ(exporter.outstanding(), 0u);
            EXPECT_FALSE(exporter.changed) << "the host's arrays were changed";
            ASSERT_NE(w.read, nullptr) << w.data;
            // A rational curve is a complex instance with no single entity name, which the reader
            // holds as a generic element.
            if (c.entity) EXPECT_STREQ(w.read->name(), c.entity) << w.data;
            else EXPECT_TRUE(w.read->isGeneric()) << w.data;

            // The written parameter: a line's is the host curve's own, a whole
            // conic's the host's natural angle (t = scale s + offset), a
            // spline's its knots.
            double ps = 1.0, po = 0.0;
            bool fwd = true;
            ASSERT_TRUE(exporter.GetCurveParameterization(TestCurveId(c.curve.get()), ps, po, fwd).IsSuccess());
            const bool conic = c.hostType == 2 || c.hostType == 3;
            // An unbounded line has no ends to sample between, so a stretch of length 5 around its
            // start stands in for the domain.
            Zr_Domain own = c.curve->getDomain();
            if (!own.isFinite()) own = Zr_Domain(-2.0, 3.0);
            Nurbs nurbs;
            // False for lines and conics, for which the knot, weight and closure checks do not
            // apply.
            if (readNurbs(w.read, nurbs)) {
                EXPECT_TRUE(validKnots(nurbs)) << w.data;
                EXPECT_EQ(nurbs.rational, c.hostType == 5) << w.data;
                // Closure is judged by where the host curve ends, so a clamped curve that meets
                // itself counts as closed just like a periodic one.
                const bool closed = TARVPoint::IsWithinTolerance(c.curve->eval(own.low()), c.curve->eval(own.high()), 1e-9);
                EXPECT_EQ(nurbs.closed, closed) << w.data;
            }
            const TARVCurve3DHandle readCurve = St_Curve::fetchCurve(w.read);
            EXPECT_TRUE(readCurve.IsValid()) << "the reading classes give no curve for " << w.data;
            for (int i = 0; i <= 8; ++i) {
                // Nine samples with both ends included. On the unbounded line they run from -2 to
                // 3 in steps of 0.625.
                const double s = own.low() + (own.high() - own.low()) * i / 8.0;
                // Only conics need the conversion: STEP measures them by an angle from the
                // placement's x direction, while the host curve may carry a scaled or shifted
                // parameter.
                const double t = conic ? ps * s + po : s;
                const TARVPoint3D want = c.curve->eval(s) * scale;
                // Evaluating from the written numbers by the ISO formulas, next to the reading
                // classes below, keeps an error shared by the writer and the reader from
                // cancelling out.
                EXPECT_TRUE(near(isoPoint(w.read, t), want, Zr_Def::FuzzPos)) << "ISO point at " << t << " of " << w.data;
                if (readCurve.IsValid()) {
                    EXPECT_TRUE(near(readCurve->eval(t), want, Zr_Def::FuzzPos)) << "read back at " << t;
                }
            }
        }
    }
}

// The host gives clamped ends of multiplicity p (kernel form) or, as here
// too, p + 1 (file form): either is written with p + 1, never p + 2.
TEST_F(CurveWriter, HostKnotsOfEitherFormAreWrittenAsValidKnotVectors) {
    // The two forms are told apart by the sum of the multiplicities: poles + degree - 1 in kernel
    // form, poles + degree + 1 in file form. For degree 3 with 6 poles, (3, 1, 1, 3) adds up to 8
    // and must gain one at each end, giving 10, while (4, 2, 4) is 10 already.
    struct KnotCase {
        const char* what;
        int degree, nPoles;
        std::vector<double> knots;
        std::vector<int> mults;
        std::vector<int> written;
    } cases[] = {
        {"degree 2, kernel form (2, 2)", 2, 3, {0, 1}, {2, 2}, {3, 3}},
        {"degree 2, file form (3, 3)", 2, 3, {0, 1}, {3, 3}, {3, 3}},
        {"degree 3, kernel form with inner knots", 3, 6, {0, 1, 2, 3}, {3, 1, 1, 3}, {4, 1, 1, 4}},
        {"degree 3, file form with an inner double knot", 3, 6, {0, 1, 2}, {4, 2, 4}, {4, 2, 4}},
        {"degree 1, kernel form", 1, 3, {0, 0.5, 2}, {1, 1, 1}, {2, 1, 2}},
    };
    for (const KnotCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExporter exporter;
        exporter.useData = true;
        exporter.data.degree = c.degree;
        exporter.data.nPoles = c.nPoles;
        for (int i = 0; i < c.nPoles; ++i) {
            // The poles (i, i * i, 1) are all different and, from three on, not in a line, so the
            // curve does not collapse.
            exporter.data.poles.push_back(i);
            exporter.data.poles.push_back(i * i);
            exporter.data.poles.push_back(1.0);
        }
        exporter.data.knots = c.knots;
        exporter.data.mults = c.mults;
        // Only gives the identifier something to point to; with useData set, its geometry is not
        // asked for.
        const TARVLine3D dummy(TARVPoint3D(), TARVPoint3D(1, 0, 0));
        WrittenCurve w;
        writeAndRead(exporter, &dummy, 1.0, w);
        ASSERT_TRUE(w.rc.IsSuccess());
        EXPECT_EQ(exporter.deletes, 1);
        EXPECT_FALSE(exporter.changed) << "the host's arrays were changed";
        EXPECT_EQ(exporter.outstanding(), 0u);
        Nurbs d;
        ASSERT_TRUE(readNurbs(w.read, d)) << w.data;
        // Only the end multiplicities may change: the knot values must come back exactly as the
        // host gave them.
        EXPECT_EQ(d.mults, c.written) << w.data;
        EXPECT_EQ(d.knots, c.knots);
        EXPECT_TRUE(validKnots(d)) << w.data;
    }
}

// Host data that cannot make a valid B-spline is refused: no element, the
// arrays given back once and unchanged, nothing read past them (sanitizer
// builds check that).
TEST_F(CurveWriter, HostNurbsDataThatMakesNoValidCurveIsRefused) {
    // The sums show which rule refuses a case. With degree 2 and 3 poles only 4 or 6 fits, so (2,
    // 1, 2) with 5 fits neither form. The case with inner multiplicity p + 1 has 2 + 3 + 2 = 7 = 6
    // + 2 - 1, a valid kernel count, so there the inner knot alone is at fault.
    struct BadCase {
        const char* what;
        int degree, nPoles;
        std::vector<double> knots;
        std::vector<int> mults;
        std::vector<double> weights;
        double pole = 1.0; // the second pole's x
        // Null means that the refusal must be silent.
        const char* warning = nullptr; // for a value that is not finite
    } cases[] = {
        {"no knots", 2, 3, {}, {}, {}},
        {"one knot", 2, 3, {0}, {5}, {}},
        {"end multiplicity p + 2", 2, 3, {0, 1}, {4, 4}, {}},
        {"knot count fits neither form", 2, 3, {0, 0.5, 1}, {2, 1, 2}, {}},
        {"decreasing knots", 2, 3, {1, 0}, {2, 2}, {}},
        {"inner multiplicity p + 1", 2, 6, {0, 1, 2}, {2, 3, 2}, {}},
        {"a weight of 0", 2, 3, {0, 1}, {2, 2}, {1, 0, 1}},
        {"a negative weight", 2, 3, {0, 1}, {2, 2}, {1, -2, 1}},
        {"a knot that is not finite", 2, 3, {0, NAN}, {2, 2}, {}, 1.0, "the knot"},
        {"a pole that is not finite", 2, 3, {0, 1}, {3, 3}, {}, NAN, "the control point"},
        {"a weight that is not finite", 2, 3, {0, 1}, {2, 2}, {1, INFINITY, 1}, 1.0, "the weight"},
        {"degree 0", 0, 3, {0, 1}, {2, 2}, {}},
        {"fewer poles than degree + 1", 3, 3, {0, 1}, {2, 2}, {}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExporter exporter;
        exporter.useData = true;
        exporter.data.degree = c.degree;
        exporter.data.nPoles = c.nPoles;
        exporter.data.poles.assign(3 * c.nPoles, 1.0);
        // Index 3 is the x of the second pole, after the three coordinates of the first.
        exporter.data.poles[3] = c.pole;
        exporter.data.knots = c.knots;
        exporter.data.mults = c.mults;
        exporter.data.weights = c.weights;
        St_CurveWriteContext ctx(1.0);
        const TARVLine3D dummy(TARVPoint3D(), TARVPoint3D(1, 0, 0));
        TARVIdentifier out;
        QELMResult rc;
        EXPECT_EQ(ctx.makeStepCurve(rc, &exporter, TestCurveId(&dummy), out), nullptr);
        EXPECT_TRUE(rc.IsFailure());
        EXPECT_EQ(ctx.result(), nullptr);
        EXPECT_FALSE(out.IsValid());
        // A refusal must not skip the release: the arrays belong to the exporter and go back once
        // whether or not a curve was made.
        EXPECT_EQ(exporter.deletes, 1);
        EXPECT_FALSE(exporter.changed);
        EXPECT_EQ(exporter.outstanding(), 0u);
        // Taken and cleared before the continue below, so that warnings do not carry over into the
        // next case.
        const std::vector<std::string> warned = TARVRecorder::texts(TARVRecordKind::Warning);
        TARVRecorder::clear();
        // Wrong counts, orders or weights are refused by the result code alone; only a value that
        // is not finite also gives a warning.
        if (!c.warning) {
            EXPECT_TRUE(warned.empty());
            continue;
        }
        // Exactly one warning is expected, and it names the simple entity even when weights are
        // given and the curve would have been rational.
        EXPECT_EQ(warned, std::vector<std::string>{"B_SPLINE_CURVE_WITH_KNOTS from a host curve: " + std::string(c.warning) +
                                                   " is not finite; the curve is not written"});
    }
}

// A host value that no real of the file can hold (NaN, an infinity, or a
// finite value the scale takes past the largest double) makes no curve:
// the failure code, no element, and one warning naming the entity that was
// being written and the value.
TEST_F(CurveWriter, HostValuesThatAreNotFiniteAreWarnedOfAndWriteNoCurve) {
    const TARVBaseCurve3DHandle line = hostLine({0, 0, 0}, {1, 0, 0});
    const TARVBaseCurve3DHandle circle = hostEllipse(2, 2), ellipse = hostEllipse(3, 1);
    const Zr_Domain arc(0.0, 1.0);
    using E = ScriptedExporter;
    // at is the index used by spoilAt. For an ellipse 0 and 1 are the radii, 2 to 4 the centre and
    // 5 to 7 the x direction, so 3 and 6 hit the y of the centre and of the direction. The finite
    // cases rely on 1e300 * 1e10 = 1e310, beyond the largest double of about 1.8e308, so only the
    // scaled value is bad. Bounded cases name the spline, as that is what was being written.
    const struct {
        const char* curve;
        const TARVBaseCurve3D* host;
        E::Call call;
        int at;
        double value;
        bool bounded;
        double scale;
        const char* warning;
    } cases[] = {
        {"line", line.get(), E::Line, 1, NAN, false, 1.0, "LINE from a host curve: the point is not finite"},
        {"line", line.get(), E::Line, 3, INFINITY, false, 1.0, "LINE from a host curve: the direction is not finite"},
        {"line", line.get(), E::Param, 0, NAN, false, 1.0, "LINE from a host curve: the parameterisation is not finite"},
        {"line", line.get(), E::Line, 2, 1e300, false, 1e10, "LINE from a host curve: the scaled start point is not finite"},
        {"piece of line", line.get(), E::Line, 2, -INFINITY, true, 1.0,
         "B_SPLINE_CURVE_WITH_KNOTS from a host curve: the point is not finite"},
        {"circle", circle.get(), E::Circle, 0, INFINITY, false, 1.0, "CIRCLE from a host curve: the radius is not finite"},
        {"circle", circle.get(), E::Circle, 9, NAN, false, 1.0, "CIRCLE from a host curve: the normal is not finite"},
        {"circle", circle.get(), E::Circle, 0, 1e300, false, 1e10, "CIRCLE from a host curve: the scaled radius is not finite"},
        {"piece of circle", circle.get(), E::Param, 1, NAN, true, 1.0,
         "B_SPLINE_CURVE_WITH_KNOTS from a host curve: the parameterisation is not finite"},
        {"ellipse", ellipse.get(), E::Ellipse, 3, -INFINITY, false, 1.0, "ELLIPSE from a host curve: the centre is not finite"},
        {"ellipse", ellipse.get(), E::Ellipse, 6, NAN, false, 1.0, "ELLIPSE from a host curve: the x direction is not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // Each case compares the whole list of warnings, so it has to start from an empty one.
        TARVRecorder::clear();
        ScriptedExporter exporter;
        exporter.spoiled = c.call;
        exporter.spoilAt = c.at;
        exporter.spoil = c.value;
        std::unique_ptr<St_CurveWriteContext> ctx(c.bounded ? new St_CurveWriteContext(arc, c.scale)
                                                            : new St_CurveWriteContext(c.scale));
        TARVIdentifier out;
        QELMResult rc;
        EXPECT_EQ(ctx->makeStepCurve(rc, &exporter, TestCurveId(c.host), out), nullptr) << c.curve;
        // The host call itself succeeded here, so the code is the writer's own and not one passed
        // on.
        EXPECT_EQ(rc.code(), QELMResult::NotDone);
        EXPECT_FALSE(out.IsValid());
        EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
                  std::vector<std::string>{std::string(c.warning) + "; the curve is not written"});
    }

    // A host point, as given and as scaled.
    TARVRefPoint3D host(TARVPoint3D(1, 2, 3)), far(TARVPoint3D(0, 0, 1e300));
    ScriptedExporter exporter;
    TARVRecorder::clear();
    // Spoils the y of the host point. The exporter then succeeds with a value that is not finite,
    // which the translator has to notice itself.
    exporter.spoiled = E::Point;
    exporter.spoilAt = 1;
    exporter.spoil = -INFINITY;
    EXPECT_EQ(St_PointTranslator(&exporter, 1.0, TestPointId(&host)).getStPoint(), nullptr);
    // The second point must reach the translator as it is: 1e300 is finite and passes the first
    // check, and only the scale of 1e10 takes it too far.
    exporter.spoiled = E::None;
    EXPECT_EQ(St_PointTranslator(&exporter, 1e10, TestPointId(&far)).getStPoint(), nullptr);
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
              (std::vector<std::string>{"CARTESIAN_POINT from a host point: the point is not finite; the point is not written",
                                        "CARTESIAN_POINT from a host point: the scaled point is not finite; the point is not written"}));
}

// A failing host call is answered with its own code and nothing is made.
TEST_F(CurveWriter, AFailingHostCallIsReturnedAndMakesNothing) {
    const TARVBaseCurve3DHandle line = hostLine({0, 0, 0}, {1, 0, 0});
    const TARVBaseCurve3DHandle circle = hostEllipse(2, 2), ellipse = hostEllipse(3, 1);
    const TARVBaseCurve3DHandle spline = hostSpline(openCubic());
    const Zr_Domain arc(0.0, 1.0);
    // Bounded cases go through the conversion to a spline, which asks the host for the same data
    // as the plain path and must pass its failures on in the same way.
    struct FailCase {
        const char* what;
        const TARVBaseCurve3D* curve;
        ScriptedExporter::Call call;
        bool bounded;
    } cases[] = {
        {"curve type", line.get(), ScriptedExporter::Type, false},
        {"line data", line.get(), ScriptedExporter::Line, false},
        {"line parameterisation", line.get(), ScriptedExporter::Param, false},
        {"bounded line data", line.get(), ScriptedExporter::Line, true},
        {"circle data", circle.get(), ScriptedExporter::Circle, false},
        {"bounded circle parameterisation", circle.get(), ScriptedExporter::Param, true},
        {"ellipse data", ellipse.get(), ScriptedExporter::Ellipse, false},
        {"bounded ellipse data", ellipse.get(), ScriptedExporter::Ellipse, true},
        {"NURBS data", spline.get(), ScriptedExporter::NurbsData, false},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExporter exporter;
        exporter.failing = c.call;
        // Differs from NotDone, the code the writer gives for its own refusals, so the check shows
        // that the host's code came through unchanged.
        exporter.failCode = QELMResult::InvalidArgument;
        std::unique_ptr<St_CurveWriteContext> ctx(c.bounded ? new St_CurveWriteContext(arc, 2.0) : new St_CurveWriteContext(2.0));
        TARVIdentifier out;
        QELMResult rc;
        EXPECT_EQ(ctx->makeStepCurve(rc, &exporter, TestCurveId(c.curve), out), nullptr);
        EXPECT_EQ(rc.code(), QELMResult::InvalidArgument);
        EXPECT_EQ(ctx->result(), nullptr);
        EXPECT_FALSE(out.IsValid());
        // The failing NURBS call hands out no arrays, so there must be none left to give back.
        EXPECT_EQ(exporter.outstanding(), 0u);
    }
}

TEST_F(CurveWriter, UnsupportedCurvesAndMissingExportersGiveNoElement) {
    const TARVBaseCurve3DHandle line = hostLine({0, 0, 0}, {1, 0, 0});
    St_CurveWriteContext ctx(1.0);
    TARVIdentifier out;
    QELMResult rc;
    ScriptedExporter exporter;
    // A type outside the five that the writer handles, reported for an otherwise good line.
    exporter.forceType = 6;
    EXPECT_EQ(ctx.makeStepCurve(rc, &exporter, TestCurveId(line.get()), out), nullptr);
    EXPECT_EQ(rc.code(), QELMResult::NotDone);
    // A null exporter is answered as a bad argument by both entry points, before anything is asked
    // of the host.
    EXPECT_EQ(ctx.makeStepCurve(rc, nullptr, TestCurveId(line.get()), out), nullptr);
    EXPECT_EQ(rc.code(), QELMResult::InvalidArgument);
    EXPECT_EQ(ctx.makeStepBSplineCurve(rc, nullptr, TestCurveId(line.get()), out), nullptr);
    EXPECT_EQ(rc.code(), QELMResult::InvalidArgument);
    // The exporter's own refusal of an undefined curve.
    ScriptedExporter plain;
    // A zero direction makes the line undefined. A new exporter is used because the first one
    // still forces its type.
    const TARVLine3D undefined{TARVPoint3D(), TARVPoint3D()};
    EXPECT_EQ(ctx.makeStepCurve(rc, &plain, TestCurveId(&undefined), out), nullptr);
    EXPECT_TRUE(rc.IsFailure());
    EXPECT_FALSE(out.IsValid());
    EXPECT_EQ(ctx.result(), nullptr);
    // An empty kernel definition makes nothing.
    EXPECT_EQ(ctx.makeStepBSplineFromKernel(TARVBSplineDef3D()), nullptr);
}

// Scaling: points, radii and poles times the scale, the LINE vector's
// magnitude too; directions as the host gives them; a scale within FuzzReal
// of 1 changes nothing.
TEST_F(CurveWriter, LengthsAreScaledAndDirectionsAreNot) {
    const TARVBaseCurve3DHandle line = hostLine({1, 2, 3}, {0, 0, 2});
    const TARVBaseCurve3DHandle circle = hostEllipse(2.0, 2.0);
    const TARVBaseCurve3DHandle ellipse = hostEllipse(3.0, 1.25);
    const TARVBaseCurve3DHandle spline = hostSpline(openCubic());
    for (const TARVBaseCurve3D* c : {line.get(), circle.get(), ellipse.get(), spline.get()}) {
        ScriptedExporter exporter;
        WrittenCurve one, nearOne, inch;
        writeAndRead(exporter, c, 1.0, one);
        // 1e-11 off, which counts as a scale of 1.
        writeAndRead(exporter, c, 1.0 + 1e-11, nearOne);
        writeAndRead(exporter, c, 25.4, inch);
        ASSERT_TRUE(one.read && nearOne.read && inch.read);
        // The texts are compared whole, so not even the last digit of a coordinate may change.
        EXPECT_EQ(nearOne.data, one.data);
        // Each curve takes the branch for its own entity. The spline matches none of them and
        // takes part only in the comparison of texts above.
        if (auto* l = dynamic_cast<St_Line*>(inch.read)) {
            auto* v = dynamic_cast<St_Vector*>(l->dir.ptr());
            ASSERT_NE(v, nullptr);
            // |D| = 2 per unit of the host's parameter: 50.8 per STEP unit.
            EXPECT_DOUBLE_EQ(v->magnitude, 50.8);
            // A tolerance of 0.0 asks for the exact unit vector, which shows that the scale went
            // into the magnitude and not into the direction.
            EXPECT_TRUE(near(coordsOf(v->orientation), TARVPoint3D(0, 0, 1), 0.0));
            // (1, 2, 3) * 25.4 = (25.4, 50.8, 76.2).
            EXPECT_TRUE(near(coordsOf(l->pnt), TARVPoint3D(25.4, 50.8, 76.2), 1e-12));
        }
        if (auto* k = dynamic_cast<St_Circle*>(inch.read)) {
            EXPECT_DOUBLE_EQ(k->radius, 50.8);
            TARVPoint3D x, y;
            tiltedFrame(x, y);
            auto* a = dynamic_cast<St_Axis2Placement3d*>(k->position.ptr());
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(near(coordsOf(a->refDirection), x, 1e-12));
            // The axis must be x cross y and not its opposite, or the circle would run the other
            // way round.
            EXPECT_TRUE(near(coordsOf(a->axis), x.cross(y), 1e-12));
            EXPECT_TRUE(near(coordsOf(a->location), TARVPoint3D(4, -3, 7.5) * 25.4, 1e-12));
        }
        if (auto* k = dynamic_cast<St_Ellipse*>(inch.read)) {
            // 3 * 25.4 = 76.2 and 1.25 * 25.4 = 31.75. These are semi-axes along the placement's
            // own directions, so their order matters.
            EXPECT_DOUBLE_EQ(k->semiAxis1, 76.2);
            EXPECT_DOUBLE_EQ(k->semiAxis2, 31.75);
        }
    }
}

// An ellipse whose radii agree within FuzzReal is written as a CIRCLE.
TEST_F(CurveWriter, AnEllipseOfEqualRadiiIsWrittenAsACircle) {
    const TARVBaseCurve3DHandle circle = hostEllipse(2.0, 2.0);
    ScriptedExporter exporter;
    // The exporter would report this curve as a circle. Forcing the type sends the writer down the
    // ellipse path, where it receives two equal radii.
    exporter.forceType = TARVZrGeometryExporter::CurveEllipse;
    WrittenCurve w;
    writeAndRead(exporter, circle.get(), 25.4, w);
    ASSERT_NE(w.read, nullptr);
    EXPECT_STREQ(w.read->name(), "CIRCLE") << w.data;
    auto* k = dynamic_cast<St_Circle*>(w.read);
    ASSERT_NE(k, nullptr);
    EXPECT_DOUBLE_EQ(k->radius, 50.8);
}

// With a finite domain, lines and conics are written as B-splines over that
// piece, in the host curve's own parameter; the context keeps its domain and
// scale, so a second curve through it is bounded and scaled as well.
TEST_F(CurveWriter, BoundedLinesAndConicsAreWrittenAsSplinesOverTheirPiece) {
    const Zr_LinMap reversed(-1.0, 0.5);
    const TARVBaseCurve3DHandle line = hostLine({1, 0, 0}, {0, 2, 0});
    const Zr_LinMap backwards(-3.0, 0.25);
    const TARVBaseCurve3DHandle backLine = hostLine({1, 0, 0}, {0, 2, 1}, &backwards);
    const TARVBaseCurve3DHandle circle = hostEllipse(2.0, 2.0);
    const TARVBaseCurve3DHandle ellipse = hostEllipse(3.0, 1.0);
    // The factor -1 turns the direction round but keeps the period at 2 * pi, which the reduction
    // of u further down depends on.
    const TARVBaseCurve3DHandle turned(TARVCurve3D::Create(hostEllipse(1.5, 4.0), reversed).get());
    struct BoundedCase {
        const char* what;
        const TARVBaseCurve3D* curve;
        Zr_Domain domain;
        bool rational;
    } cases[] = {
        {"line", line.get(), Zr_Domain(-1.0, 2.5), false},
        {"reversed, shifted line", backLine.get(), Zr_Domain(-1.0, 2.5), false},
        {"circle, a quarter and more", circle.get(), Zr_Domain(0.3, 2.2), true},
        {"ellipse, three quarters", ellipse.get(), Zr_Domain(-1.0, 3.7), true},
        {"reversed, shifted ellipse", turned.get(), Zr_Domain(-2.0, 1.0), true},
    };
    for (const BoundedCase& c : cases) {
        for (double scale : {1.0, 25.4}) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            ScriptedExporter exporter;
            St_CurveWriteContext ctx(c.domain, scale);
            St_Repository repo;
            // The second round shows that the first left the domain and scale of the context as
            // they were.
            for (int round = 0; round < 2; ++round) {
                TARVIdentifier out;
                // Starts as a failure, so success can only come from the call itself.
                QELMResult rc(QELMResult::Failure);
                St_Curve* made = ctx.makeStepCurve(rc, &exporter, TestCurveId(c.curve), out);
                ASSERT_NE(made, nullptr);
                EXPECT_TRUE(rc.IsSuccess());
                EXPECT_EQ(out.GetObject(), static_cast<void*>(made));
                repo.append(made);
                EXPECT_TRUE(ctx.domain().isFinite());
                EXPECT_EQ(ctx.lengthScale(), scale);
            }
            const std::string data = dataSection(repo);
            Parsed back(data);
            ASSERT_TRUE(back.ok) << data;
            for (St_DataElement* e : repo.elements()) {
                St_DataElement* read = back.byId(e->getID());
                // The repository also holds the points the curves refer to; only the curves are
                // checked.
                if (!dynamic_cast<St_Curve*>(e)) continue;
                ASSERT_NE(read, nullptr);
                Nurbs d;
                ASSERT_TRUE(readNurbs(read, d)) << data;
                EXPECT_TRUE(validKnots(d)) << data;
                EXPECT_EQ(d.rational, c.rational) << data;
                // The end knots are the ends of the requested piece, so a trim given in host
                // parameters stays valid on the written spline.
                EXPECT_NEAR(d.knots.front(), c.domain.low(), 1e-12);
                EXPECT_NEAR(d.knots.back(), c.domain.high(), 1e-12);
                // The spline runs over the piece in the host curve's direction:
                // exactly in the host's parameter for a line; a conic arc is
                // rational in its own parameter and meets the host curve at its
                // ends (and breaks), lying on it in between.
                const TARVCurve3DHandle readCurve = St_Curve::fetchCurve(read);
                EXPECT_TRUE(readCurve.IsValid());
                double last = -HUGE_VAL;
                for (int i = 0; i <= 8; ++i) {
                    const double s = c.domain.low() + (c.domain.high() - c.domain.low()) * i / 8.0;
                    const TARVPoint3D got = deBoor(d, s);
                    // An arc's rational parameter does not advance evenly with the angle, so the
                    // points agree with the host at equal parameters only at the two ends. In
                    // between, the point is taken back to the host curve and checked there.
                    if (!c.rational || i == 0 || i == 8) {
                        EXPECT_TRUE(near(got, c.curve->eval(s) * scale, Zr_Def::FuzzPos)) << "at " << s << " of " << data;
                    }
                    // The host curve knows nothing of the file's scale, so the point is returned
                    // to host units before it is inverted.
                    double u = c.curve->invert(got * (1.0 / scale));
                    // Taken into the turn that starts at the piece.
                    if (c.curve->isPeriodic()) {
                        // The small margin keeps a start point that inverts to just below the low
                        // end from being moved up a whole turn.
                        const double from = c.domain.low() - 1e-9;
                        // fmod keeps the sign of its argument, so a turn is added and the
                        // remainder taken again to get a value from 0 up to 2 * pi. With the piece
                        // starting at -1, a point at 3.5 that inverts to -2.783 gives a remainder
                        // of -1.783, then 4.5, and so 3.5 again.
                        u = from + std::fmod(std::fmod(u - from, 2 * kPi) + 2 * kPi, 2 * kPi);
                    }
                    EXPECT_TRUE(near(c.curve->eval(u) * scale, got, Zr_Def::FuzzPos)) << "off the curve at " << s;
                    // The ends are left out because rounding may put them on either side of the
                    // limits, which the strict comparisons would reject. The start still sets
                    // last, so the second sample is compared with it.
                    if (i > 0 && i < 8) {
                        EXPECT_GT(u, last) << "not in the host curve's direction at " << s;
                        EXPECT_GT(u, c.domain.low());
                        EXPECT_LT(u, c.domain.high());
                    }
                    last = u;
                    if (readCurve.IsValid()) {
                        EXPECT_TRUE(near(readCurve->eval(s), got, Zr_Def::FuzzPos)) << "read back at " << s;
                    }
                }
            }
        }
    }
}

// A bounded conversion that cannot be made answers a failure, not success.
TEST_F(CurveWriter, ABoundedConversionThatFailsIsReportedAsAFailure) {
    const TARVBaseCurve3DHandle line = hostLine({1, 0, 0}, {0, 2, 0});
    const TARVBaseCurve3DHandle circle = hostEllipse(2.0, 2.0);
    // A reversed, an empty and a NaN domain: none of them has a piece to write.
    for (const Zr_Domain& d : {Zr_Domain(2.0, 1.0), Zr_Domain(1.0, 1.0), Zr_Domain(NAN, 1.0)}) {
        for (const TARVBaseCurve3D* c : {line.get(), circle.get()}) {
            ScriptedExporter exporter;
            St_CurveWriteContext ctx(d, 1.0);
            TARVIdentifier out;
            QELMResult rc;
            EXPECT_EQ(ctx.makeStepCurve(rc, &exporter, TestCurveId(c), out), nullptr);
            // A null curve with a successful code would let a caller go on as if the curve had
            // been written.
            EXPECT_TRUE(rc.IsFailure());
            EXPECT_FALSE(out.IsValid());
            EXPECT_EQ(ctx.result(), nullptr);
        }
    }
}

// closed_curve: .T. for periodic (3) and closed (2) host curves, .F. for open.
TEST_F(CurveWriter, TheClosureTypeDecidesClosedCurve) {
    for (int closure : {1, 2, 3}) {
        ScriptedExporter exporter;
        exporter.useData = true;
        exporter.data.degree = 1;
        exporter.data.nPoles = 3;
        exporter.data.poles = {0, 0, 0, 1, 0, 0, 1, 1, 0};
        // For the closed types the last pole is moved onto the first, so that the geometry agrees
        // with the closure reported.
        if (closure != 1) exporter.data.poles = {0, 0, 0, 1, 0, 0, 0, 0, 0};
        exporter.data.knots = {0, 1, 2};
        // Kernel form of degree 1: 1 + 1 + 1 = 3 = 3 poles + 1 - 1.
        exporter.data.mults = {1, 1, 1};
        exporter.data.closure = closure;
        const TARVLine3D dummy(TARVPoint3D(), TARVPoint3D(1, 0, 0));
        WrittenCurve w;
        writeAndRead(exporter, &dummy, 1.0, w);
        ASSERT_NE(w.read, nullptr);
        Nurbs d;
        ASSERT_TRUE(readNurbs(w.read, d));
        EXPECT_EQ(d.closed, closure != 1) << w.data;
        // In the record closed_curve follows the curve form and comes before self_intersect. The
        // text is searched as well, so the check does not rest on the reader alone.
        EXPECT_NE(w.data.find(closure != 1 ? ".UNSPECIFIED.,.T.,.F." : ".UNSPECIFIED.,.F.,.F."), std::string::npos)
            << w.data;
    }
}

// A weights array whose weights are all 1 still gives the rational complex
// instance; without weights the simple entity.
TEST_F(CurveWriter, HostWeightsOfOneStillWriteARationalCurve) {
    ScriptedExporter exporter;
    exporter.useData = true;
    exporter.data.degree = 2;
    exporter.data.nPoles = 3;
    exporter.data.poles = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    exporter.data.knots = {0, 1};
    exporter.data.mults = {2, 2};
    exporter.data.weights = {1, 1, 1};
    const TARVLine3D dummy(TARVPoint3D(), TARVPoint3D(1, 0, 0));
    WrittenCurve w;
    writeAndRead(exporter, &dummy, 1.0, w);
    ASSERT_NE(w.read, nullptr);
    // The weights array decides, not its values: the host called the curve rational, and the file
    // keeps it so.
    EXPECT_TRUE(w.read->isGeneric()) << w.data;
    EXPECT_NE(w.data.find("RATIONAL_B_SPLINE_CURVE((1.,1.,1.))"), std::string::npos) << w.data;
}

TEST_F(CurveWriter, PointTranslatorMakesScaledPointsOrNone) {
    TARVRefPoint3D host(TARVPoint3D(1, -2, 0.5));
    TARVRefPoint3D bad(TARVPoint3D(NAN, 0, 0));
    ScriptedExporter exporter;
    {
        St_PointTranslator t(&exporter, 25.4, TestPointId(&host));
        // The caller owns the point: it is deleted here while the translator still exists, and the
        // translator must not delete it again.
        std::unique_ptr<St_Point> p(t.getStPoint());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(near(p->coords(), TARVPoint3D(25.4, -50.8, 12.7), 1e-12));
        // Translating again must keep the point already made, as a new one would leave the caller
        // holding a pointer the translator no longer knows.
        t.translate();
        EXPECT_EQ(t.getStPoint(), p.get());
    }
    {
        St_PointTranslator t(&exporter, 1.0 + 1e-11, TestPointId(&host));
        std::unique_ptr<St_Point> p(t.getStPoint());
        ASSERT_NE(p, nullptr);
        // Exact equality, since a scale this close to 1 must not be multiplied in at all.
        EXPECT_EQ(p->coords(), TARVPoint3D(1, -2, 0.5));
    }
    // A missing exporter, a NaN coordinate, an empty identifier and a failing host call all end
    // the same way, with a null point that the caller has to test for.
    EXPECT_EQ(St_PointTranslator(nullptr, 1.0, TestPointId(&host)).getStPoint(), nullptr);
    EXPECT_EQ(St_PointTranslator(&exporter, 1.0, TestPointId(&bad)).getStPoint(), nullptr);
    EXPECT_EQ(St_PointTranslator(&exporter, 1.0, TARVIdentifier()).getStPoint(), nullptr);
    exporter.failing = ScriptedExporter::Point;
    EXPECT_EQ(St_PointTranslator(&exporter, 1.0, TestPointId(&host)).getStPoint(), nullptr);
}

// A minimal file whose wireframe representation holds the given curve set
// items after the given records.
std::string wireframeFile(const std::string& records, const std::string& items) {
    // The id of the curve set must not occur among the records passed in, and they must define
    // each id named in items.
    return testfile::shapeFile(records + "#800010=GEOMETRIC_CURVE_SET('',(" + items + "));",
                               "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "#800010");
}

// The independent kernel reads a file of each written curve (a line inside a
// trimmed curve over [0, 1]) and measures the wire length the host curve
// has over the written range.
TEST_F(CurveWriter, TheIndependentKernelReadsTheWrittenCurves) {
    const char* peer = std::getenv("ZUNTO_PEER");
    // An empty variable counts as unset, so the test is skipped rather than failed on machines
    // without that program.
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const double scale = 25.4;
    const Zr_Domain piece(0.25, 2.0);
    for (const RoundTripCase& c : roundTripCases()) {
        for (bool bounded : {false, true}) {
            // The domain bounds only lines and conics, so for splines a second pass would repeat
            // the first.
            if (bounded && c.hostType > 3) continue;
            SCOPED_TRACE(std::string(c.what) + (bounded ? ", a piece" : ""));
            ScriptedExporter exporter;
            std::unique_ptr<St_CurveWriteContext> ctx(bounded ? new St_CurveWriteContext(piece, scale)
                                                              : new St_CurveWriteContext(scale));
            TARVIdentifier out;
            QELMResult rc;
            St_Repository repo;
            St_Curve* made = ctx->makeStepCurve(rc, &exporter, TestCurveId(c.curve.get()), out);
            ASSERT_NE(made, nullptr);
            repo.append(made);
            const std::string data = dataSection(repo);
            // extra stays empty unless the curve has to be wrapped, and item then names the curve
            // itself.
            std::string item = "#" + std::to_string(made->getID()), extra;
            double length = 0.0;
            if (bounded) {
                length = c.curve->length(piece);
            } else if (c.hostType == 1) {
                // A plain LINE has no ends and so no length to measure. Trimmed by parameter from
                // 0 to 1 it covers one unit of the host's parameter, the range used for its length
                // and its box.
                extra = "#900001=TRIMMED_CURVE('',#" + std::to_string(made->getID()) +
                        ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);";
                item = "#900001";
                length = c.curve->length(Zr_Domain(0.0, 1.0));
            } else {
                length = c.curve->length(c.curve->getDomain());
            }
            // The host measures in its own units and the file holds scaled ones, so the expected
            // length takes the scale once, after any of the branches.
            length *= scale;
            const std::string file = wireframeFile(data + extra, item);
            const std::string path = tempPath("written_curve.stp");
            ASSERT_TRUE(writeWholeFile(path, file));
            const RunResult m = runProgram(peer, {"measure", path});
            // Removed before the assertion below, which would leave the test on failure and the
            // file behind. The text is still in memory for the message.
            std::remove(path.c_str());
            ASSERT_EQ(m.exitCode, 0) << m.err << "\n" << file;
            // The kernel's ellipse length is an approximation (off by about
            // 0.1 %): a whole ellipse is checked by its box, which the host
            // gives exactly, as it does for lines and circles.
            if (bounded || c.hostType != 3) {
                // The tolerance is relative, as the lengths differ from case to case: a wire of
                // length 100 may be off by 1e-4.
                EXPECT_NEAR(peerFigure(m.out, "wire_length"), length, 1e-6 * length) << m.out << "\n" << file;
            }
            if (!bounded && c.hostType <= 3) {
                TARVBox3D box;
                // The line's box has to cover the same stretch as its trimmed curve; circles and
                // ellipses are taken whole.
                const Zr_Domain range = c.hostType == 1 ? Zr_Domain(0.0, 1.0) : c.curve->getDomain();
                ASSERT_TRUE(c.curve->GetBoundingBox(range, box).IsSuccess());
                const TARVPoint3D lo = box.getLow() * scale, hi = box.getHigh() * scale;
                EXPECT_TRUE(peerBoxIs(m.out, lo, hi));
            }
            // One written curve must arrive as a single edge, neither split up nor dropped.
            EXPECT_EQ(peerFigure(m.out, "free_edges"), 1.0) << m.out;
        }
    }
}

} // namespace
