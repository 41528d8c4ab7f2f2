/*
 * Works out where the bodies of shape containers sit and which parts carry them. A reference is an
 * item of one container that leads to another and adds its own morph, so body look-ups recurse
 * between the two classes. Direct bodies get their parts in FixAssemblyStructure, referenced ones
 * through setPlacements.
 */
#include "st_shapecontainer.h"

#include "st_visitor.h"

#include <cstring>

namespace {

bool isReference(const St_BRepItem* item) {
    const char* n = item ? item->name() : nullptr;
    return n && std::strcmp(n, "SHAPE_CONTAINER_REF") == 0;
}

St_BRepItem* asBRepItem(St_DataElement* e) {
    if (!e || !e->isOfType(0)) return nullptr;
    return dynamic_cast<St_BRepItem*>(e);
}

} // namespace

// --- container ---------------------------------------------------------------------

TARVDynamicArray<St_BRepItem*> St_ShapeContainer::brepList() const {
    TARVDynamicArray<St_BRepItem*> out;
    for (St_DataElement* e : items_)
        if (St_BRepItem* item = asBRepItem(e)) out.append(item);
    return out;
}

// Outer morphs multiply from the left. With pure shifts along x of 10 here, 5 on the reference and
// 1 in its container, a referenced body ends at 16. A body found nowhere gets this container's
// morph alone.
TARVMorph3D St_ShapeContainer::GetBodyMorph(St_BRepItem* body) const {
    for (St_BRepItem* item : brepList()) {
        if (item == body) return morph_;
        if (!isReference(item)) continue;
        for (St_BRepItem* b : item->getBodies())
            if (b == body) return morph_.multiply(item->GetBodyMorph(body));
    }
    return morph_;
}

TARVDynamicArray<St_PartPlacementTag*> St_ShapeContainer::GetDocumentPlacements() {
    // Only a non-empty list counts as gathered; an empty one is gathered again at the next call.
    if (!documentPlacements_.isEmpty()) return documentPlacements_;
    return gatherDocumentPlacements([](St_AssemDefTag* def) -> St_BrepShapeRep* {
        const char* n = def->name();
        auto* container = dynamic_cast<St_BaseBRepDefinition*>(def);
        return container && n && std::strcmp(n, "SHAPE_CONTAINER") == 0 ? container->getShapeRep() : nullptr;
    });
}

void St_ShapeContainer::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doShapeContainer(rep_ ? rep_->getID() : 0, this);
}

void St_ShapeContainer::FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) {
    if (isStructureFixed()) return;
    // Marked before the loop, so a repeated call cannot give the bodies second parts and
    // placements.
    markStructureFixed();
    for (St_BRepItem* item : brepList()) {
        auto* body = item->isBody() && !item->isSubAssm() ? dynamic_cast<St_BodyTag*>(item) : nullptr;
        if (!body) continue;
        TARVDynamicArray<St_BodyTag*> one;
        one.append(body);
        auto* part = new St_PartTag(TARVString(), one, false);
        ownedParts_.append(part);
        ownPlacement(St_PartPlacementTag::create(part, TARVMorph3D(1.0)));
    }
}

bool St_ShapeContainer::hasBody() const {
    for (St_BRepItem* item : brepList())
        if (item->isBody()) return true;
    return false;
}

void St_ShapeContainer::adjustMorphs(const TARVMorph3D& m) {
    // Only the first call counts; another would multiply the references' morphs once more.
    if (adjusted_) return;
    adjusted_ = true;
    morph_ = m;
    for (St_BRepItem* item : brepList())
        if (isReference(item))
            if (auto* ref = dynamic_cast<St_ShapeContainerRef*>(item)) ref->setMorph(m.multiply(ref->getMorph()));
}

// --- reference ---------------------------------------------------------------------

St_ShapeContainerRef::~St_ShapeContainerRef() {
    // Each part is listed here once, when partOf makes it; parts_ holds the same pointers for
    // look-up only.
    for (St_PartTag* p : ownedParts_) delete p;
}

bool St_ShapeContainerRef::isSubAssm() const { return container_ && container_->isSubAssm(); }

TARVDynamicArray<St_BRepItem*> St_ShapeContainerRef::getBodies() const {
    return container_ ? container_->getRefBodies() : TARVDynamicArray<St_BRepItem*>();
}

TARVMorph3D St_ShapeContainerRef::GetBodyMorph(St_BRepItem* body) const {
    return container_ ? morph_.multiply(container_->GetBodyMorph(body)) : morph_;
}

QELMResult St_ShapeContainerRef::GetName(TARVString& out) const {
    out = name_;
    return QELMResult(QELMResult::Success);
}

void St_ShapeContainerRef::SetName(const char* text) { name_ = TARVString(text ? text : ""); }

// One part per body, however often it is placed, found again by the body's address.
St_PartTag* St_ShapeContainerRef::partOf(St_BodyTag* body) {
    if (St_PartTag** held = parts_.get(body)) return *held;
    TARVDynamicArray<St_BodyTag*> one;
    one.append(body);
    auto* part = new St_PartTag(TARVString(), one, false);
    ownedParts_.append(part);
    parts_.put(body, part);
    return part;
}

// A compound body gets no placement itself: with three non-null members, the container receives
// three, all with m. Members need stable addresses for partOf to find their parts again, which
// geometric sets give by keeping their subsets.
void St_ShapeContainerRef::setPlacements(St_BodyTag* body, const TARVMorph3D& m) {
    if (!body || !body->getBrep() || !container_) return;
    if (!body->isCompound()) {
        container_->fillPlacement(St_PartPlacementTag::create(partOf(body), m));
        return;
    }
    for (St_BodyTag* member : body->getCompoundBodyList())
        if (member) container_->fillPlacement(St_PartPlacementTag::create(partOf(member), m));
}
