// The B-rep read stage: the "BRep" representation a reader document hands
// the host (St_DocumentTag::GetKorvaneExportRep). Through it the host counts
// the document's bodies and walks each down to its vertices; every answer
// comes from the tag interfaces of the elements (st_tags.h) at the time of
// the call, and the stage keeps no state of the walk but what it worked out
// since the last question about a body (whose units are current): the edge
// domains (an inversion of both vertices each; a coedge's domain is its
// edge's, negated when the coedge is not forward) and the face list of the
// shell element last asked.
//
// Identifiers it hands out: {object, type constant, this stage, type name}
// with the tag interface pointer as object: bodies and acorns "St_BodyTag",
// lumps and volumes "St_LumpTag" (a volume is its lump), shells
// "St_ShellTag" (a sheet body that lists no shells is its own shell,
// "St_BodyTag"), wires "TARVWireEdge" (the wire edge, type Edge), faces,
// loops, coedges, edges and vertices by their tag names; kernel surfaces,
// curves and pcurves by the kernel object behind the tag's handle
// ("Zr_Surface3", "TARVCurve3D", "TARVCurve2D", issued by the geometry
// exporter); a vertex point by its scaled point object ("TARVPoint3D").
// Incoming identifiers are read by their object only, except where an
// operation says so.
//
// Groups: a body offers lumps when its fetchTplgy answers it, else shells
// of trimmed faces when fetchTrim does, else wires when fetchWire does and
// fetchVertex does not, except that a shell-based wireframe offers its wire
// edges as wires whenever fetchWire answers it; it offers one acorn of its
// dot vertices when it has any. Every fetch that answers yes makes the
// units of the body's representation current; the acorn operations make
// them current too, so acorn points are in the unit of their own body.
//
// Results: see TARVBRepExporter.h. A null object gives NotDone with no
// output, and so does a vertex without point for its point; an index
// outside its list gives NotDone with no output, GetBody included. Body
// contexts answer 0 in every case.
#pragma once

#include "TARVBRepExporter.h"

#include <unordered_map>

class St_DocumentTag;
class St_EdgeTag;
class St_FaceTag;
class St_ShellTag;
class TARVStepAttributeExporter;
class TARVKernelGeometryExporter;

class TARVStepBRepExporter : public TARVDefaultBRepExporter {
public:
    explicit TARVStepBRepExporter(St_DocumentTag* document);
    ~TARVStepBRepExporter() override;
    const char* GetName() const override { return "TARVStepBRepExporter"; }

    QELMResult GetType(TARVRepType& type) const override;
    QELMResult ProcessUserOptions() override;
    QELMResult GetRequiredOptions(TARVOptions& options) override;
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    // Loads the document (again after clearing it when the document's BRep
    // representation has "PropertiesImporterLoaded" on) and links the
    // members of the selection sets.
    QELMResult DoPreProcess() override;
    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override;
    QELMResult GetNumberOfBodies(int& count) override;
    QELMResult GetBody(int index, TARVIdentifier& body) override;
    QELMResult GetNumberOfFreeSurfaces(int& count) override;
    QELMResult GetNumberOfFreeCurves(int& count) override;
    QELMResult GetNumberOfFreePoints(int& count) override;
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
    // The coedge's isManifold.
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
    QELMResult GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& count) override;
    QELMResult GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) override;
    QELMResult NotifyEntityDone(const TARVIdentifier& entity, int what) override;
    // The box of a body or acorn identifier (type Body, type name
    // "St_BodyTag"); NotDone for any other.
    QELMResult GetEntityBoundingBox(const TARVIdentifier& entity, double low[3], double high[3]) override;
    QELMResult GetItemAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y, double& z) override;

    St_DocumentTag* document() const { return document_; }

private:
    // Drops what the walk kept (a body question makes its units current).
    void forgetWalk();
    // The edge's GetDomain, worked out once while the units stay.
    Zr_Domain edgeDomain(St_EdgeTag& edge);
    // The faces of a shell element, kept for the shell last asked; null for
    // another shell tag.
    const TARVDynamicArray<St_FaceTag*>* shellFaces(St_ShellTag* shell);

    St_DocumentTag* document_;
    TARVStepAttributeExporter* attributes_;
    TARVKernelGeometryExporter* geometry_;
    std::unordered_map<const St_EdgeTag*, Zr_Domain> domains_;
    const St_ShellTag* facesOf_ = nullptr;
    TARVDynamicArray<St_FaceTag*> faces_;
};
