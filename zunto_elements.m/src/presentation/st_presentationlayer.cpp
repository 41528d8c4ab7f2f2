/*
 * Holds a layer's texts in their encoded form, converting them only when the host sets or asks for
 * them, and puts items on the layer as their references resolve.
 */
#include "st_presentationlayer.h"

#include "TARVStringISO1030321.h"

ST_TABLE(St_PresentationLayerAssign,
    ST_ROW(St_String, name_),
    ST_ROW(St_String, description_),
    ST_ROW(St_RefList, items_));

void St_PresentationLayerAssign::setName(const TARVString& name) {
    if (name.isEmpty()) return;
    TARVStringISO1030321Writer::ConvertToASCII(name, name_);
}

void St_PresentationLayerAssign::addItem(St_DataElement* item) {
    if (item) items_.append(item);
}

TARVString St_PresentationLayerAssign::GetNameStr() const {
    TARVString out;
    TARVStringISO1030321Reader::ConvertFromASCII(name_, out);
    return out;
}

TARVString St_PresentationLayerAssign::GetDescriptionStr() const {
    TARVString out;
    TARVStringISO1030321Reader::ConvertFromASCII(description_, out);
    return out;
}

void St_PresentationLayerAssign::idCallback(St_Reader*, St_DataElement* target) {
    // Runs for each reference as it resolves, so no later pass over items_ is needed. An item
    // appended through addItem gets no attribute from that call.
    if (target) target->setAttrib(TARVStepLayerAttrib::CreateLayerAttrib(this, target));
}
