#include "st_face.h"

#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "st_colour.h"
#include "st_loop.h"
#include "st_shell.h"

#include <utility>

ST_TABLE(St_Face,
    ST_ROW(St_String, label),
    ST_ROW_CHECK(St_RefList, bounds, St_FaceBoundKind),
    ST_ROW(St_Reference, faceGeometry),
    ST_ROW(St_Enumeration, sense));

ST_TABLE(St_OrientedFace,
    ST_ROW(St_String, label),
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_ROW(St_Reference, faceElement),
    ST_ROW(St_Enumeration, orientation));

namespace {

bool mergeOptionOn() {
    const TARVOption* option = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_MergeFaceLoops);
    return TARVOptionUtils::GetBoolValue(option, true);
}

void warnShellSenses(const St_BaseFace& face, const St_FaceShells& shells) {
    const St_Shell* shell = shells.shell();
    TARVWarningEvent::Fire("Entity #%d (%s): shells of opposite senses list the face; it takes the sense of #%d",
                           face.getID(), face.name(), shell ? shell->getID() : 0);
}

// The coedge of the loop whose start (or end) vertex is v; null without one.
St_CoedgeTag* coedgeAt(const St_Loop& loop, const St_VertexTag* v, bool atStart) {
    for (St_CoedgeTag* c : loop.coedges())
        if (c && (atStart ? c->startVertex() : c->endVertex()) == v) return c;
    return nullptr;
}

// The loop's coedges in order from `first`, once round.
TARVDynamicArray<St_CoedgeTag*> roundFrom(const St_Loop& loop, St_CoedgeTag* first) {
    TARVDynamicArray<St_CoedgeTag*> out;
    const TARVDynamicArray<St_CoedgeTag*>& list = loop.coedges();
    const long at = list.find(first);
    if (at < 0) return out;
    for (size_t k = 0; k < list.size(); ++k) out.append(list[(static_cast<size_t>(at) + k) % list.size()]);
    return out;
}

} // namespace

// --- loop tags of a face ------------------------------------------------------------

const TARVDynamicArray<St_Loop*>& St_FaceLoops::loops() const {
    static const TARVDynamicArray<St_Loop*> none;
    return loops_ ? *loops_ : none;
}

TARVDynamicArray<St_Loop*>& St_FaceLoops::own() {
    if (!loops_) loops_.reset(new TARVDynamicArray<St_Loop*>());
    return *loops_;
}

St_FaceLoops::~St_FaceLoops() {
    for (St_Loop* l : loops()) delete l;
}

void St_FaceLoops::build(const TARVDynamicArray<St_DataElement*>& bounds, bool sense, St_FaceTag* face) {
    for (St_Loop* l : loops()) delete l;
    own().clear();
    TARVDynamicArray<St_Loop*> outer, inner;
    for (St_DataElement* e : bounds) {
        auto* bound = dynamic_cast<St_FaceBound*>(e);
        if (!bound || !bound->getBound()) continue;
        auto* loop = new St_Loop(bound, sense, face);
        loop->build(bound->getBound());
        if (!loop->isValid()) {
            delete loop;
            continue;
        }
        (bound->isOuter() ? outer : inner).append(loop);
    }
    // The outer bounds in front, the last one read first.
    for (size_t i = outer.size(); i-- > 0;) own().append(outer[i]);
    for (St_Loop* l : inner) own().append(l);
}

TARVDynamicArray<St_LoopTag*> St_FaceLoops::list() const {
    TARVDynamicArray<St_LoopTag*> out;
    for (St_Loop* l : loops()) out.append(l);
    return out;
}

St_LoopTag* St_FaceLoops::at(int index) const {
    return index >= 0 && index < loops().GetSize() ? loops()[static_cast<size_t>(index)] : nullptr;
}

TARVDynamicArray<St_EdgeTag*> St_FaceLoops::edges() const {
    TARVDynamicArray<St_EdgeTag*> out;
    for (const St_Loop* l : loops())
        for (const St_CoedgeTag* c : l->coedges())
            if (St_EdgeTag* e = c ? c->getEdge() : nullptr) out.append(e);
    return out;
}

void St_FaceLoops::merge() {
    if (loops().size() != 2) return;
    St_Loop* a = loops()[0];
    St_Loop* b = loops()[1];
    const TARVDynamicArray<St_VertexTag*> inB = b->getVertices();
    St_VertexTag* common = nullptr;
    int shared = 0;
    for (St_VertexTag* v : a->getVertices())
        if (inB.find(v) >= 0) {
            common = v;
            ++shared;
        }
    if (shared != 1) return;
    TARVBox3D boxA, boxB;
    if (!a->GetBoundingBox(boxA) || !b->GetBoundingBox(boxB)) return;
    St_Loop* kept = boxA.isContained(boxB) ? a : b;
    St_Loop* absorbed = kept == a ? b : a;

    TARVDynamicArray<St_CoedgeTag*> next;
    bool spliced = false;
    for (St_CoedgeTag* c : kept->coedges()) {
        if (!spliced && c->endVertex() == common && c->startVertex() != common) {
            next.append(c);
            if (St_CoedgeTag* from = coedgeAt(*absorbed, common, true)) {
                for (St_CoedgeTag* x : roundFrom(*absorbed, from)) next.append(x);
                spliced = true;
            }
            continue;
        }
        if (!spliced && c->startVertex() == common) {
            if (St_CoedgeTag* to = coedgeAt(*absorbed, common, false)) {
                // The absorbed loop once round, ending at `to`, before c.
                const TARVDynamicArray<St_CoedgeTag*> round = roundFrom(*absorbed, to);
                TARVDynamicArray<St_CoedgeTag*> front;
                for (size_t k = 1; k < round.size(); ++k) front.append(round[k]);
                front.append(to);
                for (St_CoedgeTag* x : next) front.append(x);
                next = front;
                spliced = true;
            }
        }
        next.append(c);
    }
    if (!spliced) return;
    kept->replaceCoedges(next);
    own().remove(static_cast<size_t>(own().find(absorbed)));
    delete absorbed;
}

// --- the shells of a face -------------------------------------------------------------

void St_FaceShells::add(St_Shell* shell) {
    if (!shell || shell == first_) return;
    if (!first_) {
        first_ = shell;
        return;
    }
    if (!more_) more_.reset(new TARVDynamicArray<St_Shell*>());
    if (more_->find(shell) < 0) more_->append(shell);
}

St_Shell* St_FaceShells::shell() const {
    St_Shell* best = nullptr;
    forEach([&best](St_Shell* s) {
        if (!best || s->getID() < best->getID()) best = s;
    });
    return best;
}

bool St_FaceShells::sense() const {
    const St_Shell* s = shell();
    return !s || s->getSense();
}

bool St_FaceShells::disagree() const {
    const bool first = sense();
    bool differ = false;
    forEach([first, &differ](const St_Shell* s) { differ = differ || s->getSense() != first; });
    return differ;
}

// --- faces with loop tags ----------------------------------------------------------

St_ShellTag* St_LoopFace::getShell() const { return shells_.shell(); }

bool St_LoopFace::asSeen(bool s) const {
    if (reversed_) s = !s;
    return shells_.sense() ? s : !s;
}

bool St_LoopFace::repair(const TARVDynamicArray<St_DataElement*>& boundList, bool forward, bool turned) {
    if (isFixed()) return true;
    reversed_ = !forward;
    if (shells_.disagree()) warnShellSenses(*this, shells_);
    const bool loopSense = (shells_.sense() == forward) != turned;
    loops_.build(boundList, loopSense, this);
    if (!boundList.isEmpty() && loops_.count() == 0) {
        TARVWarningEvent::Fire("Ignoring face( ID#%d) with invalid loop", getID());
        setProblemFlag(true);
    }
    if (mergeOptionOn()) loops_.merge();
    fixCone();
    markFixed();
    return true;
}

// --- ADVANCED_FACE, FACE_SURFACE ------------------------------------------------------

St_Face::~St_Face() = default;

void St_Face::idCallback(St_Reader*, St_DataElement* target) {
    if (!target) return;
    // A face's only references are its bounds and its geometry.
    if (auto* bound = St_Cast<St_FaceBound>(target)) bound->setFace(this);
    if (target == faceGeometry) setSurfaceElement(target);
}

void St_Face::addBound(St_FaceBound* bound) {
    if (bound) bounds.append(bound);
}

bool St_Face::fix(bool forward) { return repair(bounds, forward, false); }

void St_Face::useColorElm(St_ColElemType* colour) {
    auto* surface = dynamic_cast<St_SurfColour*>(colour);
    if (!surface || surface->getKind() != St_ColElemType::Surface) return;
    const TARVOption* override =
        TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor);
    St_ColourAttribUtil::setColAtt(this, surface, !TARVOptionUtils::GetBoolValue(override, false));
    if (!surface->curveColour.isSet()) return;
    for (St_EdgeTag* e : loopEdges()) St_ColourAttribUtil::setColAtt(e, &surface->curveColour, false);
}

void St_Face::useCurveProp(double width, int font) {
    St_LineAttribUtil::setLineAtt(this, width, font, true);
    for (St_EdgeTag* e : loopEdges()) St_LineAttribUtil::setLineAtt(e, width, font, false);
}

void St_FaceSurfaceObserver::notify(St_Reader*, bool, St_DataElement* element) {
    if (auto* face = dynamic_cast<St_Face*>(element)) face->setFaceSurface(true);
}

// --- ORIENTED_FACE ------------------------------------------------------------------

St_OrientedFace::St_OrientedFace(St_Face* face, bool forward)
    : faceElement(face), orientation(forward ? St_Enum::E_T : St_Enum::E_F) {}

St_OrientedFace::~St_OrientedFace() = default;

St_DataElement* St_OrientedFace::usedGeometry() const {
    const St_Face* face = faceElement.get();
    return face ? face->getSurfaceElement() : nullptr;
}

bool St_OrientedFace::isForward() const {
    const St_Face* face = faceElement.get();
    if (!face) return false;
    return asSeen((face->sense.getEnum() == St_Enum::E_T) == getOrientation());
}

bool St_OrientedFace::fix(bool forward) {
    St_Face* face = faceElement.get();
    if (!face) return false;
    SetStSurface(face->GetStSurface());
    return repair(face->getBoundList(), forward, !getOrientation());
}
