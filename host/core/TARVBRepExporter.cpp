/*
 * Supplies default answers to the queries of a boundary-representation exporter, and helpers that
 * walk such an exporter's topology. Most defaults answer NotDone and leave their output arguments
 * untouched; a few succeed with a fixed answer. The helpers go down from body through lump,
 * volume, shell, face, loop and coedge, asking at each level for a count and then for each item by
 * a zero-based index. Nothing is cached, so each helper call queries the exporter again. The
 * counting helpers answer a plain int, in which 0 can mean either no items or a failed query.
 */
#include "TARVBRepExporter.h"

#include "TARVAttributeExporter.h"
#include "TARVZrGeometryExporter.h"

#include <unordered_map>

QELMResult TARVDefaultBRepExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("BRep");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::ProcessUserOptions() { return QELMResult(QELMResult::Success); }

// The pointer is not set to null here, so a caller must test the result before using it, or set
// the pointer beforehand. GetGeometryExporter and GetItemAttributeExporter behave the same way.
QELMResult TARVDefaultBRepExporter::GetAttributeExporter(TARVAttributeExporter*&) {
    return QELMResult(QELMResult::NotDone);
}

// Succeeds without doing anything, as DoPostProcess does, so a caller that stops on a failed step
// can go on.
QELMResult TARVDefaultBRepExporter::DoPreProcess() { return QELMResult(QELMResult::Success); }

QELMResult TARVDefaultBRepExporter::DoPostProcess() { return QELMResult(QELMResult::Success); }

QELMResult TARVDefaultBRepExporter::GetGeometryExporter(TARVZrGeometryExporter*&) {
    return QELMResult(QELMResult::NotDone);
}

// Zero with Success is a definite answer, unlike the NotDone of the other counts: a loop over the
// bodies runs no times and never reaches GetBody. The count is written, so the caller need not set
// it first.
QELMResult TARVDefaultBRepExporter::GetNumberOfBodies(int& count) {
    count = 0;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetBody(int, TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }

// The free surface, curve and point queries leave the count as the caller had it. A caller that
// does not test the result should start the count at 0, as the helpers below do.
QELMResult TARVDefaultBRepExporter::GetNumberOfFreeSurfaces(int&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::GetFreeSurface(int, TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::GetNumberOfFreeCurves(int&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::GetFreeCurve(int, TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::GetNumberOfFreePoints(int&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::GetFreePoint(int, TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }

// No context is taken here and ReleaseBodyContext gives none back, so the pair keeps no state and
// their order does not matter.
QELMResult TARVDefaultBRepExporter::LockBodyContext(const TARVIdentifier&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::ReleaseBodyContext(const TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfLumpsFromBody(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLumpFromBody(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfShellsFromBody(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetShellFromBody(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfWiresFromBody(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetWireFromBody(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfAcornsFromBody(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetAcornFromBody(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfMeshesFromBody(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetMeshFromBody(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfVolumesFromLump(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetVolumeFromLump(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfShellsFromVolume(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetShellFromVolume(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfFacesFromShell(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceFromShell(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// The flag is left unwritten. TARVBRepExporterUtils::IsShellOpen does not call this query; it
// works the answer out from the faces, loops and coedges.
QELMResult TARVDefaultBRepExporter::IsOpenShell(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfEdgesFromWire(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromWire(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfVerticesFromAcorn(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

// The index is a non-const reference here and in the loop, coedge and edge-of-vertex queries, so
// an implementation may change it. Callers that loop should pass a copy of their counter.
QELMResult TARVDefaultBRepExporter::GetVertexFromAcorn(const TARVIdentifier&, int&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPointFromAcorn(const TARVIdentifier&, int, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsFaceForward(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetSurfaceFromFace(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// The array parameters are pointers in C++, so the caller's own four numbers stay as they were.
QELMResult TARVDefaultBRepExporter::GetSpanFromFace(const TARVIdentifier&, double[2], double[2]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfLoopsFromFace(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLoopFromFace(const TARVIdentifier&, int&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// The preference is left unwritten too, so a caller needs its own choice ready for when the result
// is not Success.
QELMResult TARVDefaultBRepExporter::GetTrimCurvePreferenceFromFace(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfCoedgesFromLoop(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoedgeFromLoop(const TARVIdentifier&, int&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsLoopDegenerate(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsLoopOuter(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceFromLoop(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetVertexFromLoop(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsCoedgeForward(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromCoedge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetLoopFromCoedge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPCurveFromCoedge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsCoedgeManifold(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetDomainFromCoedge(const TARVIdentifier&, Zr_Domain&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPartnerFromCoedge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfCoedgesFromEdge(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoedgeFromEdge(const TARVIdentifier&, int&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetStartVertexFromEdge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEndVertexFromEdge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetDomainFromEdge(const TARVIdentifier&, Zr_Domain&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCurveFromEdge(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::IsEdgeForward(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetPointFromVertex(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// Answers true for whatever identifier is passed, without looking at it; even an invalid one gives
// Success. IsEdgePrecise does the same for edges.
QELMResult TARVDefaultBRepExporter::IsVertexPrecise(const TARVIdentifier&, bool& precise) {
    precise = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::IsEdgePrecise(const TARVIdentifier&, bool& precise) {
    precise = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetNumberOfEdgesFromVertex(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetEdgeFromVertex(const TARVIdentifier&, int&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// Ignores both the entity and the number, so it may be called any number of times and in any order
// without effect.
QELMResult TARVDefaultBRepExporter::NotifyEntityDone(const TARVIdentifier&, int) {
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetEntityBoundingBox(const TARVIdentifier&, double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetBoundingBoxFromBody(const TARVIdentifier&, double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetBoundingBoxFromShell(const TARVIdentifier&, double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

// Neither the count nor the array pointer is written, so there is nothing to hand back afterwards.
QELMResult TARVDefaultBRepExporter::GetIsoParameterLinesFromFace(const TARVIdentifier&, int&, TARVIdentifier*&) {
    return QELMResult(QELMResult::NotDone);
}

// The array passed in is not freed here; it still belongs to whoever allocated it.
QELMResult TARVDefaultBRepExporter::ReleaseIsoParameterLinesFromFace(const TARVIdentifier&, TARVIdentifier*) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetFaceSurfaceAnalytic(const TARVIdentifier&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::Copy(const TARVIdentifier&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// Takes nothing over from the other exporter and does not read the pointer, so null is accepted.
QELMResult TARVDefaultBRepExporter::Copy(const TARVBRepExporter*) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDefaultBRepExporter::IsSupplyingCorrectOrientations(bool& correct) {
    correct = true;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultBRepExporter::GetItemAttributeExporter(TARVAttributeExporter*&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDefaultBRepExporter::GetCoordinatesFromVertex(const TARVIdentifier&, double&, double&, double&) {
    return QELMResult(QELMResult::NotDone);
}

// Decides openness by counting how many coedges use each edge. In a closed cube each of the 12
// edges is met twice; with one face removed, four edges are met once and the shell is open. The
// flag is written only on the Success path, so after NotDone it keeps the caller's value.
QELMResult TARVBRepExporterUtils::IsShellOpen(TARVBRepExporter* exporter, const TARVIdentifier& shell, bool& open) {
    if (!exporter || !shell.IsValid()) return QELMResult(QELMResult::NotDone);
    int faces = 0;
    if (exporter->GetNumberOfFacesFromShell(shell, faces).IsFailure()) return QELMResult(QELMResult::NotDone);
    // Coedges met per edge object.
    std::unordered_map<const void*, int> uses;
    // The key is the object behind the identifier, so coedges reached through different faces add
    // to the same entry if their edges name the same object.
    for (int f = 0; f < faces; ++f) {
        TARVIdentifier face;
        if (exporter->GetFaceFromShell(shell, f, face).IsFailure()) continue;
        int loops = 0;
        // The result is not tested; loops starts at 0, so a query that leaves it alone makes the
        // inner loop run no times. The coedge count below relies on the same thing.
        exporter->GetNumberOfLoopsFromFace(face, loops);
        for (int l = 0; l < loops; ++l) {
            TARVIdentifier loop;
            // The exporter takes the index by reference and could change it. The copy keeps the
            // loop counter intact; ci does the same for coedges.
            int li = l;
            if (exporter->GetLoopFromFace(face, li, loop).IsFailure()) continue;
            int coedges = 0;
            exporter->GetNumberOfCoedgesFromLoop(loop, coedges);
            for (int c = 0; c < coedges; ++c) {
                TARVIdentifier coedge, edge;
                int ci = c;
                if (exporter->GetCoedgeFromLoop(loop, ci, coedge).IsFailure()) continue;
                // An edge without a valid identifier is left out, since otherwise unrelated
                // coedges could be counted under one key. A seam edge that one face uses twice
                // gets 2 from that face alone and so does not open the shell.
                if (exporter->GetEdgeFromCoedge(coedge, edge).IsSuccess() && edge.IsValid()) ++uses[edge.GetObject()];
            }
        }
    }
    // A shell without faces counts as open. A shell that has faces but no edges at all, such as a
    // sphere made of one unbounded face, leaves the map empty and counts as closed.
    bool anyOpen = faces == 0;
    for (const auto& u : uses)
        if (u.second == 1) anyOpen = true;
    open = anyOpen;
    return QELMResult(QELMResult::Success);
}

namespace {

// Turns a failed query or a negative count into 0, so callers can add the answer to a total
// without testing it.
int facesOfShell(TARVBRepExporter* x, const TARVIdentifier& shell) {
    int n = 0;
    if (!x->GetNumberOfFacesFromShell(shell, n).IsSuccess() || n < 0) return 0;
    return n;
}

} // namespace

// Visits the shells in exporter order: by lump, then volume, then shell index. The walk does not
// remove duplicates, so a shell listed under two volumes is visited twice. Shells that hang
// directly on the body are not reached; GetNumberOfFacesIn2DShellsFromBody handles those.
void TARVBRepExporterUtils::ForEachShellIn3DLumps(TARVBRepExporter* x, const TARVIdentifier& body,
                                                  const Visit& visit) {
    int lumps = 0;
    // The null test must come before the query in this condition, as it stops the evaluation
    // before x is used. A body that cannot be walked gives no visits and no error.
    if (!x || !body.IsValid() || !x->GetNumberOfLumpsFromBody(body, lumps).IsSuccess()) return;
    for (int l = 0; l < lumps; ++l) {
        TARVIdentifier lump;
        int volumes = 0;
        // A lump that cannot be fetched or counted is skipped alone; the remaining lumps are still
        // walked. The same holds for volumes and shells further down.
        if (!x->GetLumpFromBody(body, l, lump).IsSuccess() ||
            !x->GetNumberOfVolumesFromLump(lump, volumes).IsSuccess())
            continue;
        for (int v = 0; v < volumes; ++v) {
            TARVIdentifier volume;
            int shells = 0;
            if (!x->GetVolumeFromLump(lump, v, volume).IsSuccess() ||
                !x->GetNumberOfShellsFromVolume(volume, shells).IsSuccess())
                continue;
            for (int s = 0; s < shells; ++s) {
                TARVIdentifier shell;
                // The visitor gets a reference to a local identifier that ends with this
                // iteration, so it must copy the identifier if it wants to keep it.
                if (x->GetShellFromVolume(volume, s, shell).IsSuccess()) visit(shell);
            }
        }
    }
}

// Builds on the shell walk, which also makes the checks for a null exporter and an invalid body. A
// face that belongs to two visited shells is visited once for each.
void TARVBRepExporterUtils::ForEachFaceIn3DLumps(TARVBRepExporter* x, const TARVIdentifier& body,
                                                 const Visit& visit) {
    ForEachShellIn3DLumps(x, body, [&](const TARVIdentifier& shell) {
        int faces = 0;
        // This return leaves only the lambda: the faces of this shell are skipped and the walk
        // goes on with the next shell.
        if (!x->GetNumberOfFacesFromShell(shell, faces).IsSuccess()) return;
        for (int f = 0; f < faces; ++f) {
            TARVIdentifier face;
            if (x->GetFaceFromShell(shell, f, face).IsSuccess()) visit(face);
        }
    });
}

// Sums over the volumes of one lump: a lump with two volumes of 1 and 3 shells gives 4. A volume
// that fails to answer adds nothing, so the total can be partial.
int TARVBRepExporterUtils::GetNumberOfShellsFrom3DLump(TARVBRepExporter* x, const TARVIdentifier& lump) {
    if (!x || !lump.IsValid()) return 0;
    int total = 0, volumes = 0;
    if (!x->GetNumberOfVolumesFromLump(lump, volumes).IsSuccess()) return 0;
    for (int v = 0; v < volumes; ++v) {
        TARVIdentifier volume;
        int shells = 0;
        // The order matters: the volume must be fetched before its shells can be counted, and &&
        // stops at the first failure. The last test keeps a negative count from lowering the
        // total.
        if (x->GetVolumeFromLump(lump, v, volume).IsSuccess() &&
            x->GetNumberOfShellsFromVolume(volume, shells).IsSuccess() && shells > 0)
            total += shells;
    }
    return total;
}

int TARVBRepExporterUtils::GetNumberOfFacesIn3DLumpsFromBody(TARVBRepExporter* x, const TARVIdentifier& body) {
    if (!x || !body.IsValid()) return 0;
    int total = 0;
    // Capturing by reference works because the walk finishes before total and x go out of scope.
    ForEachShellIn3DLumps(x, body, [&](const TARVIdentifier& shell) { total += facesOfShell(x, shell); });
    return total;
}

// Counts only faces of the shells listed directly under the body, without going through lumps.
// Together with GetNumberOfFacesIn3DLumpsFromBody it covers both routes; a shell that the exporter
// lists on both is counted by each.
int TARVBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(TARVBRepExporter* x, const TARVIdentifier& body) {
    if (!x || !body.IsValid()) return 0;
    int total = 0, shells = 0;
    if (!x->GetNumberOfShellsFromBody(body, shells).IsSuccess()) return 0;
    for (int s = 0; s < shells; ++s) {
        TARVIdentifier shell;
        if (x->GetShellFromBody(body, s, shell).IsSuccess()) total += facesOfShell(x, shell);
    }
    return total;
}

// Adds up the vertices acorn by acorn, so a vertex listed in two acorns counts twice. An acorn
// that fails to answer is passed over.
int TARVBRepExporterUtils::GetNumberOfVerticesIn0DAcornsFromBody(TARVBRepExporter* x, const TARVIdentifier& body) {
    if (!x || !body.IsValid()) return 0;
    int total = 0, acorns = 0;
    if (!x->GetNumberOfAcornsFromBody(body, acorns).IsSuccess()) return 0;
    for (int a = 0; a < acorns; ++a) {
        TARVIdentifier acorn;
        int n = 0;
        if (x->GetAcornFromBody(body, a, acorn).IsSuccess() &&
            x->GetNumberOfVerticesFromAcorn(acorn, n).IsSuccess() && n > 0)
            total += n;
    }
    return total;
}

// Adds up the edge counts of the wires under the body: wires of 3 and 5 edges give 8. Edges that
// bound faces are not included; GetNumberOfEdgesIn3DLumpsFromBody reaches those through the loops.
int TARVBRepExporterUtils::GetNumberOfEdgesIn1DWiresFromBody(TARVBRepExporter* x, const TARVIdentifier& body) {
    if (!x || !body.IsValid()) return 0;
    int total = 0, wires = 0;
    if (!x->GetNumberOfWiresFromBody(body, wires).IsSuccess()) return 0;
    for (int w = 0; w < wires; ++w) {
        TARVIdentifier wire;
        int n = 0;
        if (x->GetWireFromBody(body, w, wire).IsSuccess() && x->GetNumberOfEdgesFromWire(wire, n).IsSuccess() &&
            n > 0)
            total += n;
    }
    return total;
}

// The total is the number of coedges in all loops, so an edge between two faces adds 2: a cube
// with one loop of four coedges per face gives 6 * 4 = 24, not 12. Do not use it as a count of
// distinct edges; IsShellOpen shows how to tell them apart by object.
int TARVBRepExporterUtils::GetNumberOfEdgesIn3DLumpsFromBody(TARVBRepExporter* x, const TARVIdentifier& body) {
    if (!x || !body.IsValid()) return 0;
    int total = 0;
    ForEachFaceIn3DLumps(x, body, [&](const TARVIdentifier& face) {
        int loops = 0;
        // Leaves only this face out; the other faces still add their coedges.
        if (!x->GetNumberOfLoopsFromFace(face, loops).IsSuccess()) return;
        for (int i = 0; i < loops; ++i) {
            TARVIdentifier loop;
            int coedges = 0;
            // Passed by reference in place of i, so a change made by the exporter cannot skip or
            // repeat loops.
            int index = i;
            if (x->GetLoopFromFace(face, index, loop).IsSuccess() &&
                x->GetNumberOfCoedgesFromLoop(loop, coedges).IsSuccess() && coedges > 0)
                total += coedges;
        }
    });
    return total;
}
