/*
 * Walks from faces down to loops, coedges and edges, and hands a body's line style and colour down
 * the same way. Each list function does one step, so a body gets its edges by chaining them: loops
 * of the faces, coedges of the loops, edges of the coedges. Loops and coedges are simply strung
 * together, while edges and faces, which several owners can share, are made distinct.
 */
#include "st_facelists.h"

#include "TARVOptions.h"
#include "st_attrib.h"
#include "st_baseface.h"
#include "st_colour.h"

namespace {

// Appends the entries of `from` that `seen` did not hold yet.
template <typename T>
void appendNew(TARVDynamicArray<T*>& out, TARVHashList<T*>& seen, const TARVDynamicArray<T*>& from) {
    // The caller keeps the seen set across several calls, so a face in two shells is listed once,
    // at its place in the first shell.
    for (T* e : from)
        if (e && seen.add(e)) out.append(e);
}

// The lists of every non-null entry one after the other.
template <typename From, typename To>
TARVDynamicArray<To*> joined(const TARVDynamicArray<From*>& from, TARVDynamicArray<To*> (From::*list)() const) {
    TARVDynamicArray<To*> out;
    for (const From* e : from)
        if (e)
            for (To* item : (e->*list)()) out.append(item);
    return out;
}

bool option(const char* key, bool fallback) {
    return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), fallback);
}

} // namespace

TARVDynamicArray<St_LoopTag*> St_LoopsOfFaces(const TARVDynamicArray<St_FaceTag*>& faces) {
    return joined(faces, &St_FaceTag::getLoops);
}

TARVDynamicArray<St_CoedgeTag*> St_CoedgesOfLoops(const TARVDynamicArray<St_LoopTag*>& loops) {
    return joined(loops, &St_LoopTag::getCoedges);
}

TARVDynamicArray<St_EdgeTag*> St_EdgesOfCoedges(const TARVDynamicArray<St_CoedgeTag*>& coedges) {
    TARVDynamicArray<St_EdgeTag*> out;
    TARVHashList<St_EdgeTag*> seen;
    // An edge between two faces is reached through a coedge of each; only the first of them adds
    // it.
    for (const St_CoedgeTag* c : coedges)
        if (St_EdgeTag* e = c ? c->getEdge() : nullptr; e && seen.add(e)) out.append(e);
    return out;
}

TARVDynamicArray<St_FaceTag*> St_FacesOfShells(const TARVDynamicArray<St_ShellTag*>& shells) {
    TARVDynamicArray<St_FaceTag*> out;
    TARVHashList<St_FaceTag*> seen;
    for (const St_ShellTag* s : shells)
        if (s) appendNew(out, seen, s->getFaces());
    return out;
}

void St_RepairFaces(const TARVDynamicArray<St_FaceTag*>& faces) {
    for (St_FaceTag* f : faces)
        if (auto* face = dynamic_cast<St_BaseFace*>(f)) face->fix(true);
}

void St_HandLineDown(St_DataElement& body, const TARVDynamicArray<St_EdgeTag*>& edges, double width, int font) {
    St_LineAttribUtil::setLineAtt(&body, width, font, true);
    for (St_EdgeTag* e : edges)
        if (e) St_LineAttribUtil::setLineAtt(e, width, font, false);
}

void St_HandBodyColourDown(St_BodyTag& body, St_ColElemType* colour, St_ColourReach reach) {
    const auto* bodyColour = dynamic_cast<const St_BodyColour*>(colour);
    if (!bodyColour || bodyColour->getKind() != St_ColElemType::Body) return;
    // Set before the option is asked: with propagation off the body still has its colour, and only
    // the faces, edges and vertices go without.
    St_ColourAttribUtil::setColAtt(&body, bodyColour, true);
    if (!option(TARVOptionName::Zunto_Read_PropagateColDownwards, false)) return;
    const bool owner = option(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor, false);
    if (bodyColour->surfColour.set)
        for (St_FaceTag* f : body.getFaces())
            if (f) St_ColourAttribUtil::setColAtt(f, &bodyColour->surfColour, owner);
    if (reach == St_ColourReach::FacesOnly) return;
    if (bodyColour->curveColour.set)
        for (St_EdgeTag* e : body.getEdges())
            if (e) St_ColourAttribUtil::setColAtt(e, &bodyColour->curveColour, owner);
    if (bodyColour->pointColour.set) {
        // With the override option on and VerticesKeepTheirs, faces and edges are set with owner
        // true but vertices with false; with the option off it is false for all three.
        const bool vertexOwner = reach == St_ColourReach::Everything && owner;
        for (St_VertexTag* v : body.getVertices())
            if (v) St_ColourAttribUtil::setColAtt(v, &bodyColour->pointColour, vertexOwner);
    }
}
