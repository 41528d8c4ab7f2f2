/*
 * Presents the bodies of a loaded document to a host as a B-rep that it walks from the top down.
 * DoPreProcess loads the entities; after that the host goes from bodies to lumps, shells, wires or
 * acorns, and on to faces, loops, coedges, edges and vertices. Each answer is an identifier around
 * a raw pointer plus a type name, and the next call casts that pointer back. Edge domains and the
 * face list of one shell are kept while a body is walked, and the calls made on a body drop them
 * again. Attributes and geometry are answered by two further stages that this one owns.
 */
#include "st_brepexporter.h"

#include "TARVConverter.h"
#include "TARVDocumentUtils.h"
#include "TARVGeometryExporter.h"
#include "TARVRepLinker.h"
#include "st_attribexporter.h"
#include "st_brepoptions.h"
#include "st_document.h"
#include "st_group.h"
#include "st_shell.h"
#include "st_tags.h"

#include <string>

namespace {

constexpr uint32_t kDone = QELMResult::Success;
constexpr uint32_t kNotDone = QELMResult::NotDone;

QELMResult done() { return QELMResult(kDone); }
QELMResult notDone() { return QELMResult(kNotDone); }

// The cast does not look at the type name, so the caller must pass an identifier whose pointer was
// stored as a T*. An identifier without an object gives null, which the callers test for.
template <class T>
T* tag(const TARVIdentifier& id) {
    return static_cast<T*>(id.GetObject());
}

// The wireframe whose bodies answer fetchVertex yes and still hand over
// their wire edges as wires.
bool isShellWireframe(const St_BodyTag& body) {
    const char* name = body.getName();
    return name && std::string(name) == "SHELL_BASED_WIREFRAME_MODEL";
}

// The body's wire edges go to the host as wires.
bool offersWires(St_BodyTag& body) {
    // A body with topology shows its edges through its faces, so it never offers wires. A wire
    // body that also has vertices is left to the acorn calls, unless it is the shell-based
    // wireframe, whose edges still go out as wires.
    if (body.fetchTplgy()) return false;
    if (!body.fetchWire()) return false;
    return !body.fetchVertex() || isShellWireframe(body);
}

// The units of the body's representation become current.
void makeUnitsCurrent(St_BodyTag& body) {
    // The cast lets a body of another class pass without any change of units.
    if (auto* base = dynamic_cast<St_BaseBRepBody*>(&body)) base->updateUnitData();
}

} // namespace

// Both helper stages are made here and deleted in the destructor; the document is only pointed to
// and is not deleted by this class.
TARVStepBRepExporter::TARVStepBRepExporter(St_DocumentTag* document)
    : TARVDefaultBRepExporter(document), document_(document), attributes_(new TARVStepAttributeExporter()),
      geometry_(new TARVKernelGeometryExporter(document)) {}

TARVStepBRepExporter::~TARVStepBRepExporter() {
    delete attributes_;
    delete geometry_;
    document_ = nullptr;
}

// ---- identifiers -------------------------------------------------------------

namespace {

// TARVIdentifier takes plain void pointers, so the const is cast away here in one place. Geometry
// identifiers call this directly, because their stage is geometry_ and their type comes from
// TARVGeometryExporter.
TARVIdentifier make(const void* object, TARVIdentifier::EntityType type, const void* stage, const char* name) {
    return TARVIdentifier(const_cast<void*>(object), type, const_cast<void*>(stage), name);
}

} // namespace

// Usable only inside members, since it passes this as the stage. The object goes in with its own
// static type, so that type and the name must both match what a later tag or HasTypeName call
// expects.
#define ST_ID(object, type, name) make(static_cast<const void*>(object), TARVBRepExporter::type, this, name)

// ---- stage -------------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("BRep");
    return done();
}

QELMResult TARVStepBRepExporter::ProcessUserOptions() {
    if (!document_) return notDone();
    return document_->ProcessUserOptions(this);
}

QELMResult TARVStepBRepExporter::GetRequiredOptions(TARVOptions& options) {
    if (!document_) return QELMResult(QELMResult::Failure);
    return St_BrepOptions::GetRequiredOptions(options);
}

// The host borrows the stage: it is deleted with this exporter. The item attribute call below
// hands out the same object.
QELMResult TARVStepBRepExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    exporter = attributes_;
    return done();
}

QELMResult TARVStepBRepExporter::GetItemAttributeExporter(TARVAttributeExporter*& exporter) {
    exporter = attributes_;
    return done();
}

QELMResult TARVStepBRepExporter::GetGeometryExporter(TARVZrGeometryExporter*& exporter) {
    exporter = geometry_;
    return done();
}

QELMResult TARVStepBRepExporter::DoPreProcess() {
    // Comes first because loading may replace the tags whose addresses the kept domains and faces
    // are filed under.
    forgetWalk();
    if (!document_) return QELMResult(QELMResult::Failure);
    TARVExportRepresentation* rep = nullptr;
    TARVOptions* options = nullptr;
    // The document is emptied before loading only when the BRep representation exists, has options
    // and has PropertiesImporterLoaded on. If any link in this chain is missing, the entities
    // already there are kept.
    if (document_->GetExportRep(TARVRepType("BRep"), rep).IsSuccess() && rep && rep->GetOptions(options).IsSuccess() &&
        options && TARVOptionUtils::GetBoolValue(options->GetOption(TARVString("PropertiesImporterLoaded")), false))
        document_->ClearEntities();
    // This result is what the method returns in the end; trouble with the selection-set links
    // further down does not change it.
    const QELMResult result = document_->LoadEntities();

    // Selection-set links: each member stands for itself.
    QELMResult linking = document_->InitializeRepLinker();
    TARVRepLinker* linker = nullptr;
    linking &= document_->GetRepLinker(false, linker);
    int sets = 0;
    document_->GetNumberOfSelectionSets(sets);
    // Without a linker or without any set there is nothing to link, and the load result stands.
    if (linking.IsFailure() || !linker || sets < 1) return result;
    for (int i = 0; i < sets; ++i) {
        void* set = nullptr;
        // A set that cannot be fetched is skipped and the others are still linked.
        if (document_->GetIthSelectionSet(i, set).IsFailure() || !set) continue;
        for (St_DataElement* member : static_cast<St_AppGroupAssign*>(set)->getItems()) {
            if (!member) continue;
            // A bare point would stand as its free-point vertex; points
            // carry none, so they are not linked.
            const char* name = member->name();
            if (name && std::string(name) == "CARTESIAN_POINT") continue;
            // The members can be of many kinds, so the pointer is stored as St_DataElement* under
            // that name, with the body type for each of them. The link below goes from this
            // identifier to a list that holds the same identifier.
            const TARVIdentifier id = make(member, TARVBRepExporter::TARVBRepTypeBody, this, "St_DataElement");
            TARVDynamicArray<TARVIdentifier> to;
            to.append(id);
            linker->AddLink(TARVRepLink(id, to));
        }
    }
    return result;
}

// ---- document ----------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetNumberOfBodies(int& count) {
    if (!document_) {
        count = 0;
        return notDone();
    }
    // Bodies are what the document counts as solids; GetBody uses the same numbering.
    count = document_->GetNumberOfSolids();
    return done();
}

QELMResult TARVStepBRepExporter::GetBody(int index, TARVIdentifier& body) {
    if (!document_) return notDone();
    // The index is not checked here; a null from GetSolidAt is the sign that there is no such
    // body.
    St_BodyTag* b = document_->GetSolidAt(index);
    if (!b) return notDone();
    body = ST_ID(b, TARVBRepTypeBody, "St_BodyTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfFreeSurfaces(int& count) {
    count = 0;
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfFreeCurves(int& count) {
    // Free curves and free points are answered with notDone and a count of 0, while free surfaces
    // give done with 0.
    count = 0;
    return notDone();
}

QELMResult TARVStepBRepExporter::GetNumberOfFreePoints(int& count) {
    count = 0;
    return notDone();
}

QELMResult TARVStepBRepExporter::LockBodyContext(const TARVIdentifier& body) {
    // Locking may change what the body holds, so nothing kept from an earlier walk may be used
    // after it.
    forgetWalk();
    if (St_BodyTag* b = tag<St_BodyTag>(body)) {
        TARVConverter* context = GetTranslationContext();
        // The type of the output document goes to the body as UTF-8 text; with no translation
        // context, GetXType is asked about a null document. ReleaseBodyContext works the type out
        // in the same way, so lock and release name the same one as long as the output document
        // stays the same.
        const std::string type = TARVDocumentUtils::GetXType(context ? context->GetOutputDocument() : nullptr).toUtf8();
        b->lockContext(type.c_str());
    }
    return done();
}

QELMResult TARVStepBRepExporter::ReleaseBodyContext(const TARVIdentifier& body) {
    forgetWalk();
    if (St_BodyTag* b = tag<St_BodyTag>(body)) {
        TARVConverter* context = GetTranslationContext();
        const std::string type = TARVDocumentUtils::GetXType(context ? context->GetOutputDocument() : nullptr).toUtf8();
        b->releaseContext(type.c_str());
    }
    return done();
}

// ---- groups --------------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetNumberOfLumpsFromBody(const TARVIdentifier& body, int& count) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b) {
        count = 0;
        return notDone();
    }
    // Lumps are counted only for a body whose topology can be fetched. For any other body the call
    // is still done and count keeps the value the caller gave it.
    if (St_BodyTag* t = b->fetchTplgy()) count = t->getNumberOfLumps();
    return done();
}

QELMResult TARVStepBRepExporter::GetLumpFromBody(const TARVIdentifier& body, int index, TARVIdentifier& lump) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    // The range is checked against the body itself: with 2 lumps, indexes 0 and 1 pass, while -1
    // and 2 give notDone.
    if (!b || index < 0 || index >= b->getNumberOfLumps()) return notDone();
    St_LumpTag* l = b->getLumpAt(index);
    if (!l) return notDone();
    lump = ST_ID(l, TARVBRepTypeLump, "St_LumpTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfShellsFromBody(const TARVIdentifier& body, int& count) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    // The shells of a body with topology are reached through its lumps and volumes, so they are
    // not offered a second time here.
    if (!b || b->fetchTplgy()) return notDone();
    if (St_BodyTag* t = b->fetchTrim()) {
        const int shells = t->getShells().GetSize();
        // A trimmed body without shell elements still counts one shell, because the body itself
        // then plays that part. Example: 0 shells give 1, and 3 shells give 3.
        count = shells > 0 ? shells : 1;
    }
    return done();
}

QELMResult TARVStepBRepExporter::GetShellFromBody(const TARVIdentifier& body, int index, TARVIdentifier& shell) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b || b->fetchTplgy()) return notDone();
    St_BodyTag* t = b->fetchTrim();
    if (!t) return done();
    const TARVDynamicArray<St_ShellTag*> shells = t->getShells();
    if (shells.GetSize() == 0) {
        if (index != 0) return notDone();
        shell = ST_ID(t, TARVBRepTypeShell, "St_BodyTag");
        return done();
    }
    if (index < 0 || index >= shells.GetSize() || !shells[index]) return notDone();
    shell = ST_ID(shells[index], TARVBRepTypeShell, "St_ShellTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfWiresFromBody(const TARVIdentifier& body, int& count) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b || b->fetchTplgy()) return notDone();
    // A body that does not offer wires gets done with count left as it was; GetWireFromBody treats
    // its wire argument the same way.
    if (offersWires(*b)) count = b->getNumberOfWireEdges();
    return done();
}

QELMResult TARVStepBRepExporter::GetWireFromBody(const TARVIdentifier& body, int index, TARVIdentifier& wire) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b || b->fetchTplgy()) return notDone();
    if (!offersWires(*b)) return done();
    if (index < 0 || index >= b->getNumberOfWireEdges()) return notDone();
    St_EdgeTag* e = b->getWireEdgeAt(index);
    if (!e) return notDone();
    // The object is an ordinary St_EdgeTag under another name, so the edge calls and the attribute
    // stage can both use it as an edge.
    wire = ST_ID(e, TARVBRepTypeEdge, "TARVWireEdge");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfAcornsFromBody(const TARVIdentifier& body, int& count) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b) return notDone();
    // The loose vertices of a body together make up one acorn. A body with 5 of them has 1 acorn,
    // which then gives 5 vertices; a body with none gives notDone.
    if (b->getNumberOfDotVertices() < 1) return notDone();
    makeUnitsCurrent(*b);
    count = 1;
    return done();
}

QELMResult TARVStepBRepExporter::GetAcornFromBody(const TARVIdentifier& body, int index, TARVIdentifier& acorn) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(body);
    if (!b || index != 0 || b->getNumberOfDotVertices() < 1) return notDone();
    makeUnitsCurrent(*b);
    // There is no acorn object of its own: the identifier holds the body, and the vertex calls
    // below cast it back to St_BodyTag.
    acorn = ST_ID(b, TARVBRepTypeBody, "St_BodyTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfMeshesFromBody(const TARVIdentifier& body, int& count) {
    // This stage offers no meshes. A valid body gets 0 and done, an invalid identifier 0 and
    // InvalidArgument.
    count = 0;
    return QELMResult(body.IsValid() ? kDone : QELMResult::InvalidArgument);
}

// ---- lumps, shells, wires, acorns --------------------------------------------

QELMResult TARVStepBRepExporter::GetNumberOfVolumesFromLump(const TARVIdentifier& lump, int& count) {
    if (!tag<St_LumpTag>(lump)) return notDone();
    // A lump has one volume, and that volume is the lump itself.
    count = 1;
    return done();
}

QELMResult TARVStepBRepExporter::GetVolumeFromLump(const TARVIdentifier& lump, int, TARVIdentifier& volume) {
    St_LumpTag* l = tag<St_LumpTag>(lump);
    if (!l) return notDone();
    // The same pointer goes out again with the volume type. The index is ignored, so whichever one
    // is asked for gives this volume.
    volume = ST_ID(l, TARVBRepTypeVolume, "St_LumpTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfShellsFromVolume(const TARVIdentifier& volume, int& count) {
    St_LumpTag* l = tag<St_LumpTag>(volume);
    if (!l) return notDone();
    count = l->getNumberOfShells();
    return done();
}

QELMResult TARVStepBRepExporter::GetShellFromVolume(const TARVIdentifier& volume, int index, TARVIdentifier& shell) {
    St_LumpTag* l = tag<St_LumpTag>(volume);
    // The volume holds a lump pointer, so its shells are those of the lump, numbered from 0.
    if (!l || index < 0 || index >= l->getNumberOfShells()) return notDone();
    St_ShellTag* s = l->getShellAt(index);
    if (!s) return notDone();
    shell = ST_ID(s, TARVBRepTypeShell, "St_ShellTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfFacesFromShell(const TARVIdentifier& shell, int& count) {
    if (!shell.IsValid()) return notDone();
    // The type name says what stands for the shell: a real St_ShellTag, or the trimmed body that
    // GetShellFromBody hands out when there are no shell elements. A valid identifier with another
    // name leaves count unchanged.
    if (shell.HasTypeName("St_ShellTag")) {
        St_ShellTag* s = tag<St_ShellTag>(shell);
        const TARVDynamicArray<St_FaceTag*>* faces = shellFaces(s);
        // The kept list is used when there is one, so that this count and the indexes in
        // GetFaceFromShell refer to the same faces.
        count = faces ? faces->GetSize() : s->getNumberOfFaces();
    } else if (shell.HasTypeName("St_BodyTag"))
        count = tag<St_BodyTag>(shell)->getNumberOfTrimFaces();
    return done();
}

QELMResult TARVStepBRepExporter::GetFaceFromShell(const TARVIdentifier& shell, int index, TARVIdentifier& face) {
    if (!shell.IsValid() || index < 0) return notDone();
    St_FaceTag* f = nullptr;
    if (shell.HasTypeName("St_ShellTag")) {
        St_ShellTag* s = tag<St_ShellTag>(shell);
        // A host asks for the faces one index after another, so the kept list spares a new walk
        // for each. Shells that keep no list are asked directly.
        if (const TARVDynamicArray<St_FaceTag*>* faces = shellFaces(s)) {
            if (index < faces->GetSize()) f = (*faces)[static_cast<size_t>(index)];
        } else if (index < s->getNumberOfFaces()) {
            f = s->getFaceAt(index);
        }
    } else if (shell.HasTypeName("St_BodyTag")) {
        St_BodyTag* b = tag<St_BodyTag>(shell);
        if (index < b->getNumberOfTrimFaces()) f = b->getTrimFaceAt(index);
    }
    // An index past the end, an unknown type name and a missing face all arrive here as null and
    // give notDone.
    if (!f) return notDone();
    face = ST_ID(f, TARVBRepTypeFace, "St_FaceTag");
    return done();
}

QELMResult TARVStepBRepExporter::IsOpenShell(const TARVIdentifier& shell, bool& open) {
    // The shared helper gets this stage and the shell, and its answer is passed on as it is.
    return TARVBRepExporterUtils::IsShellOpen(this, shell, open);
}

QELMResult TARVStepBRepExporter::GetNumberOfEdgesFromWire(const TARVIdentifier& wire, int& count) {
    if (!wire.IsValid()) return notDone();
    // A wire is one edge: the count is 1, and GetEdgeFromWire gives the wire identifier back
    // whatever the index.
    count = 1;
    return done();
}

QELMResult TARVStepBRepExporter::GetEdgeFromWire(const TARVIdentifier& wire, int, TARVIdentifier& edge) {
    if (!wire.IsValid()) return notDone();
    edge = wire;
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfVerticesFromAcorn(const TARVIdentifier& acorn, int& count) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(acorn);
    if (!b) return notDone();
    // The units of the representation are made current before the vertices are asked for, here and
    // in GetVertexFromAcorn, since another body may have set its own in between.
    makeUnitsCurrent(*b);
    count = b->getNumberOfDotVertices();
    return done();
}

QELMResult TARVStepBRepExporter::GetVertexFromAcorn(const TARVIdentifier& acorn, int& index, TARVIdentifier& vertex) {
    forgetWalk();
    St_BodyTag* b = tag<St_BodyTag>(acorn);
    if (!b || index < 0 || index >= b->getNumberOfDotVertices()) return notDone();
    St_VertexTag* v = b->getDotVertexAt(index);
    if (!v) return notDone();
    makeUnitsCurrent(*b);
    vertex = ST_ID(v, TARVBRepTypeVertex, "St_VertexTag");
    return done();
}

// ---- faces ---------------------------------------------------------------------

QELMResult TARVStepBRepExporter::IsFaceForward(const TARVIdentifier& face, bool& forward) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    if (!f) return notDone();
    forward = f->isForward();
    return done();
}

QELMResult TARVStepBRepExporter::GetSurfaceFromFace(const TARVIdentifier& face, TARVIdentifier& surface) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    if (!f) return notDone();
    const Zr_Surface3Handle s = f->GetZrSurface();
    if (!s.IsValid()) return notDone();
    // The surface belongs to the geometry stage, so the identifier names geometry_ and not this
    // exporter; a host must put its questions about the surface there.
    surface = make(s.get(), TARVGeometryExporter::TARVGeometryTypeSurface, geometry_, "Zr_Surface3");
    return surface.IsValid() ? done() : notDone();
}

QELMResult TARVStepBRepExporter::GetSpanFromFace(const TARVIdentifier& face, double u[2], double v[2]) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    if (!f) return notDone();
    const Zr_Span span = f->getSpan();
    // A span equal to a default one, within FuzzPos, means that the face has none; u and v are
    // then left untouched.
    if (span.IsSameAs(Zr_Span(), Zr_Def::FuzzPos)) return notDone();
    span.GetDoubles(u, v);
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfLoopsFromFace(const TARVIdentifier& face, int& count) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    if (!f) return notDone();
    count = f->getNumberOfLoops();
    return done();
}

QELMResult TARVStepBRepExporter::GetLoopFromFace(const TARVIdentifier& face, int& index, TARVIdentifier& loop) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    // The index comes by reference because the interface asks for it; it is only read here and in
    // the other index calls.
    if (!f || index < 0 || index >= f->getNumberOfLoops()) return notDone();
    St_LoopTag* l = f->getLoopAt(index);
    if (!l) return notDone();
    loop = ST_ID(l, TARVBRepTypeLoop, "St_LoopTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetTrimCurvePreferenceFromFace(const TARVIdentifier& face, int& preference) {
    St_FaceTag* f = tag<St_FaceTag>(face);
    if (!f) return notDone();
    const TARVCurvePreference p = f->getTrimCrvPref();
    // The host counts these preferences one higher: 0 becomes 1 and 1 becomes 2, while any other
    // value becomes 0.
    preference = p == 0 ? 1 : p == 1 ? 2 : 0;
    return done();
}

// ---- loops ---------------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetNumberOfCoedgesFromLoop(const TARVIdentifier& loop, int& count) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    if (!l) return notDone();
    count = l->getNumberOfCoedges();
    return done();
}

QELMResult TARVStepBRepExporter::GetCoedgeFromLoop(const TARVIdentifier& loop, int& index, TARVIdentifier& coedge) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    if (!l || index < 0 || index >= l->getNumberOfCoedges()) return notDone();
    St_CoedgeTag* c = l->getCoedgeAt(index);
    if (!c) return notDone();
    coedge = ST_ID(c, TARVBRepTypeCoedge, "St_CoedgeTag");
    return done();
}

QELMResult TARVStepBRepExporter::IsLoopDegenerate(const TARVIdentifier& loop, bool& degenerate) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    if (!l) return notDone();
    degenerate = l->isDegenerate();
    return done();
}

QELMResult TARVStepBRepExporter::IsLoopOuter(const TARVIdentifier& loop, bool& outer) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    if (!l) return notDone();
    outer = l->isOuterLoop();
    return done();
}

QELMResult TARVStepBRepExporter::GetFaceFromLoop(const TARVIdentifier& loop, TARVIdentifier& face) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    // The way up from a loop to its face; a loop without a face gives notDone, the same as a
    // missing loop.
    St_FaceTag* f = l ? l->getFace() : nullptr;
    if (!f) return notDone();
    face = ST_ID(f, TARVBRepTypeFace, "St_FaceTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetVertexFromLoop(const TARVIdentifier& loop, TARVIdentifier& vertex) {
    St_LoopTag* l = tag<St_LoopTag>(loop);
    // Only a degenerate loop has a vertex to give. For an ordinary loop the answer is notDone, and
    // its vertices are found through the edges of its coedges.
    St_VertexTag* v = l && l->isDegenerate() ? l->getVertex() : nullptr;
    if (!v) return notDone();
    vertex = ST_ID(v, TARVBRepTypeVertex, "St_VertexTag");
    return done();
}

// ---- coedges -------------------------------------------------------------------

QELMResult TARVStepBRepExporter::IsCoedgeForward(const TARVIdentifier& coedge, bool& forward) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    if (!c) return notDone();
    forward = c->isForward();
    return done();
}

QELMResult TARVStepBRepExporter::GetEdgeFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& edge) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    St_EdgeTag* e = c ? c->getEdge() : nullptr;
    if (!e) return notDone();
    edge = ST_ID(e, TARVBRepTypeEdge, "St_EdgeTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetLoopFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& loop) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    St_LoopTag* l = c ? c->getLoop() : nullptr;
    if (!l) return notDone();
    loop = ST_ID(l, TARVBRepTypeLoop, "St_LoopTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetPCurveFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& pcurve) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    if (!c) return notDone();
    const TARVCurve2DHandle p = c->GetPCurve();
    // A coedge without a parameter curve gives notDone, so the host has to expect that answer for
    // some coedges.
    if (!p.IsValid()) return notDone();
    pcurve = make(p.get(), TARVGeometryExporter::TARVGeometryTypePCurve, geometry_, "TARVCurve2D");
    return pcurve.IsValid() ? done() : notDone();
}

QELMResult TARVStepBRepExporter::IsCoedgeManifold(const TARVIdentifier& coedge, bool& manifold) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    if (!c) return notDone();
    manifold = c->isManifold();
    return done();
}

QELMResult TARVStepBRepExporter::GetDomainFromCoedge(const TARVIdentifier& coedge, Zr_Domain& domain) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    if (!c) return notDone();
    // St_CoedgeTag::GetDomain over the edge's kept domain.
    St_EdgeTag* e = c->getEdge();
    // A coedge without an edge gets a default domain and still counts as done. A reversed coedge
    // gets the negated domain of its edge, so its parameters run in its own direction.
    if (!e) domain = Zr_Domain();
    else domain = c->isForward() ? edgeDomain(*e) : -edgeDomain(*e);
    return done();
}

void TARVStepBRepExporter::forgetWalk() {
    // The domains and faces are filed under raw addresses, so they must go before a body can
    // rebuild or free its tags. The calls that take a body, and the acorn calls, start with this;
    // those from lumps down to edges do not, which lets the kept values last through the walk of
    // one body. A new method that makes a body fetch, lock or release anything should call this
    // first.
    domains_.clear();
    facesOf_ = nullptr;
    faces_.clear();
}

const TARVDynamicArray<St_FaceTag*>* TARVStepBRepExporter::shellFaces(St_ShellTag* shell) {
    // A shell element counts and indexes its good faces by walking them.
    auto* base = dynamic_cast<St_BaseShell*>(shell);
    // A shell of another class, or a null one, has no list here and the caller falls back to the
    // shell's own count and index.
    if (!base) return nullptr;
    // One list is kept at a time. For a shell of 1000 faces, looking each one up by a walk from
    // the start would take about 500,000 steps; one walk and a kept list take about 1000. An empty
    // list is kept as well, since the shell and not the size is compared. The returned pointer
    // holds until another shell is asked for or forgetWalk runs.
    if (facesOf_ != base) {
        faces_ = base->getFaces();
        facesOf_ = base;
    }
    return &faces_;
}

Zr_Domain TARVStepBRepExporter::edgeDomain(St_EdgeTag& edge) {
    // An edge between two faces is asked for its domain at least three times, once for itself and
    // once for each of its two coedges. The first call works it out and the others find it here.
    auto found = domains_.find(&edge);
    if (found != domains_.end()) return found->second;
    const Zr_Domain d = edge.GetDomain();
    domains_.emplace(&edge, d);
    return d;
}

QELMResult TARVStepBRepExporter::GetPartnerFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& partner) {
    St_CoedgeTag* c = tag<St_CoedgeTag>(coedge);
    // A coedge without a partner, such as one on an open border, gives notDone.
    St_CoedgeTag* p = c ? c->getPartner() : nullptr;
    if (!p) return notDone();
    partner = ST_ID(p, TARVBRepTypeCoedge, "St_CoedgeTag");
    return done();
}

// ---- edges ---------------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetNumberOfCoedgesFromEdge(const TARVIdentifier& edge, int& count) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    if (!e) return notDone();
    count = e->getNumberOfCoedges();
    return done();
}

QELMResult TARVStepBRepExporter::GetCoedgeFromEdge(const TARVIdentifier& edge, int& index, TARVIdentifier& coedge) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    // Coedges are numbered from 0 within the edge, and both an index out of range and an empty
    // place give notDone.
    if (!e || index < 0 || index >= e->getNumberOfCoedges()) return notDone();
    St_CoedgeTag* c = e->getCoedgeAt(index);
    if (!c) return notDone();
    coedge = ST_ID(c, TARVBRepTypeCoedge, "St_CoedgeTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetStartVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    // A missing edge and an edge without a start vertex get the same answer, so the host cannot
    // tell them apart; GetEndVertexFromEdge does the same.
    St_VertexTag* v = e ? e->getStartVertex() : nullptr;
    if (!v) return notDone();
    vertex = ST_ID(v, TARVBRepTypeVertex, "St_VertexTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetEndVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    St_VertexTag* v = e ? e->getEndVertex() : nullptr;
    if (!v) return notDone();
    vertex = ST_ID(v, TARVBRepTypeVertex, "St_VertexTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetDomainFromEdge(const TARVIdentifier& edge, Zr_Domain& domain) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    if (!e) return notDone();
    // Taken from the kept domains, so the edge and its coedges agree on the same values during a
    // walk.
    domain = edgeDomain(*e);
    return done();
}

QELMResult TARVStepBRepExporter::GetCurveFromEdge(const TARVIdentifier& edge, TARVIdentifier& curve) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    if (!e) return notDone();
    const TARVCurve3DHandle c = e->GetCurve();
    if (!c.IsValid()) return notDone();
    // Like surfaces, curves are handed out in the name of the geometry stage.
    curve = make(c.get(), TARVGeometryExporter::TARVGeometryTypeCurve, geometry_, "TARVCurve3D");
    return curve.IsValid() ? done() : notDone();
}

QELMResult TARVStepBRepExporter::IsEdgeForward(const TARVIdentifier& edge, bool& forward) {
    St_EdgeTag* e = tag<St_EdgeTag>(edge);
    if (!e) return notDone();
    forward = e->isForward();
    return done();
}

// ---- vertices ------------------------------------------------------------------

QELMResult TARVStepBRepExporter::GetPointFromVertex(const TARVIdentifier& vertex, TARVIdentifier& point) {
    St_VertexTag* v = tag<St_VertexTag>(vertex);
    if (!v) return notDone();
    const TARVPoint3DHandle p = v->GetScaledPointHandle();
    if (!p.IsValid()) return notDone();
    // The point is identified with the vertex type and this stage, unlike curves and surfaces;
    // only the name TARVPoint3D sets it apart from a vertex tag, so it must not be passed to the
    // calls that expect a vertex.
    point = ST_ID(p.get(), TARVBRepTypeVertex, "TARVPoint3D");
    return done();
}

QELMResult TARVStepBRepExporter::GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& count) {
    St_VertexTag* v = tag<St_VertexTag>(vertex);
    if (!v) return notDone();
    count = v->getNumberOfEdges();
    return done();
}

QELMResult TARVStepBRepExporter::GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) {
    St_VertexTag* v = tag<St_VertexTag>(vertex);
    // The edges that meet at a vertex are numbered from 0, up to one less than
    // GetNumberOfEdgesFromVertex reports.
    if (!v || index < 0 || index >= v->getNumberOfEdges()) return notDone();
    St_EdgeTag* e = v->getEdgeAt(index);
    if (!e) return notDone();
    edge = ST_ID(e, TARVBRepTypeEdge, "St_EdgeTag");
    return done();
}

QELMResult TARVStepBRepExporter::GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y,
                                                          double& z) {
    St_VertexTag* v = tag<St_VertexTag>(vertex);
    if (!v) return notDone();
    const TARVPoint3D p = v->getPoint();
    x = p.x();
    y = p.y();
    z = p.z();
    return done();
}

// ---- the rest ------------------------------------------------------------------

QELMResult TARVStepBRepExporter::NotifyEntityDone(const TARVIdentifier&, int) { return done(); }

QELMResult TARVStepBRepExporter::GetEntityBoundingBox(const TARVIdentifier& entity, double low[3], double high[3]) {
    forgetWalk();
    // Both checks are needed before the cast. A trimmed body standing in for a shell has the name
    // St_BodyTag but the shell type, and a selection-set member has the body type but the name
    // St_DataElement; each fails one of the tests. An acorn passes both and gets the box of its
    // whole body.
    if (!entity.IsValid() || entity.GetEntityType() != TARVBRepTypeBody || !entity.HasTypeName("St_BodyTag"))
        return notDone();
    TARVBox3D box;
    const QELMResult result = tag<St_BodyTag>(entity)->GetBoundingBox(box);
    // On failure low and high stay as they were. Otherwise the body's own result is returned at
    // the end, so a success code other than the plain one is not lost.
    if (result.IsFailure()) return result;
    const TARVPoint3D lo = box.getLow(), hi = box.getHigh();
    low[0] = lo.x();
    low[1] = lo.y();
    low[2] = lo.z();
    high[0] = hi.x();
    high[1] = hi.y();
    high[2] = hi.z();
    return result;
}
