// Writing host curves and points as STEP entities.
//
// St_CurveWriteContext turns one host curve, described by the host geometry
// exporter, into one new curve element (LINE, CIRCLE, ELLIPSE, or a
// B-spline curve: the simple B_SPLINE_CURVE_WITH_KNOTS or the rational
// complex instance) with the points, directions, vectors and placements it
// refers to. St_PointTranslator turns one host point into a CARTESIAN_POINT.
//
// Nothing made here is kept: an element joins a document by being referred
// to (from an edge, a surface, or the repository the caller appends it to)
// and its references are numbered and written with it. Elements carry an
// empty name.
//
// Lengths are multiplied by the length scale unless it is 1 within
// Zr_Def::FuzzReal; directions are written as the host gives them (neither
// scaled nor normalised), except that a LINE's VECTOR points the way the
// host curve runs. Parameters: a LINE starts at the host curve's own
// parameter 0 and its VECTOR's magnitude is the host's parameter scale
// times the length scale, so that the written line at u is the host curve
// at its own u; a whole CIRCLE or ELLIPSE carries the host's natural angle
// (GetCurveParameterization maps the curve's own parameter onto it); a
// B-spline written from a NURBS curve keeps the host's knots, one written
// for a piece of a line or conic spans the piece's own parameter range
// (exactly so for lines; conic arcs meet the curve at their breaks and are
// rational in between).
//
// Failures: every host answer is checked before its values are used. A
// failing host call, host values that cannot make a valid entity (no knots,
// a knot count that matches neither knot form, multiplicities above
// degree + 1, decreasing knots, weights that are not positive, values that
// are not finite, a zero direction or radius) and an unsupported curve type
// give a failure code (the host's own code, else QELMResult::NotDone), no
// element, and the output identifier untouched; a value that is not finite
// (no real of the file can hold it) is also warned of, naming the entity
// that was being written and the value. The point translator answers such a
// point in the same way. The host's arrays are read, never changed, and
// always given back.
#pragma once

#include "QELMResult.h"
#include "TARVCurve3D.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"
#include "TARVZrGeometryExporter.h"
#include "Zr_Domain.h"

#include <cstdint>

class St_Curve;
class St_Edge;
class St_Point;
class TARVBRepExporter;

class St_CurveWriteContext {
public:
    // Whole curves, lengths times the scale.
    explicit St_CurveWriteContext(double lengthScale);
    // Lines, circles and ellipses restricted to the domain (in the host
    // curve's own parameter) are written as B-spline curves over it; the
    // unbounded domain (end condition Zr_Domain::Unbounded) writes whole
    // curves, and a bounded one that is not finite or of no positive length
    // fails. NURBS curves are always written whole. The context keeps its
    // domain and scale whatever it writes.
    St_CurveWriteContext(const Zr_Domain& domain, double lengthScale);
    St_CurveWriteContext(const St_CurveWriteContext&) = delete;
    St_CurveWriteContext& operator=(const St_CurveWriteContext&) = delete;

    // Writes the curve: dispatches on GetCurveType (1 line, 2 circle,
    // 3 ellipse, 4 and 5 NURBS). result receives the code (0 on success),
    // the answer is the curve made (also the output identifier's object), or
    // null. A null exporter gives QELMResult::InvalidArgument.
    St_Curve* makeStepCurve(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                            TARVIdentifier& output);
    St_Curve* makeStepLine(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                           TARVIdentifier& output);
    St_Curve* makeStepCircle(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                             TARVIdentifier& output);
    // Equal radii (within Zr_Def::FuzzReal after scaling) write a CIRCLE.
    St_Curve* makeStepEllipse(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                              TARVIdentifier& output);
    // Host knots in kernel form (end multiplicity p) gain one knot at each
    // end; knots already in file form are kept. A weights array (even of
    // ones) gives the rational complex instance. closed_curve is .T. for the
    // closure types 2 (closed) and 3 (periodic).
    St_Curve* makeStepBSplineCurve(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                                   TARVIdentifier& output);
    // Writes a kernel B-spline definition (already in file units; not
    // scaled): the simple form when every weight is 1 within
    // Zr_Def::FuzzReal, else the rational complex instance; written clamped
    // (a periodic definition opened at the start of its period), closed .T.
    // when periodic or when its end poles meet within Zr_Def::FuzzPos. Null
    // when the definition is not valid.
    St_Curve* makeStepBSplineFromKernel(const TARVBSplineDef3D& def);

    // The body writers' entry: the curve of a B-rep exporter, written
    // through its geometry exporter as makeStepCurve writes it. NotDone
    // (nothing made) when there is no exporter or it gives no geometry
    // exporter.
    St_Curve* createCurve(QELMResult& result, TARVBRepExporter* exporter, const TARVIdentifier& curve,
                          TARVIdentifier& output);
    // The edge that setEdgeCurve gives the curve to; not owned.
    void setEdge(St_Edge* edge) { edge_ = edge; }
    St_Edge* edge() const { return edge_; }
    // The edge's same_sense := sense and its geometry := the curve made last
    // (none when nothing was made); nothing without an edge.
    void setEdgeCurve(bool sense);

    // The curve made last; null until one is made.
    St_Curve* result() const { return result_; }
    const Zr_Domain& domain() const { return domain_; }
    double lengthScale() const { return scale_; }

private:
    // Lines and conics over the finite context domain, through the kernel
    // curve (already scaled).
    St_Curve* makeBounded(QELMResult& result, const TARVBaseCurve3D& kernel, TARVIdentifier& output);
    // Circles and ellipses from the host's values (unscaled).
    St_Curve* makeConic(QELMResult& result, TARVZrGeometryExporter* exporter, const TARVIdentifier& curve,
                        TARVIdentifier& output, double r1, double r2, const double c[3], const double x[3],
                        const double n[3], bool circle);
    St_Curve* done(St_Curve* made, QELMResult& result, TARVIdentifier& output);
    bool scaled() const;
    // A domain was given: only a piece is wanted (even when the domain is
    // unusable, which then fails).
    bool bounded() const;

    St_Curve* result_ = nullptr;
    St_Edge* edge_ = nullptr;
    Zr_Domain domain_;
    double scale_ = 1.0;
};

// The host's knots and multiplicities (count of each) of a spline of the
// degree over that many poles, as a file lists them: kernel form (poles +
// degree - 1 knots with multiplicity) gains one knot at each end, file form
// (poles + degree + 1) is kept. False (a knot that is not finite warned of,
// naming the entity and the host object) when neither form fits, a list is
// missing or the knots break the ISO 10303-42 rules. The host's arrays are
// only read.
bool St_HostKnotsInFileForm(const char* entity, int degree, int poles, int count, const double* hostKnots,
                            const int* hostMults, TARVDynamicArray<double>& knots, TARVDynamicArray<int32_t>& mults,
                            const char* object = "curve");

class St_PointTranslator {
public:
    // Converts the point at once (a copy of the identifier is kept).
    St_PointTranslator(TARVZrGeometryExporter* exporter, double lengthScale, const TARVIdentifier& point);
    virtual ~St_PointTranslator();
    St_PointTranslator(const St_PointTranslator&) = delete;
    St_PointTranslator& operator=(const St_PointTranslator&) = delete;

    // The CARTESIAN_POINT made (not owned by the translator), or null when
    // there was no exporter or the host gave no usable point.
    St_Point* getStPoint() const { return point_; }
    // Makes the point; nothing happens without an exporter or when it is
    // made already.
    void translate();

private:
    TARVZrGeometryExporter* exporter_ = nullptr;
    double scale_ = 1.0;
    TARVIdentifier id_;
    St_Point* point_ = nullptr;
};
