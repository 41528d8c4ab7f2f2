// Assembly tags: the tree the host walks when a read document holds an
// assembly. Definitions (a product's shape: bodies and references to other
// definitions) and references (a placed use of a definition) are interfaces
// that the shape-representation, mapped-item and container entities
// implement; parts (a named set of bodies) and part placements (a placed use
// of a part) are made by the translator while it rebuilds the assembly
// structure and when it gathers free bodies.
//
// None of these classes owns what it points to: a part does not own its
// bodies, a placement not its part. Lists are returned by value (st_tags.h).
// A part holds each body once, in the order first given.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVHashMap.h"
#include "TARVString.h"
#include "Zr_Unit.h"
#include "st_tags.h"

class St_AssemDefTag;
class St_PartTag;
class St_PartPlacementTag;

// A placed use of a definition.
class St_AssemRefTag : public St_BRepItem {
public:
    St_AssemRefTag() = default;

    // A default-made transform (the identity).
    TARVMorph3D getMorph() const override { return TARVMorph3D(); }
    // The definition this reference places; null when it has none.
    virtual St_AssemDefTag* getDefinition() const { return nullptr; }
};

// Base of the mapped-item and container-reference elements.
class St_BaseBRepReference : public St_AssemRefTag {
public:
    St_BaseBRepReference() = default;

    DataType getDataType() const override { return DataType_ShapeRep; }
    bool isSubAssm() const override { return true; }
};

// An assembly definition.
class St_AssemDefTag : public St_BRepItem {
public:
    St_AssemDefTag() = default;

    TARVMorph3D getMorph() const override = 0;
    // The free flag: no assembly node uses the definition.
    virtual bool isFree() const = 0;
    virtual TARVDynamicArray<St_AssemRefTag*> GetSubReferences() = 0;
    // The child items the host sees as components.
    virtual TARVDynamicArray<St_BRepItem*> GetAllChild() = 0;
    // The placements of parts filed with the definition.
    virtual TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const = 0;
    // The placements the host receives for the part children.
    virtual TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() = 0;
    // Sets the process-wide unit factors from the definition's context.
    virtual void updateUnitData(const Zr_Unit& /*unit*/) {}
    // Settles the free flags of the definition and its items.
    virtual void syncAssemlyStructure() {}
    virtual bool isAssemNode() const { return true; }
    // (holds an assembly, holds bodies, body items) for syncAssemlyStructure.
    virtual void PreSyncAssemblyInfo(bool& /*holdsAssembly*/, bool& /*holdsBodies*/, TARVDynamicArray<St_BRepItem*>& /*bodies*/) {}
    // Rebuilds the children once; the map keeps the part made for each body
    // or mapped item across definitions.
    virtual void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partsByItem) = 0;
    virtual void fillPlacement(St_PartPlacementTag* /*placement*/) {}
    virtual void fillSubReference(St_BRepItem* /*reference*/) {}
    // Calls the visitor operation of the definition's kind (st_visitor.h).
    virtual void traverse(St_DataCallBack* visitor) const = 0;

    // The structure-fixed flag: set once FixAssemblyStructure has run.
    bool isStructureFixed() const { return structureFixed_; }
    void markStructureFixed() { structureFixed_ = true; }

private:
    bool structureFixed_ = false;
};

// A named set of bodies.
class St_PartTag : public St_BRepItem {
public:
    // The unit is the host's default (the millimetre) until SetUnit.
    St_PartTag(const TARVString& partName, bool freePart);
    // Each body of the list once, in list order.
    St_PartTag(const TARVString& partName, const TARVDynamicArray<St_BodyTag*>& bodies, bool freePart);

    const char* name() const override { return "St_PartTag"; }
    bool isBody() const override { return true; }
    bool isFreePart() const override { return freePart_; }
    // Copies the name (also an empty one) and answers 0.
    QELMResult GetName(TARVString& out) const override;

    void SetUnit(Zr_Unit unit) { unit_ = unit; }
    void GetUnit(Zr_Unit& out) { out = unit_; }
    // Appends the body unless it is null or already in the part.
    void AddStepEntities(St_BodyTag* body);
    // Replaces the list's contents with the part's bodies (nothing when the
    // list is the part's own).
    void GetStepEntities(TARVDynamicArray<St_BodyTag*>& out);

private:
    TARVString name_;
    TARVDynamicArray<St_BodyTag*> bodies_;
    TARVHashList<St_BodyTag*> members_;
    bool freePart_;
    Zr_Unit unit_;
};

// A placed use of a part: the part's placement in the coordinate system of
// the definition that holds the placement.
class St_PartPlacementTag : public St_BRepItem {
public:
    St_PartPlacementTag(St_PartTag* part, const TARVMorph3D& morph) : part_(part), morph_(morph) {}
    St_PartPlacementTag(St_PartTag* part, const TARVMorph3D& morph, const TARVString& placementName)
        : part_(part), morph_(morph), name_(placementName) {}

    // A new placement, owned by the caller; null when it cannot be allocated.
    static St_PartPlacementTag* create(St_PartTag* part, const TARVMorph3D& morph);
    static St_PartPlacementTag* create(St_PartTag* part, const TARVMorph3D& morph, const TARVString& placementName);

    St_PartTag* getSolid() const { return part_; }
    void SetMorph(const TARVMorph3D& morph) { morph_ = morph; }
    TARVMorph3D getMorph() const override { return morph_; }
    bool isBody() const override { return true; }
    // Copies the instance name (also an empty one) and answers 0.
    QELMResult GetName(TARVString& out) const override;

private:
    St_PartTag* part_;
    TARVMorph3D morph_;
    TARVString name_;
};
