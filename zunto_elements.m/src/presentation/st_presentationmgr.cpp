#include "st_presentationmgr.h"

#include "st_attrib.h"
#include "st_documentlink.h"
#include "st_element.h"

namespace {

St_MechDesGeomPresRepMgr& builtInMechMgr() {
    // Never destroyed: elements of static objects may outlive any order of
    // destruction at exit.
    static St_MechDesGeomPresRepMgr* m = new St_MechDesGeomPresRepMgr();
    return *m;
}

St_MechDesGeomPresRepMgr* g_mechMgr = nullptr;

// The managers of the document at work, or null.
St_PresentationMgrs* atWork() {
    St_DocumentLink* doc = St_DocumentLink::atWork();
    return doc ? doc->presentation() : nullptr;
}

// Colours and curve styles attached to elements ask the manager for their
// styled item from the library's load on.
struct St_StyleRequests {
    St_StyleRequests() {
        St_AttribAccess::styleRequest = [](St_DataElement* element, const St_Attrib& attrib) {
            St_MechDesGeomPresRepMgr::instance().createStyledItem(element, attrib);
        };
    }
} g_styleRequests;

St_StyleKind styleOf(DataType type) {
    switch (type) {
    case DataType_Body:
    case DataType_Surface: return St_StyleKind::Surface;
    case DataType_Curve: return St_StyleKind::Curve;
    case DataType_Point: return St_StyleKind::Point;
    default: return St_StyleKind::None;
    }
}

} // namespace

St_MechDesGeomPresRepMgr::~St_MechDesGeomPresRepMgr() {
    if (g_mechMgr == this) g_mechMgr = nullptr;
}

St_MechDesGeomPresRepMgr& St_MechDesGeomPresRepMgr::instance() {
    if (St_PresentationMgrs* own = atWork()) return own->geometric();
    return g_mechMgr ? *g_mechMgr : builtInMechMgr();
}

St_MechDesGeomPresRepMgr& St_MechDesGeomPresRepMgr::of(St_DocumentLink* doc) {
    if (St_PresentationMgrs* own = doc ? doc->presentation() : nullptr) return own->geometric();
    return instance();
}

St_MechDesGeomPresRepMgr* St_MechDesGeomPresRepMgr::install(St_MechDesGeomPresRepMgr* mgr) {
    St_MechDesGeomPresRepMgr* previous = g_mechMgr ? g_mechMgr : &builtInMechMgr();
    g_mechMgr = mgr;
    return previous;
}

void St_MechDesGeomPresRepMgr::purge() {
    reps_.clear();
    filed_.clear();
    items_.clear();
    index_.clear();
}

void St_MechDesGeomPresRepMgr::insMechDesRep(St_DataElement* rep) {
    if (rep && filed_.insert(rep).second) reps_.append(rep);
}

void St_MechDesGeomPresRepMgr::createStyledItem(St_DataElement* element, const St_Attrib& attrib) {
    if (!element || readFlag_) return;
    const DataType type = element->getDataType();
    if (type == DataType_Other) return;
    if (const St_ColourAttrib* c = St_AttribAccess::asColour(&attrib)) addColour(element, styleOf(type), *c);
    else if (const St_LineAttrib* l = St_AttribAccess::asLine(&attrib)) createAndAddLineAtt(element, *l);
}

St_StyledItemRequest& St_MechDesGeomPresRepMgr::itemFor(St_DataElement* element) {
    auto it = index_.find(element);
    if (it != index_.end()) return items_[it->second];
    index_.emplace(element, items_.size());
    St_StyledItemRequest item;
    item.element = element;
    items_.append(item);
    return items_.back();
}

void St_MechDesGeomPresRepMgr::addColour(St_DataElement* element, St_StyleKind style, const St_ColourAttrib& attrib) {
    St_StyledItemRequest& item = itemFor(element);
    item.hasColour = true;
    item.style = style;
    attrib.getColor(item.red, item.green, item.blue);
}

void St_MechDesGeomPresRepMgr::createAndAddLineAtt(St_DataElement* element, const St_LineAttrib& attrib) {
    if (!element) return;
    St_StyledItemRequest& item = itemFor(element);
    item.hasLine = true;
    item.thickness = attrib.getThickness();
    item.font = attrib.getFont();
}

const St_StyledItemRequest* St_MechDesGeomPresRepMgr::styledItemFor(const St_DataElement* element) const {
    auto it = index_.find(element);
    return it == index_.end() ? nullptr : &items_[it->second];
}

St_DraughtingModelRepMgr& St_DraughtingModelRepMgr::instance() {
    if (St_PresentationMgrs* own = atWork()) return own->draughting();
    static St_DraughtingModelRepMgr* m = new St_DraughtingModelRepMgr();
    return *m;
}

void St_DraughtingModelRepMgr::purge() {
    reps_.clear();
    filed_.clear();
}

void St_DraughtingModelRepMgr::insDraughtingModelRep(St_DataElement* rep) {
    if (rep && filed_.insert(rep).second) reps_.append(rep);
}
