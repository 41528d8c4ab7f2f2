// Representation relationships, context-dependent shape representations and
// item-defined transformations: REPRESENTATION_RELATIONSHIP,
// SHAPE_REPRESENTATION_RELATIONSHIP, the parts of the complex relationship
// that places an assembly component (REPRESENTATION_RELATIONSHIP_WITH_
// TRANSFORMATION, SHAPE_REPRESENTATION_RELATIONSHIP), the write-side complex
// instance, CONTEXT_DEPENDENT_SHAPE_REPRESENTATION and
// ITEM_DEFINED_TRANSFORMATION.
//
// A read complex relationship is a generic element whose parts are made by
// the creators of their names; its REPRESENTATION_RELATIONSHIP part has no
// creator and keeps its raw values. St_RelationReps reaches rep_1 and rep_2
// of every kind of relationship, that part included.
#pragma once

#include "st_creator.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "Zr_String.h"

class St_ProductDefinitionShape;

// REPRESENTATION_RELATIONSHIP('name', 'description', #rep_1, #rep_2).
class St_RepRelation : public St_SupElement {
    ST_ENTITY(St_RepRelation, "REPRESENTATION_RELATIONSHIP", "RPRRLT")
    St_RepRelation() = default;
    // Name and description empty.
    St_RepRelation(St_DataElement* rep1, St_DataElement* rep2);
    St_RepRelation(const St_RepRelation&) = delete;
    St_RepRelation& operator=(const St_RepRelation&) = delete;

    St_DataElement* getRep1() const { return rep1_; }
    St_DataElement* getRep2() const { return rep2_; }

private:
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_DataElement* rep1_ = nullptr;
    St_DataElement* rep2_ = nullptr;
};

// SHAPE_REPRESENTATION_RELATIONSHIP('name', 'description', #rep_1, #rep_2).
class St_ShpRepRelation : public St_SupElement {
    ST_ENTITY(St_ShpRepRelation, "SHAPE_REPRESENTATION_RELATIONSHIP", "SHRPRL")
    St_ShpRepRelation() = default;
    St_ShpRepRelation(Zr_String name, Zr_String description, St_DataElement* rep1, St_DataElement* rep2);
    St_ShpRepRelation(const St_ShpRepRelation&) = delete;
    St_ShpRepRelation& operator=(const St_ShpRepRelation&) = delete;

    St_DataElement* getRep1() const { return rep1_; }
    St_DataElement* getRep2() const { return rep2_; }
    // Side selection by the B-rep test (an ADVANCED_BREP_REPRESENTATION or
    // ADVANCED_BREP_SHAPE_REPRESENTATION): the side that is not a B-rep
    // while the other is, or rep_1 when neither is; null when both are.
    St_DataElement* getNonBRepRep() const;
    // The side that is a B-rep (rep_2 when both are); null when neither is.
    St_DataElement* getBRepRep() const;
    // rep_2 for rep_1, rep_1 for rep_2, else null.
    St_DataElement* getOtherRep(const St_DataElement* rep) const;

private:
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_DataElement* rep1_ = nullptr;
    St_DataElement* rep2_ = nullptr;
};

// Whether the representation is a B-rep one, by its name.
bool St_IsBRepRepresentation(const St_DataElement* rep);

// The REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION part of a complex
// relationship: (#transformation_operator).
class St_RepRelWthTrns : public St_SupElement {
    ST_ENTITY(St_RepRelWthTrns, "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION", "RRWT")
    St_RepRelWthTrns() = default;
    explicit St_RepRelWthTrns(St_DataElement* transformation);
    St_RepRelWthTrns(const St_RepRelWthTrns&) = delete;
    St_RepRelWthTrns& operator=(const St_RepRelWthTrns&) = delete;

    St_DataElement* getTransformation() const { return transformation_; }

private:
    St_DataElement* transformation_ = nullptr;
};

// The SHAPE_REPRESENTATION_RELATIONSHIP part of a complex relationship: ().
class St_ShpRepRelForCompInst : public St_SupElement {
    ST_ENTITY(St_ShpRepRelForCompInst, "SHAPE_REPRESENTATION_RELATIONSHIP", "SHRPRL")
    St_ShpRepRelForCompInst() = default;
    St_ShpRepRelForCompInst(const St_ShpRepRelForCompInst&) = delete;
    St_ShpRepRelForCompInst& operator=(const St_ShpRepRelForCompInst&) = delete;
};

// The written complex relationship: no name of its own, its parts written
// one after the other, "(" part part part ")". It does not own its parts.
class St_RepRelCompInst : public St_SupElement {
    ST_PARAMETERS(St_RepRelCompInst)
    const char* name() const override { return nullptr; }
    const char* getShortName() const override { return nullptr; }
    bool isGeneric() const override { return true; }

    St_RepRelCompInst() = default;
    // The parts given that are not null, in argument order.
    St_RepRelCompInst(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3);
    St_RepRelCompInst(const St_RepRelCompInst&) = delete;
    St_RepRelCompInst& operator=(const St_RepRelCompInst&) = delete;

    const TARVDynamicArray<St_DataElement*>& getParts() const { return parts_; }
    // The first part whose short name is shortName or whose long name is
    // longName (either may be null).
    St_DataElement* findPart(const char* longName, const char* shortName) const;

private:
    TARVDynamicArray<St_DataElement*> parts_;
};

// CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#representation_relation,
// #represented_product_relation).
class St_CtxDpShpRep : public St_SupElement {
    ST_ENTITY(St_CtxDpShpRep, "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION", "CDSR")
    St_CtxDpShpRep() = default;
    St_CtxDpShpRep(St_DataElement* representationRelation, St_DataElement* representedProductRelation);
    St_CtxDpShpRep(const St_CtxDpShpRep&) = delete;
    St_CtxDpShpRep& operator=(const St_CtxDpShpRep&) = delete;

    // A PRODUCT_DEFINITION_SHAPE that resolves learns this element.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    St_DataElement* getRepresentationRelation() const { return relation_; }
    St_DataElement* getRepresentedProductRelation() const { return shape_; }
    St_ProductDefinitionShape* getProdDefShape() const;

    // The transformation part of the relationship (read complex instance or
    // written one); null for any other relationship.
    St_RepRelWthTrns* findRepRelWthTrns() const;

    // Names the product definitions of the usage whose shape this element
    // represents after the two representations of the relationship: the
    // related (component) definition after rep_1, the relating (assembly)
    // one after rep_2; a side without a name names nothing.
    void updateProductNames();

private:
    St_DataElement* relation_ = nullptr;
    St_DataElement* shape_ = nullptr;
};

// ITEM_DEFINED_TRANSFORMATION('name', 'description', #item_1, #item_2).
class St_ItemDefTrns : public St_SupElement {
    ST_ENTITY(St_ItemDefTrns, "ITEM_DEFINED_TRANSFORMATION", "ITDFTR")
    St_ItemDefTrns() = default;
    // Name and description empty.
    St_ItemDefTrns(St_DataElement* item1, St_DataElement* item2);
    St_ItemDefTrns(const St_ItemDefTrns&) = delete;
    St_ItemDefTrns& operator=(const St_ItemDefTrns&) = delete;

    St_DataElement* getItem1() const { return item1_; }
    St_DataElement* getItem2() const { return item2_; }

    // The transformation that carries item_1 onto item_2 (ISO 10303-43):
    // M(item_2) * M(item_1)^-1, with the placements' morphs (translations
    // times the length scale); an omitted item counts as the identity. An
    // item that is no AXIS2_PLACEMENT_3D, or an item_1 that cannot be
    // inverted, gives false and the identity, reported naming this instance.
    bool getMorph(TARVMorph3D& out) const;

private:
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_DataElement* item1_ = nullptr;
    St_DataElement* item2_ = nullptr;
};

// rep_1 and rep_2 of a relationship: a REPRESENTATION_RELATIONSHIP or
// SHAPE_REPRESENTATION_RELATIONSHIP, a written complex instance, or a read
// complex instance (through its REPRESENTATION_RELATIONSHIP part, typed or
// generic). False (both null) when the element is none of these.
bool St_RelationReps(St_DataElement* relation, St_DataElement*& rep1, St_DataElement*& rep2);

// The name text of a representation (its first parameter, ISO 10303-21
// string form); empty when it has none or is not set.
Zr_String St_RepresentationName(St_DataElement* rep);

using St_RepRelationCreator = St_Creator<St_RepRelation>;
using St_ShpRepRelationCreator = St_Creator<St_ShpRepRelation>;
using St_RepRelWthTrnsCreator = St_Creator<St_RepRelWthTrns>;
using St_ShpRepRelForCompInstCreator = St_Creator<St_ShpRepRelForCompInst>;
using St_CtxDpShpRepCreator = St_Creator<St_CtxDpShpRep>;
using St_ItemDefTrnsCreator = St_Creator<St_ItemDefTrns>;
