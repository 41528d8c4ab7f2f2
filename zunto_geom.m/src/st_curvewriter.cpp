/*
 * Translates curves and points that the host's geometry exporter describes into new file elements.
 * makeStepCurve asks for the curve's type and hands it to the line, circle, ellipse or NURBS
 * method, each of which reads the host's numbers, refuses unusable ones and scales lengths by
 * scale_. When the context has a bounded domain, lines and conics are first made as kernel curves
 * and then written as B-splines over that domain. Successful results pass through done, which
 * keeps the curve for a later setEdgeCurve. Points go through St_PointTranslator, which does its
 * work on construction.
 */
#include "st_curvewriter.h"

#include "TARVBRepExporter.h"
#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_bspline.h"
#include "st_conics.h"
#include "st_edge.h"
#include "st_placement.h"
#include "st_point.h"

#include <cmath>
#include <memory>

namespace {

bool finite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

TARVPoint3D point3(const double v[3]) { return TARVPoint3D(v[0], v[1], v[2]); }

bool finitePoint(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// A direction the host gave that can orient an entity: finite and not zero.
bool usableDirection(const TARVPoint3D& d) {
    const double len = d.Length();
    return std::isfinite(len) && len > Zr_Def::FuzzReal;
}

// Also refuses lengths that are positive but within tolerance of zero.
bool positiveLength(double r) { return std::isfinite(r) && r > Zr_Def::FuzzReal; }

const char kSpline[] = "B_SPLINE_CURVE_WITH_KNOTS";

// Whether the host value is finite; when it is not, a warning names the
// entity being written and the value, and nothing is written.
bool finiteOr(bool finite, const char* entity, const char* what, const char* object = "curve") {
    // Returns its first argument, so that calls can be chained with ||: the first bad value warns
    // and the later ones are not tested.
    if (!finite)
        TARVWarningEvent::Fire("%s from a host %s: the %s is not finite; the %s is not written", entity, object, what, object);
    return finite;
}

bool finiteKnots(const TARVDynamicArray<double>& knots) {
    for (double k : knots)
        if (!std::isfinite(k)) return false;
    return true;
}

// ISO 10303-42 knot rules (constraints_param_b_spline) on a file-form list:
// at least two strictly increasing finite knots, end multiplicities 1..p+1,
// inner ones 1..p, and n + p + 1 knots in all for n >= p + 1 poles.
bool validFileKnots(int degree, int poles, const TARVDynamicArray<double>& knots,
                    const TARVDynamicArray<int32_t>& mults) {
    // For degree 3 with 4 poles, the knots 0 and 1 with multiplicities 4 and 4 pass: each end may
    // reach p + 1 = 4, and the sum 8 equals 4 + 3 + 1.
    if (degree < 1 || degree > Zr_Partition::kMaxDegree || poles < degree + 1) return false;
    const size_t k = knots.size();
    if (k < 2 || mults.size() != k) return false;
    long sum = 0;
    for (size_t i = 0; i < k; ++i) {
        // Equal neighbours are refused too: a repeated knot has to be given through its
        // multiplicity.
        if (!std::isfinite(knots[i]) || (i > 0 && !(knots[i] > knots[i - 1]))) return false;
        const int m = mults[i];
        const int top = (i == 0 || i + 1 == k) ? degree + 1 : degree;
        if (m < 1 || m > top) return false;
        sum += m;
    }
    return sum == static_cast<long>(poles) + degree + 1;
}

// Host NURBS arrays, given back exactly once whatever happens.
struct HostNurbs {
    TARVZrGeometryExporter* exporter = nullptr;
    double* poles = nullptr;
    double* knots = nullptr;
    int* mults = nullptr;
    double* weights = nullptr;
    ~HostNurbs() {
        // Runs on every way out of the caller, including the early returns. The four arrays go
        // back in one call, even if only some were filled.
        if (exporter && (poles || knots || mults || weights)) exporter->DeleteNurbsCurveData(poles, knots, mults, weights);
    }
};

// Control points and optional weights made into the curve element; the
// points are owned here until the curve takes them.
St_Curve* makeCurveElement(int degree, const TARVDynamicArray<TARVPoint3D>& poles,
                           const TARVDynamicArray<double>* weights, const TARVDynamicArray<int32_t>& mults,
                           const TARVDynamicArray<double>& knots, bool closed) {
    TARVDynamicArray<St_DataElement*> points;
    for (const TARVPoint3D& p : poles) points.append(new St_Point(p.x(), p.y(), p.z()));
    // Without weights a single element holds degree, points and knots. With weights the rational
    // curve is put together from three parts: the poles, the knots and the weights.
    if (!weights) return new St_BSplineCurve(degree, points, mults, knots, closed);
    auto* w = new St_BSplineCrvWts();
    w->weightsData = *weights;
    return new St_RationalBSplineCurve(new St_BaseBSplineCurve(degree, points, closed),
                                       new St_BSplineCrvKnts(mults, knots), w);
}

} // namespace

bool St_HostKnotsInFileForm(const char* entity, int degree, int poles, int count, const double* hostKnots,
                            const int* hostMults, TARVDynamicArray<double>& knots, TARVDynamicArray<int32_t>& mults,
                            const char* object) {
    // The lists are cleared first and may be partly filled when false is returned, so a caller may
    // use them only after true.
    knots.clear();
    mults.clear();
    if (degree < 1 || degree > Zr_Partition::kMaxDegree || poles < degree + 1 || count < 2 || !hostKnots || !hostMults)
        return false;
    // Copies: the host's arrays are only read.
    long sum = 0;
    for (int i = 0; i < count; ++i) {
        // The bound is that of the file form. An end that already has p + 1 in kernel form passes
        // here, but grows to p + 2 below and is then refused by validFileKnots.
        if (hostMults[i] < 1 || hostMults[i] > degree + 1) return false;
        knots.append(hostKnots[i]);
        mults.append(hostMults[i]);
        sum += hostMults[i];
    }
    // Kernel form (n + p - 1 knots) gains one knot at each end; data already
    // in file form (n + p + 1) is kept.
    if (sum == static_cast<long>(poles) + degree - 1) {
        mults[0] += 1;
        mults[mults.size() - 1] += 1;
    } else if (sum != static_cast<long>(poles) + degree + 1) {
        return false;
    }
    // The finite test goes first because it warns, whereas validFileKnots refuses without a
    // message.
    return finiteOr(finiteKnots(knots), entity, "knot", object) && validFileKnots(degree, poles, knots, mults);
}

// --- St_CurveWriteContext ------------------------------------------------------

St_CurveWriteContext::St_CurveWriteContext(double lengthScale) : scale_(lengthScale) {}

St_CurveWriteContext::St_CurveWriteContext(const Zr_Domain& domain, double lengthScale)
    : domain_(domain), scale_(lengthScale) {}

// Decides between an analytic entity and a B-spline for lines and conics. Anything but a wholly
// unbounded domain counts; makeBounded tests both ends itself.
bool St_CurveWriteContext::bounded() const { return domain_.endCondition() != Zr_Domain::Unbounded; }

bool St_CurveWriteContext::scaled() const { return !Zr_Func::equal(scale_, 1.0, Zr_Def::FuzzReal); }

St_Curve* St_CurveWriteContext::done(St_Curve* made, QELMResult& result, TARVIdentifier& output) {
    if (!made) {
        // A null curve must not be reported as success, while a more specific failure already in
        // result is kept.
        if (result.IsSuccess()) result = QELMResult::NotDone;
        return nullptr;
    }
    result_ = made;
    output.SetObject(made);
    result = QELMResult::Success;
    return made;
}

St_Curve* St_CurveWriteContext::createCurve(QELMResult& result, TARVBRepExporter* exporter,
                                            const TARVIdentifier& curve, TARVIdentifier& output) {
    // Set before the tests, so that a missing exporter is reported as NotDone.
    result = QELMResult(QELMResult::NotDone);
    TARVZrGeometryExporter* geometry = nullptr;
    if (!exporter || !exporter->GetGeometryExporter(geometry).IsSuccess() || !geometry) return nullptr;
    return makeStepCurve(result, geometry, curve, output);
}

void St_CurveWriteContext::setEdgeCurve(bool sense) {
    // Needs a curve made before, as it hands over the one in result_; without an edge it does
    // nothing.
    if (!edge_) return;
    edge_->setForward(sense);
    edge_->setCurve(result_);
}

St_Curve* St_CurveWriteContext::makeStepCurve(QELMResult& result, TARVZrGeometryExporter* exporter,
                                              const TARVIdentifier& curve, TARVIdentifier& output) {
    if (!exporter) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    int type = 0;
    result = exporter->GetCurveType(curve, type);
    if (result.IsFailure()) return nullptr;
    switch (type) {
    case TARVZrGeometryExporter::CurveLine: return makeStepLine(result, exporter, curve, output);
    case TARVZrGeometryExporter::CurveCircle: return makeStepCircle(result, exporter, curve, output);
    case TARVZrGeometryExporter::CurveEllipse: return makeStepEllipse(result, exporter, curve, output);
    case TARVZrGeometryExporter::CurveNurbs:
    case TARVZrGeometryExporter::CurveRationalNurbs: return makeStepBSplineCurve(result, exporter, curve, output);
    default: break;
    }
    // Host curve types without a case above are not translated, and the successful type query must
    // not stand as the result.
    result = QELMResult::NotDone;
    return nullptr;
}

St_Curve* St_CurveWriteContext::makeStepLine(QELMResult& result, TARVZrGeometryExporter* exporter,
                                             const TARVIdentifier& curve, TARVIdentifier& output) {
    if (!exporter) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
    result = exporter->GetLinearCurveData(curve, p, d);
    if (result.IsFailure()) return nullptr;
    double pscale = 1.0, poffset = 0.0;
    bool forward = true;
    result = exporter->GetCurveParameterization(curve, pscale, poffset, forward);
    if (result.IsFailure()) return nullptr;
    const TARVPoint3D dir = point3(d);
    // Warnings name the entity that would be written, which for a bounded curve is the B-spline.
    const char* entity = bounded() ? kSpline : "LINE";
    // Values that are not finite are refused with a warning; a zero direction or a zero parameter
    // scale is refused silently.
    if (!finiteOr(finite3(p), entity, "point") || !finiteOr(finite3(d), entity, "direction") ||
        !finiteOr(std::isfinite(pscale) && std::isfinite(poffset), entity, "parameterisation") || !usableDirection(dir) ||
        !(std::fabs(pscale) > Zr_Def::FuzzReal)) {
        result = QELMResult::NotDone;
        return nullptr;
    }
    // The curve at its own parameter s is P + (scale s + offset) D: the STEP
    // line starts at P + offset D and its vector is scale D, in file units.
    const double ls = scaled() ? scale_ : 1.0;
    // With P = (1,0,0), D = (0,0,2), scale -3, offset 1 and a length scale of 10, the start is
    // (10,0,20) and the magnitude 3 * 2 * 10 = 60. The magnitude has no sign, so the direction has
    // to carry it.
    const TARVPoint3D start = (point3(p) + dir * poffset) * ls;
    const double magnitude = std::fabs(pscale) * dir.Length() * ls;
    // Tested again after scaling, since finite input can overflow in the products.
    if (!finiteOr(finitePoint(start), entity, "scaled start point") ||
        !finiteOr(std::isfinite(magnitude), entity, "scaled vector magnitude") || !positiveLength(magnitude)) {
        result = QELMResult::NotDone;
        return nullptr;
    }
    if (bounded()) {
        // The vector keeps the sign and size of the parameter scale, so the line's parameter is
        // the curve's own and domain_ applies without conversion.
        const TARVLine3D kernel(start, dir * (pscale * ls));
        return makeBounded(result, kernel, output);
    }
    // The negative scale moves into the direction here, giving (0,0,-2) in the example above.
    const TARVPoint3D orient = pscale < 0.0 ? -dir : dir;
    auto* line = new St_Line(new St_Point(start.x(), start.y(), start.z()),
                             new St_Vector(new St_Direction(orient.x(), orient.y(), orient.z()), magnitude));
    return done(line, result, output);
}

St_Curve* St_CurveWriteContext::makeStepCircle(QELMResult& result, TARVZrGeometryExporter* exporter,
                                               const TARVIdentifier& curve, TARVIdentifier& output) {
    if (!exporter) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    double r = 0.0, c[3] = {0, 0, 0}, x[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    result = exporter->GetCircularCurveData(curve, r, c, x, n);
    if (result.IsFailure()) return nullptr;
    // A circle is a conic with equal radii; the flag settles the entity without comparing them.
    return makeConic(result, exporter, curve, output, r, r, c, x, n, true);
}

St_Curve* St_CurveWriteContext::makeStepEllipse(QELMResult& result, TARVZrGeometryExporter* exporter,
                                                const TARVIdentifier& curve, TARVIdentifier& output) {
    if (!exporter) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    double r1 = 0.0, r2 = 0.0, c[3] = {0, 0, 0}, x[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    result = exporter->GetEllipticalCurveData(curve, r1, r2, c, x, n);
    if (result.IsFailure()) return nullptr;
    return makeConic(result, exporter, curve, output, r1, r2, c, x, n, false);
}

St_Curve* St_CurveWriteContext::makeConic(QELMResult& result, TARVZrGeometryExporter* exporter,
                                          const TARVIdentifier& curve, TARVIdentifier& output, double r1, double r2,
                                          const double c[3], const double x[3], const double n[3], bool circle) {
    // Names the entity for the warnings, as in makeStepLine.
    const char* entity = bounded() ? kSpline : circle ? "CIRCLE" : "ELLIPSE";
    if (!finiteOr(finite3(c), entity, "centre") || !finiteOr(std::isfinite(r1) && std::isfinite(r2), entity, "radius") ||
        !finiteOr(finite3(x), entity, "x direction") || !finiteOr(finite3(n), entity, "normal")) {
        result = QELMResult::NotDone;
        return nullptr;
    }
    const TARVPoint3D xd = point3(x), nd = point3(n);
    const double ls = scaled() ? scale_ : 1.0;
    const TARVPoint3D centre = point3(c) * ls;
    // The radii are by-value parameters, so scaling them leaves the caller's untouched.
    r1 *= ls;
    r2 *= ls;
    // A frame: x direction and normal usable and not parallel.
    const bool frame =
        usableDirection(xd) && usableDirection(nd) && xd.cross(nd).Length() > Zr_Def::FuzzReal * xd.Length() * nd.Length();
    // The frame test measures the cross product against both lengths, which bounds the sine of the
    // angle between them whatever their size. A failed frame or a zero radius gives no warning.
    if (!finiteOr(finitePoint(centre), entity, "scaled centre") ||
        !finiteOr(std::isfinite(r1) && std::isfinite(r2), entity, "scaled radius") || !positiveLength(r1) ||
        !positiveLength(r2) || !frame) {
        result = QELMResult::NotDone;
        return nullptr;
    }
    if (bounded()) {
        // The host's natural angle is scale s + offset of the curve's own s.
        double pscale = 1.0, poffset = 0.0;
        bool forward = true;
        result = exporter->GetCurveParameterization(curve, pscale, poffset, forward);
        if (result.IsFailure()) return nullptr;
        if (!finiteOr(std::isfinite(pscale) && std::isfinite(poffset), entity, "parameterisation")) {
            result = QELMResult::NotDone;
            return nullptr;
        }
        // X and N x X of unit length: the host's frame, in case it is not.
        const TARVPoint3D ux = xd.Normalized();
        // Normalised once more because the host's X need not be perpendicular to N, and the
        // product is then shorter than one. For N = (0,0,1) and X = (1,0,0) it gives (0,1,0).
        const TARVPoint3D uy = nd.Normalized().cross(ux).Normalized();
        const TARVBaseCurve3DHandle base(new TARVEllipse3D(centre, ux * r1, uy * r2));
        // The map lets the kernel curve run in the curve's own parameter, in which domain_ is
        // expressed: with scale 2 and offset 1, s = 0.5 stands for the angle 2.
        const TARVCurve3DHandle kernel = TARVCurve3D::Create(base, Zr_LinMap(pscale, poffset));
        if (!kernel) {
            result = QELMResult::NotDone;
            return nullptr;
        }
        return makeBounded(result, *kernel, output);
    }
    // The x direction is passed before the normal. Both go in with the length the host gave them.
    auto* position = new St_Axis2Placement3d(new St_Point(centre.x(), centre.y(), centre.z()),
                                             new St_Direction(xd.x(), xd.y(), xd.z()),
                                             new St_Direction(nd.x(), nd.y(), nd.z()));
    St_Curve* made = nullptr;
    // An ellipse whose radii agree within tolerance is written as a circle of radius r1.
    if (circle || Zr_Func::equal(r1, r2, Zr_Def::FuzzReal)) made = new St_Circle(r1, position);
    else made = new St_Ellipse(r1, r2, position);
    return done(made, result, output);
}

St_Curve* St_CurveWriteContext::makeBounded(QELMResult& result, const TARVBaseCurve3D& kernel, TARVIdentifier& output) {
    const Zr_Domain& d = domain_;
    // The range must have finite ends and a positive length; an empty or reversed one is refused.
    // The comparison is negated so that a NaN would fail it as well.
    if (!finiteOr(std::isfinite(d.low()) && std::isfinite(d.high()), kSpline, "parameter range") || !(d.high() > d.low())) {
        result = QELMResult::NotDone;
        return nullptr;
    }
    const TARVBSplineDef3D def = kernel.bspline(d, Zr_Def::FuzzPos);
    // Set beforehand so that done can turn it into NotDone if the conversion below gives no curve.
    result = QELMResult::Success;
    return done(makeStepBSplineFromKernel(def), result, output);
}

St_Curve* St_CurveWriteContext::makeStepBSplineFromKernel(const TARVBSplineDef3D& given) {
    if (given.isEmpty() || !given.isValid()) return nullptr;
    const TARVBSCurve3D curve(given);
    TARVBSplineDef3D def = curve.bspline(Zr_Domain(), Zr_Def::FuzzPos);
    if (def.isEmpty() || !def.isValid()) return nullptr;
    // Remembered now, because the definition is no longer periodic once cut and the closed flag
    // further down still depends on it.
    const bool periodic = def.isPeriodic();
    // Clamped over its domain (a periodic one opened at its start), so that
    // the listed knots carry end multiplicity p + 1.
    def = TARVBSplineSplitUtilWeight3D(def).subset(def.domain());
    if (def.isEmpty() || !def.isValid() || def.isPeriodic()) return nullptr;

    TARVDynamicArray<double> breaks;
    TARVDynamicArray<int> m;
    def.knots().breakMultList(breaks, m, false, true);
    TARVDynamicArray<int32_t> mults;
    // Copied one by one, since the kernel lists multiplicities as int and the elements take
    // int32_t.
    for (int v : m) mults.append(v);
    const int degree = def.degree();
    const TARVPolygonWeight3D& pl = def.poles();
    // Checked before any element is created, so a refusal here has nothing to free.
    if (!finiteOr(finiteKnots(breaks), kSpline, "knot") || !validFileKnots(degree, pl.GetSize(), breaks, mults)) return nullptr;

    TARVDynamicArray<TARVPoint3D> poles;
    TARVDynamicArray<double> weights;
    bool rational = false;
    for (const TARVWeightPoint3D& p : pl) {
        const TARVPoint3D c = p.getPoint();
        const double w = p.getWeight();
        // Poles are checked in the same pass that collects them. A weight of zero or less is
        // refused without a warning.
        if (!finiteOr(finitePoint(c), kSpline, "control point") || !finiteOr(std::isfinite(w), kSpline, "weight") ||
            !(w > 0.0))
            return nullptr;
        poles.append(c);
        weights.append(w);
        // One weight that differs from 1 makes the whole curve rational: 1, 0.7, 1 keeps its
        // weights, while 1, 1, 1 is written as a plain B-spline.
        rational = rational || !Zr_Func::equal(w, 1.0, Zr_Def::FuzzReal);
    }
    // A curve that was not periodic still counts as closed when its control polygon closes within
    // tolerance.
    const bool closed = periodic || TARVPolynetUtil::isPlgnClosed(pl, Zr_Def::FuzzPos);
    St_Curve* made = makeCurveElement(degree, poles, rational ? &weights : nullptr, mults, breaks, closed);
    // Stored here as well as in done, so setEdgeCurve finds the curve even when this method is
    // called without it.
    result_ = made;
    return made;
}

// Takes the host's poles, knots and weights over without a kernel curve in between. domain_ is not
// consulted: the curve is written over its whole knot range.
St_Curve* St_CurveWriteContext::makeStepBSplineCurve(QELMResult& result, TARVZrGeometryExporter* exporter,
                                                     const TARVIdentifier& curve, TARVIdentifier& output) {
    if (!exporter) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    int degree = 0, n = 0, k = 0, closure = 0;
    HostNurbs host;
    // Set before the query, so that whatever it allocates is given back on each return below.
    host.exporter = exporter;
    result = exporter->GetNurbsCurveData(curve, degree, n, host.poles, k, host.knots, host.mults, host.weights, closure);
    if (result.IsFailure()) return nullptr;
    // Replaces the success of the query, so that the early returns below report NotDone.
    result = QELMResult::NotDone;
    if (!host.poles) return nullptr;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    // Also establishes that n is at least degree + 1 before the loops below read the poles.
    if (!St_HostKnotsInFileForm(kSpline, degree, n, k, host.knots, host.mults, knots, mults)) return nullptr;

    const double ls = scaled() ? scale_ : 1.0;
    TARVDynamicArray<TARVPoint3D> poles;
    for (int i = 0; i < n; ++i) {
        // The poles lie as packed x, y, z triples, so pole 2 starts at index 6. The cast keeps the
        // product from overflowing int.
        const double* c = host.poles + 3 * static_cast<size_t>(i);
        const TARVPoint3D p = point3(c) * ls;
        // The raw value is tested before the scaled one, so the warning tells a bad host value
        // from an overflow in scaling.
        if (!finiteOr(finite3(c), kSpline, "control point") || !finiteOr(finitePoint(p), kSpline, "scaled control point"))
            return nullptr;
        poles.append(p);
    }
    TARVDynamicArray<double> weights;
    // No weight array means a plain B-spline. When there is one, the curve is written as rational
    // even if the weights are all 1, unlike in makeStepBSplineFromKernel.
    if (host.weights) {
        for (int i = 0; i < n; ++i) {
            const double w = host.weights[i];
            if (!finiteOr(std::isfinite(w), kSpline, "weight") || !(w > 0.0)) return nullptr;
            weights.append(w);
        }
    }
    const bool closed = closure == TARVZrGeometryExporter::ClosurePeriodic ||
                        closure == TARVZrGeometryExporter::ClosureClosed;
    St_Curve* made = makeCurveElement(degree, poles, host.weights ? &weights : nullptr, mults, knots, closed);
    result = QELMResult::Success;
    return done(made, result, output);
}

// --- St_PointTranslator --------------------------------------------------------

St_PointTranslator::St_PointTranslator(TARVZrGeometryExporter* exporter, double lengthScale,
                                       const TARVIdentifier& point)
    : exporter_(exporter), scale_(lengthScale), id_(point) {
    translate();
}

// Only lets go of the pointers: the point made is not deleted here.
St_PointTranslator::~St_PointTranslator() {
    exporter_ = nullptr;
    point_ = nullptr;
}

void St_PointTranslator::translate() {
    // Does nothing once a point exists, so a second call cannot make another one.
    if (!exporter_ || point_) return;
    double c[3] = {0, 0, 0};
    // Any failure leaves point_ as it was, which is how a caller can tell that there is no point.
    if (exporter_->GetCartesianPointData(id_, c).IsFailure()) return;
    if (!finiteOr(finite3(c), "CARTESIAN_POINT", "point", "point")) return;
    if (!Zr_Func::equal(scale_, 1.0, Zr_Def::FuzzReal))
        for (double& v : c) v *= scale_;
    // A finite coordinate can still overflow in scaling, as 1e300 does with a scale of 1e10.
    if (!finiteOr(finite3(c), "CARTESIAN_POINT", "scaled point", "point")) return;
    point_ = new St_Point(c[0], c[1], c[2]);
}
