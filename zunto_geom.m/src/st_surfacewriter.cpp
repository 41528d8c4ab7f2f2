/*
 * Turns the surfaces of a host model into STEP surface elements. createSurface settles the sense
 * and dispatches on the host's surface type; the creator reads the host data, scales and checks
 * it, builds the elements and ends in done, which records the result. On the way creators may flip
 * sense_, which tells whether the written surface's normal agrees with the outside, so it is final
 * only once createSurface has returned, and applyToFace belongs after that. Offsets build their
 * basis with a nested importer. St_FaceSurfaceWriter uses one importer per call and keeps its
 * surface and sense.
 */
#include "st_surfacewriter.h"

#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_baseface.h"
#include "st_bsplinesurface.h"
#include "st_elementarysrf.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_surface.h"
#include "st_sweptsrf.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

bool finite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

TARVPoint3D point3(const double v[3]) { return TARVPoint3D(v[0], v[1], v[2]); }

bool usableDirection(const TARVPoint3D& d) {
    const double len = d.Length();
    return std::isfinite(len) && len > Zr_Def::FuzzReal;
}

// NaN and infinity fail here as well as zero and negative values, without a warning; callers that
// want one ask finiteOr first.
bool positiveLength(double r) { return std::isfinite(r) && r > Zr_Def::FuzzReal; }

// Whether the host value is finite; when it is not, a warning names the
// entity being written and the value.
bool finiteOr(bool finite, const char* entity, const char* what) {
    // Callers chain these tests with ||, so only the first bad value is named.
    if (!finite)
        TARVWarningEvent::Fire("%s from a host surface: the %s is not finite; the surface is not written", entity, what);
    return finite;
}

// No surface: the code (NotDone unless told).
St_Surface* fail(QELMResult& result, QELMResult code = QELMResult::NotDone) {
    // Host calls leave Success in the result, so a refusal that comes later has to overwrite it;
    // otherwise the caller would see success with a null surface.
    result = code;
    return nullptr;
}

const char kBSplineSurface[] = "B_SPLINE_SURFACE_WITH_KNOTS";

// Host NURBS surface arrays, given back exactly once whatever happens.
struct HostNet {
    // Has to be set before the host is asked for the arrays, as the destructor gives nothing back
    // without it.
    TARVZrGeometryExporter* exporter = nullptr;
    double *poles = nullptr, *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
    int *uMults = nullptr, *vMults = nullptr;
    ~HostNet() {
        // One non-null array is enough, which covers a host call that failed half way. A copy of
        // this struct would give the same arrays back twice.
        if (exporter && (poles || weights || uKnots || uMults || vKnots || vMults))
            exporter->DeleteNurbsSurfaceData(poles, weights, uKnots, uMults, vKnots, vMults);
    }
};

bool anglesInDegrees() {
    const TARVOption* option = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Write_AngleInDegrees);
    // A missing option means radians, as does a value other than 1.
    return option && TARVOptionUtils::GetIntValue(option, 0) == 1;
}

} // namespace

// --- TARVStepSurfaceImporter -----------------------------------------------------

TARVStepSurfaceImporter::TARVStepSurfaceImporter(TARVZrGeometryExporter* exporter, bool baseSense, double lengthScale)
    : TARVStepSurfaceImporter(exporter, baseSense, lengthScale, 0) {}

// The depth counts the offset surfaces around this one; the constructor without it starts at 0.
TARVStepSurfaceImporter::TARVStepSurfaceImporter(TARVZrGeometryExporter* exporter, bool baseSense, double lengthScale,
                                                 int depth)
    : exporter_(exporter), scale_(lengthScale), baseSense_(baseSense), depth_(depth) {}

bool TARVStepSurfaceImporter::scaled() const { return !Zr_Func::equal(scale_, 1.0, Zr_Def::FuzzReal); }

Zr_BaseSurface3Handle TARVStepSurfaceImporter::getKernelSurface() const {
    return result_ ? St_Surface::fetchSurface(result_) : Zr_BaseSurface3Handle();
}

St_Surface* TARVStepSurfaceImporter::done(St_Surface* made, QELMResult& result, TARVIdentifier& output) {
    // Creators come here only after their last check, so result_, the output and the success code
    // are set together.
    result_ = made;
    output.SetObject(made);
    result = QELMResult::Success;
    return made;
}

void TARVStepSurfaceImporter::applyToFace() {
    if (!face_ || !result_) return;
    face_->setForward(sense_);
    face_->setSurfaceElement(result_);
}

void TARVStepSurfaceImporter::checkSense(const TARVIdentifier& surface) {
    // Starting afresh drops the flips of an earlier surface. The returns below keep this value
    // when the host cannot describe its parameters.
    sense_ = baseSense_;
    if (!exporter_) return;
    double map[6] = {0, 0, 0, 0, 0, 0};
    bool rightHanded = true;
    if (exporter_->GetSurfaceParameterization(surface, map, rightHanded).IsFailure()) return;
    for (double v : map)
        if (!std::isfinite(v)) return;
    // Two reversals cancel: a map that is not forward flips the sense on a right-handed surface,
    // but leaves it alone on a left-handed one.
    if (Zr_BiLinMap(map).isForward() != rightHanded) sense_ = !sense_;
}

St_Surface* TARVStepSurfaceImporter::createSurface(QELMResult& result, const TARVIdentifier& surface,
                                                   TARVIdentifier& output) {
    // The order matters: creators flip the sense found here, and checkSense afterwards would wipe
    // those flips out.
    checkSense(surface);
    return dispatch(result, surface, output);
}

St_Surface* TARVStepSurfaceImporter::dispatch(QELMResult& result, const TARVIdentifier& surface,
                                              TARVIdentifier& output) {
    if (!exporter_) {
        result = QELMResult::InvalidArgument;
        return nullptr;
    }
    int type = 0;
    result = exporter_->GetSurfaceType(surface, type);
    if (result.IsFailure()) return nullptr;
    switch (type) {
    case TARVZrGeometryExporter::SurfacePlane: return createPlane(result, surface, output);
    case TARVZrGeometryExporter::SurfaceCylinder: return createCylinder(result, surface, output);
    case TARVZrGeometryExporter::SurfaceCone: return createCone(result, surface, output);
    case TARVZrGeometryExporter::SurfaceSphere: return createSphere(result, surface, output);
    case TARVZrGeometryExporter::SurfaceTorus: return createTorus(result, surface, output);
    case TARVZrGeometryExporter::SurfaceNurbs: return createBSplineSurface(result, surface, output);
    case TARVZrGeometryExporter::SurfaceRevolved: return createRevolvedSurface(result, surface, output);
    case TARVZrGeometryExporter::SurfaceExtruded: return createExtrudedSurface(result, surface, output);
    case TARVZrGeometryExporter::SurfaceOffset: return createOffsetSurface(result, surface, output);
    default: break;
    }
    // Another kind is written when the host describes it as a B-spline.
    return bsplineSurface(result, surface, output, type);
}

// Returns null with no element made when a value is unusable, and leaves the result code to the
// caller. Only the location is scaled; the directions keep the host's lengths.
St_Axis2Placement3d* TARVStepSurfaceImporter::placement(const char* entity, const double location[3],
                                                        const double x[3], const double axis[3]) const {
    if (!finiteOr(finite3(location), entity, "location") || !finiteOr(finite3(x), entity, "x direction") ||
        !finiteOr(finite3(axis), entity, "axis"))
        return nullptr;
    const TARVPoint3D c = point3(location) * ls(), xd = point3(x), zd = point3(axis);
    // A finite coordinate can still overflow when scaled, so the product is tested too.
    if (!finiteOr(std::isfinite(c.x()) && std::isfinite(c.y()) && std::isfinite(c.z()), entity, "scaled location"))
        return nullptr;
    // The cross product's length is |x| |z| times the sine of their angle, so the test bounds the
    // sine whatever the lengths are: (2, 0, 0) and (0, 0, 3) give 6 against FuzzReal times 6,
    // while parallel vectors give 0 and are refused. The negated comparison refuses NaN as well.
    if (!usableDirection(xd) || !usableDirection(zd) ||
        !(xd.cross(zd).Length() > Zr_Def::FuzzReal * xd.Length() * zd.Length()))
        return nullptr;
    // This constructor takes the x direction before the axis.
    return new St_Axis2Placement3d(new St_Point(c.x(), c.y(), c.z()), new St_Direction(xd.x(), xd.y(), xd.z()),
                                   new St_Direction(zd.x(), zd.y(), zd.z()));
}

St_Surface* TARVStepSurfaceImporter::createPlane(QELMResult& result, const TARVIdentifier& surface,
                                                 TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double p[3] = {0, 0, 0}, x[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    result = exporter_->GetPlanarSurfaceData(surface, p, x, n);
    if (result.IsFailure()) return nullptr;
    St_Axis2Placement3d* position = placement("PLANE", p, x, n);
    if (!position) return fail(result);
    return done(new St_Plane(position), result, output);
}

St_Surface* TARVStepSurfaceImporter::createCylinder(QELMResult& result, const TARVIdentifier& surface,
                                                    TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double r = 0.0, p[3] = {0, 0, 0}, x[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    result = exporter_->GetCylindricalSurfaceData(surface, r, p, x, a);
    if (result.IsFailure()) return nullptr;
    return round(result, false, r, p, x, a, output);
}

St_Surface* TARVStepSurfaceImporter::round(QELMResult& result, bool sphere, double r, const double p[3],
                                           const double x[3], const double a[3], TARVIdentifier& output) {
    const char* entity = sphere ? "SPHERICAL_SURFACE" : "CYLINDRICAL_SURFACE";
    r *= ls();
    if (!finiteOr(std::isfinite(r), entity, "radius") || !positiveLength(r)) return fail(result);
    St_Axis2Placement3d* position = placement(entity, p, x, a);
    if (!position) return fail(result);
    if (sphere) return done(new St_Sphere(r, position), result, output);
    return done(new St_Cylinder(r, position), result, output);
}

St_Surface* TARVStepSurfaceImporter::createCone(QELMResult& result, const TARVIdentifier& surface,
                                                TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double r = 0.0, angle = 0.0, third = 0.0, p[3] = {0, 0, 0}, x[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    result = exporter_->GetConicalSurfaceData(surface, r, angle, third, p, x, a);
    if (result.IsFailure()) return nullptr;
    // A zero tangent is a cone that does not narrow, written as a cylinder since the cone branch
    // demands a positive angle.
    const bool cylinder = Zr_Func::equal(third, 0.0, Zr_Def::FuzzReal);
    const char* entity = cylinder ? "CYLINDRICAL_SURFACE" : "CONICAL_SURFACE";
    r *= ls();
    if (!finiteOr(std::isfinite(r), entity, "radius") || !finiteOr(std::isfinite(third), entity, "semi-angle tangent") ||
        !finiteOr(std::isfinite(angle), entity, "semi-angle"))
        return fail(result);
    // A cylinder needs a radius; a cone may start at its apex.
    if (cylinder ? !positiveLength(r) : (r < 0.0 || !(angle > Zr_Def::FuzzReal) || !(angle < Zr_Def::TARVPI / 2)))
        return fail(result);
    // The entity widens along its axis, and its semi-angle here is positive, so the reversed axis
    // writes a cone that widens against the host's axis: (0, 0, 1) becomes (0, 0, -1). The
    // cylinder made here gets the reversed axis too, which changes none of its points.
    const double axis[3] = {-a[0], -a[1], -a[2]};
    St_Axis2Placement3d* position = placement(entity, p, x, axis);
    if (!position) return fail(result);
    if (cylinder) return done(new St_Cylinder(r, position), result, output);
    // The limits above are in radians, so the conversion comes after them; pi / 6 is written as
    // 30.
    const double semiAngle = anglesInDegrees() ? angle * 180.0 / Zr_Def::TARVPI : angle;
    return done(new St_Cone(r, semiAngle, position), result, output);
}

St_Surface* TARVStepSurfaceImporter::createSphere(QELMResult& result, const TARVIdentifier& surface,
                                                  TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double r = 0.0, c[3] = {0, 0, 0}, x[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    result = exporter_->GetSphericalSurfaceData(surface, r, c, x, a);
    if (result.IsFailure()) return nullptr;
    return round(result, true, r, c, x, a, output);
}

St_Surface* TARVStepSurfaceImporter::createTorus(QELMResult& result, const TARVIdentifier& surface,
                                                 TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double major = 0.0, minor = 0.0, c[3] = {0, 0, 0}, x[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    int type = 0;
    result = exporter_->GetToroidalSurfaceData(surface, major, minor, type, c, x, a);
    if (result.IsFailure()) return nullptr;
    const bool negative = type == TARVZrGeometryExporter::TorusNegative;
    // The type alone carries the sign from here on. It has to go before the comparison with the
    // minor radius and the positive-length test, which a negative radius would mislead.
    if (negative) major = std::fabs(major);
    major *= ls();
    minor *= ls();
    // The negative torus C + (-R + r cos v)(cos u X + sin u Y) + r sin v A is
    // the torus of R at (u + pi, pi - v): the same points, the other side
    // outside. Of R < r it is the lemon of the degenerate torus, and the
    // apple (R < r, positive) its outer part.
    const bool degenerate = major + Zr_Def::FuzzPos < minor;
    const char* entity = degenerate ? "DEGENERATE_TOROIDAL_SURFACE" : "TOROIDAL_SURFACE";
    if (!finiteOr(std::isfinite(major), entity, "major radius") ||
        !finiteOr(std::isfinite(minor), entity, "minor radius") || !positiveLength(major) || !positiveLength(minor))
        return fail(result);
    St_Axis2Placement3d* position = placement(entity, c, x, a);
    if (!position) return fail(result);
    // Unscaled, major -3 and minor 5 of the negative type become St_DegenTorus(3, 5, false) with
    // the sense flipped; -8 and 2 become a plain St_Torus(8, 2), flipped too. The flip waits until
    // the last check has passed.
    if (negative) sense_ = !sense_;
    if (degenerate) return done(new St_DegenTorus(major, minor, !negative, position), result, output);
    return done(new St_Torus(major, minor, position), result, output);
}

// Writes the curve that a revolved or extruded surface sweeps. The reversed flag tells the caller
// that the written curve runs against the host's, in which case the surface normal changes sides
// and the sense has to follow. Callers check exporter_ beforehand.
St_DataElement* TARVStepSurfaceImporter::profile(QELMResult& result, const TARVIdentifier& curve,
                                                 const Zr_Domain* domain, bool& reversed) {
    reversed = false;
    int type = 0;
    result = exporter_->GetCurveType(curve, type);
    if (result.IsFailure()) return nullptr;
    const bool whole = !domain || type == TARVZrGeometryExporter::CurveNurbs ||
                       type == TARVZrGeometryExporter::CurveRationalNurbs;
    if (whole && (type == TARVZrGeometryExporter::CurveCircle || type == TARVZrGeometryExporter::CurveEllipse)) {
        // A whole conic carries its natural angle.
        double s = 1.0, o = 0.0;
        bool forward = true;
        result = exporter_->GetCurveParameterization(curve, s, o, forward);
        if (result.IsFailure()) return nullptr;
        // A zero or NaN factor shows no direction, so the conic is refused.
        if (!std::isfinite(s) || !(std::fabs(s) > Zr_Def::FuzzReal)) {
            result = QELMResult::NotDone;
            return nullptr;
        }
        // A negative factor means that the host's parameter runs against the angle the written
        // conic uses.
        reversed = s < 0.0;
    }
    std::unique_ptr<St_CurveWriteContext> context(domain ? new St_CurveWriteContext(*domain, scale_)
                                                         : new St_CurveWriteContext(scale_));
    TARVIdentifier out;
    // The callers test the pointer, not the code, and turn a success without a curve into NotDone.
    return context->makeStepCurve(result, exporter_, curve, out);
}

St_Surface* TARVStepSurfaceImporter::createRevolvedSurface(QELMResult& result, const TARVIdentifier& surface,
                                                           TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double p[3] = {0, 0, 0}, a[3] = {0, 0, 0}, ref[3] = {0, 0, 0};
    TARVIdentifier curve;
    result = exporter_->GetRevolvedSurfaceData(surface, p, a, ref, curve);
    if (result.IsFailure()) return nullptr;
    const char* entity = "SURFACE_OF_REVOLUTION";
    const TARVPoint3D axisPoint = point3(p) * ls(), axis = point3(a);
    if (!finiteOr(finite3(p) && std::isfinite(axisPoint.Length()), entity, "axis point") ||
        !finiteOr(finite3(a), entity, "axis") || !usableDirection(axis))
        return fail(result);
    double u[2] = {0, 0}, v[2] = {0, 0};
    Zr_Domain span;
    // The host's u runs along the profile, so only the u range is used. When the range is missing,
    // infinite or no longer than FuzzKnot, the whole profile is written and the surface does not
    // fail for it.
    const bool bounded = exporter_->GetSurfaceSpan(surface, u, v).IsSuccess() && std::isfinite(u[0]) &&
                         std::isfinite(u[1]) && u[1] - u[0] > Zr_Def::FuzzKnot;
    if (bounded) span = Zr_Domain(u[0], u[1], Zr_Def::FuzzKnot);
    bool reversed = false;
    St_DataElement* swept = profile(result, curve, bounded ? &span : nullptr, reversed);
    if (!swept) {
        if (result.IsSuccess()) result = QELMResult::NotDone;
        return nullptr;
    }
    if (reversed) sense_ = !sense_;
    // The host has the profile in u and the turn in v, the entity the other way round, which alone
    // would turn the normal over. Reversing the axis reverses the turn and brings the normal back,
    // so the sense needs no flip for it.
    auto* position = new St_Axis1Placement(new St_Point(axisPoint.x(), axisPoint.y(), axisPoint.z()),
                                           new St_Direction(-axis.x(), -axis.y(), -axis.z()));
    return done(new St_RevSrf(swept, position), result, output);
}

St_Surface* TARVStepSurfaceImporter::createExtrudedSurface(QELMResult& result, const TARVIdentifier& surface,
                                                           TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double d[3] = {0, 0, 0};
    TARVIdentifier curve;
    result = exporter_->GetExtrudedSurfaceData(surface, d, curve);
    if (result.IsFailure()) return nullptr;
    const char* entity = "SURFACE_OF_LINEAR_EXTRUSION";
    const TARVPoint3D dir = point3(d);
    // The St_Vector holds the length and the direction apart: unscaled, (0, 3, 4) gives magnitude
    // 5, while the direction is passed on unnormalised.
    const double magnitude = dir.Length() * ls();
    if (!finiteOr(finite3(d), entity, "extrusion direction") ||
        !finiteOr(std::isfinite(magnitude), entity, "extrusion length") || !usableDirection(dir) ||
        !positiveLength(magnitude))
        return fail(result);
    bool reversed = false;
    St_DataElement* swept = profile(result, curve, nullptr, reversed);
    if (!swept) {
        if (result.IsSuccess()) result = QELMResult::NotDone;
        return nullptr;
    }
    // The entity's u follows the profile, so a reversed curve swaps the sides of the surface.
    if (reversed) sense_ = !sense_;
    auto* axis = new St_Vector(new St_Direction(dir.x(), dir.y(), dir.z()), magnitude);
    return done(new St_LinearExtrusionSrf(swept, axis), result, output);
}

St_Surface* TARVStepSurfaceImporter::createOffsetSurface(QELMResult& result, const TARVIdentifier& surface,
                                                         TARVIdentifier& output) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    double distance = 0.0;
    TARVIdentifier base;
    result = exporter_->GetOffsetSurfaceData(surface, distance, base);
    if (result.IsFailure()) return nullptr;
    distance *= ls();
    if (!finiteOr(std::isfinite(distance), "OFFSET_SURFACE", "distance")) return fail(result);
    // An offset may rest on another offset; the limit ends the recursion however long the chain
    // is.
    if (depth_ >= kMaxOffsetDepth) return fail(result);
    // Starting from true makes the nested sense say one thing only: whether the written basis's
    // normal runs with the host base's outside.
    TARVStepSurfaceImporter nested(exporter_, true, scale_, depth_ + 1);
    TARVIdentifier out;
    St_Surface* basis = nested.createSurface(result, base, out);
    if (!basis) {
        if (result.IsSuccess()) result = QELMResult::NotDone;
        return nullptr;
    }
    // The distance runs along the host base's outside, which the written
    // basis's normal runs against when the nested sense is false.
    if (!nested.getSense()) {
        // A distance of 2 becomes -2: the points stay on the same side, but the offset's normal
        // follows the basis's and is turned over as well.
        distance = -distance;
        sense_ = !sense_;
    }
    // The offset's own check took its outside as d/du x d/dv of its
    // parameters; those are the base's, whose outside may be the other side.
    double map[6] = {0, 0, 0, 0, 0, 0};
    bool baseRightHanded = true;
    // The map itself is not used. If this flip and the one above both apply they cancel; if the
    // host gives no answer the sense stays.
    if (exporter_->GetSurfaceParameterization(base, map, baseRightHanded).IsSuccess() && !baseRightHanded)
        sense_ = !sense_;
    return done(new St_OffsetSurf(basis, distance), result, output);
}

St_Surface* TARVStepSurfaceImporter::createBSplineSurface(QELMResult& result, const TARVIdentifier& surface,
                                                          TARVIdentifier& output) {
    return bsplineSurface(result, surface, output, TARVZrGeometryExporter::SurfaceNurbs);
}

St_Surface* TARVStepSurfaceImporter::bsplineSurface(QELMResult& result, const TARVIdentifier& surface,
                                                    TARVIdentifier& output, int hostType) {
    if (!exporter_) return fail(result, QELMResult::InvalidArgument);
    // Declared before the host call, so every return below gives the arrays back.
    HostNet host;
    host.exporter = exporter_;
    int p = 0, q = 0, nu = 0, nv = 0, nuk = 0, nvk = 0, uClosure = 0, vClosure = 0;
    result = exporter_->GetNurbsSurfaceData(surface, p, q, nu, nv, host.poles, host.weights, nuk, host.uKnots,
                                            host.uMults, nvk, host.vKnots, host.vMults, uClosure, vClosure);
    if (result.IsFailure()) {
        if (hostType != TARVZrGeometryExporter::SurfaceNurbs)
            TARVWarningEvent::Fire("A host surface of type %d is of no kind the writer knows and no B-spline; it is "
                                   "not written",
                                   hostType);
        return nullptr;
    }
    // Set in advance for the bare null returns below; done replaces it with Success.
    result = QELMResult::NotDone;
    TARVDynamicArray<double> uKnots, vKnots;
    TARVDynamicArray<int32_t> uMults, vMults;
    if (!host.poles ||
        !St_HostKnotsInFileForm(kBSplineSurface, p, nu, nuk, host.uKnots, host.uMults, uKnots, uMults, "surface") ||
        !St_HostKnotsInFileForm(kBSplineSurface, q, nv, nvk, host.vKnots, host.vMults, vKnots, vMults, "surface"))
        return nullptr;

    // Copies of the host's values, scaled, all checked before an element is made.
    const size_t rows = static_cast<size_t>(nu), columns = static_cast<size_t>(nv);
    std::vector<TARVPoint3D> poles;
    poles.reserve(rows * columns);
    St_WeightNet weights;
    for (size_t i = 0; i < rows; ++i) {
        TARVDynamicArray<double> row;
        for (size_t j = 0; j < columns; ++j) {
            // The host's poles run fastest in v: with 4 columns, row 2 and column 1 is pole 9,
            // whose coordinates start at 27.
            const size_t at = columns * i + j;
            const double* c = host.poles + 3 * at;
            const TARVPoint3D pole = point3(c) * ls();
            if (!finiteOr(finite3(c), kBSplineSurface, "control point") ||
                !finiteOr(std::isfinite(pole.Length()), kBSplineSurface, "scaled control point"))
                return nullptr;
            poles.push_back(pole);
            if (!host.weights) continue;
            const double w = host.weights[at];
            // A weight that is zero or negative is refused without a warning; only a non-finite
            // one is named. Weights are not lengths and stay unscaled.
            if (!finiteOr(std::isfinite(w), kBSplineSurface, "weight") || !(w > 0.0)) return nullptr;
            row.append(w);
        }
        if (host.weights) weights.append(row);
    }
    // Elements are made in a second pass, because a return from the middle of the first would
    // otherwise strand those already created.
    St_PointNet net;
    for (size_t i = 0; i < rows; ++i) {
        TARVDynamicArray<St_DataElement*> row;
        for (size_t j = 0; j < columns; ++j) {
            const TARVPoint3D& c = poles[columns * i + j];
            row.append(new St_Point(c.x(), c.y(), c.z()));
        }
        net.append(row);
    }
    auto closed = [](int closure) {
        // The written flags do not tell closed from periodic, so both count as closed.
        return closure == TARVZrGeometryExporter::ClosureClosed || closure == TARVZrGeometryExporter::ClosurePeriodic;
    };
    St_Surface* made = nullptr;
    // Mind the argument order: St_BSplineSrfKnts takes both multiplicity arrays before the knots,
    // while St_BSplineSurface takes each direction in turn. Mixing up u and v would still compile.
    if (host.weights)
        made = new St_RationalBSplineSurface(new St_BaseBSplineSurface(p, q, net, closed(uClosure), closed(vClosure)),
                                             new St_BSplineSrfKnts(uMults, vMults, uKnots, vKnots),
                                             new St_BSplineSrfWts(weights));
    else
        made = new St_BSplineSurface(p, q, net, uMults, uKnots, vMults, vKnots, closed(uClosure), closed(vClosure));
    return done(made, result, output);
}

// --- St_FaceSurfaceWriter --------------------------------------------------------

QELMResult St_FaceSurfaceWriter::createSurface(TARVZrGeometryExporter* exporter, TARVIdentifier surface,
                                               TARVIdentifier& output) {
    if (!exporter) return QELMResult::InvalidArgument;
    // Starts from a true sense, so getSense afterwards holds only what the host surface and the
    // creators decided.
    TARVStepSurfaceImporter importer(exporter, true, scale_);
    QELMResult result;
    result_ = importer.createSurface(result, surface, output);
    // Read after createSurface, because the creators may still flip it. After a failure result_ is
    // null and applyToFace does nothing.
    surfaceSense_ = importer.getSense();
    return result;
}

void St_FaceSurfaceWriter::applyToFace() {
    if (!face_ || !result_) return;
    face_->setForward(getSense());
    face_->setSurfaceElement(result_);
}
