#include "TARVBRepExporter.h"

#include "TARVAttributeExporter.h"
#include "TARVZrGeometryExporter.h"

#include <unordered_map>

QELMResult TARVDefaultBRepExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("BRep");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::ProcessUserOptions() {
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetAttributeExporter(TARVAttributeExporter*& /*exporter*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::DoPreProcess() {
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::DoPostProcess() {
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetGeometryExporter(TARVZrGeometryExporter*& /*exporter*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfBodies(int& count) {
    count = 0;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetBody(int /*index*/, TARVIdentifier& /*body*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfFreeSurfaces(int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFreeSurface(int /*index*/, TARVIdentifier& /*surface*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfFreeCurves(int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFreeCurve(int /*index*/, TARVIdentifier& /*curve*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfFreePoints(int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFreePoint(int /*index*/, TARVIdentifier& /*point*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::LockBodyContext(const TARVIdentifier& /*body*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::ReleaseBodyContext(const TARVIdentifier& /*body*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfLumpsFromBody(const TARVIdentifier& /*body*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLumpFromBody(const TARVIdentifier& /*body*/, int /*index*/, TARVIdentifier& /*lump*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfShellsFromBody(const TARVIdentifier& /*body*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetShellFromBody(const TARVIdentifier& /*body*/, int /*index*/, TARVIdentifier& /*shell*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfWiresFromBody(const TARVIdentifier& /*body*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetWireFromBody(const TARVIdentifier& /*body*/, int /*index*/, TARVIdentifier& /*wire*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfAcornsFromBody(const TARVIdentifier& /*body*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetAcornFromBody(const TARVIdentifier& /*body*/, int /*index*/, TARVIdentifier& /*acorn*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfMeshesFromBody(const TARVIdentifier& /*body*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetMeshFromBody(const TARVIdentifier& /*body*/, int /*index*/, TARVIdentifier& /*mesh*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfVolumesFromLump(const TARVIdentifier& /*lump*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetVolumeFromLump(const TARVIdentifier& /*lump*/, int /*index*/, TARVIdentifier& /*volume*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfShellsFromVolume(const TARVIdentifier& /*volume*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetShellFromVolume(const TARVIdentifier& /*volume*/, int /*index*/, TARVIdentifier& /*shell*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfFacesFromShell(const TARVIdentifier& /*shell*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceFromShell(const TARVIdentifier& /*shell*/, int /*index*/, TARVIdentifier& /*face*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsOpenShell(const TARVIdentifier& /*shell*/, bool& /*open*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfEdgesFromWire(const TARVIdentifier& /*wire*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromWire(const TARVIdentifier& /*wire*/, int /*index*/, TARVIdentifier& /*edge*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfVerticesFromAcorn(const TARVIdentifier& /*acorn*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetVertexFromAcorn(const TARVIdentifier& /*acorn*/, int& /*index*/, TARVIdentifier& /*vertex*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPointFromAcorn(const TARVIdentifier& /*acorn*/, int /*index*/, TARVIdentifier& /*point*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsFaceForward(const TARVIdentifier& /*face*/, bool& /*forward*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetSurfaceFromFace(const TARVIdentifier& /*face*/, TARVIdentifier& /*surface*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetSpanFromFace(const TARVIdentifier& /*face*/, double /*u*/[2], double /*v*/[2]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfLoopsFromFace(const TARVIdentifier& /*face*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLoopFromFace(const TARVIdentifier& /*face*/, int& /*index*/, TARVIdentifier& /*loop*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetTrimCurvePreferenceFromFace(const TARVIdentifier& /*face*/, int& /*preference*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfCoedgesFromLoop(const TARVIdentifier& /*loop*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoedgeFromLoop(const TARVIdentifier& /*loop*/, int& /*index*/, TARVIdentifier& /*coedge*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsLoopDegenerate(const TARVIdentifier& /*loop*/, bool& /*degenerate*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsLoopOuter(const TARVIdentifier& /*loop*/, bool& /*outer*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceFromLoop(const TARVIdentifier& /*loop*/, TARVIdentifier& /*face*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetVertexFromLoop(const TARVIdentifier& /*loop*/, TARVIdentifier& /*vertex*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsCoedgeForward(const TARVIdentifier& /*coedge*/, bool& /*forward*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromCoedge(const TARVIdentifier& /*coedge*/, TARVIdentifier& /*edge*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLoopFromCoedge(const TARVIdentifier& /*coedge*/, TARVIdentifier& /*loop*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPCurveFromCoedge(const TARVIdentifier& /*coedge*/, TARVIdentifier& /*pcurve*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsCoedgeManifold(const TARVIdentifier& /*coedge*/, bool& /*manifold*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetDomainFromCoedge(const TARVIdentifier& /*coedge*/, Zr_Domain& /*domain*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPartnerFromCoedge(const TARVIdentifier& /*coedge*/, TARVIdentifier& /*partner*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfCoedgesFromEdge(const TARVIdentifier& /*edge*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoedgeFromEdge(const TARVIdentifier& /*edge*/, int& /*index*/, TARVIdentifier& /*coedge*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetStartVertexFromEdge(const TARVIdentifier& /*edge*/, TARVIdentifier& /*vertex*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEndVertexFromEdge(const TARVIdentifier& /*edge*/, TARVIdentifier& /*vertex*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetDomainFromEdge(const TARVIdentifier& /*edge*/, Zr_Domain& /*domain*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCurveFromEdge(const TARVIdentifier& /*edge*/, TARVIdentifier& /*curve*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsEdgeForward(const TARVIdentifier& /*edge*/, bool& /*forward*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPointFromVertex(const TARVIdentifier& /*vertex*/, TARVIdentifier& /*point*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsVertexPrecise(const TARVIdentifier& /*vertex*/, bool& precise) {
    precise = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::IsEdgePrecise(const TARVIdentifier& /*edge*/, bool& precise) {
    precise = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfEdgesFromVertex(const TARVIdentifier& /*vertex*/, int& /*count*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromVertex(const TARVIdentifier& /*vertex*/, int& /*index*/, TARVIdentifier& /*edge*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::NotifyEntityDone(const TARVIdentifier& /*entity*/, int /*what*/) {
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetEntityBoundingBox(const TARVIdentifier& /*entity*/, double /*low*/[3], double /*high*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetBoundingBoxFromBody(const TARVIdentifier& /*body*/, double /*low*/[3], double /*high*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetBoundingBoxFromShell(const TARVIdentifier& /*shell*/, double /*low*/[3], double /*high*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetIsoParameterLinesFromFace(const TARVIdentifier& /*face*/, int& /*count*/, TARVIdentifier*& /*curves*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::ReleaseIsoParameterLinesFromFace(const TARVIdentifier& /*face*/, TARVIdentifier* /*curves*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceSurfaceAnalytic(const TARVIdentifier& /*face*/, bool& /*analytic*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::Copy(const TARVIdentifier& /*from*/, TARVIdentifier& /*to*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::Copy(const TARVBRepExporter* /*from*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsSupplyingCorrectOrientations(bool& correct) {
    correct = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetItemAttributeExporter(TARVAttributeExporter*& /*exporter*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoordinatesFromVertex(const TARVIdentifier& /*vertex*/, double& /*x*/, double& /*y*/, double& /*z*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVBRepExporterUtils::IsShellOpen(TARVBRepExporter* exporter, const TARVIdentifier& shell, bool& open) {
    if (!exporter || !shell.IsValid()) return QELMResult(QELMResult::NotDone);
    int faces = 0;
    if (exporter->GetNumberOfFacesFromShell(shell, faces).IsFailure()) return QELMResult(QELMResult::NotDone);
    // Coedges met per edge object.
    std::unordered_map<const void*, int> uses;
    for (int f = 0; f < faces; ++f) {
        TARVIdentifier face;
        if (exporter->GetFaceFromShell(shell, f, face).IsFailure()) continue;
        int loops = 0;
        exporter->GetNumberOfLoopsFromFace(face, loops);
        for (int l = 0; l < loops; ++l) {
            TARVIdentifier loop;
            int li = l;
            if (exporter->GetLoopFromFace(face, li, loop).IsFailure()) continue;
            int coedges = 0;
            exporter->GetNumberOfCoedgesFromLoop(loop, coedges);
            for (int c = 0; c < coedges; ++c) {
                TARVIdentifier coedge, edge;
                int ci = c;
                if (exporter->GetCoedgeFromLoop(loop, ci, coedge).IsFailure()) continue;
                if (exporter->GetEdgeFromCoedge(coedge, edge).IsSuccess() && edge.IsValid()) ++uses[edge.GetObject()];
            }
        }
    }
    bool anyOpen = faces == 0;
    for (const auto& u : uses)
        if (u.second == 1) anyOpen = true;
    open = anyOpen;
    return QELMResult(QELMResult::Success);
}
