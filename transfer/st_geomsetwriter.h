// Writes host wires, acorns and lump edges in the geometric-set form:
// TRIMMED_CURVEs, COMPOSITE_CURVEs of a wire body in the stage's shared
// GEOMETRIC_SET, CARTESIAN_POINTs and GEOMETRIC_CURVE_SETs.
//
// A host edge becomes a TRIMMED_CURVE over its written curve, trimmed by
// parameter values in the written curve's own parameter: a LINE's is the
// host curve's own (the curve writer scales its vector), a CIRCLE's or
// ELLIPSE's the host's natural angle, in degrees when Zunto_Write_AngleInDegrees
// is 1 (the file's plane angle unit then), a B-spline's its knots; the
// host's own parameter maps onto the natural one by GetCurveParameterization.
// trim_1 is the edge's start (the domain's low end, TARVBRepExporter.h) and
// trim_2 its end; sense_agreement is .T. when the map keeps the direction,
// else .F., so the curve always runs from the start vertex to the end vertex.
//
// The edges of a wire body are chained end to start (within Zr_Def::FuzzPos
// times the length scale): one COMPOSITE_CURVE per chain, segments in chain
// order with same_sense .F. for a curve run backwards, .CONTINUOUS. between
// segments and, for an open chain, .DISCONTINUOUS. after the last.
//
// Nothing empty is written: no set without a member (a wire body without
// written edges adds nothing and makes no shared set), no trimmed curve
// without a written curve or a finite edge domain, no point the host
// refuses.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"
#include "Zr_Domain.h"

#include <unordered_set>

class St_BaseBRepBody;
class St_DataElement;
class St_DocumentTag;
class St_GeomSetBody;
class St_ImportContext;
class St_Point;
class St_TrimCurve;
class TARVAttributeExporter;
class TARVBRepExporter;

class St_GeomSetWriter {
public:
    St_GeomSetWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                     St_DocumentTag* document);
    ~St_GeomSetWriter();
    St_GeomSetWriter(const St_GeomSetWriter&) = delete;
    St_GeomSetWriter& operator=(const St_GeomSetWriter&) = delete;

    // The acorns' vertices as a GEOMETRIC_CURVE_SET of points (body()); no
    // body when no point was made. Always 0.
    QELMResult writeAcornVertices(const TARVIdentifier& hostBody);
    // One edge as a trimmed curve in the curve list; the host's code (else
    // NotDone) when nothing was written.
    QELMResult writeWireEdge(const TARVIdentifier& hostEdge);
    // The wires' edges as COMPOSITE_CURVEs in the shared set, made when null
    // and something is to be added; true when a curve went into the set.
    bool writeWireBodyEdges(const TARVIdentifier& hostBody, St_GeomSetBody*& sharedSet);
    // The lumps' edges as a GEOMETRIC_CURVE_SET (body()); true when made.
    bool writeLumpEdges(const TARVIdentifier& hostBody);

    // The trimmed curve of a host curve over the edge domain (host's own
    // parameter, start to end), appended to the curve list; made is null
    // and the answer a failure when nothing was written.
    QELMResult makeTrimmedCurve(const TARVIdentifier& curve, const Zr_Domain& domain, TARVBRepExporter* exporter,
                                St_TrimCurve*& made);
    // Appends a non-null point to the point list.
    void addPoint(St_Point* point);
    // The collected curves as one COMPOSITE_CURVE per chain, then the
    // collected points, into the set; both lists are emptied. True when
    // something went into a given set.
    bool addCompositeCurve(const TARVIdentifier& hostBody, St_GeomSetBody* set);
    // The collected curves, then points, as a GEOMETRIC_CURVE_SET in a
    // GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION (body()); false,
    // and no body, when nothing was collected.
    bool makeCurveSetBody();

    St_BaseBRepBody* body() const { return body_; }
    const TARVDynamicArray<St_TrimCurve*>& curves() const { return curves_; }
    const TARVDynamicArray<St_Point*>& points() const { return points_; }
    double lengthScale() const { return scale_; }
    // 180/pi with angles in degrees, else 1.
    double angleFactor() const { return angleFactor_; }

private:
    // The attribute rule for one written element of a host object.
    void transferAttributes(const TARVIdentifier& source, St_DataElement* element) const;
    void report(const char* kind, const TARVIdentifier& source, const void* element) const;
    // Writes the edge once per writer.
    void writeEdgeOnce(const TARVIdentifier& hostEdge, int& counter);

    St_ImportContext* context_;
    TARVBRepExporter* exporter_;
    TARVAttributeExporter* attributes_ = nullptr;
    St_DocumentTag* document_;
    St_BaseBRepBody* body_;
    TARVDynamicArray<St_TrimCurve*> curves_;
    TARVDynamicArray<St_Point*> points_;
    double scale_ = 1.0;
    double angleFactor_ = 1.0;
    // Host edge objects written by this writer (looked up only).
    std::unordered_set<const void*> written_;
};
