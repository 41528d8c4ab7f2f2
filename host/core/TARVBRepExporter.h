// The host's B-rep exporter interface: the stage through which the host
// takes bodies out of a document, walking each body down to its faces,
// loops, coedges, edges and vertices and taking their kernel geometry. A
// reading translator answers it; the host's own model answers it to the
// writers.
//
// Conventions:
//  - Objects go both ways as TARVIdentifier (TARVIdentifier.h): the
//    exporter issues every identifier it hands out and reads only the
//    object (and, where an operation says so, the type-name text) of an
//    identifier given back to it. Equal identifiers (TARVIdentifier.h) are
//    one host object.
//  - Results: 0 (Success) when the answer was given; NotDone (0x1000001)
//    for a null object, an index outside its list or a question that does
//    not apply; Failure (0x1000002) when a stage cannot do its work at all;
//    InvalidArgument (0x100000b) for an invalid identifier where an
//    operation says so. Outputs are written only with Success unless an
//    operation says otherwise; a count the exporter does not give is left
//    as the caller set it, so a caller starts its counts at 0.
//  - Groups: a body offers lumps (solid topology), shells of trimmed faces
//    (sheets), wires (each wire one edge) and acorns (loose vertices). A
//    caller asks the counts of a body before it takes geometry from it and
//    brackets the walk of one body by LockBodyContext and
//    ReleaseBodyContext.
//  - Domains: an edge's domain is the interval of its curve that the edge
//    covers as the host receives it, running from the start vertex to the
//    end vertex; a coedge's domain is its edge's, negated when the coedge
//    is not forward.
//  - Geometry is in the host's length unit.
//
// The operations are declared in the order of the interface's slots.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVRepType.h"
#include "TARVRepresentation.h"
#include "Zr_Domain.h"

#include <functional>

class TARVAttributeExporter;
class TARVZrGeometryExporter;

class TARVBRepExporter : public TARVExportRepresentation {
public:
    // Entity types of the identifiers a B-rep exporter hands out.
    static constexpr TARVIdentifier::EntityType TARVBRepTypeBody = TARVIdentifier::Body;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeLump = TARVIdentifier::Lump;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeVolume = TARVIdentifier::Volume;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeShell = TARVIdentifier::Shell;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeFace = TARVIdentifier::Face;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeLoop = TARVIdentifier::Loop;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeCoedge = TARVIdentifier::Coedge;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeEdge = TARVIdentifier::Edge;
    static constexpr TARVIdentifier::EntityType TARVBRepTypeVertex = TARVIdentifier::Vertex;

    using TARVExportRepresentation::TARVExportRepresentation;
    const char* GetName() const override { return "TARVBRepExporter"; }

    virtual QELMResult GetType(TARVRepType& type) const = 0;
    // Maps the user options of this stage onto the document's.
    virtual QELMResult ProcessUserOptions() = 0;
    virtual QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) = 0;
    // The host's first call: makes the document's bodies ready.
    virtual QELMResult DoPreProcess() = 0;
    virtual QELMResult DoPostProcess() = 0;
    virtual QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) = 0;

    // --- the document's bodies and free geometry -------------------------
    virtual QELMResult GetNumberOfBodies(int& count) = 0;
    virtual QELMResult GetBody(int index, TARVIdentifier& body) = 0;
    virtual QELMResult GetNumberOfFreeSurfaces(int& count) = 0;
    virtual QELMResult GetFreeSurface(int index, TARVIdentifier& surface) = 0;
    virtual QELMResult GetNumberOfFreeCurves(int& count) = 0;
    virtual QELMResult GetFreeCurve(int index, TARVIdentifier& curve) = 0;
    virtual QELMResult GetNumberOfFreePoints(int& count) = 0;
    virtual QELMResult GetFreePoint(int index, TARVIdentifier& point) = 0;
    virtual QELMResult LockBodyContext(const TARVIdentifier& body) = 0;
    virtual QELMResult ReleaseBodyContext(const TARVIdentifier& body) = 0;

    // --- the groups of a body --------------------------------------------
    virtual QELMResult GetNumberOfLumpsFromBody(const TARVIdentifier& body, int& count) = 0;
    virtual QELMResult GetLumpFromBody(const TARVIdentifier& body, int index, TARVIdentifier& lump) = 0;
    virtual QELMResult GetNumberOfShellsFromBody(const TARVIdentifier& body, int& count) = 0;
    virtual QELMResult GetShellFromBody(const TARVIdentifier& body, int index, TARVIdentifier& shell) = 0;
    virtual QELMResult GetNumberOfWiresFromBody(const TARVIdentifier& body, int& count) = 0;
    virtual QELMResult GetWireFromBody(const TARVIdentifier& body, int index, TARVIdentifier& wire) = 0;
    virtual QELMResult GetNumberOfAcornsFromBody(const TARVIdentifier& body, int& count) = 0;
    virtual QELMResult GetAcornFromBody(const TARVIdentifier& body, int index, TARVIdentifier& acorn) = 0;
    // Faceted data of a body.
    virtual QELMResult GetNumberOfMeshesFromBody(const TARVIdentifier& body, int& count) = 0;
    virtual QELMResult GetMeshFromBody(const TARVIdentifier& body, int index, TARVIdentifier& mesh) = 0;

    // --- lumps, volumes, shells, wires, acorns ---------------------------
    virtual QELMResult GetNumberOfVolumesFromLump(const TARVIdentifier& lump, int& count) = 0;
    virtual QELMResult GetVolumeFromLump(const TARVIdentifier& lump, int index, TARVIdentifier& volume) = 0;
    virtual QELMResult GetNumberOfShellsFromVolume(const TARVIdentifier& volume, int& count) = 0;
    virtual QELMResult GetShellFromVolume(const TARVIdentifier& volume, int index, TARVIdentifier& shell) = 0;
    virtual QELMResult GetNumberOfFacesFromShell(const TARVIdentifier& shell, int& count) = 0;
    virtual QELMResult GetFaceFromShell(const TARVIdentifier& shell, int index, TARVIdentifier& face) = 0;
    virtual QELMResult IsOpenShell(const TARVIdentifier& shell, bool& open) = 0;
    virtual QELMResult GetNumberOfEdgesFromWire(const TARVIdentifier& wire, int& count) = 0;
    virtual QELMResult GetEdgeFromWire(const TARVIdentifier& wire, int index, TARVIdentifier& edge) = 0;
    virtual QELMResult GetNumberOfVerticesFromAcorn(const TARVIdentifier& acorn, int& count) = 0;
    virtual QELMResult GetVertexFromAcorn(const TARVIdentifier& acorn, int& index, TARVIdentifier& vertex) = 0;
    virtual QELMResult GetPointFromAcorn(const TARVIdentifier& acorn, int index, TARVIdentifier& point) = 0;

    // --- faces -----------------------------------------------------------
    virtual QELMResult IsFaceForward(const TARVIdentifier& face, bool& forward) = 0;
    virtual QELMResult GetSurfaceFromFace(const TARVIdentifier& face, TARVIdentifier& surface) = 0;
    // u = {low, high}, v = {low, high} on the face's surface.
    virtual QELMResult GetSpanFromFace(const TARVIdentifier& face, double u[2], double v[2]) = 0;
    virtual QELMResult GetNumberOfLoopsFromFace(const TARVIdentifier& face, int& count) = 0;
    virtual QELMResult GetLoopFromFace(const TARVIdentifier& face, int& index, TARVIdentifier& loop) = 0;
    // 1: the face prefers 3D trimming curves, 2: curves on its surface, 0: none.
    virtual QELMResult GetTrimCurvePreferenceFromFace(const TARVIdentifier& face, int& preference) = 0;

    // --- loops -----------------------------------------------------------
    virtual QELMResult GetNumberOfCoedgesFromLoop(const TARVIdentifier& loop, int& count) = 0;
    virtual QELMResult GetCoedgeFromLoop(const TARVIdentifier& loop, int& index, TARVIdentifier& coedge) = 0;
    virtual QELMResult IsLoopDegenerate(const TARVIdentifier& loop, bool& degenerate) = 0;
    virtual QELMResult IsLoopOuter(const TARVIdentifier& loop, bool& outer) = 0;
    virtual QELMResult GetFaceFromLoop(const TARVIdentifier& loop, TARVIdentifier& face) = 0;
    virtual QELMResult GetVertexFromLoop(const TARVIdentifier& loop, TARVIdentifier& vertex) = 0;

    // --- coedges ---------------------------------------------------------
    virtual QELMResult IsCoedgeForward(const TARVIdentifier& coedge, bool& forward) = 0;
    virtual QELMResult GetEdgeFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& edge) = 0;
    virtual QELMResult GetLoopFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& loop) = 0;
    virtual QELMResult GetPCurveFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& pcurve) = 0;
    // The coedge's edge carries exactly two coedges.
    virtual QELMResult IsCoedgeManifold(const TARVIdentifier& coedge, bool& manifold) = 0;
    virtual QELMResult GetDomainFromCoedge(const TARVIdentifier& coedge, Zr_Domain& domain) = 0;
    virtual QELMResult GetPartnerFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& partner) = 0;

    // --- edges -----------------------------------------------------------
    virtual QELMResult GetNumberOfCoedgesFromEdge(const TARVIdentifier& edge, int& count) = 0;
    virtual QELMResult GetCoedgeFromEdge(const TARVIdentifier& edge, int& index, TARVIdentifier& coedge) = 0;
    virtual QELMResult GetStartVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) = 0;
    virtual QELMResult GetEndVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) = 0;
    virtual QELMResult GetDomainFromEdge(const TARVIdentifier& edge, Zr_Domain& domain) = 0;
    virtual QELMResult GetCurveFromEdge(const TARVIdentifier& edge, TARVIdentifier& curve) = 0;
    virtual QELMResult IsEdgeForward(const TARVIdentifier& edge, bool& forward) = 0;

    // --- vertices --------------------------------------------------------
    virtual QELMResult GetPointFromVertex(const TARVIdentifier& vertex, TARVIdentifier& point) = 0;
    virtual QELMResult IsVertexPrecise(const TARVIdentifier& vertex, bool& precise) = 0;
    virtual QELMResult IsEdgePrecise(const TARVIdentifier& edge, bool& precise) = 0;
    virtual QELMResult GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& count) = 0;
    virtual QELMResult GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) = 0;

    // --- the rest --------------------------------------------------------
    // The host is done with the entity.
    virtual QELMResult NotifyEntityDone(const TARVIdentifier& entity, int what) = 0;
    virtual QELMResult GetEntityBoundingBox(const TARVIdentifier& entity, double low[3], double high[3]) = 0;
    virtual QELMResult GetBoundingBoxFromBody(const TARVIdentifier& body, double low[3], double high[3]) = 0;
    virtual QELMResult GetBoundingBoxFromShell(const TARVIdentifier& shell, double low[3], double high[3]) = 0;
    virtual QELMResult GetIsoParameterLinesFromFace(const TARVIdentifier& face, int& count,
                                                    TARVIdentifier*& curves) = 0;
    virtual QELMResult ReleaseIsoParameterLinesFromFace(const TARVIdentifier& face, TARVIdentifier* curves) = 0;
    virtual QELMResult GetFaceSurfaceAnalytic(const TARVIdentifier& face, bool& analytic) = 0;
    virtual QELMResult Copy(const TARVIdentifier& from, TARVIdentifier& to) = 0;
    virtual QELMResult Copy(const TARVBRepExporter* from) = 0;
    // The exporter hands over faces and coedges oriented as its answers say.
    virtual QELMResult IsSupplyingCorrectOrientations(bool& correct) = 0;
    // The attribute exporter for item attributes (colours, layers, names).
    virtual QELMResult GetItemAttributeExporter(TARVAttributeExporter*& exporter) = 0;
    virtual QELMResult GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y, double& z) = 0;
};

// The host's default answers: "BRep" as type, no bodies and nothing else
// (NotDone) for every question about topology; a stage overrides what it
// knows. Bounding boxes, precision, copies and orientation keep these
// answers in a reading translator: precise vertices and edges, orientations
// as supplied, boxes and copies not done.
class TARVDefaultBRepExporter : public TARVBRepExporter {
public:
    using TARVBRepExporter::TARVBRepExporter;
    const char* GetName() const override { return "TARVDefaultBRepExporter"; }

    QELMResult GetType(TARVRepType& type) const override;
    QELMResult ProcessUserOptions() override;
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult DoPreProcess() override;
    QELMResult DoPostProcess() override;
    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override;
    QELMResult GetNumberOfBodies(int& count) override;
    QELMResult GetBody(int index, TARVIdentifier& body) override;
    QELMResult GetNumberOfFreeSurfaces(int& count) override;
    QELMResult GetFreeSurface(int index, TARVIdentifier& surface) override;
    QELMResult GetNumberOfFreeCurves(int& count) override;
    QELMResult GetFreeCurve(int index, TARVIdentifier& curve) override;
    QELMResult GetNumberOfFreePoints(int& count) override;
    QELMResult GetFreePoint(int index, TARVIdentifier& point) override;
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
    QELMResult GetNumberOfMeshesFromBody(const TARVIdentifier& body, int& count) override;
    QELMResult GetMeshFromBody(const TARVIdentifier& body, int index, TARVIdentifier& mesh) override;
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
    QELMResult IsVertexPrecise(const TARVIdentifier& vertex, bool& precise) override;
    QELMResult IsEdgePrecise(const TARVIdentifier& edge, bool& precise) override;
    QELMResult GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& count) override;
    QELMResult GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) override;
    QELMResult NotifyEntityDone(const TARVIdentifier& entity, int what) override;
    QELMResult GetEntityBoundingBox(const TARVIdentifier& entity, double low[3], double high[3]) override;
    QELMResult GetBoundingBoxFromBody(const TARVIdentifier& body, double low[3], double high[3]) override;
    QELMResult GetBoundingBoxFromShell(const TARVIdentifier& shell, double low[3], double high[3]) override;
    QELMResult GetIsoParameterLinesFromFace(const TARVIdentifier& face, int& count, TARVIdentifier*& curves) override;
    QELMResult ReleaseIsoParameterLinesFromFace(const TARVIdentifier& face, TARVIdentifier* curves) override;
    QELMResult GetFaceSurfaceAnalytic(const TARVIdentifier& face, bool& analytic) override;
    QELMResult Copy(const TARVIdentifier& from, TARVIdentifier& to) override;
    QELMResult Copy(const TARVBRepExporter* from) override;
    QELMResult IsSupplyingCorrectOrientations(bool& correct) override;
    QELMResult GetItemAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y, double& z) override;
};

class TARVBRepExporterUtils {
public:
    // A shell is open when one of its edges is used by one coedge of the
    // shell's faces only, or when it has no faces;
    // edges are told apart by their identifiers' objects. The faces, loops
    // and coedges are asked of the exporter. NotDone, open untouched, for a
    // null exporter or shell or when the exporter cannot count the shell's
    // faces.
    static QELMResult IsShellOpen(TARVBRepExporter* exporter, const TARVIdentifier& shell, bool& open);
    // Counts over the lumps (every volume's shells' faces) and over the 2D
    // shells of a body, and the shells of every volume of a lump. A fetch
    // that fails leaves its branch out of the count; 0 for a null exporter
    // or object.
    static int GetNumberOfFacesIn3DLumpsFromBody(TARVBRepExporter* exporter, const TARVIdentifier& body);
    static int GetNumberOfFacesIn2DShellsFromBody(TARVBRepExporter* exporter, const TARVIdentifier& body);
    static int GetNumberOfShellsFrom3DLump(TARVBRepExporter* exporter, const TARVIdentifier& lump);
    // Vertices of every acorn, edges of every wire, and coedges of every
    // loop of the lumps' faces (an edge met twice counts twice) of a body.
    static int GetNumberOfVerticesIn0DAcornsFromBody(TARVBRepExporter* exporter, const TARVIdentifier& body);
    static int GetNumberOfEdgesIn1DWiresFromBody(TARVBRepExporter* exporter, const TARVIdentifier& body);
    static int GetNumberOfEdgesIn3DLumpsFromBody(TARVBRepExporter* exporter, const TARVIdentifier& body);

    // Walks in host order: every shell of every volume of every lump of a
    // body, and every face of those shells; a fetch that fails leaves its
    // branch out. Nothing for a null exporter or body.
    using Visit = std::function<void(const TARVIdentifier&)>;
    static void ForEachShellIn3DLumps(TARVBRepExporter* exporter, const TARVIdentifier& body, const Visit& visit);
    static void ForEachFaceIn3DLumps(TARVBRepExporter* exporter, const TARVIdentifier& body, const Visit& visit);
};
