/*
 * Builds the kernel surface from the data of the B-spline surface entities, those with written
 * knots and those whose knots follow from a rule. An entity's input() starts from baseInput() and
 * adds its knots; St_MakeBSplineSurface then checks the data, settles which directions are closed,
 * makes the net and restricts unclamped directions. Arrays of two hold u at 0 and v at 1
 * throughout. No surface is kept: each request, even for a range, builds it again. What lasts
 * between calls is the element's mask of warnings already given.
 */
#include "st_bsplinesurface.h"

#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "st_bsplinebuild.h"
#include "st_splineutil.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// --- shared building ---------------------------------------------------------------

namespace {

const char* const kDirection[2] = {"u", "v"};

// The kinds of warnings, one bit each.
enum : unsigned { kNoSurface = 1u << 0, kUnrestricted = 1u << 1 };

// "Entity #n (NAME): text", once per kind and element; "; no surface is
// made" follows the text of kNoSurface.
void warnOnce(const St_BSplineNetInput& in, unsigned bit, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// A null mask silences the warnings. Otherwise it belongs to the element and outlives the input,
// which is why a repeated build does not warn again. Pass one bit at a time, since the tail is
// chosen by comparing with kNoSurface.
void warnOnce(const St_BSplineNetInput& in, unsigned bit, const char* fmt, ...) {
    if (!in.warned || (*in.warned & bit)) return;
    *in.warned |= bit;
    va_list args;
    va_start(args, fmt);
    St_WarnEntity(in.id, in.entity, bit == kNoSurface ? "; no surface is made" : "", fmt, args);
    va_end(args);
}

const char* kindName(St_ImplicitKnots kind) {
    switch (kind) {
    case St_ImplicitKnots::Bezier: return "Bezier";
    case St_ImplicitKnots::QuasiUniform: return "quasi-uniform";
    case St_ImplicitKnots::Uniform: return "uniform";
    }
    return "";
}

// The checked data: the weighted net and the merged file-form knots of u (0)
// and v (1).
struct NetData {
    // The first index runs along u and the second along v.
    TARVPolygonNetWeight3D net;
    TARVDynamicArray<double> knots[2];
    TARVDynamicArray<int32_t> mults[2];
};

// List sizes are tested before anything is indexed by them. On false, d may be partly filled. A
// null surface fails without a warning.
bool prepare(const St_BSplineNetInput& in, NetData& d) {
    if (!in.surface) return false;
    const int32_t degree[2] = {in.surface->uDegree, in.surface->vDegree};
    for (int k = 0; k < 2; ++k)
        if (degree[k] < 1 || degree[k] > Zr_Partition::kMaxDegree) {
            warnOnce(in, kNoSurface, "%s degree %d is outside 1..%d", kDirection[k],
                     static_cast<int>(degree[k]), Zr_Partition::kMaxDegree);
            return false;
        }
    const St_PointNet& points = in.surface->controlPoints;
    if (points.isEmpty() || points[0].isEmpty()) {
        warnOnce(in, kNoSurface, "no control points");
        return false;
    }
    // The rows run along u: a net of 4 rows with 6 points each has 4 poles in u and 6 in v.
    const size_t count[2] = {points.size(), points[0].size()};
    // The loops below read each row up to the length of the first, so the net has to be
    // rectangular.
    for (size_t i = 1; i < count[0]; ++i)
        if (points[i].size() != count[1]) {
            warnOnce(in, kNoSurface, "control point row %zu has %zu points, row 1 has %zu", i + 1,
                     points[i].size(), count[1]);
            return false;
        }
    if (in.weights) {
        // The weights must match the net row by row, because they are read with the same pair of
        // indices.
        if (in.weights->size() != count[0]) {
            warnOnce(in, kNoSurface, "%zu weight rows for %zu control point rows", in.weights->size(),
                     count[0]);
            return false;
        }
        for (size_t i = 0; i < count[0]; ++i)
            if ((*in.weights)[i].size() != count[1]) {
                warnOnce(in, kNoSurface, "weight row %zu has %zu weights for %zu control points", i + 1,
                         (*in.weights)[i].size(), count[1]);
                return false;
            }
    }
    d.net = TARVPolygonNetWeight3D(count[0], TARVPolygonWeight3D(count[1]));
    for (size_t i = 0; i < count[0]; ++i)
        for (size_t j = 0; j < count[1]; ++j) {
            const St_PoleFault f = St_PoleOf(points[i][j], in.weights ? (*in.weights)[i][j] : 1.0, d.net[i][j]);
            if (f == St_PoleFault::None) continue;
            char index[64];
            // Two 20-digit numbers with their punctuation take 45 bytes at most, terminator
            // included, so the buffer is large enough.
            std::snprintf(index, sizeof index, "(%zu, %zu)", i + 1, j + 1);
            warnOnce(in, kNoSurface, "%s", St_PoleFaultText(f, index, points[i][j]).c_str());
            return false;
        }
    for (int k = 0; k < 2; ++k) {
        const TARVDynamicArray<double>* knots = k ? in.vKnots : in.uKnots;
        const TARVDynamicArray<int32_t>* mults = k ? in.vMults : in.uMults;
        // Declared outside the branch because knots and mults may point at them until the check
        // below has copied the merged lists into d.
        TARVDynamicArray<double> implicitKnots;
        TARVDynamicArray<int32_t> implicitMults;
        if (in.implicitKnots) {
            if (!St_ImplicitKnotVector(in.implicitKind, static_cast<int>(count[k]), degree[k], implicitKnots,
                                       implicitMults)) {
                warnOnce(in, kNoSurface, "in %s, %zu control points of degree %d make no %s knot vector",
                         kDirection[k], count[k], static_cast<int>(degree[k]), kindName(in.implicitKind));
                return false;
            }
            knots = &implicitKnots;
            mults = &implicitMults;
        }
        // Knots made by rule pass the same check as written ones, so the code after this need not
        // tell them apart.
        const std::string fault = St_CheckKnotVector(degree[k], count[k], knots, mults, d.knots[k], d.mults[k]);
        if (!fault.empty()) {
            warnOnce(in, kNoSurface, "in %s, %s", kDirection[k], fault.c_str());
            return false;
        }
    }
    return true;
}

// Whether direction k is closed; snap tells that the net test closed it.
bool closedIn(const St_BSplineNetInput& in, const NetData& d, int k, bool& snap) {
    // Becomes true only for a .U. flag whose net proves closed; a .T. flag closes the direction
    // without asking for a snap.
    snap = false;
    const int32_t degree = k ? in.surface->vDegree : in.surface->uDegree;
    const int flag = (k ? in.surface->vClosed : in.surface->uClosed).getEnum();
    // Comes before the flag is looked at, so with linearOpen set a direction of degree 1 stays
    // open even when the file says .T.
    if (in.linearOpen && degree <= 1) return false;
    if (flag == St_Enum::E_T) return true;
    if (flag != St_Enum::E_U || !in.testUnknownClosed) return false;
    const double tol = 0.1 * Zr_Def::FuzzSnap;
    snap = k ? TARVPolynetUtil::isVPlgnClosed(d.net, tol) : TARVPolynetUtil::isUPlgnClosed(d.net, tol);
    return snap;
}

} // namespace

bool St_BSplineSubsetOption() { return TARVOptionUtils::GetBoolValue(St_BSplineOptions::raiseEnds, true); }

Zr_BaseSurface3Handle St_MakeBSplineSurface(const St_BSplineNetInput& in) {
    NetData d;
    if (!prepare(in, d)) return Zr_BaseSurface3Handle();
    // Both directions are judged on the net as read, before either snap moves a pole.
    bool snap[2];
    const bool closed[2] = {closedIn(in, d, 0, snap[0]), closedIn(in, d, 1, snap[1])};
    // Snapped before the net is built, so that the closed net wraps.
    if (snap[0]) TARVPolynetUtil::snapUplgn(d.net);
    if (snap[1]) TARVPolynetUtil::snapVplgn(d.net);
    const Zr_Partition u(in.surface->uDegree, d.knots[0], d.mults[0], true, Zr_Def::FuzzKnot);
    const Zr_Partition v(in.surface->vDegree, d.knots[1], d.mults[1], true, Zr_Def::FuzzKnot);
    TARVBSplineNetPoint3D def(u, v, d.net, closed[0], closed[1], TARVBSplineNetDef3D::Free, TARVBSplineNetDef3D::Free);
    if (!def.isValid()) {
        warnOnce(in, kNoSurface, "the B-spline data makes no valid surface");
        return Zr_BaseSurface3Handle();
    }
    // Leaves the surface whole when the subset option is off.
    for (int k = 0; in.subset && k < 2; ++k) {
        const int32_t degree = k ? in.surface->vDegree : in.surface->uDegree;
        // Uses the file-form multiplicities, where a clamped end has degree + 1: for degree 3, 4
        // at both ends. The lists cannot be empty here, since St_CheckKnotVector refuses empty
        // ones.
        const bool clamped = d.mults[k][0] == degree + 1 && d.mults[k].back() == degree + 1;
        // A clamped direction already ends at its knot domain, and a periodic one is left as it
        // is.
        if (clamped || (k ? def.isVPeriodic() : def.isUPeriodic())) continue;
        // The result goes to a separate net, so a failed restriction leaves def intact. The v pass
        // starts from def as the u pass left it.
        TARVBSplineNetPoint3D r;
        if (k == 0) subsetBSplineNetU(def, r, def.uKnots().domain());
        else subsetBSplineNetV(def, r, def.vKnots().domain());
        if (r.isEmpty() || !r.isValid())
            warnOnce(in, kUnrestricted,
                     "the surface could not be restricted to its knot domain in %s; it is used unrestricted",
                     kDirection[k]);
        else
            def = r;
    }
    auto* surface = new Zr_BSSurface3(Zr_BSSurface3Def(def));
    const Zr_BaseSurface3Handle handle(surface);
    // The definition was tested above, but the surface made from it can still be undefined, so it
    // is tested as well.
    if (!surface->isDefined()) {
        warnOnce(in, kNoSurface, "the B-spline data makes no valid surface");
        return Zr_BaseSurface3Handle();
    }
    return handle;
}

// Takes the input by value, so that clearing the mask pointer silences this build without touching
// the caller's input. Gives an empty span when no surface can be made.
Zr_Span St_BSplineSurfaceSpan(St_BSplineNetInput in) {
    in.warned = nullptr;
    const Zr_BaseSurface3Handle s = St_MakeBSplineSurface(in);
    if (!s.IsValid()) return Zr_Span();
    return Zr_Span(s->uPrincipalRange(), s->vPrincipalRange());
}

// --- B_SPLINE_SURFACE_WITH_KNOTS and the surfaces with implicit knots ----------------

Zr_BaseSurface3Handle St_BSplineSrfBase::getSurface(const St_FaceTag*) const {
    // The face tag plays no part; the surface depends on the element's own data alone.
    return St_MakeBSplineSurface(input(true));
}

// Builds the whole surface for one direction. Code that needs both ranges does half the work with
// a single St_BSplineSurfaceSpan call.
Zr_Domain St_BSplineSrfBase::uPrincipalRange() const { return St_BSplineSurfaceSpan(input(false)).getU(); }

Zr_Domain St_BSplineSrfBase::vPrincipalRange() const { return St_BSplineSurfaceSpan(input(false)).getV(); }

// Builds through getSurface, so bad data warns here too, even when cb is null.
void St_BSplineSrfBase::traverse(Zr_SurfaceCallback3* cb) const {
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    if (s.IsValid() && cb) s->traverse(cb);
}

ST_TABLE(St_BSplineSurface,
    ST_ROW(St_String, label),
    ST_BSPLINE_SURFACE_ROWS,
    ST_ROW(St_IntList, uMultiplicities),
    ST_ROW(St_IntList, vMultiplicities),
    ST_ROW(St_RealList, uKnots),
    ST_ROW(St_RealList, vKnots),
    ST_ROW(St_Enumeration, knotSpec));

// The arguments come in pairs, multiplicities and knots of u and then of v, whereas the table
// above lists both multiplicities before both knots.
St_BSplineSurface::St_BSplineSurface(int32_t uDeg, int32_t vDeg, const St_PointNet& points,
                                     const TARVDynamicArray<int32_t>& uMults, const TARVDynamicArray<double>& uKn,
                                     const TARVDynamicArray<int32_t>& vMults, const TARVDynamicArray<double>& vKn,
                                     bool uClosedFlag, bool vClosedFlag)
    : uMultiplicities(uMults), vMultiplicities(vMults), uKnots(uKn), vKnots(vKn) {
    // Set in the body because these are members of the base class, which an initializer list here
    // cannot name.
    uDegree = uDeg;
    vDegree = vDeg;
    controlPoints = points;
    uClosed = St_Enum(uClosedFlag ? St_Enum::E_T : St_Enum::E_F);
    vClosed = St_Enum(vClosedFlag ? St_Enum::E_T : St_Enum::E_F);
}

// The input points at this element and its mask, so use it only while the element lives. Each
// subclass's input() has to add the knots or the rule for them.
St_BSplineNetInput St_BSplineSrfBase::baseInput(bool warn) const {
    St_BSplineNetInput in;
    in.id = getID();
    in.entity = name();
    in.surface = this;
    // Read anew for each input, so a change of the option takes effect at the next build.
    in.subset = St_BSplineSubsetOption();
    in.warned = warn ? &warned_ : nullptr;
    return in;
}

// Only pointers are set, no lists are copied; prepare() checks and merges them into its own.
St_BSplineNetInput St_BSplineSurface::input(bool warn) const {
    St_BSplineNetInput in = baseInput(warn);
    in.uKnots = &uKnots;
    in.vKnots = &vKnots;
    in.uMults = &uMultiplicities;
    in.vMults = &vMultiplicities;
    return in;
}

// These entities share one set of rows and store no knots; the classes differ in the rule that
// knotKind() names.
#define ST_IMPLICIT_KNOTS_SURFACE_TABLE(Class) ST_TABLE(Class, ST_ROW(St_String, label), ST_BSPLINE_SURFACE_ROWS)

ST_IMPLICIT_KNOTS_SURFACE_TABLE(St_BezierSrf);
ST_IMPLICIT_KNOTS_SURFACE_TABLE(St_QuasiUniformSrf);
ST_IMPLICIT_KNOTS_SURFACE_TABLE(St_UniformSrf);

// The knots themselves are worked out in prepare(), once the number of poles in each direction is
// known.
St_BSplineNetInput St_ImplicitKnotsSrf::input(bool warn) const {
    St_BSplineNetInput in = baseInput(warn);
    in.implicitKnots = true;
    in.implicitKind = knotKind();
    // A quasi-uniform surface is closed only when it says so.
    in.testUnknownClosed = in.implicitKind != St_ImplicitKnots::QuasiUniform;
    return in;
}
