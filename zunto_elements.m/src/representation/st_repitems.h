// Representation items (REPRESENTATION_ITEM, GEOMETRIC_REPRESENTATION_ITEM,
// the parts writers add to complex geometry), REPRESENTATION_MAP and
// MAPPED_ITEM.
//
// A mapped item places the map's mapped representation in the representation
// that lists the item (parentRep): ISO 10303-43 carries the items of the
// representation from the map's origin onto the item's target, so its morph
// is T * O^-1 (the origin's morph O undone first, then the target's T), each
// translation in the host units of its own representation's context. Asking
// for the morph leaves the process-wide unit data as it found it.
//
// Neither class owns what it refers to. Origins and targets of kinds the
// morph cannot use (a point, a 2D placement) are kept and written back as
// read; the morph answers the identity and warns once, naming the instance.
#pragma once

#include "TARVString.h"
#include "st_assemblytags.h"
#include "st_creator.h"
#include "st_sublist.h"

class St_ColElemType;

// REPRESENTATION_ITEM('name'), a part of complex geometry.
class St_RepItem : public St_SupElement {
    ST_ENTITY(St_RepItem, "REPRESENTATION_ITEM", "RPRITM")
    St_RepItem() = default;

    St_Label label;
};

// GEOMETRIC_REPRESENTATION_ITEM(), a part of complex geometry.
class St_GeomRepItem : public St_SupElement {
    ST_ENTITY(St_GeomRepItem, "GEOMETRIC_REPRESENTATION_ITEM", "GMRPIT")
    St_GeomRepItem() = default;
};

// REPRESENTATION_MAP(#mapping_origin, #mapped_representation).
class St_RepMap : public St_BRepItem {
    ST_ENTITY(St_RepMap, "REPRESENTATION_MAP", "RPRMP")
    St_RepMap() = default;
    // No mapping origin.
    explicit St_RepMap(St_DataElement* mappedRep) : mappedRepresentation(mappedRep) {}

    // A mapped representation that is a host item is never a free root.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    St_DataElement* mappingOrigin = nullptr;
    St_DataElement* mappedRepresentation = nullptr;
};

// MAPPED_ITEM('name', #mapping_source, #mapping_target).
class St_MappedItem : public St_BaseBRepReference {
    ST_ENTITY(St_MappedItem, "MAPPED_ITEM", "MPPITM")
    St_MappedItem() = default;
    St_MappedItem(St_DataElement* source, St_DataElement* target, const Zr_String& itemName = Zr_String(""))
        : label(itemName), mappingSource(source), mappingTarget(target) {}

    // The map of the source (null when the source is no REPRESENTATION_MAP).
    St_RepMap* getRepMap() const;
    // The map's mapped representation, or null.
    St_DataElement* getMappedRep() const;

    // The mapped representation as the definition placed, or null.
    St_AssemDefTag* getDefinition() const override;
    // T * O^-1; the identity without a map, origin or target, or for an
    // origin or target that is neither an AXIS2_PLACEMENT_3D nor a
    // CARTESIAN_TRANSFORMATION_OPERATOR_3D (warned once).
    TARVMorph3D getMorph() const override;
    // The same morph for given length scales: that of the mapped
    // representation (origin) and that of the parent (target).
    TARVMorph3D getMorph(double originScale, double targetScale) const;
    TARVMorph3D GetBodyMorph(St_BRepItem*) const override { return getMorph(); }
    bool isSubAssm() const override;
    bool isBody() const override { return false; }
    bool isFreePart() const override { return false; }
    bool IsCompositeBody() const override;
    St_BRepItem* getBody() const override;
    TARVDynamicArray<St_BRepItem*> getBodies() const override;
    // A body colour (or none) goes to every body getAllBodies collects; other
    // colours are ignored.
    void useColorElm(St_ColElemType* colour) override;
    // Appends the bodies of the mapped representation, through nested mapped
    // items, each once; a representation met again (shared, or mapped into
    // itself) is not walked again.
    void getAllBodies(TARVDynamicArray<St_BRepItem*>& out) const;

    // The context becomes that of the mapped representation (when it is a
    // shape representation); a writer gives every written one its context.
    void setMappedRepContext(St_DataElement* context);

    // The name as a host string.
    TARVString getName() const;
    QELMResult GetName(TARVString&) const override { return QELMResult(QELMResult::NotDone); }
    // Sets the representation that lists the item (its shape representation
    // does, when the reference to the item resolves).
    void setParentRep(St_AssemDefTag* parent) { parentRep = parent; }
    St_AssemDefTag* getParentRep() const { return parentRep; }

    St_Label label;
    St_DataElement* mappingSource = nullptr;
    St_DataElement* mappingTarget = nullptr;

private:
    void warnOnce(unsigned bit, const char* what) const;

    St_AssemDefTag* parentRep = nullptr;
    mutable unsigned warned_ = 0;
};

using St_MappedItemCreator = St_Creator<St_MappedItem>;
using St_RepMapCreator = St_Creator<St_RepMap>;
