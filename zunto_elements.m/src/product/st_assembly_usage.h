// NEXT_ASSEMBLY_USAGE_OCCURRENCE: one use of a component's product
// definition inside an assembly's, and the collection of the parts and
// sub-assemblies below an assembly definition.
//
// The placement of an occurrence is reached through its shape: the
// CONTEXT_DEPENDENT_SHAPE_REPRESENTATION that names the shape, its
// REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION and that relationship's
// transformation operator.
#pragma once

#include "st_creator.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "Zr_String.h"

class St_ProductDefinition;
class St_ProductDefinitionShape;
class St_AssemDefTag;
class St_PartTag;
// Whether the element may stand for a definition of a usage: anything but a
// PRODUCT_DEFINITION_SHAPE.
bool St_IsNoProdDefShape(const St_DataElement* e);
using St_UsageDefinitionKind = St_Kind<St_ProductDefinition, St_IsNoProdDefShape>;

class St_NxtAssmUsage : public St_SupElement {
    ST_ENTITY(St_NxtAssmUsage, "NEXT_ASSEMBLY_USAGE_OCCURRENCE", "NAUO")

    St_NxtAssmUsage() = default;
    // Strings empty, no reference designator.
    St_NxtAssmUsage(St_DataElement* relating, St_DataElement* related);
    St_NxtAssmUsage(const St_NxtAssmUsage&) = delete;
    St_NxtAssmUsage& operator=(const St_NxtAssmUsage&) = delete;

    void setIdNameDescription(const Zr_String& id, const Zr_String& name, const Zr_String& description);
    const Zr_String& getId() const { return id_; }
    const Zr_String& getName() const { return name_; }
    const Zr_String& getDescription() const { return description_; }
    // The reference designator; null (written "$") when the file omits it.
    const Zr_String& getReferenceDesignator() const { return designator_; }
    void setReferenceDesignator(const Zr_String& designator) { designator_ = designator; }

    // The two references as they stand. A reference to a
    // PRODUCT_DEFINITION_SHAPE is not kept (reported), whatever the record
    // order.
    St_DataElement* getRelatingProdDef() const { return relating_; }
    St_DataElement* getRelatedProdDef() const { return related_; }
    // The same when they are product definitions, else null.
    St_ProductDefinition* getRelatingDefinition() const;
    St_ProductDefinition* getRelatedDefinition() const;

    // The shape whose definition this usage is; of two, the lower instance
    // number is kept.
    St_ProductDefinitionShape* getProdDefShape() const { return shape_; }
    void setProdDefShape(St_ProductDefinitionShape* shape);

    // Drops a reference to a PRODUCT_DEFINITION_SHAPE (also done as each
    // reference resolves).
    void ValidatePointersType() override;

    // The name for the host: the name when not blank, else the id when not
    // blank, else "NULL". Valid until the next call or a change of the
    // element.
    const char* getDisplayName() const;

    // The placement of the occurrence in the assembly: the morph of the
    // transformation operator of the relationship that places it. An
    // ITEM_DEFINED_TRANSFORMATION carries transform_item_1 (in the
    // component) onto transform_item_2 (in the assembly): M2 * M1^-1
    // (St_ItemDefTrns::getMorph); a CARTESIAN_TRANSFORMATION_OPERATOR_3D
    // gives its own morph. Any missing link gives the identity; an item or
    // operator of another kind gives the identity, reported. Computed anew
    // at every call; fills m and answers it.
    TARVMorph3D& getOccurrenceMorph(TARVMorph3D& m) const;

private:
    Zr_String id_ = Zr_String("");
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_Ref<St_UsageDefinitionKind> relating_;
    St_Ref<St_UsageDefinitionKind> related_;
    Zr_String designator_;
    St_ProductDefinitionShape* shape_ = nullptr;
    mutable Zr_String displayName_;
};

using St_NxtAssmUsageCreator = St_Creator<St_NxtAssmUsage>;

// Whether the element is a PRODUCT_DEFINITION_SHAPE (the kind a usage does
// not take as a definition).
bool St_IsProdDefShape(const St_DataElement* e);

// Appends to list every part placed below the definition that the list
// does not yet hold, in the order of first encounter: the definition's own
// placements, then those of each sub-assembly, depth first. Each definition
// is walked once, so shared sub-assemblies cost nothing more and a cycle of
// definitions ends.
void fetchReferredBodies(St_AssemDefTag* definition, TARVDynamicArray<St_PartTag*>& list);
// Appends every sub-assembly definition below the definition not yet in the
// list, in pre-order; each once.
void fetchReferredCmpnts(St_AssemDefTag* definition, TARVDynamicArray<St_AssemDefTag*>& list);
