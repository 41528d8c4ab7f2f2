/*
 * Turns a label and a list of shell references into a sheet body and answers the host's topology
 * questions about it. Faces, loops, coedges and edges are each derived from the level above,
 * starting at getShells, so what that drops is missing from all of them. The lump holds no shells
 * itself and asks its body. The read options decide whether the body is handed over as topology,
 * as trimmed faces or not at all, and fix repairs the faces once per body.
 */
#include "st_sheetbody.h"

#include "TARVOptions.h"
#include "st_facelists.h"

ST_TABLE(St_SheetBody,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, shells));

namespace {

// How the read options hand a sheet body over.
enum class SheetForm { None, Topology, Trimmed };

// An absent read option counts as on and an absent trim option as off, so with neither set the
// result is Topology. With reading switched off the trim option is not consulted, and both fetches
// pass false to handedOver.
SheetForm sheetForm() {
    const TARVOption* read = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_Class4Faces));
    if (read && !TARVOptionUtils::GetBoolValue(read, true)) return SheetForm::None;
    const TARVOption* asTrim =
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Import_Class4Faces_AsTrim));
    return asTrim && TARVOptionUtils::GetBoolValue(asTrim, false) ? SheetForm::Trimmed : SheetForm::Topology;
}

// Vertices meet by identity, not by position; two null vertices do not meet.
bool meets(const St_VertexTag* a, const St_VertexTag* b) { return a && a == b; }

// The orientation pass over one loop, its successors taken from the loop's
// own list.
void orientLoop(const St_LoopTag& loop) {
    const TARVDynamicArray<St_CoedgeTag*> coedges = loop.getCoedges();
    const size_t n = coedges.size();
    if (n < 2) return;
    for (size_t i = 0; i < n; ++i) {
        St_CoedgeTag* c = coedges[i];
        // The modulo pairs the last coedge with the first, closing the loop: with n = 3, i = 2
        // looks at coedge 0.
        St_CoedgeTag* next = coedges[(i + 1) % n];
        if (!c || !next || c == next) continue;
        if (meets(c->endVertex(), next->startVertex())) continue;
        // Senses are read again for each pair, so a flip made here counts in the next step. With c
        // running A to B and next C to B, the ends meet and next is turned to run B to C. A pair
        // sharing no vertex is left alone.
        if (meets(c->endVertex(), next->endVertex())) {
            next->reverseSense();
        } else if (meets(c->startVertex(), next->startVertex())) {
            c->reverseSense();
        } else if (meets(c->startVertex(), next->endVertex())) {
            c->reverseSense();
            next->reverseSense();
        }
    }
}

} // namespace

// --- lump ---------------------------------------------------------------------------

TARVDynamicArray<St_ShellTag*> St_SheetLumpTag::getShells() const {
    return body_ ? body_->getShells() : TARVDynamicArray<St_ShellTag*>();
}

St_ShellTag* St_SheetLumpTag::getShellAt(int index) const {
    if (!body_) return nullptr;
    if (body_->topologyCache()) return body_->getShellAt(index);
    const TARVDynamicArray<St_ShellTag*> list = body_->getShells();
    // The range test comes before the cast, since a negative index would become a huge size_t.
    return index >= 0 && index < list.GetSize() ? list[static_cast<size_t>(index)] : nullptr;
}

int St_SheetLumpTag::getNumberOfShells() const {
    if (!body_) return 0;
    return body_->topologyCache() ? body_->getNumberOfShells() : body_->getShells().GetSize();
}

St_BodyTag* St_SheetLumpTag::GetBody() const { return body_; }

// --- sheet body -----------------------------------------------------------------------

void St_SheetBody::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_SheetBody::useCurveProp(double width, int font) { St_HandLineDown(*this, getEdges(), width, font); }

St_BodyTag* St_SheetBody::fetchTplgy() { return handedOver(sheetForm() == SheetForm::Topology); }

St_BodyTag* St_SheetBody::fetchTrim() { return handedOver(sheetForm() == SheetForm::Trimmed); }

TARVDynamicArray<St_LumpTag*> St_SheetBody::getLumps() const {
    TARVDynamicArray<St_LumpTag*> out;
    out.append(lump_.get());
    return out;
}

// Null entries and repeats are dropped and first-seen order is kept: (s1, null, s2, s1) gives s1,
// s2. Positions here can therefore differ from those in the stored list.
TARVDynamicArray<St_ShellTag*> St_SheetBody::getShells() const {
    TARVDynamicArray<St_ShellTag*> out;
    TARVHashList<St_ShellTag*> seen;
    for (size_t i = 0; i < shells.size(); ++i)
        if (St_Shell* s = shells.get(i); s && seen.add(s)) out.append(s);
    return out;
}

TARVDynamicArray<St_FaceTag*> St_SheetBody::getFaces() const { return St_FacesOfShells(getShells()); }

TARVDynamicArray<St_LoopTag*> St_SheetBody::getLoops() const { return St_LoopsOfFaces(getFaces()); }

TARVDynamicArray<St_CoedgeTag*> St_SheetBody::getCoedges() const { return St_CoedgesOfLoops(getLoops()); }

TARVDynamicArray<St_EdgeTag*> St_SheetBody::getEdges() const { return St_EdgesOfCoedges(getCoedges()); }

void St_SheetBody::addShell(St_Shell* shell) {
    if (shell) shells.append(shell);
}

// --- SHELL_BASED_SURFACE_MODEL ------------------------------------------------------

void St_ShellBody::useColorElm(St_ColElemType* colour) {
    St_HandBodyColourDown(*this, colour, St_ColourReach::Everything);
}

void St_ShellBody::fix() {
    if (isFixDone()) return;
    St_RepairFaces(getFaces());
    // The loops are gathered only after the face repair, so the orientation pass works on the
    // faces as the repair left them.
    for (St_LoopTag* loop : getLoops())
        if (loop) orientLoop(*loop);
    markFixDone();
}

// --- FACE_BASED_SURFACE_MODEL -------------------------------------------------------

void St_FaceBody::useColorElm(St_ColElemType* colour) {
    St_HandBodyColourDown(*this, colour, St_ColourReach::VerticesKeepTheirs);
}

// Unlike the shell-based model, loop senses are not reoriented here.
void St_FaceBody::fix() {
    if (isFixDone()) return;
    St_RepairFaces(getFaces());
    markFixDone();
}
