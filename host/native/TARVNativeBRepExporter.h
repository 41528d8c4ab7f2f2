// The host model's own B-rep stage: hands the bodies of a TARVNativeDocument
// to a writer through the host B-rep exporter interface (TARVBRepExporter.h)
// with what Fill stored, and their kernel geometry through a
// TARVNativeGeometryExporter. Made on the document (the document outlives
// it), or handed out by the document for "BRep" (GetKorvaneExportRep).
//
// Conventions:
//  - Identity: every identifier's object is the model's own object (body,
//    lump, volume, shell, face, loop, coedge, edge, vertex, wire, acorn), so
//    an edge or vertex reached by several routes is the same object each
//    time, and so equal identifiers (TARVIdentifier.h). Entity types are the
//    interface's (a wire is an Edge, an acorn a Body, as the read stage
//    hands them out); type names are "TARVNativeBody", "TARVNativeLump",
//    "TARVNativeVolume", "TARVNativeShell", "TARVNativeFace",
//    "TARVNativeLoop", "TARVNativeCoedge", "TARVNativeEdge",
//    "TARVNativeVertex", "TARVNativeWire" and "TARVNativeAcorn"; the stage
//    is this exporter.
//  - Geometry goes over as the kernel objects the model holds: surfaces
//    (entity type Surface, "Zr_Surface3"), curves (Curve, "TARVCurve3D"),
//    pcurves (PCurve, "TARVCurve2D"), with the geometry exporter as stage.
//    Points (Vertex, "TARVPoint3D") are TARVRefPoint3D objects the exporter
//    makes once for each vertex with a point and keeps while it lives.
//  - An identifier given back is looked up by its object alone among the
//    model's objects of the kind the operation asks for: one that is not
//    this model's, or of another kind, answers NotDone with the outputs
//    untouched, and so does an index outside its list or a part the model
//    does not hold (a face without surface, an edge without curve, a loop
//    that is not degenerate asked for its vertex).
//  - Domains are the model's: an edge's runs from its start vertex to its
//    end vertex, a coedge's is its edge's, negated when the coedge is not
//    forward (as the stage that filled the model gave them).
//  - Groups: every body answers its counts of lumps, sheet shells, wires
//    and acorns (0 when it has none); a lump has its volumes, a volume its
//    shells. Lock and release of the context of one of its bodies succeed.
//  - Attributes: the model's own attribute exporter answers what Fill
//    stored (TARVNativeAttributes.h); it lives as long as this stage.
//  - Not given: item attributes, free geometry, meshes and bounding boxes
//    (NotDone).
//  - The model's objects added by a later Fill are seen from the next
//    question on.
#pragma once

#include "TARVBRepExporter.h"
#include "TARVGeom.h"
#include "TARVNativeAttributes.h"
#include "TARVNativeGeometryExporter.h"

#include <unordered_map>
#include <vector>

class TARVNativeDocument;
class TARVNativeEdge;
class TARVNativeVertex;

class TARVNativeBRepExporter : public TARVDefaultBRepExporter {
public:
    explicit TARVNativeBRepExporter(TARVNativeDocument* document);
    ~TARVNativeBRepExporter() override;
    const char* GetName() const override { return "TARVNativeBRepExporter"; }

    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult DoPreProcess() override;
    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override;
    QELMResult GetNumberOfBodies(int& count) override;
    QELMResult GetBody(int index, TARVIdentifier& body) override;
    QELMResult LockBodyContext(const TARVIdentifier& body) override;
    QELMResult ReleaseBodyContext(const TARVIdentifier& body) override;

    QELMResult GetNumberOfLumpsFromBody(const TARVIdentifier& body, int& count) override;
    QELMResult GetLumpFromBody(const TARVIdentifier& body, int index, TARVIdentifier& lump) override;
    QELMResult GetNumberOfShellsFromBody(const TARVIdentifier& body, int& count) override;
    QELMResult GetShellFromBody(const TARVIdentifier& body, int index, TARVIdentifier& shell) override;
    QELMResult GetNumberOfWiresFromBody(const TARVIdentifier& body, int& count) override;
    QELMResult GetWireFromBody(const TARVIdentifier& body, int index, TARVIdentifier& wire) override;
    QELMResult GetNumberOfAcornsFromBody(const TARVIdentifier& body, int& count) override;
    QELMResult GetAcornFromBody(const TARVIdentifier& body, int index, TARVIdentifier& acorn) override;

    QELMResult GetNumberOfVolumesFromLump(const TARVIdentifier& lump, int& count) override;
    QELMResult GetVolumeFromLump(const TARVIdentifier& lump, int index, TARVIdentifier& volume) override;
    QELMResult GetNumberOfShellsFromVolume(const TARVIdentifier& volume, int& count) override;
    QELMResult GetShellFromVolume(const TARVIdentifier& volume, int index, TARVIdentifier& shell) override;
    QELMResult GetNumberOfFacesFromShell(const TARVIdentifier& shell, int& count) override;
    QELMResult GetFaceFromShell(const TARVIdentifier& shell, int index, TARVIdentifier& face) override;
    QELMResult IsOpenShell(const TARVIdentifier& shell, bool& open) override;
    QELMResult GetNumberOfEdgesFromWire(const TARVIdentifier& wire, int& count) override;
    QELMResult GetEdgeFromWire(const TARVIdentifier& wire, int index, TARVIdentifier& edge) override;
    QELMResult GetNumberOfVerticesFromAcorn(const TARVIdentifier& acorn, int& count) override;
    QELMResult GetVertexFromAcorn(const TARVIdentifier& acorn, int& index, TARVIdentifier& vertex) override;
    // The point of the acorn's vertex at the index.
    QELMResult GetPointFromAcorn(const TARVIdentifier& acorn, int index, TARVIdentifier& point) override;

    QELMResult IsFaceForward(const TARVIdentifier& face, bool& forward) override;
    QELMResult GetSurfaceFromFace(const TARVIdentifier& face, TARVIdentifier& surface) override;
    QELMResult GetSpanFromFace(const TARVIdentifier& face, double u[2], double v[2]) override;
    QELMResult GetNumberOfLoopsFromFace(const TARVIdentifier& face, int& count) override;
    QELMResult GetLoopFromFace(const TARVIdentifier& face, int& index, TARVIdentifier& loop) override;
    QELMResult GetTrimCurvePreferenceFromFace(const TARVIdentifier& face, int& preference) override;

    QELMResult GetNumberOfCoedgesFromLoop(const TARVIdentifier& loop, int& count) override;
    QELMResult GetCoedgeFromLoop(const TARVIdentifier& loop, int& index, TARVIdentifier& coedge) override;
    QELMResult IsLoopDegenerate(const TARVIdentifier& loop, bool& degenerate) override;
    QELMResult IsLoopOuter(const TARVIdentifier& loop, bool& outer) override;
    QELMResult GetFaceFromLoop(const TARVIdentifier& loop, TARVIdentifier& face) override;
    QELMResult GetVertexFromLoop(const TARVIdentifier& loop, TARVIdentifier& vertex) override;

    QELMResult IsCoedgeForward(const TARVIdentifier& coedge, bool& forward) override;
    QELMResult GetEdgeFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& edge) override;
    QELMResult GetLoopFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& loop) override;
    QELMResult GetPCurveFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& pcurve) override;
    QELMResult IsCoedgeManifold(const TARVIdentifier& coedge, bool& manifold) override;
    QELMResult GetDomainFromCoedge(const TARVIdentifier& coedge, Zr_Domain& domain) override;
    QELMResult GetPartnerFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& partner) override;

    QELMResult GetNumberOfCoedgesFromEdge(const TARVIdentifier& edge, int& count) override;
    QELMResult GetCoedgeFromEdge(const TARVIdentifier& edge, int& index, TARVIdentifier& coedge) override;
    QELMResult GetStartVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) override;
    QELMResult GetEndVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) override;
    QELMResult GetDomainFromEdge(const TARVIdentifier& edge, Zr_Domain& domain) override;
    QELMResult GetCurveFromEdge(const TARVIdentifier& edge, TARVIdentifier& curve) override;
    QELMResult IsEdgeForward(const TARVIdentifier& edge, bool& forward) override;

    QELMResult GetPointFromVertex(const TARVIdentifier& vertex, TARVIdentifier& point) override;
    // The edges that start or end at the vertex, in the document's order.
    QELMResult GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& count) override;
    QELMResult GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) override;
    QELMResult GetItemAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y, double& z) override;

private:
    enum class Kind { Body, Lump, Volume, Shell, Face, Loop, Coedge, Edge, Vertex, Wire, Acorn };

    // The model's object of the kind that the identifier names; null when
    // it names none.
    template <class T>
    T* find(const TARVIdentifier& id, Kind kind);
    TARVIdentifier make(const void* object, Kind kind);
    // out = the identifier of the object; NotDone, out untouched, for null.
    QELMResult give(TARVIdentifier& out, const void* object, Kind kind);
    // Indexes the objects of bodies Fill added since the last call.
    void update();
    TARVIdentifier pointOf(const TARVNativeVertex* vertex);

    TARVNativeDocument* document_;
    TARVNativeGeometryExporter geometry_;
    TARVNativeAttributeExporter attributes_;
    std::unordered_map<const void*, Kind> objects_;
    std::unordered_map<const TARVNativeVertex*, std::vector<const TARVNativeEdge*>> vertexEdges_;
    std::unordered_map<const TARVNativeVertex*, TARVPoint3DHandle> points_;
    int bodiesSeen_ = 0;
    size_t edgesSeen_ = 0;
    size_t verticesSeen_ = 0;
};
