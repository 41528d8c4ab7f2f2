// Sampling of a file's surfaces, and the map from a surface entity's own
// parameters to its kernel surface's.
//
// Every element St_Surface::fetchSurface turns into a defined kernel surface
// (complex instances included) is sampled, in the repository's order, on an
// (N + 1) x (N + 1) grid spread evenly over its STEP range
// (St_Surface::fetchStepRange: knot ranges, [0, 2 pi] for an angle, the
// profile's range, [-1, 1] along a direction the surface leaves unbounded),
// u the outer loop. Each (u, v) is the entity's parameter pair as ISO
// 10303-42 defines it (plane angles in radians); the point is the kernel
// surface's at St_SurfaceStepMap(u, v), in the file's own length unit. The
// plane-angle unit is that of the file's first unit context while the
// repository is sampled (St_SampleAngleScope).
//
// One JSON line per surface, "\n"-terminated:
//   {"id": n, "type": "ENTITY_NAME", "domain": [[u0, u1], [v0, v1]],
//    "samples": [[u, v, x, y, z], ...]}
// numbers as the curve sampling prints them.
#pragma once

#include "TARVGeom.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class St_DataElement;
class St_Repository;

// kernel (u, v) = m (u, v) + o of an entity's (u, v); uAngle and vAngle tell
// the parameters that are plane angles (read in the file's plane-angle
// unit).
struct St_SurfaceParamMap {
    double m[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double o[2] = {0.0, 0.0};
    bool uAngle = false, vAngle = false;
    TARVPoint2D apply(const TARVPoint2D& uv) const {
        return TARVPoint2D(m[0][0] * uv.x() + m[0][1] * uv.y() + o[0], m[1][0] * uv.x() + m[1][1] * uv.y() + o[1]);
    }
};

// The map of a surface element, by its entity and the kind of its kernel
// surface, as Zr_Surface3.h states the conventions:
//  - PLANE: the placement's (x, y) onto the kernel plane's axes;
//  - CYLINDRICAL_SURFACE, CONICAL_SURFACE: kernel (v - h, -u), h the cone's
//    St_Cone::getBaseHeight;
//  - DEGENERATE_TOROIDAL_SURFACE of lemon form: (u + pi, pi - v);
//  - SURFACE_OF_LINEAR_EXTRUSION: (u, |V| v), the kernel sweeping along
//    unit(V) by length while the STEP v counts the VECTOR V itself;
//  - SURFACE_OF_REVOLUTION: (v, u), the STEP u being the turn and v the
//    profile's parameter, the kernel's u the profile's and v the turn;
//  - OFFSET_SURFACE, SURFACE_REPLICA: the basis's, the parent's;
//  - any other (spheres, tori, B-splines): the identity.
// False (and the identity) when the element gives no kernel surface.
bool St_SurfaceStepMap(St_DataElement* element, St_SurfaceParamMap& out);

struct St_SurfaceSamples {
    int32_t id = 0;
    std::string type;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    struct Sample {
        double u, v, x, y, z;
    };
    std::vector<Sample> samples;
};

// Largest sample count accepted: (N + 1)^2 points a surface.
constexpr int St_MaxSurfaceSamples = 1000;

// The samples of one element; false (out untouched) when it gives no
// defined kernel surface or no finite range, or samples is outside
// 1..St_MaxSurfaceSamples.
bool St_SampleSurface(St_DataElement* element, int samples, St_SurfaceSamples& out);
// Calls perSurface for every surface of the repository, in order; false (no
// call) when samples is outside 1..St_MaxSurfaceSamples.
bool St_SampleSurfaces(const St_Repository& repo, int samples,
                       const std::function<void(const St_SurfaceSamples&)>& perSurface);
// One JSON line (with its "\n").
std::string St_SurfaceSamplesJson(const St_SurfaceSamples& surface);
