// Writing host surfaces as STEP entities.
//
// TARVStepSurfaceImporter turns one host surface, described by the host
// geometry exporter, into one new surface element (PLANE,
// CYLINDRICAL_SURFACE, CONICAL_SURFACE, SPHERICAL_SURFACE,
// TOROIDAL_SURFACE, SURFACE_OF_REVOLUTION, SURFACE_OF_LINEAR_EXTRUSION,
// OFFSET_SURFACE, B_SPLINE_SURFACE_WITH_KNOTS or its rational complex
// instance) with the points, directions, vectors, placements and
// profile curves it refers to, and works out the sense a face on it takes.
// Nothing made here is kept and elements carry an empty name, as with the
// curve writer (st_curvewriter.h), whose rules on scaling and failures hold
// here too: points and lengths (radii, offset distances, extrusion
// magnitudes) are multiplied by the length scale unless it is 1 within
// Zr_Def::FuzzReal; directions, angles and parameters are not.
//
// Every written surface evaluates, at its STEP (u, v), to the host surface
// at its natural (u, v) (TARVZrGeometryExporter.h), with two exceptions that
// keep the point set and change the orientation, and so invert the sense:
// a torus of negative major radius (type 3) of |R| >= r is written as the
// TOROIDAL_SURFACE of major radius |R| turned by (u + pi, pi - v), and a
// whole circle or ellipse profile whose own parameter runs against its
// natural angle is written with the natural angle.
//
// Failures: every host answer is checked before its values are used. A
// failing host call, host values that make no valid entity (not finite, a
// zero direction or radius, a lemon torus of type 3 with |R| < r, NURBS
// data that breaks the knot rules or has a weight that is not positive), an
// unknown surface type the host gives no NURBS data for, an offset or swept surface whose base or profile
// cannot be written, and a missing exporter give a failure code (the host's
// own, else QELMResult::NotDone, QELMResult::InvalidArgument without an
// exporter), no element and the output identifier untouched.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVZrGeometryExporter.h"
#include "Zr_Surface3.h"
#include "st_curvewriter.h"

class St_BaseFace;
class St_DataElement;
class St_Surface;
class St_Axis2Placement3d;

class TARVStepSurfaceImporter {
public:
    // baseSense: the sense the caller starts from (the face's, as the host
    // reports it).
    TARVStepSurfaceImporter(TARVZrGeometryExporter* exporter, bool baseSense, double lengthScale);
    TARVStepSurfaceImporter(const TARVStepSurfaceImporter&) = delete;
    TARVStepSurfaceImporter& operator=(const TARVStepSurfaceImporter&) = delete;

    // Works out the sense, then writes the surface by GetSurfaceType (1 plane,
    // 2 cylinder, 3 cone, 4 sphere, 5 torus, 6 NURBS, 7 revolved, 8 extruded,
    // 9 offset; any other type as NURBS when the host gives NURBS data for
    // it, else nothing, warned of). result receives the code (0 on success); the answer is the
    // surface made (also the output identifier's object), or null.
    St_Surface* createSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // Sense := the base sense, inverted when the host's parameterisation
    // (GetSurfaceParameterization) is forward and its flag says not, or the
    // other way round; the base sense when the host call fails.
    void checkSense(const TARVIdentifier& surface);

    St_Surface* createPlane(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    St_Surface* createCylinder(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // A cone whose tangent of the semi-angle is 0 within Zr_Def::FuzzReal is
    // a CYLINDRICAL_SURFACE. The STEP axis is the negated host axis; the
    // semi_angle is in degrees when the internal option
    // Zunto_Write_AngleInDegrees is 1, else in radians.
    St_Surface* createCone(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    St_Surface* createSphere(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    St_Surface* createTorus(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // The profile over the host span's u range when the host gives a span
    // (lines and conics become B-splines over it), else whole; the STEP
    // axis is the negated host axis.
    St_Surface* createRevolvedSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // The whole profile and a VECTOR of the host direction with its length.
    St_Surface* createExtrudedSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // The base through a nested importer (offsets of offsets by recursion,
    // at most kMaxOffsetDepth deep); a base whose written form runs against
    // its host outside negates the distance and inverts the sense, and so
    // does a base whose outside is against d/du x d/dv of its parameters
    // (the offset's own check took it as the outside).
    St_Surface* createOffsetSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // A B_SPLINE_SURFACE_WITH_KNOTS, or the rational complex instance when
    // the host gives weights (even all 1): the host's knots in file form
    // (St_HostKnotsInFileForm, each direction), poles and weights copied,
    // poles scaled, a direction closed (.T.) for the closure types 2 and 3
    // (the complex instance keeps a direction of degree 1 .F.).
    St_Surface* createBSplineSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);

    // The face that receives the surface and the sense (not owned); none
    // after construction.
    void setFace(St_BaseFace* face) { face_ = face; }
    St_BaseFace* getFace() const { return face_; }
    // The face's sense := the sense (.T. or .F.), its surface := the result.
    // Nothing without a face or without a result (a failed write leaves the
    // face as it was).
    void applyToFace();

    // The surface made last; null until one is made.
    St_Surface* getResult() const { return result_; }
    // The sense a face on the surface takes; true after construction.
    bool getSense() const { return sense_; }
    bool getBaseSense() const { return baseSense_; }
    double lengthScale() const { return scale_; }
    // The result's kernel surface; empty without a result.
    Zr_BaseSurface3Handle getKernelSurface() const;

    static constexpr int kMaxOffsetDepth = 32;

private:
    TARVStepSurfaceImporter(TARVZrGeometryExporter* exporter, bool baseSense, double lengthScale, int depth);
    St_Surface* dispatch(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output);
    // hostType: the type GetSurfaceType gave; one other than NURBS that the
    // host then describes as no B-spline is warned of.
    St_Surface* bsplineSurface(QELMResult& result, const TARVIdentifier& surface, TARVIdentifier& output,
                               int hostType);
    St_Surface* done(St_Surface* made, QELMResult& result, TARVIdentifier& output);
    bool scaled() const;
    double ls() const { return scaled() ? scale_ : 1.0; }
    // The placement of a host frame (location scaled); null, warned when a
    // value is not finite, when the frame is unusable.
    St_Axis2Placement3d* placement(const char* entity, const double location[3], const double x[3],
                                   const double axis[3]) const;
    // A CYLINDRICAL_SURFACE or SPHERICAL_SURFACE of the host's values.
    St_Surface* round(QELMResult& result, bool sphere, double r, const double p[3], const double x[3],
                      const double a[3], TARVIdentifier& output);
    // The profile written through a context of the domain (unbounded when
    // not finite); reversed: its written parameter runs against its own.
    St_DataElement* profile(QELMResult& result, const TARVIdentifier& curve, const Zr_Domain* domain,
                            bool& reversed);

    St_Surface* result_ = nullptr;
    TARVZrGeometryExporter* exporter_ = nullptr;
    St_BaseFace* face_ = nullptr;
    double scale_ = 1.0;
    bool baseSense_ = true;
    bool sense_ = true;
    int depth_ = 0;
};

// The surface of one face, written for a face builder. There is no host
// B-rep exporter here: createSurface takes the geometry exporter itself.
// The sense a face takes is the owner's sense combined with the one the
// importer worked out from base sense true: the owner's when the surface
// was written as the host runs it, its opposite otherwise.
class St_FaceSurfaceWriter {
public:
    explicit St_FaceSurfaceWriter(double lengthScale) : scale_(lengthScale) {}
    St_FaceSurfaceWriter(const St_FaceSurfaceWriter&) = delete;
    St_FaceSurfaceWriter& operator=(const St_FaceSurfaceWriter&) = delete;

    // Runs an importer (base sense true, the writer's scale) on the surface
    // and keeps its result and sense; the importer's code. A null exporter
    // gives QELMResult::InvalidArgument and leaves result and sense alone.
    QELMResult createSurface(TARVZrGeometryExporter* exporter, TARVIdentifier surface, TARVIdentifier& output);

    St_Surface* getResult() const { return result_; }
    // The sense the owner sets (the face's, as the host reports it).
    void setSense(bool sense) { sense_ = sense; }
    // The owner's sense combined with the importer's.
    bool getSense() const { return sense_ == surfaceSense_; }
    // The importer's sense of the last surface written (true before).
    bool getSurfaceSense() const { return surfaceSense_; }
    double lengthScale() const { return scale_; }
    // The curve context the owner writes the face's curves through.
    St_CurveWriteContext& curveContext() { return curves_; }
    // The face the owner builds (not owned); none after construction.
    void setFace(St_BaseFace* face) { face_ = face; }
    St_BaseFace* getFace() const { return face_; }
    // The face's sense := getSense(), its surface := the result; nothing
    // without a face or a result.
    void applyToFace();

private:
    St_Surface* result_ = nullptr;
    St_BaseFace* face_ = nullptr;
    St_CurveWriteContext curves_{1.0};
    double scale_ = 1.0;
    bool sense_ = true;
    bool surfaceSense_ = true;
};
