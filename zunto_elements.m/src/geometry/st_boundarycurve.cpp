#include "st_compositecurve.h"

ST_TABLE(St_BoundaryCrv,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, segments),
    ST_ROW(St_Enumeration, selfIntersect));

namespace {

// Marks the boundary curves read under the outer names.
class St_OuterBoundaryObserver : public St_CreationObserver {
public:
    // The names of the outer form, the first pair.
    St_OuterBoundaryObserver() : St_CreationObserver(2, St_BoundaryCrv::kNames) {}
    void notify(St_Reader*, bool, St_DataElement* element) override {
        if (auto* b = dynamic_cast<St_BoundaryCrv*>(element)) b->setOuter(true);
    }
};

} // namespace

// Never destroyed: it stays attached for the life of the process, and is held
// here so that it stays reachable.
St_CreationObserver* g_outerBoundaryObserver = nullptr;

const St_ElementCreator* St_BoundaryCrvCreator::instance() {
    if (!g_outerBoundaryObserver) g_outerBoundaryObserver = new St_OuterBoundaryObserver();
    return St_Creator<St_BoundaryCrv>::instance();
}

void St_BoundaryCrv::idCallback(St_Reader*, St_DataElement* target) {
    if (auto* s = dynamic_cast<St_CompCrvSeg*>(target)) s->setLoop(this);
}

void St_BoundaryCrv::addSegment(St_CompCrvSeg* segment) {
    if (segment) {
        segments.append(segment);
        segment->setLoop(this);
    }
}

TARVDynamicArray<St_CoedgeTag*> St_BoundaryCrv::getCoedges() const {
    TARVDynamicArray<St_CoedgeTag*> out;
    for (St_DataElement* e : segments)
        if (auto* s = dynamic_cast<St_CompCrvSeg*>(e)) out.append(s);
    return out;
}

St_CoedgeTag* St_BoundaryCrv::getCoedgeAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= segments.size()) return nullptr;
    return dynamic_cast<St_CompCrvSeg*>(segments[static_cast<size_t>(index)]);
}
