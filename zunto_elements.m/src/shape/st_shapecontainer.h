// The containers of the assembly tree rebuilt after reading: one
// St_ShapeContainer per shape representation that gives a product its shape,
// one placed, named St_ShapeContainerRef per use of a child. They have no
// creator, are never read nor written, and answer the host's assembly
// questions as shape representations do. A container owns the placements
// handed to it; a reference owns the parts it makes for the bodies it
// places.
#pragma once

#include "st_shaperep.h"

class St_ShapeContainer : public St_BaseBRepDefinition, public St_BaseShapeRepresentation {
public:
    // Wraps the representation (not owned; null: none): no items, the
    // identity transform, assembly flag set.
    explicit St_ShapeContainer(St_BrepShapeRep* rep = nullptr) : rep_(rep) {}
    St_ShapeContainer(const St_ShapeContainer&) = delete;
    St_ShapeContainer& operator=(const St_ShapeContainer&) = delete;

    const char* name() const override { return "SHAPE_CONTAINER"; }
    TARVMorph3D getMorph() const override { return morph_; }
    // The container's transform, times that of the first reference item
    // that holds the body (the container's alone when none does).
    TARVMorph3D GetBodyMorph(St_BRepItem* body) const override;
    // Gathered once from the references to plain representations, each
    // placement with its reference's transform.
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override;
    // A non-null placement is appended to the placements (owned from now on).
    void fillPlacement(St_PartPlacementTag* placement) override { ownPlacement(placement); }
    // A non-null item is appended to the items.
    void fillSubReference(St_BRepItem* item) override { addToNodeList(item); }
    // Once: every body item becomes a part of that body alone, placed at
    // the identity (the container's own frame); the part map is not used
    // and no other definition is visited.
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap) override;
    // doShapeContainer with the wrapped representation's id (0 without one).
    void traverse(St_DataCallBack* visitor) const override;
    TARVDynamicArray<St_BRepItem*> brepList() const override;
    bool getAssemFlag() const override { return assemFlag_; }
    St_BrepShapeRep* getShapeRep() const override { return rep_; }

    void setMorph(const TARVMorph3D& m) { morph_ = m; }
    void setShapeRep(St_BrepShapeRep* rep) { rep_ = rep; }
    void setAssemFlag(bool flag) { assemFlag_ = flag; }
    // An item is a body.
    bool hasBody() const;
    // Once per container: the transform becomes the given one, and every
    // reference item's the given one times its own.
    void adjustMorphs(const TARVMorph3D& m);

private:
    TARVMorph3D morph_ = TARVMorph3D(1.0);
    bool adjusted_ = false;
    bool assemFlag_ = true;
    St_BrepShapeRep* rep_ = nullptr;
};

class St_ShapeContainerRef : public St_BaseBRepReference {
public:
    // A reference to the container (not owned), unnamed, at the identity.
    explicit St_ShapeContainerRef(St_ShapeContainer* container) : container_(container) {}
    St_ShapeContainerRef(const St_ShapeContainerRef&) = delete;
    St_ShapeContainerRef& operator=(const St_ShapeContainerRef&) = delete;
    ~St_ShapeContainerRef() override;

    const char* name() const override { return "SHAPE_CONTAINER_REF"; }
    // The container's answer; false without one. (A container that stands
    // for a named document with one body record would be a part; the
    // documents are not looked up here.)
    bool isSubAssm() const override;
    // A reference is always one placed component, whatever its container
    // holds.
    bool IsCompositeBody() const override { return false; }
    St_BRepItem* getBody() const override { return container_ ? container_->getRefBody() : nullptr; }
    TARVDynamicArray<St_BRepItem*> getBodies() const override;
    TARVMorph3D getMorph() const override { return morph_; }
    // Places the body in the container: a part of the body (one per member
    // of a compound body) with the transform, handed over with
    // fillPlacement. Each body's part is made once and kept by the
    // reference; a body without representation gets no placement.
    void setPlacements(St_BodyTag* body, const TARVMorph3D& m) override;
    // The reference's transform times the container's for the body.
    TARVMorph3D GetBodyMorph(St_BRepItem* body) const override;
    // The instance name, answer 0.
    QELMResult GetName(TARVString& out) const override;
    St_AssemDefTag* getDefinition() const override { return container_; }

    void setMorph(const TARVMorph3D& m) { morph_ = m; }
    void SetName(const char* text);

private:
    St_PartTag* partOf(St_BodyTag* body);

    St_ShapeContainer* container_;
    TARVString name_;
    TARVMorph3D morph_ = TARVMorph3D(1.0);
    TARVHashMap<St_BodyTag*, St_PartTag*> parts_;
    TARVDynamicArray<St_PartTag*> ownedParts_;
};
