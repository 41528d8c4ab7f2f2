// The host's in-memory model: a "HOSTNATIVE" document of bodies, filled by
// walking a B-rep exporter (a reading stage) the way the host takes bodies.
//
// Structure. A body holds the groups the exporter offers it in: lumps (each
// with volumes, shells, faces), sheet shells of trimmed faces, wires (each
// a list of edges) and acorns (each a list of vertices). A face holds its
// kernel surface, sense, span and loops; a loop its coedges (or, when
// degenerate, its vertex); a coedge its edge, sense, domain, pcurve and
// partner. Edges and vertices belong to the document: an edge or vertex that
// several coedges, faces, wires or bodies reach is one object, whatever
// route reached it.
//
// Conventions:
//  - Identity: two identifiers stand for the same host object when they are
//    equal (TARVIdentifier.h); this decides the sharing of edges, vertices
//    and coedge partners within one Fill. Objects of different Fill calls
//    are never merged.
//  - Domains of edges and coedges are kept as the exporter gives them
//    (TARVBRepExporter.h: a reversed coedge's is its edge's negated).
//  - Geometry: surfaces, curves and pcurves are the kernel objects the
//    exporter hands over (identifiers of type name "Zr_Surface3",
//    "TARVCurve3D", "TARVCurve2D"; others are left out), held by counted
//    handles so that they outlive the stage; a point ("TARVPoint3D", else
//    the vertex's coordinates) is copied. All in the host's length unit.
//  - Result codes of Fill: 0 when every body was walked; NotDone for a
//    null exporter; Failure when the exporter cannot count its bodies. A
//    question the exporter does not answer leaves that part out (a face
//    without surface, an edge without curve) and does not fail the fill.
//  - Attributes: bodies, faces, edges and vertices keep what the source's
//    attribute exporter answers for them (TARVNativeAttributes.h); a body
//    also keeps the shape that holds it when the source's exporter (of the
//    translator's family) hands one over (GetShapeOfBody), one shape for
//    each shape object of the source within one Fill, with its attributes.
//  - Orders are the exporter's: bodies, lumps, shells, faces, loops and
//    coedges in index order; document edges and vertices in the order they
//    were first reached.
#pragma once

#include "QELMResult.h"
#include "TARVCurve2D.h"
#include "TARVCurve3D.h"
#include "TARVDocument.h"
#include "TARVGeom.h"
#include "TARVIdentifier.h"
#include "TARVNativeAttributes.h"
#include "TARVNativeSelectionSets.h"
#include "Zr_Domain.h"
#include "Zr_Surface3.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TARVBRepExporter;
class TARVNativeCoedge;
class TARVNativeLoop;
class TARVNativeFace;

class TARVNativeVertex {
public:
    TARVPoint3D point;
    bool hasPoint = false;
    TARVNativeAttributes attributes;
};

class TARVNativeEdge {
public:
    TARVCurve3DHandle curve;
    Zr_Domain domain;
    bool forward = true;
    TARVNativeVertex* start = nullptr;
    TARVNativeVertex* end = nullptr;
    // The coedges that use the edge, in the order they were met.
    std::vector<TARVNativeCoedge*> coedges;
    TARVNativeAttributes attributes;
};

class TARVNativeCoedge {
public:
    TARVNativeLoop* loop = nullptr;
    TARVNativeEdge* edge = nullptr;
    bool forward = true;
    Zr_Domain domain;
    TARVCurve2DHandle pcurve;
    TARVNativeCoedge* partner = nullptr;
};

class TARVNativeLoop {
public:
    TARVNativeFace* face = nullptr;
    bool outer = false;
    bool degenerate = false;
    // The vertex of a degenerate loop.
    TARVNativeVertex* vertex = nullptr;
    std::vector<std::unique_ptr<TARVNativeCoedge>> coedges;
};

class TARVNativeFace {
public:
    Zr_Surface3Handle surface;
    bool forward = true;
    bool hasSpan = false;
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    int trimPreference = 0;
    std::vector<std::unique_ptr<TARVNativeLoop>> loops;
    TARVNativeAttributes attributes;
};

class TARVNativeShell {
public:
    bool open = false;
    std::vector<std::unique_ptr<TARVNativeFace>> faces;
};

class TARVNativeVolume {
public:
    std::vector<std::unique_ptr<TARVNativeShell>> shells;
};

class TARVNativeLump {
public:
    std::vector<std::unique_ptr<TARVNativeVolume>> volumes;
};

class TARVNativeWire {
public:
    std::vector<TARVNativeEdge*> edges;
};

class TARVNativeAcorn {
public:
    std::vector<TARVNativeVertex*> vertices;
};

// What one body holds, counted once each.
struct TARVNativeCounts {
    int lumps = 0, shells = 0, faces = 0;
    // Distinct edges of the faces' coedges; distinct end vertices of those
    // edges and of the wires' edges.
    int edges = 0, vertices = 0;
    int wires = 0, wireEdges = 0;
    int acorns = 0, acornVertices = 0;
};

// The shape (representation) a source holds bodies in, with the attributes
// it carries as its own, apart from its bodies'.
class TARVNativeShape {
public:
    TARVNativeAttributes attributes;
};

class TARVNativeBody {
public:
    std::vector<std::unique_ptr<TARVNativeLump>> lumps;
    std::vector<std::unique_ptr<TARVNativeShell>> sheets;
    std::vector<std::unique_ptr<TARVNativeWire>> wires;
    std::vector<std::unique_ptr<TARVNativeAcorn>> acorns;
    TARVNativeAttributes attributes;
    // The shape that holds the body, when the source gives one that carries
    // attributes; null otherwise. shapeLast: the shape was styled after the
    // body's own style (TARVVYKAttributeExporter::GetShapeOfBody).
    const TARVNativeShape* shape = nullptr;
    bool shapeLast = true;

    // "topology" with lumps, else "trimmed" with sheets, else "wire" with
    // wires, else "vertices" with acorns, else "none".
    const char* group() const;
    TARVNativeCounts counts() const;
    // Every face of the lumps, then of the sheets.
    std::vector<const TARVNativeFace*> faces() const;
};

class TARVNativeDocument : public TARVDocument {
public:
    TARVNativeDocument() : TARVDocument(true, true) {}
    const char* GetName() const override { return "TARVNativeDocument"; }
    // "HOSTNATIVE".
    QELMResult GetType(TARVString& type) const override;
    // "BRep": the model's own stage (TARVNativeBRepExporter.h).
    QELMResult GetSupportedExportRepTypes(TARVRepTypes& types) override;
    // For "BRep" a new TARVNativeBRepExporter over the document (no
    // reference: the receiver holds it and lets it go before the document);
    // other types as the base answers them.
    QELMResult GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) override;

    // Walks every body of the exporter and appends it (see the conventions
    // above).
    QELMResult Fill(TARVBRepExporter* source);

    int GetNumberOfBodies() const { return static_cast<int>(bodies_.size()); }
    // Null outside 0 .. count - 1.
    const TARVNativeBody* GetBody(int index) const;
    const std::vector<std::unique_ptr<TARVNativeEdge>>& edges() const { return edges_; }
    const std::vector<std::unique_ptr<TARVNativeVertex>>& vertices() const { return vertices_; }
    const std::vector<std::unique_ptr<TARVNativeShape>>& shapes() const { return shapes_; }

    // Takes the selection sets of a source whose members are objects of the
    // B-rep stage Fill walked (TARVNativeSelectionSets.h).
    virtual QELMResult FillSelectionSets(TARVDocumentFeatureExporter* source);
    int CountSelectionSets() const { return static_cast<int>(selectionSets_.size()); }
    // Null outside 0 .. count - 1.
    const TARVNativeSelectionSet* GetSelectionSet(int index) const;

protected:
    // FillSelectionSets with each member the model object `made` answers
    // for it (left out when it answers none).
    QELMResult takeSelectionSets(TARVDocumentFeatureExporter* source,
                                 const std::unordered_map<const void*, void*>& made);

private:
    // An assembly's sets take members made by its part documents.
    friend class TARVNativeAssemblyDocument;
    class Walk;
    // The body, face, edge or vertex made from each object Fill met; looked
    // up only.
    std::unordered_map<const void*, void*> fromSource_;
    std::vector<std::unique_ptr<TARVNativeSelectionSet>> selectionSets_;
    std::vector<std::unique_ptr<TARVNativeBody>> bodies_;
    std::vector<std::unique_ptr<TARVNativeEdge>> edges_;
    std::vector<std::unique_ptr<TARVNativeVertex>> vertices_;
    std::vector<std::unique_ptr<TARVNativeShape>> shapes_;
};
