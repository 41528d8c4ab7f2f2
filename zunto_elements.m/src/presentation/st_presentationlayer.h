// PRESENTATION_LAYER_ASSIGNMENT('name', 'description', (#items)): a named
// layer and the items assigned to it. Read, it puts each item on its layer
// as the reference to the item resolves (a layer attribute attached to the
// item); an item several assignments list is on each of their layers.
#pragma once

#include "TARVString.h"
#include "st_attrib.h"
#include "st_creator.h"
#include "st_sublist.h"

// The layer its layer attributes read (St_LayerSource).
class St_PresentationLayerAssign : public St_SupElement, public St_LayerSource {
    ST_ENTITY(St_PresentationLayerAssign, "PRESENTATION_LAYER_ASSIGNMENT", "PRLYAS")

    // The name and description as held (ISO 10303-21 string form).
    const Zr_String& getName() const { return name_; }
    const Zr_String& getDescription() const { return description_; }
    // The name from a host text, encoded to the ISO 10303-21 string form; an
    // empty text leaves the name unchanged.
    void setName(const TARVString& name);
    // Appends an item; null is ignored.
    void addItem(St_DataElement* item);
    const TARVDynamicArray<St_DataElement*>& getItems() const { return items_; }
    // The name and description for the host, decoded from the ISO 10303-21
    // string form.
    TARVString GetNameStr() const;
    TARVString GetDescriptionStr() const;

    // An item resolved: it is put on this layer.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    const Zr_String& layerName() const override { return name_; }
    const Zr_String& layerDescription() const override { return description_; }
    int32_t layerId() const override { return getID(); }

private:
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    TARVDynamicArray<St_DataElement*> items_;
};

using St_PresentationLayerAssignCreator = St_Creator<St_PresentationLayerAssign>;
