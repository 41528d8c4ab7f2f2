// DRAUGHTING_MODEL('name', (#items), #context): a representation whose
// items are mostly styled items (and, in drawings, cameras, placements and
// the mapped items of camera images), and the creation observer that files
// every model read with the draughting manager of the reading document.
//
// A model presents its items; it holds no shape. It is never one of the
// document's shape representations (it would stand as an empty root or
// carry a 2D context into the unit census), and the items it lists keep
// their free flag, representation and parent: a body or mapped item that a
// model lists is still the shape representation's.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_creator.h"
#include "st_shaperep.h"
#include "st_sublist.h"

class St_Reader;

// Written under DRAUGHTING_MODEL whatever the short-name option: the
// entity has no short name.
class St_DraughtingModel : public St_BrepShapeRep {
    ST_ENTITY(St_DraughtingModel, "DRAUGHTING_MODEL", "DRAUGHTING_MODEL")

    St_DraughtingModel() = default;
    // The item is the only one (null: none).
    explicit St_DraughtingModel(St_DataElement* item) : St_BrepShapeRep(item) {}
    // A null item is not appended; nothing is owned.
    St_DraughtingModel(const Zr_String& name, St_DataElement* item, St_DataElement* context);

    // Items arriving are not linked (see the top of this file).
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // Reads the parameters; a model its observer was told of is filed with
    // the draughting manager once they fit.
    void read(TARVStringInputStream* in, St_Reader* reader) override;

    // The non-null items that are styled items (STYLED_ITEM,
    // OVER_RIDING_STYLED_ITEM, under either name, typed or kept generic:
    // callers test the class), in order.
    TARVDynamicArray<St_DataElement*> GetAllStyledItems() const;
    // Appends a non-null element to the items.
    void setListItems(St_DataElement* element) { addToNodeList(element); }
    const Zr_String& getSetName() const { return name_; }
    void setSetName(const Zr_String& name) { name_ = name; }

    // Set by the creation observer: the reader whose document's manager
    // files the model after its read (null: none).
    void fileAfterRead(St_Reader* reader) { fileWith_ = reader; }

private:
    St_Reader* fileWith_ = nullptr;
};

// Attached to "DRAUGHTING_MODEL": every model a reader makes is filed with
// the draughting manager of the reader's document once its parameters are
// read. Nothing is handed to the document's shape representations.
class St_DraughtingModelObserver : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
    void forget(St_DataElement* element) override;
};

using St_DraughtingModelCreator = St_Creator<St_DraughtingModel>;
