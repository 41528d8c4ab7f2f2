/*
 * Copies host faces into a set of curve-bounded surfaces. The solid and sheet entries differ in
 * how they find the faces; both pass each face to addFace, which makes the set at the first face
 * that succeeds, and both end in finish. A face is built in stages: its loops are read, then come
 * the vertex points, the surface and the curves, and the records are joined last. A face that
 * fails in an earlier stage therefore never enters the set.
 */
#include "st_class2trimwriter.h"

#include "TARVBRepExporter.h"
#include "TARVOptions.h"
#include "TARVZrGeometryExporter.h"
#include "st_compositecurve.h"
#include "st_crvbndedsrf.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_facebuilder.h"
#include "st_geomset.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_shaperep.h"
#include "st_surfacewriter.h"
#include "st_trimmed.h"

#include <vector>

namespace {

// One loop as read, before its boundary record exists. The curves, starts and ends run parallel to
// coedges: entry k of each belongs to coedge k. The plan owns its points until they go into the
// trim selects.
struct BoundaryPlan {
    bool outer = false;
    std::vector<St_CoedgeEnds> coedges;
    std::vector<St_Curve*> curves;
    std::vector<St_Point*> starts, ends; // trim points a coedge
};

// Frees the points of a face that is given up. Lists may be partly filled and hold nulls, since
// deleting null does nothing. It must not be called once the points are in trim selects.
void dropPoints(std::vector<BoundaryPlan>& boundaries) {
    for (BoundaryPlan& b : boundaries) {
        for (St_Point*& p : b.starts) {
            delete p;
            p = nullptr;
        }
        for (St_Point*& p : b.ends) {
            delete p;
            p = nullptr;
        }
    }
}

} // namespace

bool St_Class2TrimWriter::writeSolid(St_GeomSetBody*& set, const TARVIdentifier& hostBody,
                                     TARVBRepExporter* exporter) {
    // Cleared first because addFace makes a set just when it finds null; an old pointer would
    // receive this body's faces.
    set = nullptr;
    TARVBRepExporterUtils::ForEachFaceIn3DLumps(exporter, hostBody,
                                                [&](const TARVIdentifier& face) { addFace(set, face, exporter); });
    finish(set);
    return true;
}

bool St_Class2TrimWriter::writeSheet(St_GeomSetBody*& set, const TARVIdentifier& hostBody,
                                     TARVBRepExporter* exporter) {
    set = nullptr;
    if (!exporter || !hostBody.IsValid()) return true;
    int shells = 0;
    exporter->GetNumberOfShellsFromBody(hostBody, shells);
    for (int i = 0; i < shells; ++i) {
        TARVIdentifier shell;
        // A shell or face that cannot be fetched is passed over, and the others are still written.
        if (!exporter->GetShellFromBody(hostBody, i, shell).IsSuccess()) continue;
        int faces = 0;
        exporter->GetNumberOfFacesFromShell(shell, faces);
        for (int j = 0; j < faces; ++j) {
            TARVIdentifier face;
            if (exporter->GetFaceFromShell(shell, j, face).IsSuccess()) addFace(set, face, exporter);
        }
    }
    finish(set);
    return true;
}

void St_Class2TrimWriter::finish(St_GeomSetBody* set) {
    // Comes after the last face. With no face written set is null, and no representation is made.
    if (set) set->setBrep(new St_GeomBndedSrfShapeRepresentation(set));
}

QELMResult St_Class2TrimWriter::addFace(St_GeomSetBody*& set, const TARVIdentifier& hostFace,
                                        TARVBRepExporter* exporter) {
    St_Class2TrimWriter context(TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0));
    QELMResult result;
    St_CrvBndedSrf* surface = context.makeCurveBoundedSurface(result, hostFace, exporter);
    if (!surface) return result;
    // Made after the surface is known to exist, so a body whose faces all fail leaves set null.
    if (!set) set = new St_GeomSetBody();
    set->addElement(surface);
    return QELMResult(QELMResult::Success);
}

St_CrvBndedSrf* St_Class2TrimWriter::makeCurveBoundedSurface(QELMResult& result, const TARVIdentifier& hostFace,
                                                             TARVBRepExporter* x) {
    // NotDone from the start, so each early return below reports it without setting it; Success is
    // set at the very end.
    result = QELMResult(QELMResult::NotDone);
    if (!x || !hostFace.IsValid()) return nullptr;
    TARVZrGeometryExporter* geometry = nullptr;
    if (!x->GetGeometryExporter(geometry).IsSuccess() || !geometry) return nullptr;

    // What the boundaries need, asked before anything is made. A boundary is
    // written whole or not at all, and so is its face; it has one segment at
    // least.
    std::vector<BoundaryPlan> boundaries;
    bool outerTaken = false;
    // False from the loop reader gives up the whole face. An empty loop returns true and adds no
    // plan, so it is left out without harm to the others.
    const bool whole = St_ForEachFaceLoop(x, hostFace, [&](const TARVIdentifier& loop) {
        BoundaryPlan plan;
        if (!St_ReadLoopEnds(x, loop, true, plan.coedges)) return false;
        if (plan.coedges.empty()) return true;
        bool outer = false;
        // Once one loop is taken as outer the host is not asked again. If it would call two loops
        // outer, the first becomes the outer boundary and the second a plain one.
        if (!outerTaken && x->IsLoopOuter(loop, outer).IsSuccess() && outer) plan.outer = outerTaken = true;
        boundaries.push_back(std::move(plan));
        return true;
    });
    if (!whole) return nullptr;
    if (boundaries.empty()) return nullptr;

    for (BoundaryPlan& b : boundaries)
        for (const St_CoedgeEnds& e : b.coedges) {
            // A null left here for a missing vertex marks a point to be taken from the curve
            // later. A vertex that exists but gives no point ends the face.
            St_Point* s = e.startPoint.IsValid() ? e.hostPoint(true, geometry, scale) : nullptr;
            b.starts.push_back(s);
            St_Point* t = e.endPoint.IsValid() ? e.hostPoint(false, geometry, scale) : nullptr;
            b.ends.push_back(t);
            // Tested after both pushes, so that dropPoints also finds the points just made.
            if ((e.startPoint.IsValid() && !s) || (e.endPoint.IsValid() && !t)) {
                dropPoints(boundaries);
                return nullptr;
            }
        }

    TARVIdentifier surface;
    if (!x->GetSurfaceFromFace(hostFace, surface).IsSuccess() || !surface.IsValid()) {
        dropPoints(boundaries);
        return nullptr;
    }
    // Points, surface and curves all take the same scale; a different one for any of them would
    // pull the face apart.
    St_FaceSurfaceWriter surfaces(scale);
    TARVIdentifier madeSurface;
    surfaces.createSurface(geometry, surface, madeSurface);
    if (!surfaces.getResult()) {
        dropPoints(boundaries);
        return nullptr;
    }

    QELMResult r;
    for (BoundaryPlan& b : boundaries)
        for (size_t k = 0; k < b.coedges.size(); ++k) {
            St_CurveWriteContext context(scale);
            TARVIdentifier madeCurve;
            St_Curve* curve = context.createCurve(r, x, b.coedges[k].curve, madeCurve);
            // Fills the places left null above. It needs the written curve, which is why the
            // curves are made after the vertex points.
            if (curve && !b.starts[k]) b.starts[k] = b.coedges[k].curvePoint(true, curve, geometry);
            if (curve && !b.ends[k]) b.ends[k] = b.coedges[k].curvePoint(false, curve, geometry);
            if (!curve || !b.starts[k] || !b.ends[k]) {
                dropPoints(boundaries);
                return nullptr;
            }
            b.curves.push_back(curve);
        }

    // Everything the face needs exists by now and no step below gives up, so the records can be
    // joined in one go.
    auto* made = new St_CrvBndedSrf();
    surfaces.setFace(made);
    surfaces.applyToFace();
    // implicit_outer: the boundaries are all there is.
    made->sense = St_Enum(St_Enum::E_F);
    for (BoundaryPlan& b : boundaries) {
        auto* boundary = new St_BoundaryCrv();
        boundary->setOuter(b.outer);
        for (size_t k = 0; k < b.coedges.size(); ++k) {
            auto* trimmed = new St_TrimCurve();
            trimmed->setCurve(b.curves[k]);
            trimmed->setStTrim(new St_TrimSelect(b.starts[k]));
            trimmed->setEndTrim(new St_TrimSelect(b.ends[k]));
            // The direction is carried by the trimmed curve alone, so the segment's sense stays
            // true. A coedge running against its curve gets forward false with sense .T.;
            // reversing both would cancel out.
            trimmed->setForward(b.coedges[k].withCurve());
            trimmed->setTrimPref(St_Enum(St_Enum::E_UNSPECIFIED_TRIM));
            auto* segment = new St_CompCrvSeg();
            segment->setParentCurve(trimmed);
            segment->setTransition(St_Enum(St_Enum::E_CONTINUOUS));
            segment->setSameSense(St_Enum(St_Enum::E_T));
            boundary->addSegment(segment);
            St_OptionDoc::ImportCurvePhase.setDone(curveCount);
            ++curveCount;
        }
        made->addBoundaryCrv(boundary);
    }
    result = QELMResult(QELMResult::Success);
    return made;
}
