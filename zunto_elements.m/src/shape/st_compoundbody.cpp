/*
 * Lets several bodies be treated as one. The plain container says yes to all four fetch questions
 * and leaves the real work to whoever walks its members. The multi-lump body instead asks its
 * members: a question is answered by the first member that says yes, and the topology lists are
 * joined in member order on each call. Only the lumps are gathered beforehand, as each member is
 * taken in, so lumps a member gains later do not show up.
 */
#include "st_compoundbody.h"

#include "st_attrib.h"

// --- compound body -----------------------------------------------------------------

void St_CompoundBody::addBody(St_BodyTag* body) {
    if (body) members_.append(body);
}

void St_CompoundBody::setAttrib(St_Attrib* attrib) {
    if (!attrib) return;
    // The members get their clones before the base class takes the original, and each clone is
    // made for the member that will carry it.
    for (St_BodyTag* member : members_)
        if (member) member->setAttrib(attrib->clone(member));
    St_BaseBRepBody::setAttrib(attrib);
}

St_BodyTag* St_CompoundBody::fetchTplgy() { return handedOver(true); }
St_BodyTag* St_CompoundBody::fetchTrim() { return handedOver(true); }
St_BodyTag* St_CompoundBody::fetchWire() { return handedOver(true); }
St_BodyTag* St_CompoundBody::fetchVertex() { return handedOver(true); }

// --- multi-lump body -----------------------------------------------------------------

TARVStepMultiLumpBody::TARVStepMultiLumpBody(const TARVDynamicArray<St_BodyTag*>& members, bool validOnly) {
    for (St_BodyTag* member : members) take(member, validOnly);
}

void TARVStepMultiLumpBody::addBody(St_BodyTag* body, bool validOnly) { take(body, validOnly); }

void TARVStepMultiLumpBody::take(St_BodyTag* body, bool validOnly) {
    // Has to be read before the append, which makes the list non-empty. Null members are stored
    // too, so every walk over the list checks for them.
    const bool first = members_.isEmpty();
    members_.append(body);
    if (!body) return;
    // validOnly holds back lumps only: a refused member stays in the list and still answers the
    // fetch questions and gives its faces, edges and vertices.
    if (!validOnly || body->isValidBody())
        for (St_LumpTag* lump : body->getLumps()) lumps_.append(lump);
    if (first) {
        setBrep(body->getBrep());
        setFree(body->isFree());
    }
}

bool TARVStepMultiLumpBody::anyMember(St_BodyTag* (St_BodyTag::*fetch)()) const {
    // Stops at the first member that answers; the members after it are not asked at all.
    for (St_BodyTag* member : members_)
        if (member && (member->*fetch)()) return true;
    return false;
}

St_BodyTag* TARVStepMultiLumpBody::fetchTplgy() { return handedOver(anyMember(&St_BodyTag::fetchTplgy)); }
St_BodyTag* TARVStepMultiLumpBody::fetchTrim() { return handedOver(anyMember(&St_BodyTag::fetchTrim)); }
St_BodyTag* TARVStepMultiLumpBody::fetchWire() { return handedOver(anyMember(&St_BodyTag::fetchWire)); }
// As the other three: a body of wire members, none of which offers its
// vertices, goes to the host as wires.
St_BodyTag* TARVStepMultiLumpBody::fetchVertex() { return handedOver(anyMember(&St_BodyTag::fetchVertex)); }

template <typename T>
TARVDynamicArray<T*> TARVStepMultiLumpBody::joined(TARVDynamicArray<T*> (St_BodyTag::*list)() const,
                                                   bool skipNull) const {
    // Nothing is made distinct here: an edge listed by two members comes out twice. With skipNull
    // off, as for the loops, null entries keep their places.
    TARVDynamicArray<T*> out;
    for (St_BodyTag* member : members_) {
        if (!member) continue;
        for (T* entry : (member->*list)())
            if (entry || !skipNull) out.append(entry);
    }
    return out;
}

TARVDynamicArray<St_ShellTag*> TARVStepMultiLumpBody::getShells() const { return joined(&St_BodyTag::getShells, true); }
TARVDynamicArray<St_FaceTag*> TARVStepMultiLumpBody::getFaces() const { return joined(&St_BodyTag::getFaces, true); }
TARVDynamicArray<St_EdgeTag*> TARVStepMultiLumpBody::getEdges() const { return joined(&St_BodyTag::getEdges, true); }
TARVDynamicArray<St_VertexTag*> TARVStepMultiLumpBody::getVertices() const {
    return joined(&St_BodyTag::getVertices, true);
}
TARVDynamicArray<St_FaceTag*> TARVStepMultiLumpBody::getTrimFaces() const {
    return joined(&St_BodyTag::getTrimFaces, true);
}
TARVDynamicArray<St_EdgeTag*> TARVStepMultiLumpBody::getWireEdges() const {
    return joined(&St_BodyTag::getWireEdges, true);
}
TARVDynamicArray<St_VertexTag*> TARVStepMultiLumpBody::getDotVertices() const {
    return joined(&St_BodyTag::getDotVertices, true);
}
TARVDynamicArray<St_LoopTag*> TARVStepMultiLumpBody::getLoops() const { return joined(&St_BodyTag::getLoops, false); }

void TARVStepMultiLumpBody::apply(const TARVMorph3D& morph) {
    for (St_BodyTag* member : members_)
        if (member) member->apply(morph);
}

void TARVStepMultiLumpBody::fix() {
    for (St_BodyTag* member : members_)
        if (member) member->fix();
}

bool TARVStepMultiLumpBody::isCompound() const {
    for (St_BodyTag* member : members_)
        if (member && member->isCompound()) return true;
    return false;
}

TARVDynamicArray<St_BodyTag*> TARVStepMultiLumpBody::getCompoundBodyList() {
    TARVDynamicArray<St_BodyTag*> out;
    for (St_BodyTag* member : members_) {
        if (!member) continue;
        if (!member->isCompound()) {
            out.append(member);
            continue;
        }
        // Members A, C and B, with C compound of p and q, give A, p, q, B. A piece is not opened
        // further, even if it is compound itself.
        for (St_BodyTag* piece : member->getCompoundBodyList()) out.append(piece);
    }
    return out;
}

bool TARVStepMultiLumpBody::isValidBody() {
    for (St_BodyTag* member : members_)
        if (member && member->isValidBody()) return true;
    return false;
}

void TARVStepMultiLumpBody::lockContext(const char* context) {
    // Members are only ever appended, so the release below reaches the same first member that was
    // locked here.
    if (!members_.isEmpty() && members_[0]) members_[0]->lockContext(context);
}

void TARVStepMultiLumpBody::releaseContext(const char* context) {
    if (!members_.isEmpty() && members_[0]) members_[0]->releaseContext(context);
}
