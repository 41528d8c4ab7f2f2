#include "st_solidbody.h"

#include "TARVOptions.h"
#include "st_baseface.h"
#include "st_coedgefixer.h"
#include "st_facelists.h"
#include "st_colour.h"
#include "st_visitor.h"

ST_TABLE(St_SolidBody,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, outer));

ST_TABLE(St_VoidBody,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, outer),
    ST_ROW(St_RefList, voids));

ST_TABLE(St_FacetedBody,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, outer));

namespace {

// The option is there and false.
bool switchedOff(const char* name) {
    const TARVOption* option = TARVInternalOptionManager::GetOption(name);
    return option && !TARVOptionUtils::GetBoolValue(option, true);
}

// The shell a void stands for: an oriented shell's closed shell, else the
// void itself.
St_ShellTag* voidShell(St_BaseShell* element) {
    if (auto* oriented = dynamic_cast<St_OrientedShell*>(element)) return oriented->getShell();
    return element;
}

// The coedges of a loop chain: each ends where the next one starts.
bool chains(const St_CoedgeTag* c) {
    const St_CoedgeTag* next = c->getNext();
    const St_CoedgeTag* previous = c->getPrevious();
    const St_VertexTag* start = c->startVertex();
    const St_VertexTag* end = c->endVertex();
    return next && previous && start && end && end == next->startVertex() && start == previous->endVertex();
}

} // namespace

// --- lumps ----------------------------------------------------------------------------

void St_BodyLumpTag::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doLump(body_ ? body_->getID() : -1, this);
}

TARVDynamicArray<St_ShellTag*> St_BodyLumpTag::getShells() const {
    TARVDynamicArray<St_ShellTag*> out;
    if (St_BaseShell* shell = body_ ? body_->getOuter() : nullptr) out.append(shell);
    return out;
}

St_ShellTag* St_BodyLumpTag::getShellAt(int index) const {
    return index == 0 && body_ ? body_->getOuter() : nullptr;
}

int St_BodyLumpTag::getNumberOfShells() const { return body_ && body_->getOuter() ? 1 : 0; }

St_BodyTag* St_BodyLumpTag::GetBody() const { return body_; }

St_ShellTag* St_VoidBodyLumpTag::getShellAt(int index) const {
    return index >= 0 && index < shells_.GetSize() ? shells_[static_cast<size_t>(index)] : nullptr;
}

// --- the family --------------------------------------------------------------------------

TARVDynamicArray<St_LoopTag*> St_SolidFamilyBody::getLoops() const { return St_LoopsOfFaces(getFaces()); }

TARVDynamicArray<St_CoedgeTag*> St_SolidFamilyBody::getCoedges() const { return St_CoedgesOfLoops(getLoops()); }

TARVDynamicArray<St_EdgeTag*> St_SolidFamilyBody::getEdges() const { return St_EdgesOfCoedges(getCoedges()); }

void St_SolidFamilyBody::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_SolidFamilyBody::useCurveProp(double width, int font) { St_HandLineDown(*this, getEdges(), width, font); }

void St_SolidFamilyBody::useColorElm(St_ColElemType* colour) {
    St_HandBodyColourDown(*this, colour, colourEdgesAndVertices() ? St_ColourReach::Everything : St_ColourReach::FacesOnly);
}

bool St_SolidFamilyBody::facesUnstitched() const {
    const TARVDynamicArray<St_CoedgeTag*> coedges = getCoedges();
    if (coedges.isEmpty()) {
        const TARVDynamicArray<St_LoopTag*> loops = getLoops();
        if (loops.isEmpty()) return false;
        for (const St_LoopTag* loop : loops)
            if (loop && loop->isDegenerate()) return false;
        return true;
    }
    for (const St_CoedgeTag* c : coedges)
        if (c && c->getPartner()) return false;
    return true;
}

void St_SolidFamilyBody::fixFaces(const St_ShellTag* shell) {
    if (!shell) return;
    for (St_FaceTag* face : shell->getFaces())
        if (auto* f = dynamic_cast<St_BaseFace*>(face)) f->fix(true);
}

void St_SolidFamilyBody::checkLoops(bool solid) {
    for (St_FaceTag* face : getFaces()) {
        if (!face) continue;
        bool bad = false;
        int sameSense = 0, broken = 0;
        for (St_LoopTag* loop : face->getLoops()) {
            if (!loop) continue;
            const TARVDynamicArray<St_CoedgeTag*> coedges = loop->getCoedges();
            if (coedges.isEmpty()) {
                if (!loop->getVertex()) bad = true;
                continue;
            }
            for (const St_CoedgeTag* c : coedges) {
                if (!c) continue;
                const St_CoedgeTag* partner = c->getPartner();
                if (partner && partner->isForward() == c->isForward() &&
                    (!solid || (coedges.size() >= 2 && c->isManifold())))
                    ++sameSense;
                if (!chains(c)) ++broken;
                if (sameSense > 0 || broken > 0) break;
            }
            // A loop that runs with its neighbours or does not close is no
            // topology the host can take.
            if (sameSense > 0 || broken > 0) clearTopologyUsable();
        }
        if (bad && solid)
            if (auto* f = dynamic_cast<St_BaseFace*>(face)) f->setProblemFlag(true);
    }
}

// --- MANIFOLD_SOLID_BREP ------------------------------------------------------------------

St_SolidBody::St_SolidBody() : lump_(new St_BodyLumpTag(this)) {}

St_SolidBody::~St_SolidBody() = default;

TARVDynamicArray<St_LumpTag*> St_SolidBody::getLumps() const {
    TARVDynamicArray<St_LumpTag*> out;
    out.append(lump_.get());
    return out;
}

TARVDynamicArray<St_FaceTag*> St_SolidBody::getFaces() const {
    const St_BaseShell* shell = getOuter();
    return shell ? shell->getFaces() : TARVDynamicArray<St_FaceTag*>();
}

bool St_SolidBody::hasUnstitchedFaces() const { return getOuter() && facesUnstitched(); }

St_BodyTag* St_SolidBody::fetchTplgy() {
    return handedOver(getOuter() && !hasUnstitchedFaces() && isTopologyUsable() &&
                      !switchedOff(TARVOptionName::Zunto_Read_Class6Solid));
}

St_BodyTag* St_SolidBody::fetchTrim() { return handedOver(hasUnstitchedFaces() || !isTopologyUsable()); }

void St_SolidBody::fix() {
    if (isFixDone() || !getOuter()) return;
    fixFaces(getOuter());
    St_CoedgeFixer(this).run();
    markFixDone();
    checkTopology();
}

void St_SolidBody::checkTopology() {
    for (St_FaceTag* face : getFaces()) {
        if (!face) break;
        for (St_LoopTag* loop : face->getLoops()) {
            if (!loop) continue;
            const TARVDynamicArray<St_CoedgeTag*> coedges = loop->getCoedges();
            if (coedges.size() < 2) continue;
            for (St_CoedgeTag* c : coedges) {
                if (!c) continue;
                const St_CoedgeTag* next = c->getNext();
                const St_CoedgeTag* previous = c->getPrevious();
                if (!next || !previous) continue;
                const St_VertexTag* start = c->startVertex();
                const St_VertexTag* end = c->endVertex();
                if (!start || !end) continue;
                if (end == next->startVertex() && start == previous->endVertex()) continue;
                if (end == previous->endVertex() && start == next->startVertex()) c->reverseSense();
            }
        }
    }
    checkLoops(true);
}

// --- BREP_WITH_VOIDS --------------------------------------------------------------------

St_VoidBody::~St_VoidBody() = default;

void St_VoidBody::addVoid(St_BaseShell* shell) {
    if (shell) voids.append(shell);
}

TARVDynamicArray<St_LumpTag*> St_VoidBody::getLumps() const {
    TARVDynamicArray<St_LumpTag*> out;
    if (lump_) out.append(lump_.get());
    return out;
}

TARVDynamicArray<St_ShellTag*> St_VoidBody::getShells() const {
    TARVDynamicArray<St_ShellTag*> out;
    if (St_BaseShell* shell = getOuter()) out.append(shell);
    for (size_t i = 0; i < voids.size(); ++i)
        if (St_ShellTag* shell = voidShell(voids.get(i))) out.append(shell);
    return out;
}

TARVDynamicArray<St_FaceTag*> St_VoidBody::getFaces() const {
    TARVDynamicArray<St_FaceTag*> out;
    for (St_ShellTag* shell : getShells())
        for (St_FaceTag* face : shell->getFaces()) out.append(face);
    return out;
}

St_BodyTag* St_VoidBody::fetchTplgy() {
    return handedOver(getOuter() && !facesUnstitched() && isTopologyUsable() &&
                      !switchedOff(TARVOptionName::Zunto_Read_Class6Solid));
}

St_BodyTag* St_VoidBody::fetchTrim() {
    return handedOver(!isTopologyUsable() || (getOuter() ? facesUnstitched() : !getShells().isEmpty()));
}

void St_VoidBody::fix() {
    if (isFixDone()) return;
    lump_.reset(new St_VoidBodyLumpTag());
    for (St_ShellTag* shell : getShells()) {
        fixFaces(shell);
        lump_->addShell(shell);
    }
    markFixDone();
    checkLoops(false);
}

// --- FACETED_BREP ------------------------------------------------------------------------

TARVDynamicArray<St_FaceTag*> St_FacetedBody::getFaces() const {
    const St_BaseShell* shell = outer.get();
    return shell ? shell->getFaces() : TARVDynamicArray<St_FaceTag*>();
}

St_BodyTag* St_FacetedBody::fetchTrim() { return handedOver(!switchedOff(TARVOptionName::Zunto_Read_Class5FacetedSolid)); }

void St_FacetedBody::fix() {
    if (isFixDone() || !outer.get()) return;
    fixFaces(outer.get());
    markFixDone();
}

void St_FacetedBody::useCurveProp(double width, int font) { St_LineAttribUtil::setLineAtt(this, width, font, true); }
