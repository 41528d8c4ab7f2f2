#include "st_presentationlayer.h"

#include "TARVStringISO1030321.h"

const St_ParamRow St_PresentationLayerAssign::kParamTable[] = {
    ST_ROW(St_String, St_PresentationLayerAssign, name_),
    ST_ROW(St_String, St_PresentationLayerAssign, description_),
    ST_ROW(St_RefList, St_PresentationLayerAssign, items_),
    ST_ROW_END,
};

void St_PresentationLayerAssign::setName(const TARVString& name) {
    if (name.isEmpty()) return;
    TARVStringISO1030321Writer::ConvertToASCII(name, name_);
}

void St_PresentationLayerAssign::addItem(St_DataElement* item) {
    if (item) items_.append(item);
}
