/*
 * Writes a host solid body as solids with shells, faces, loops and edges, in two passes. writeBody
 * first goes down through lumps, shells, faces and loops, where each coedge gets an oriented edge
 * that has no edge yet; writeEdges then makes the edges and hangs them into the oriented edges.
 * orientedEdges_ and coedgesWritten_ carry the first pass over to the second, so writeEdges has to
 * follow once the faces are done. On the way from writeBody, shellsWritable examines a lump before
 * any record is made for it. lump_, shell_ and face_ hold places counted from one, for the
 * warnings.
 */
#include "st_solidbodywriter.h"

#include "TARVBRepExporter.h"
#include "TARVEvents.h"
#include "TARVOptions.h"
#include "TARVZrGeometryExporter.h"
#include "Zr_Def.h"
#include "Zr_ErrMgr.h"
#include "st_attribtransfer.h"
#include "st_coedge.h"
#include "st_compoundbody.h"
#include "st_conics.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_edge.h"
#include "st_face.h"
#include "st_facebound.h"
#include "st_importcontext.h"
#include "st_loop.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_shaperep.h"
#include "st_shell.h"
#include "st_solidbody.h"
#include "st_surfacewriter.h"
#include "st_vertex.h"
#include "st_wirepools.h"

#include <cmath>

namespace {

const char* const kRep = "BRep";

// A conversion stage: fired when made, fired finished by end.
class Stage {
public:
    Stage(const char* name, int count, double weight, bool counted) : event_(name, count, weight, counted) {
        VOSKEventBus::Fire(event_);
    }
    // Early returns close their stage through this. A stage ended by hand is not reported twice,
    // because end does nothing once the event is finished.
    ~Stage() { end(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    void end() {
        if (event_.IsFinished()) return;
        event_.SetFinished();
        VOSKEventBus::Fire(event_);
    }

private:
    TARVConversionStageEvent event_;
};

bool ok(const QELMResult& r) { return r.IsSuccess(); }

bool finitePoint(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

} // namespace

St_SolidBodyWriter::St_SolidBodyWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                                       St_DocumentTag* document)
    : body_(body), document_(document), exporter_(exporter), context_(context),
      attribTransfer_(new St_AttribTransfer(document)), result_(QELMResult::NotDone) {
    scale_ = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0);
    // The scale multiplies coordinates and tolerances: zero would draw every point into the origin
    // and a negative value would mirror the body, so both fall back to 1, as do NaN and infinity.
    if (!std::isfinite(scale_) || scale_ <= 0.0) scale_ = 1.0;
    TARVAttributeExporter* attributes = nullptr;
    if (exporter_ && ok(exporter_->GetAttributeExporter(attributes))) attributeExporter_ = attributes;
}

St_SolidBodyWriter::~St_SolidBodyWriter() {
    // These pointers are only dropped: the destructor deletes none of the objects behind them.
    exporter_ = nullptr;
    context_ = nullptr;
    document_ = nullptr;
    attributeExporter_ = nullptr;
}

// --- the body -------------------------------------------------------------------

QELMResult St_SolidBodyWriter::fetchCallbacks() {
    // All four are emptied first, so that without a context no callback of an earlier body stays
    // in use.
    edgeCallback_ = vertexCallback_ = faceCallback_ = bodyCallback_ = Zr_ObsWraper();
    if (!context_) return QELMResult(QELMResult::NotDone);
    edgeCallback_ = context_->callbackFor("Edge");
    vertexCallback_ = context_->callbackFor("Vertex");
    faceCallback_ = context_->callbackFor("Face");
    bodyCallback_ = context_->callbackFor("TplgyBody");
    return QELMResult(QELMResult::Success);
}

void St_SolidBodyWriter::writeBody(const TARVIdentifier& hostBody) {
    // Set before the checks, so an early return leaves InvalidArgument and a null body and not the
    // outcome of an earlier call.
    result_ = QELMResult(QELMResult::InvalidArgument);
    body_ = nullptr;
    if (!exporter_ || !hostBody.IsValid()) return;
    // What one body shares stays with it.
    orientedEdges_.clear();
    vertices_.clear();
    coedgesWritten_.clear();
    // This is an index into coedgesWritten_ and has to go back to zero together with that list, or
    // the edge pass would skip the new body's first coedges.
    edgePassFrom_ = 0;
    St_OptionDoc::ImportPhase.setMax(-1);
    fetchCallbacks();
    int n = 0;
    exporter_->GetNumberOfLumpsFromBody(hostBody, n);
    Stage stage("Lump", n, 0.8, false);
    St_BaseBRepBody* written = nullptr;
    QELMResult r(QELMResult::NotDone);
    // A count of 0 takes this branch too: lump 0 is still tried, and if it cannot be had, r stays
    // NotDone and written stays null.
    if (n < 2) {
        TARVIdentifier lump;
        lump_ = 1;
        if (ok(exporter_->GetLumpFromBody(hostBody, 0, lump))) r = writeLump(lump, written);
        TARVStartTranslateEntityEvent::Fire("Lump", kRep, 1);
    } else {
        St_CompoundBody* compound = nullptr;
        r = writeLumps(hostBody, compound);
        written = compound;
    }
    // Fired before the edge pass, so a listener meets oriented edges that have no edge yet, and a
    // null target when nothing was written.
    endEvent(hostBody, written, TARVBRepExporter::TARVBRepTypeBody, "St_BodyTag");
    stage.end();
    body_ = written;
    // One pass after all lumps: a host edge gets one record however many coedges run along it.
    writeEdges(hostBody);
    if (written) {
        // A compound is not handed to the body callback, but its attributes are still transferred.
        if (!written->isCompound()) bodyCallback_.setEntityCallback(hostBody.GetObject(), written);
        attributes(hostBody, written, true);
    }
    St_OptionDoc::ImportPhase.setOver();
    // r may be NotDone although there is a body, namely a compound that lacks some of its lumps.
    result_ = written ? r : QELMResult(QELMResult::NotDone);
}

QELMResult St_SolidBodyWriter::writeLumps(const TARVIdentifier& hostBody, St_CompoundBody*& out) {
    out = nullptr;
    if (TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteMultiLumpPart, false))
        return writeMultiLumpPart(hostBody, out);
    auto* compound = new St_CompoundBody();
    int n = 0;
    exporter_->GetNumberOfLumpsFromBody(hostBody, n);
    QELMResult all(QELMResult::Success);
    for (int i = 0; i < n; ++i) {
        TARVIdentifier lump;
        lump_ = i + 1;
        // A lump that fails does not stop the others. If the second of three fails, the compound
        // holds two solids and the result is NotDone.
        if (!ok(exporter_->GetLumpFromBody(hostBody, i, lump))) {
            all = QELMResult(QELMResult::NotDone);
            continue;
        }
        St_BaseBRepBody* solid = nullptr;
        writeLump(lump, solid);
        if (solid) compound->addBody(solid);
        else all = QELMResult(QELMResult::NotDone);
        TARVStartTranslateEntityEvent::Fire("Lump", kRep, i + 1);
    }
    if (compound->getCompoundBodyList().isEmpty()) {
        delete compound;
        return QELMResult(QELMResult::NotDone);
    }
    out = compound;
    return all;
}

QELMResult St_SolidBodyWriter::writeMultiLumpPart(const TARVIdentifier& hostBody, St_CompoundBody*& out) {
    out = nullptr;
    if (!exporter_) return QELMResult(QELMResult::NotDone);
    int n = 0;
    exporter_->GetNumberOfLumpsFromBody(hostBody, n);
    // One representation is shared by all solids of the part. That is why the loop calls
    // shellsWritable and solidOfShells itself: writeLump would give each solid a representation of
    // its own.
    auto* rep = new St_AdvBRepShape();
    auto* compound = new St_CompoundBody();
    QELMResult all(QELMResult::Success);
    for (int i = 0; i < n; ++i) {
        TARVIdentifier lump;
        lump_ = i + 1;
        if (!ok(exporter_->GetLumpFromBody(hostBody, i, lump)) || !lump.IsValid()) {
            all = QELMResult(QELMResult::NotDone);
            continue;
        }
        const TARVDynamicArray<TARVIdentifier> shells = lumpShells(lump);
        Stage stage("Shell", static_cast<int>(shells.size()), 1.0, false);
        St_BaseBRepBody* solid = shellsWritable(shells) ? solidOfShells(shells) : nullptr;
        if (solid) {
            rep->addToNodeList(solid);
            compound->addBody(solid);
            attributes(lump, solid, true);
            // Points the solid at the shared representation, which already lists it as a node.
            solid->setBrep(rep);
        } else {
            all = QELMResult(QELMResult::NotDone);
        }
        stage.end();
        TARVStartTranslateEntityEvent::Fire("Lump", kRep, i + 1);
    }
    // Nothing was added to either object in this case, so both can be deleted without losing a
    // solid.
    if (compound->getCompoundBodyList().isEmpty()) {
        delete compound;
        delete rep;
        return QELMResult(QELMResult::NotDone);
    }
    compound->setBrep(rep);
    out = compound;
    return all;
}

// Puts the shells of all the lump's volumes into one list, in host order. The order matters,
// because solidOfShells takes the first shell as the outer one and the rest as voids. Volumes and
// shells that cannot be fetched are passed over.
TARVDynamicArray<TARVIdentifier> St_SolidBodyWriter::lumpShells(const TARVIdentifier& hostLump) {
    TARVDynamicArray<TARVIdentifier> shells;
    int volumes = 0;
    exporter_->GetNumberOfVolumesFromLump(hostLump, volumes);
    for (int v = 0; v < volumes; ++v) {
        TARVIdentifier volume;
        if (!ok(exporter_->GetVolumeFromLump(hostLump, v, volume)) || !volume.IsValid()) continue;
        int count = 0;
        exporter_->GetNumberOfShellsFromVolume(volume, count);
        for (int s = 0; s < count; ++s) {
            TARVIdentifier shell;
            if (ok(exporter_->GetShellFromVolume(volume, s, shell)) && shell.IsValid()) shells.append(shell);
        }
    }
    return shells;
}

QELMResult St_SolidBodyWriter::writeLump(const TARVIdentifier& hostLump, St_BaseBRepBody*& out) {
    out = nullptr;
    if (!exporter_ || !hostLump.IsValid()) return QELMResult(QELMResult::NotDone);
    // This count only feeds the stage event; what is written depends on the list from lumpShells.
    const int n = TARVBRepExporterUtils::GetNumberOfShellsFrom3DLump(exporter_, hostLump);
    Stage stage("Shell", n, 1.0, false);
    const TARVDynamicArray<TARVIdentifier> shells = lumpShells(hostLump);
    if (!shellsWritable(shells)) return QELMResult(QELMResult::NotDone);
    St_BaseBRepBody* solid = solidOfShells(shells);
    if (!solid) return QELMResult(QELMResult::NotDone);
    solid->setBrep(new St_AdvBRepShape(solid));
    out = solid;
    return QELMResult(QELMResult::Success);
}

// Gives a plain solid for one shell and a solid with voids for more. With three shells, shells[0]
// becomes the outer shell and shells[1] and shells[2] become voids. The caller should have run
// shellsWritable on the list, as nothing is checked again here beyond an empty list.
St_BaseBRepBody* St_SolidBodyWriter::solidOfShells(const TARVDynamicArray<TARVIdentifier>& shells) {
    if (shells.isEmpty()) return nullptr;
    if (shells.size() == 1) {
        auto* solid = new St_SolidBody();
        St_Shell* shell = nullptr;
        shell_ = 1;
        writeShell(shells[0], shell, 1.0, true);
        TARVStartTranslateEntityEvent::Fire("Shell", kRep, 1);
        if (!shell) {
            delete solid;
            return nullptr;
        }
        solid->setOuter(shell);
        return solid;
    }
    auto* solid = new St_VoidBody();
    for (size_t k = 0; k < shells.size(); ++k) {
        St_Shell* shell = nullptr;
        shell_ = static_cast<int>(k) + 1;
        writeShell(shells[k], shell, 1.0, true);
        TARVStartTranslateEntityEvent::Fire("Shell", kRep, static_cast<int>(k) + 1);
        if (k == 0) {
            // Without its outer shell the lump has no solid.
            if (!shell) {
                delete solid;
                return nullptr;
            }
            solid->setOuter(shell);
            continue;
        }
        // A void that could not be written is left out and the solid is kept, unlike the outer
        // shell above.
        if (!shell) continue;
        // The host hands a void's faces facing into the void, as the
        // oriented shell of a void faces: .T. over them.
        auto* oriented = new St_OrientedShell();
        oriented->setShell(shell);
        solid->addVoid(oriented);
    }
    return solid;
}

// --- checks before anything is made -------------------------------------------------

bool St_SolidBodyWriter::shellsWritable(const TARVDynamicArray<TARVIdentifier>& shells) {
    // solidOfShells would give null for an empty list as well, but without telling the user why.
    if (shells.isEmpty()) {
        TARVWarningEvent::Fire("Lump %d of the body has no shell: no solid is written for it", lump_);
        return false;
    }
    for (size_t k = 0; k < shells.size(); ++k) {
        int faces = 0;
        exporter_->GetNumberOfFacesFromShell(shells[k], faces);
        if (faces < 1) {
            TARVWarningEvent::Fire("Shell %d of lump %d has no face: no solid is written for the lump",
                                   static_cast<int>(k) + 1, lump_);
            return false;
        }
        for (int i = 0; i < faces; ++i) {
            TARVIdentifier face;
            // The index into kWhy: 1 is set here, 2 to 4 come from faceWritable, and 0 means the
            // face can be written. A new reason needs a new text at the same place in the table.
            int why = 0;
            if (!ok(exporter_->GetFaceFromShell(shells[k], i, face)) || !face.IsValid()) why = 1;
            else faceWritable(face, why);
            if (why == 0) continue;
            static const char* const kWhy[] = {"", "cannot be fetched", "has no surface", "has no loop",
                                               ("has a loop that cannot be closed (an edge with neither a curve nor "
                                                "two distinct vertices with points, or a vertex without point)")};
            TARVWarningEvent::Fire("Face %d of shell %d of lump %d %s: the face is not written, and no solid is "
                                   "written for the lump, whose shell would not be closed",
                                   i + 1, static_cast<int>(k) + 1, lump_, kWhy[why]);
            return false;
        }
    }
    return true;
}

// Looks ahead at what writeFace and writeLoop will need, without making any record. It tests that
// a surface is there, not that it can be converted; writeFace still reports a surface that fails
// then.
bool St_SolidBodyWriter::faceWritable(const TARVIdentifier& hostFace, int& why) {
    why = 0;
    TARVIdentifier surface;
    if (!ok(exporter_->GetSurfaceFromFace(hostFace, surface)) || !surface.IsValid()) {
        why = 2;
        return false;
    }
    int loops = 0;
    exporter_->GetNumberOfLoopsFromFace(hostFace, loops);
    if (loops < 1) {
        // A whole sphere is bounded by a vertex loop at its pole.
        double pole[3];
        // Without loops only a sphere passes. writeFace runs the same spherePole test to make the
        // vertex loop, so the two have to stay in step.
        why = spherePole(surface, pole) ? 0 : 3;
        return why == 0;
    }
    // Set in advance so that each early return in the loop below reports this reason; it is
    // cleared when all loops have passed.
    why = 4;
    for (int i = 0; i < loops; ++i) {
        TARVIdentifier loop;
        int index = i;
        if (!ok(exporter_->GetLoopFromFace(hostFace, index, loop)) || !loop.IsValid()) return false;
        bool degenerate = false;
        exporter_->IsLoopDegenerate(loop, degenerate);
        // A degenerate loop consists of one vertex and has no coedges to look at, so a point for
        // that vertex is enough.
        if (degenerate) {
            TARVIdentifier vertex;
            double xyz[3];
            if (!ok(exporter_->GetVertexFromLoop(loop, vertex)) || !vertexHasPoint(vertex, xyz)) return false;
            continue;
        }
        int coedges = 0;
        exporter_->GetNumberOfCoedgesFromLoop(loop, coedges);
        if (coedges < 1) return false;
        for (int j = 0; j < coedges; ++j) {
            TARVIdentifier coedge, edge;
            int at = j;
            // writeLoop drops an edge that fails this test and would leave a gap in the loop, so
            // one such coedge is enough to refuse the face.
            if (!ok(exporter_->GetCoedgeFromLoop(loop, at, coedge)) || !coedge.IsValid() ||
                !ok(exporter_->GetEdgeFromCoedge(coedge, edge)) || !edgeWritable(edge))
                return false;
        }
    }
    why = 0;
    return true;
}

bool St_SolidBodyWriter::hasEdgeCurve(const TARVIdentifier& hostEdge) {
    if (!exporter_ || !hostEdge.IsValid()) return false;
    TARVIdentifier curve;
    return ok(exporter_->GetCurveFromEdge(hostEdge, curve)) && curve.IsValid();
}

// An edge can be written if it has a curve, or if a straight line can stand in for one between two
// distinct vertices. writeEdge draws that line.
bool St_SolidBodyWriter::edgeWritable(const TARVIdentifier& hostEdge) {
    if (!hostEdge.IsValid()) return false;
    // Missing ends and points come from the curve.
    if (hasEdgeCurve(hostEdge)) return true;
    TARVIdentifier start, end;
    double a[3], b[3];
    if (!ok(exporter_->GetStartVertexFromEdge(hostEdge, start)) || !ok(exporter_->GetEndVertexFromEdge(hostEdge, end)) ||
        !vertexHasPoint(start, a) || !vertexHasPoint(end, b))
        return false;
    // Both points are in host units, so the tolerance is not scaled. writeEdge makes the same test
    // on written points with FuzzPos * scale_: at scale 10, a gap of 2 here is 20 there, against a
    // tolerance ten times as large.
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) > Zr_Def::FuzzPos;
}

// Gives the point where the sphere's axis leaves it, in written units, and false for any other
// surface. Centre (0, 0, 5), radius 2, axis (0, 0, 4) and scale 10 give a length of 4 and a pole
// at z = (5 + 2 * 4 / 4) * 10 = 70.
bool St_SolidBodyWriter::spherePole(const TARVIdentifier& surface, double pole[3]) {
    TARVZrGeometryExporter* g = nullptr;
    int type = 0;
    double r = 0.0, c[3], x[3], a[3];
    if (!ok(exporter_->GetGeometryExporter(g)) || !g || !ok(g->GetSurfaceType(surface, type)) ||
        type != TARVZrGeometryExporter::SurfaceSphere || !ok(g->GetSphericalSurfaceData(surface, r, c, x, a)))
        return false;
    const double length = std::hypot(a[0], a[1], a[2]);
    // The axis need not be a unit vector, but a zero length would divide by zero below.
    // Comparisons written as !(x > 0.0) are also true for NaN.
    if (!std::isfinite(r) || !(r > 0.0) || !std::isfinite(length) || !(length > 0.0)) return false;
    for (int i = 0; i < 3; ++i) pole[i] = (c[i] + r * a[i] / length) * scale_;
    return std::isfinite(pole[0]) && std::isfinite(pole[1]) && std::isfinite(pole[2]);
}

// Fills xyz in host units, without scale_. The values may be used only when the method returns
// true.
bool St_SolidBodyWriter::vertexHasPoint(const TARVIdentifier& hostVertex, double xyz[3]) {
    TARVZrGeometryExporter* g = nullptr;
    TARVIdentifier point;
    if (!hostVertex.IsValid() || !ok(exporter_->GetGeometryExporter(g)) || !g ||
        !ok(exporter_->GetPointFromVertex(hostVertex, point)) || !ok(g->GetCartesianPointData(point, xyz)))
        return false;
    return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

// --- shells, faces, loops -------------------------------------------------------------

QELMResult St_SolidBodyWriter::writeShell(const TARVIdentifier& hostShell, St_Shell*& out, double weight,
                                          bool withEndEvent) {
    out = nullptr;
    if (!exporter_ || !hostShell.IsValid()) return QELMResult(QELMResult::NotDone);
    auto* shell = new St_Shell();
    St_OptionDoc::ImportSurfacePhase.setMax(-1);
    int n = 0;
    exporter_->GetNumberOfFacesFromShell(hostShell, n);
    Stage stage("Face", n, weight, true);
    for (int i = 1; i <= n; ++i) {
        TARVIdentifier face;
        // writeFace itself turns away an invalid face and leaves written null, so the result is
        // not tested here.
        exporter_->GetFaceFromShell(hostShell, i - 1, face);
        // Places count from one and host indices from zero: i = 1 stands for host face 0.
        face_ = i;
        St_Face* written = nullptr;
        // A listener of the end event may change the result; the face is made.
        writeFace(face, written);
        if (written) shell->addFace(written);
        TARVStartTranslateEntityEvent::Fire("Face", kRep, i);
        St_OptionDoc::ImportSurfacePhase.setDone(i);
    }
    // Ended by hand so that the face stage is finished before the shell's own end event is fired.
    stage.end();
    St_OptionDoc::ImportSurfacePhase.setOver();
    // A shell needs a face: one whose every face failed is not made.
    if (shell->getFaceCount() == 0) {
        delete shell;
        TARVWarningEvent::Fire("Shell %d of lump %d: none of its faces could be written; the shell is left out",
                               shell_, lump_);
        return QELMResult(QELMResult::NotDone);
    }
    // Set before the event, so a listener that changes the result does not take the shell away
    // from the caller.
    out = shell;
    return withEndEvent ? endEvent(hostShell, shell, TARVBRepExporter::TARVBRepTypeShell, "St_Shell")
                        : QELMResult(QELMResult::Success);
}

// A second way in, for a loose list of faces without a body. Faces are judged one by one here: one
// that fails is left out and the rest still make a shell. The caller's list is emptied on every
// path. The vertex table is not cleared, so shells made by successive calls share the vertices of
// the same host vertex.
QELMResult St_SolidBodyWriter::writeShellFromFaces(TARVDynamicArray<TARVIdentifier>& faces, St_Shell*& out) {
    out = nullptr;
    if (!exporter_) {
        faces.clear();
        return QELMResult(QELMResult::NotDone);
    }
    auto* shell = new St_Shell();
    St_OptionDoc::ImportSurfacePhase.setMax(-1);
    Stage stage("Face", static_cast<int>(faces.size()), 0.8, true);
    for (size_t i = 0; i < faces.size(); ++i) {
        face_ = static_cast<int>(i) + 1;
        int why = 0;
        St_Face* written = nullptr;
        // The faces did not go through shellsWritable, so each is tested before it is written. The
        // test sets why, but the warning below does not use it.
        if (faces[i].IsValid() && faceWritable(faces[i], why)) writeFace(faces[i], written);
        if (written)
            shell->addFace(written);
        else
            TARVWarningEvent::Fire("Face %d of the list cannot be written: it is left out of the shell", face_);
        TARVStartTranslateEntityEvent::Fire("Face", kRep, face_);
        St_OptionDoc::ImportSurfacePhase.setDone(face_);
    }
    stage.end();
    St_OptionDoc::ImportSurfacePhase.setOver();
    faces.clear();
    // There is no writeBody around this call to run the edge pass, so it runs here. It covers the
    // coedges added since the last pass, and its argument is not used.
    writeEdges(TARVIdentifier());
    if (shell->getFaceCount() == 0) {
        delete shell;
        TARVWarningEvent::Fire("None of the faces of the list could be written: no shell is made");
        return QELMResult(QELMResult::NotDone);
    }
    out = shell;
    return QELMResult(QELMResult::Success);
}

QELMResult St_SolidBodyWriter::writeFace(const TARVIdentifier& hostFace, St_Face*& out) {
    out = nullptr;
    if (!exporter_ || !hostFace.IsValid()) return QELMResult(QELMResult::NotDone);
    // The surface first: a face whose surface cannot be written is not made.
    TARVIdentifier surface;
    exporter_->GetSurfaceFromFace(hostFace, surface);
    bool sense = true;
    exporter_->IsFaceForward(hostFace, sense);
    TARVZrGeometryExporter* geometry = nullptr;
    exporter_->GetGeometryExporter(geometry);
    auto* face = new St_Face(false);
    TARVStepSurfaceImporter writer(geometry, sense, scale_);
    // The writer gets the face before the surface is made; applyToFace below may only follow once
    // there is a surface.
    writer.setFace(face);
    QELMResult made(QELMResult::NotDone);
    TARVIdentifier output;
    writer.createSurface(made, surface, output);
    // The writer's own result decides, not the made flag, which is not read again.
    if (!writer.getResult()) {
        delete face;
        TARVWarningEvent::Fire("Face %d of shell %d of lump %d: its surface cannot be written; the face is left out "
                               "and the shell is not closed",
                               face_, shell_, lump_);
        return QELMResult(QELMResult::NotDone);
    }
    writer.applyToFace();
    int loops = 0;
    exporter_->GetNumberOfLoopsFromFace(hostFace, loops);
    bool outerMade = false;
    for (int i = 0; i < loops; ++i) {
        TARVIdentifier loop;
        int index = i;
        exporter_->GetLoopFromFace(hostFace, index, loop);
        St_BaseLoop* written = nullptr;
        writeLoop(loop, written);
        // A loop that gave no record gets no bound, and it does not count as the outer one either.
        if (!written) continue;
        auto* bound = new St_FaceBound();
        bound->setBound(written);
        // The loop keeps the host's coedge order and each oriented edge its own sense, so the
        // bound does not turn the loop over.
        bound->setOrientation(true);
        bool outer = true;
        exporter_->IsLoopOuter(loop, outer);
        // One outer bound at most.
        bound->setOuter(outer && !outerMade);
        outerMade = outerMade || outer;
        face->addBound(bound);
    }
    double pole[3];
    // The vertex is made directly and not through vertexAt, as there is no host vertex to enter in
    // the table, link or report.
    if (loops < 1 && spherePole(surface, pole)) {
        auto* bound = new St_FaceBound();
        bound->setBound(new St_VertexLoop(new St_Vertex(new St_Point(pole[0], pole[1], pole[2]))));
        bound->setOrientation(true);
        face->addBound(bound);
    }
    // Attributes and link come before the end event, so a listener finds the face complete but for
    // its edges.
    attributes(hostFace, face, false);
    if (context_) context_->link(hostFace, face, TARVBRepExporter::TARVBRepTypeFace);
    out = face;
    const QELMResult r = endEvent(hostFace, face, TARVBRepExporter::TARVBRepTypeFace, "St_Face");
    exporter_->NotifyEntityDone(hostFace, 4);
    return r;
}

QELMResult St_SolidBodyWriter::writeLoop(const TARVIdentifier& hostLoop, St_BaseLoop*& out) {
    out = nullptr;
    if (!exporter_ || !hostLoop.IsValid()) return QELMResult(QELMResult::NotDone);
    bool degenerate = false;
    exporter_->IsLoopDegenerate(hostLoop, degenerate);
    if (degenerate) {
        TARVIdentifier hostVertex;
        exporter_->GetVertexFromLoop(hostLoop, hostVertex);
        St_Vertex* vertex = nullptr;
        writeVertex(hostVertex, vertex);
        // A vertex loop cannot do without its vertex, so there is no loop in this case.
        if (!vertex) return QELMResult(QELMResult::NotDone);
        out = new St_VertexLoop(vertex);
        return QELMResult(QELMResult::Success);
    }
    int n = 0;
    exporter_->GetNumberOfCoedgesFromLoop(hostLoop, n);
    auto* loop = new St_EdgeLoop();
    for (int i = 0; i < n; ++i) {
        TARVIdentifier coedge, edge;
        int index = i;
        exporter_->GetCoedgeFromLoop(hostLoop, index, coedge);
        // Such an edge gets no oriented edge at all, since one without an edge element would
        // otherwise stay in the loop.
        if (!ok(exporter_->GetEdgeFromCoedge(coedge, edge)) || !edgeWritable(edge)) continue;
        St_OrientedEdge* oriented = nullptr;
        writeOrientedEdge(coedge, oriented);
        loop->addEdge(oriented);
    }
    if (loop->edgeList.isEmpty()) {
        delete loop;
        return QELMResult(QELMResult::NotDone);
    }
    out = loop;
    return QELMResult(QELMResult::Success);
}

// Makes only the coedge's half of the record; its edge is set later by writeEdges or writeEdge.
// The orientation is relative to the host edge, so the two coedges of a seam can share one edge
// with opposite flags.
QELMResult St_SolidBodyWriter::writeOrientedEdge(const TARVIdentifier& hostCoedge, St_OrientedEdge*& out) {
    auto* oriented = new St_OrientedEdge();
    bool forward = true;
    if (exporter_) exporter_->IsCoedgeForward(hostCoedge, forward);
    oriented->setOrientation(forward);
    orientedEdges_[hostCoedge.GetObject()] = oriented;
    // The map finds an oriented edge by its host coedge but keeps no order. This list does, and so
    // fixes the order in which the edges are made.
    coedgesWritten_.append(hostCoedge);
    out = oriented;
    return QELMResult(QELMResult::Success);
}

// --- vertices and edges ------------------------------------------------------------------

QELMResult St_SolidBodyWriter::writeVertex(const TARVIdentifier& hostVertex, St_Vertex*& out) {
    out = nullptr;
    if (!exporter_ || !hostVertex.IsValid()) return QELMResult(QELMResult::NotDone);
    // Edges that meet at a host vertex must get the same record, and the callback, attributes and
    // end event belong to the first request only.
    const auto found = vertices_.find(hostVertex.GetObject());
    if (found != vertices_.end()) {
        out = found->second;
        return QELMResult(QELMResult::Success);
    }
    TARVIdentifier point;
    TARVZrGeometryExporter* geometry = nullptr;
    exporter_->GetGeometryExporter(geometry);
    if (!ok(exporter_->GetPointFromVertex(hostVertex, point))) return QELMResult(QELMResult::NotDone);
    St_PointTranslator translator(geometry, scale_, point);
    // No VERTEX_POINT without a point.
    if (!translator.getStPoint()) return QELMResult(QELMResult::NotDone);
    out = vertexAt(hostVertex, translator.getStPoint());
    return endEvent(hostVertex, out, TARVBRepExporter::TARVBRepTypeVertex, "St_Vertex");
}

// Makes a vertex and, when there is a host vertex, enters it in the table and reports it. An
// existing entry would be replaced, so callers look for one first, as writeVertex does. Without a
// host vertex the result is known only to the caller.
St_Vertex* St_SolidBodyWriter::vertexAt(const TARVIdentifier& hostVertex, St_Point* point) {
    auto* vertex = new St_Vertex(point);
    if (!hostVertex.IsValid()) return vertex;
    vertices_[hostVertex.GetObject()] = vertex;
    vertexCallback_.setEntityCallback(hostVertex.GetObject(), vertex);
    attributes(hostVertex, vertex, false);
    if (context_) context_->link(hostVertex, vertex, TARVBRepExporter::TARVBRepTypeVertex);
    // Progress is the size of the table, so vertices without a host vertex are not counted.
    St_OptionDoc::ImportVertexPhase.setDone(static_cast<long long>(vertices_.size()));
    return vertex;
}

QELMResult St_SolidBodyWriter::writeEdges(const TARVIdentifier&) {
    QELMResult r(QELMResult::Success);
    std::unordered_map<const void*, St_Edge*> written; // looked up only
    for (size_t i = edgePassFrom_; i < coedgesWritten_.size(); ++i) {
        TARVIdentifier edge;
        if (!ok(exporter_->GetEdgeFromCoedge(coedgesWritten_[i], edge)) || !edge.IsValid()) continue;
        auto found = written.find(edge.GetObject());
        if (found == written.end()) {
            St_Edge* made = nullptr;
            r = writeEdge(edge, made);
            // A null result is stored too, so an edge that failed is not tried again for its other
            // coedges.
            found = written.emplace(edge.GetObject(), made).first;
        }
        const auto oriented = orientedEdges_.find(coedgesWritten_[i].GetObject());
        // writeEdge already sets the edge in the coedges the host lists for it. Setting it here as
        // well covers a coedge missing from that list; for the others it repeats the same edge.
        if (found->second && oriented != orientedEdges_.end()) oriented->second->setEdgeElement(found->second);
    }
    // The next pass starts behind the coedges handled now, so the edges of an earlier shell are
    // not made a second time.
    edgePassFrom_ = coedgesWritten_.size();
    return r;
}

QELMResult St_SolidBodyWriter::writeEdge(const TARVIdentifier& hostEdge, St_Edge*& out) {
    out = nullptr;
    if (!exporter_ || !hostEdge.IsValid()) return QELMResult(QELMResult::NotDone);
    auto* edge = new St_Edge();
    TARVIdentifier hostStart, hostEnd;
    // A failed call must not leave a half-filled identifier behind, because IsValid below decides
    // how each end is placed.
    if (!ok(exporter_->GetStartVertexFromEdge(hostEdge, hostStart))) hostStart.Clear();
    if (!ok(exporter_->GetEndVertexFromEdge(hostEdge, hostEnd))) hostEnd.Clear();

    // The curve, and the written curve's parameter at either end.
    St_Curve* curve = nullptr;
    St_WrittenCurveMap map;
    Zr_Domain domain;
    if (hasEdgeCurve(hostEdge)) {
        TARVIdentifier hostCurve, output;
        exporter_->GetCurveFromEdge(hostEdge, hostCurve);
        St_CurveWriteContext writer(scale_);
        writer.setEdge(edge);
        QELMResult made(QELMResult::NotDone);
        // This can give null even though the host has a curve. Such an edge then goes on like one
        // without a curve and may become a straight line.
        curve = writer.createCurve(made, exporter_, hostCurve, output);
        if (curve) {
            map.read(exporter_, hostCurve);
            // The sense is known only after map.read: it tells whether the written curve runs the
            // way of the host curve.
            writer.setEdgeCurve(map.forward());
            if (!ok(exporter_->GetDomainFromEdge(hostEdge, domain))) domain = Zr_Domain();
        }
    }
    const TARVCurve3DHandle kernel = curve ? curve->getCurve() : TARVCurve3DHandle();
    // The written curve at the domain's low (start) or high (end) end.
    auto pointAt = [&](bool atStart) -> St_Point* {
        // Without a written curve or a finite domain there is no place to work out. Null tells
        // vertexOf to do without the curve.
        if (!kernel.IsValid() || !domain.isFinite()) return nullptr;
        // map.at turns the host parameter into that of the written curve. The curve was written
        // with scale_, so the point is not scaled again.
        const TARVPoint3D at = kernel->eval(map.at(atStart ? domain.low() : domain.high()));
        return finitePoint(at) ? new St_Point(at.x(), at.y(), at.z()) : nullptr;
    };
    auto vertexOf = [&](const TARVIdentifier& host, bool atStart) -> St_Vertex* {
        St_Vertex* v = nullptr;
        // The host's own vertex comes first and the end of the curve is the fallback; null means
        // that neither gave a place.
        if (host.IsValid()) writeVertex(host, v);
        if (v) return v;
        St_Point* at = pointAt(atStart);
        if (!at) return nullptr;
        if (host.IsValid())
            TARVWarningEvent::Fire("A vertex of the body has no point: it is placed where its edge's curve ends");
        // Entered under the host vertex, so the next edge at this vertex finds the same record and
        // does not place its own.
        return vertexAt(host, at);
    };
    St_Vertex* start = vertexOf(hostStart, true);
    St_Vertex* end = nullptr;
    // Needs a start to compare with. Without one, the other branch still tries the high end of the
    // curve.
    if (!hostEnd.IsValid() && start) {
        // A closed edge without vertices starts and ends where it starts; an
        // end without vertex at the start's place is the start.
        St_Point* at = hostStart.IsValid() ? pointAt(false) : nullptr;
        // start lies in written units, hence the scaled tolerance. hostEnd is invalid here, so a
        // new vertex does not enter the table.
        if (at && (at->coords() - start->getGeometry()).Length() > Zr_Def::FuzzPos * scale_) end = vertexAt(hostEnd, at);
        else end = start;
        // The point was only needed for the comparison and no vertex has taken it. When at is
        // null, the delete does nothing.
        if (end == start) delete at;
    } else {
        // If both ends have the same host vertex, the table gives back the start's record, and a
        // closed edge has one vertex at both ends.
        end = vertexOf(hostEnd, false);
    }
    if (!curve && start && end) {
        const TARVPoint3D a = start->getGeometry(), b = end->getGeometry();
        const TARVPoint3D d = b - a;
        const double length = d.Length();
        // Nearer points give no usable direction, so the edge then stays without a curve.
        if (length > Zr_Def::FuzzPos * scale_) {
            const TARVPoint3D u = d * (1.0 / length);
            // The line starts at the start vertex with a unit direction and the distance as
            // magnitude: from (0, 0, 0) to (3, 4, 0) the direction is (0.6, 0.8, 0) and the length
            // 5.
            edge->setCurve(new St_Line(new St_Point(a.x(), a.y(), a.z()),
                                       new St_Vector(new St_Direction(u.x(), u.y(), u.z()), length)));
            // The line was drawn from start to end, so edge and curve have the same sense.
            edge->setForward(true);
            TARVWarningEvent::Fire("An edge of the body has no curve the writer can write: it is written as a "
                                   "straight line between its vertices");
        }
    }
    if (!start || !end)
        TARVWarningEvent::Fire("An edge of the body has an end without vertex the writer could place: its record "
                               "lacks that vertex");
    // Either may be null here, in which case the edge is still made and the warning above has been
    // given.
    edge->setStartVertex(start);
    edge->setEndVertex(end);
    int coedges = 0;
    exporter_->GetNumberOfCoedgesFromEdge(hostEdge, coedges);
    for (int i = 0; i < coedges; ++i) {
        TARVIdentifier coedge;
        int index = i;
        if (!ok(exporter_->GetCoedgeFromEdge(hostEdge, index, coedge))) continue;
        const auto found = orientedEdges_.find(coedge.GetObject());
        // Coedges of faces that were not written have no oriented edge and are passed over.
        if (found != orientedEdges_.end()) found->second->setEdgeElement(edge);
    }
    edgeCallback_.setEntityCallback(hostEdge.GetObject(), edge);
    attributes(hostEdge, edge, false);
    if (context_) context_->link(hostEdge, edge, TARVBRepExporter::TARVBRepTypeEdge);
    // The callback, the attributes and the link come first, so a listener of the end event gets a
    // finished edge.
    out = edge;
    return endEvent(hostEdge, edge, TARVBRepExporter::TARVBRepTypeEdge, "St_Edge");
}

// --- attributes and events -----------------------------------------------------------------

void St_SolidBodyWriter::attributes(const TARVIdentifier& source, St_DataElement* element, bool body) {
    // Does nothing unless both the transfer object and the host's attribute exporter are there.
    // body is true for whole bodies and the solids of a multi-lump part, and false for faces,
    // edges and vertices.
    if (attribTransfer_ && attributeExporter_) attribTransfer_->apply(source, element, attributeExporter_, body);
}

// Wraps the new element's address as a target identifier and reports the pair of source and
// target. The result starts as Success and is returned as the listeners leave it. element may be
// null, as writeBody passes it on when no body was made.
QELMResult St_SolidBodyWriter::endEvent(const TARVIdentifier& source, void* element, int type, const char* name) {
    QELMResult result(QELMResult::Success);
    const TARVIdentifier target(element, static_cast<TARVIdentifier::EntityType>(type), exporter_, name);
    TARVEndTranslateEntityEvent::Fire(result, source, target);
    return result;
}
