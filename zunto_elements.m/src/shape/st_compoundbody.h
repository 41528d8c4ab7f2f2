// Bodies that stand for several bodies and are no entity of their own (no
// creator, never written as a record):
//  - St_CompoundBody, a plain container of member bodies that the write side
//    makes where one host body becomes several bodies; whoever walks bodies
//    sees its members (isCompound);
//  - TARVStepMultiLumpBody, all bodies of one shape representation of a read
//    file presented as one body with many lumps; the document's load makes
//    them when Zunto_Read_CreateMultiLumpBody is on, and the representation
//    that held the members owns it (St_BrepShapeRep::ChangeBodies).
// Neither owns its members.
#pragma once

#include "st_tags.h"

class St_CompoundBody : public St_BaseBRepBody {
public:
    St_CompoundBody() = default;

    // Appends the body; null is ignored.
    void addBody(St_BodyTag* body);
    // Every member gets a copy of the attribute; the compound body keeps the
    // attribute handed in as its own (the attaching rules of st_attrib.h).
    void setAttrib(St_Attrib* attrib) override;

    St_BodyTag* fetchTplgy() override;
    St_BodyTag* fetchTrim() override;
    St_BodyTag* fetchWire() override;
    St_BodyTag* fetchVertex() override;
    bool isCompound() const override { return true; }
    bool IsMultiBody() const override { return true; }
    // A copy of the member list.
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override { return members_; }

private:
    TARVDynamicArray<St_BodyTag*> members_;
};

class TARVStepMultiLumpBody : public St_BaseBRepBody {
public:
    // The members are a copy of the list (invalid ones too); the lumps are
    // those of every non-null member, except the members that are not valid
    // when validOnly is set. The owning representation and the free flag are
    // the first member's.
    TARVStepMultiLumpBody(const TARVDynamicArray<St_BodyTag*>& members, bool validOnly);

    // The same for one more member; the first member added to a body without
    // members gives the representation and the free flag.
    void addBody(St_BodyTag* body, bool validOnly);
    const TARVDynamicArray<St_BodyTag*>& members() const { return members_; }

    // Each the body itself when a non-null member answers the same question
    // with a body, else null.
    St_BodyTag* fetchTplgy() override;
    St_BodyTag* fetchTrim() override;
    St_BodyTag* fetchWire() override;
    St_BodyTag* fetchVertex() override;
    // The collected lumps.
    TARVDynamicArray<St_LumpTag*> getLumps() const override { return lumps_; }
    // The members' lists one after the other, null entries left out.
    TARVDynamicArray<St_ShellTag*> getShells() const override;
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    TARVDynamicArray<St_EdgeTag*> getEdges() const override;
    TARVDynamicArray<St_VertexTag*> getVertices() const override;
    TARVDynamicArray<St_FaceTag*> getTrimFaces() const override;
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override;
    // The members' loops, entries as they come.
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    void apply(const TARVMorph3D& morph) override;
    void fix() override;
    // True when a member is compound.
    bool isCompound() const override;
    // What the body is handed to the host as when it is compound: every
    // compound member's own pieces and every other member itself, in member
    // order, so that no member is lost.
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override;
    // True when a member is valid.
    bool isValidBody() override;
    const char* getName() const override { return "MULTI_LUMP_BODY"; }
    // Passed to the first member only.
    void lockContext(const char* context) override;
    void releaseContext(const char* context) override;

private:
    void take(St_BodyTag* body, bool validOnly);
    // A non-null member answers the fetch question with a body.
    bool anyMember(St_BodyTag* (St_BodyTag::*fetch)()) const;
    template <typename T>
    TARVDynamicArray<T*> joined(TARVDynamicArray<T*> (St_BodyTag::*list)() const, bool skipNull) const;

    TARVDynamicArray<St_LumpTag*> lumps_;
    TARVDynamicArray<St_BodyTag*> members_;
};
