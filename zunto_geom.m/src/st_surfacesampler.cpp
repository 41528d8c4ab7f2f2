/*
 * Samples a STEP surface on an even grid of its own parameters and turns the result into JSON.
 * St_SurfaceStepMap works out how the entity's (u, v) lead to those of the kernel surface, and
 * St_SampleSurface evaluates the kernel through that map while recording the entity's values.
 * St_SampleSurfaces does this for the elements of a repository inside one angle scope, which
 * St_SampleSurface does not open itself.
 */
#include "st_surfacesampler.h"

#include "st_curvesampler.h"
#include "st_elementarysrf.h"
#include "st_replicas.h"
#include "st_repository.h"
#include "st_surface.h"
#include "st_sweptsrf.h"

#include <cmath>
#include <cstring>

namespace {

bool isNamed(const char* name, const char* kind) { return name && std::strcmp(name, kind) == 0; }

// The definition of the visited plane.
class PlaneDefCallback : public Zr_SurfaceCallback3 {
public:
    void doCallback(const Zr_Plane3Def& def, const TARVMorph3D&) override {
        plane = def;
        found = true;
    }
    Zr_Plane3Def plane;
    bool found = false;
};

// The placement's axes onto the kernel plane's.
bool planeMap(const St_Plane& element, const Zr_BaseSurface3& kernel, St_SurfaceParamMap& out) {
    St_SrfFrame f;
    PlaneDefCallback cb;
    kernel.traverse(&cb);
    // Nothing has been written to the map yet when this fails. On success each entry is the dot
    // product of two axes: with the kernel's x along the element's y and its y against the
    // element's x, (u, v) goes to (v, -u).
    if (!cb.found || !element.getFrame(f)) return false;
    out.m[0][0] = f.x.dot(cb.plane.xAxis);
    out.m[0][1] = f.y.dot(cb.plane.xAxis);
    out.m[1][0] = f.x.dot(cb.plane.yAxis);
    out.m[1][1] = f.y.dot(cb.plane.yAxis);
    return true;
}

// Kernel (v - height, -u) of an entity's (u, v), u the angle.
void coneMap(double height, St_SurfaceParamMap& out) {
    // A height of 2 takes (0.5, 5) to (3, -0.5). Entries not set here rely on the caller's reset.
    out.m[0][0] = 0.0;
    out.m[0][1] = 1.0;
    out.m[1][0] = -1.0;
    out.m[1][1] = 0.0;
    out.o[0] = -height;
    out.uAngle = true;
}

bool validCount(int samples) { return samples >= 1 && samples <= St_MaxSurfaceSamples; }

} // namespace

bool St_SurfaceStepMap(St_DataElement* element, St_SurfaceParamMap& out) {
    // The cases below write only what differs from a fresh map, so the reset also clears what a
    // caller passed in.
    out = St_SurfaceParamMap();
    St_GeomFetchGuard guard;
    if (!element || !guard.ok()) return false;
    const Zr_BaseSurface3Handle kernel = St_Surface::fetchSurface(element);
    if (!kernel.IsValid()) return false;
    const char* n = element->name();
    // An offset runs on the parameters of its basis, and a replica on those of its parent, so
    // their maps are taken over whole; a null basis ends in the false above.
    if (const auto* offset = dynamic_cast<const St_OffsetSurf*>(element)) return St_SurfaceStepMap(offset->basisSurface, out);
    if (const auto* replica = dynamic_cast<const St_SrfReplica*>(element))
        return St_SurfaceStepMap(replica->parentSurface, out);
    switch (kernel->GetZrSurfaceType3()) {
    case Zr_SurfaceType_Plane:
        if (const auto* plane = dynamic_cast<const St_Plane*>(element)) return planeMap(*plane, *kernel, out);
        break;
    case Zr_SurfaceType_Cone:
        // Cylinders arrive as kernel cones too, with no height to subtract.
        if (isNamed(n, St_Cylinder::kLongName)) coneMap(0.0, out);
        if (const auto* cone = dynamic_cast<const St_Cone*>(element)) coneMap(cone->getBaseHeight(), out);
        break;
    case Zr_SurfaceType_Ellipsoid:
        out.uAngle = out.vAngle = isNamed(n, St_Sphere::kLongName);
        break;
    case Zr_SurfaceType_Torus: {
        const auto* surface = dynamic_cast<const St_Surface*>(element);
        out.uAngle = out.vAngle = isNamed(n, St_Torus::kLongName) || isNamed(n, St_DegenTorus::kLongName);
        // The lemon takes (u, v) to (u + pi, pi - v), so (0, 0) lands on (pi, pi).
        if (surface && surface->IsDegenerateToroidalSurfaceAndLemon()) {
            out.m[1][1] = -1.0;
            out.o[0] = Zr_Def::TARVPI;
            out.o[1] = Zr_Def::TARVPI;
        }
        break;
    }
    case Zr_SurfaceType_Spun:
        if (dynamic_cast<const St_RevSrf*>(element)) {
            // The STEP u turns, v runs along the profile; the kernel's the
            // other way round.
            out.m[0][0] = out.m[1][1] = 0.0;
            out.m[0][1] = out.m[1][0] = 1.0;
            out.uAngle = true;
        }
        break;
    case Zr_SurfaceType_Swept:
        // The entity's v counts lengths of its vector: with magnitude 4, v 0.25 is 1 on the kernel
        // surface. Without an axis the factor stays as it was reset.
        if (const auto* extrusion = dynamic_cast<const St_LinearExtrusionSrf*>(element)) {
            const St_Vector* axis = extrusion->extrusionAxis.get();
            if (axis) out.m[1][1] = std::fabs(axis->magnitude);
        }
        break;
    // Other kernel types keep the fresh map and still count as success.
    default:
        break;
    }
    return true;
}

bool St_SampleSurface(St_DataElement* element, int samples, St_SurfaceSamples& out) {
    if (!element || !validCount(samples)) return false;
    const Zr_BaseSurface3Handle kernel = St_Surface::fetchSurface(element);
    St_SurfaceParamMap map;
    if (!kernel.IsValid() || !kernel->isDefined() || !St_SurfaceStepMap(element, map)) return false;
    const Zr_Span span = St_Surface::fetchStepRange(element);
    if (!span.getU().isFinite() || !span.getV().isFinite()) return false;

    St_SurfaceSamples result;
    result.id = element->getID();
    result.type = St_SampleTypeName(element);
    result.u0 = span.getU().low();
    result.u1 = span.getU().high();
    result.v0 = span.getV().low();
    result.v1 = span.getV().high();
    const size_t side = static_cast<size_t>(samples) + 1;
    result.samples.reserve(side * side);
    // The ends exactly, whatever the rounding of the steps between.
    auto at = [samples](int i, double from, double to) {
        // The cast keeps the division from being done in integers, where 1 / 4 would give 0.
        return i == samples ? to : from + (to - from) * (static_cast<double>(i) / samples);
    };
    // Four steps have five grid values a side and so 25 samples. The inner v runs fastest: i 1 and
    // j 2 is then sample 7, counted from 0.
    for (int i = 0; i <= samples; ++i) {
        const double u = at(i, result.u0, result.u1);
        for (int j = 0; j <= samples; ++j) {
            const double v = at(j, result.v0, result.v1);
            const TARVPoint3D p = kernel->eval(map.apply(TARVPoint2D(u, v)));
            result.samples.push_back({u, v, p.x(), p.y(), p.z()});
        }
    }
    out = std::move(result);
    return true;
}

bool St_SampleSurfaces(const St_Repository& repo, int samples,
                       const std::function<void(const St_SurfaceSamples&)>& perSurface) {
    if (!validCount(samples)) return false;
    const St_SampleAngleScope angles(repo);
    for (St_DataElement* e : repo.elements()) {
        St_SurfaceSamples s;
        // Elements that cannot be sampled are passed over; only a bad count makes the call fail.
        if (St_SampleSurface(e, samples, s) && perSurface) perSurface(s);
    }
    return true;
}

std::string St_SurfaceSamplesJson(const St_SurfaceSamples& c) {
    std::string s = "{\"id\": ";
    s += std::to_string(c.id);
    s += ", \"type\": ";
    St_AppendSampleText(s, c.type);
    s += ", \"domain\": [[";
    const double domain[4] = {c.u0, c.u1, c.v0, c.v1};
    for (int i = 0; i < 4; ++i) {
        // The bracket closes the u pair and opens the v pair, giving [[u0, u1], [v0, v1]].
        if (i == 2) s += "], [";
        else if (i) s += ", ";
        St_AppendSampleNumber(s, domain[i]);
    }
    s += "]], \"samples\": [";
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const St_SurfaceSamples::Sample& p = c.samples[i];
        const double values[5] = {p.u, p.v, p.x, p.y, p.z};
        s += i ? ", [" : "[";
        for (int k = 0; k < 5; ++k) {
            if (k) s += ", ";
            St_AppendSampleNumber(s, values[k]);
        }
        s += ']';
    }
    s += "]}\n";
    return s;
}
