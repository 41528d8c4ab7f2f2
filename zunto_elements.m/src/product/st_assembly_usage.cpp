/*
 * Ties a component definition to the assembly that uses it, finds the placement of that
 * occurrence, and gathers the parts and sub-assemblies below a definition. The placement is
 * reached through the product definition shape, so setProdDefShape has to come before
 * getOccurrenceMorph, which otherwise leaves the identity. The two gathering functions share one
 * depth-first walk, and each passes it a callback that decides which definitions are entered.
 */
#include "st_assembly_usage.h"

#include "TARVString.h"
#include "Zr_ErrMgr.h"
#include "st_assemblytags.h"
#include "st_placement.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reprelation.h"
#include "st_subscalar.h"

#include <cstring>
#include <unordered_set>

namespace {

// An optional string: "$" (or "*") reads as a null string and a null
// string is written "$"; anything else is the string slot's.

bool blank(const Zr_String& s) {
    TARVString t(s.c_str());
    return t.isBlank();
}

} // namespace

// A null element counts as not being a shape, so this answers true for it.
bool St_IsNoProdDefShape(const St_DataElement* e) { return !St_IsProdDefShape(e); }

// Goes by the short name rather than the class, so any element answering that name qualifies.
bool St_IsProdDefShape(const St_DataElement* e) {
    const char* s = e ? e->getShortName() : nullptr;
    return s && std::strcmp(s, St_ProductDefinitionShape::kShortName) == 0;
}

ST_TABLE(St_NxtAssmUsage,
    ST_ROW(St_String, id_),
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, relating_),
    ST_ROW(St_Reference, related_),
    ST_OPT(St_String, designator_));


St_NxtAssmUsage::St_NxtAssmUsage(St_DataElement* relating, St_DataElement* related)
    : relating_(relating), related_(related) {}

void St_NxtAssmUsage::setIdNameDescription(const Zr_String& id, const Zr_String& name, const Zr_String& description) {
    id_ = id;
    name_ = name;
    description_ = description;
}

void St_NxtAssmUsage::setProdDefShape(St_ProductDefinitionShape* shape) {
    // St_ReplacesBackLink decides whether the new shape takes over from the one already held.
    if (St_ReplacesBackLink(shape_, shape)) shape_ = shape;
}

St_ProductDefinition* St_NxtAssmUsage::getRelatingDefinition() const {
    return relating_.get();
}

St_ProductDefinition* St_NxtAssmUsage::getRelatedDefinition() const { return related_.get(); }

// Clears either end that points to a product definition shape, so that later calls see no
// definition there instead of a wrong one.
void St_NxtAssmUsage::ValidatePointersType() {
    if (St_IsProdDefShape(related_)) related_ = nullptr;
    if (St_IsProdDefShape(relating_)) relating_ = nullptr;
}

// Falls back from name to id to the text "NULL": a blank name with id "A1" gives "A1". The pointer
// refers to a member that the next call overwrites, so copy the text to keep it.
const char* St_NxtAssmUsage::getDisplayName() const {
    if (!blank(name_)) displayName_ = name_;
    else if (!blank(id_)) displayName_ = id_;
    else displayName_ = Zr_String("NULL");
    return displayName_.c_str();
}

TARVMorph3D& St_NxtAssmUsage::getOccurrenceMorph(TARVMorph3D& m) const {
    // Set first, so that each early return below, from a missing link in the chain or an
    // unsuitable operator, leaves the identity.
    m = TARVMorph3D(1.0);
    const St_CtxDpShpRep* cdsr = shape_ ? shape_->getCtxDpShpRep() : nullptr;
    const St_RepRelWthTrns* rrwt = cdsr ? cdsr->findRepRelWthTrns() : nullptr;
    St_DataElement* op = rrwt ? rrwt->getTransformation() : nullptr;
    if (!op) return m;
    if (const auto* idt = dynamic_cast<const St_ItemDefTrns*>(op)) {
        idt->getMorph(m);
        return m;
    }
    if (St_IsCarTransfOperator(op)) {
        St_PlacementMorph(op, m);
        return m;
    }
    const char* kind = op->name();
    TARVWarning::Printf("Entity #%d: the transformation operator #%d (%s) is not one that places an occurrence; it is "
                        "placed by the identity",
                        getID(), op->getID(), kind && *kind ? kind : "complex instance");
    return m;
}

// --- parts and sub-assemblies below a definition ---------------------------------

namespace {

// The key only selects the bucket; sets using this hash still compare pointers, so two elements
// with equal keys stay distinct.
struct St_PointerKeyHash {
    size_t operator()(const St_DataElement* e) const { return e ? e->hashKey() : 0; }
};

// Walks the definitions below root depth first, in the order their
// references are met: enter(d) for each, and d's own references when it
// answers true. An explicit stack: the depth of a file's assembly tree is
// the file's.
template <typename Enter>
void walkBelow(St_AssemDefTag* root, Enter&& enter) {
    // One level of the walk: a definition's references and the index of the next one to visit.
    struct Frame {
        TARVDynamicArray<St_AssemRefTag*> refs;
        int next = 0;
    };
    TARVDynamicArray<Frame> stack;
    auto push = [&](St_AssemDefTag* d) {
        Frame f;
        f.refs = d->GetSubReferences();
        stack.append(std::move(f));
    };
    push(root);
    while (!stack.isEmpty()) {
        Frame& top = stack[stack.size() - 1];
        if (top.next >= static_cast<int>(top.refs.size())) {
            stack.pop_back();
            continue;
        }
        // The index advances before any push, because a push may move the stack's storage and
        // leave top dangling; top must not be used after it.
        St_AssemRefTag* ref = top.refs[top.next++];
        St_AssemDefTag* d = ref ? ref->getDefinition() : nullptr;
        // A false answer from enter prunes the whole subtree, which is also what ends the walk on
        // shared or cyclic definitions.
        if (d && enter(d)) push(d);
    }
}

} // namespace

void fetchReferredBodies(St_AssemDefTag* definition, TARVDynamicArray<St_PartTag*>& list) {
    std::unordered_set<const St_DataElement*, St_PointerKeyHash> walked;
    // Kept apart from walked: parts already in the caller's list are not added again, yet every
    // definition reached is still searched once.
    std::unordered_set<const St_DataElement*, St_PointerKeyHash> held;
    for (St_PartTag* p : list) held.insert(p);
    // Each definition once, its parts in placement order.
    auto enter = [&](St_AssemDefTag* d) {
        if (!walked.insert(d).second) return false;
        for (St_PartPlacementTag* p : d->GetPlacements()) {
            St_PartTag* part = p ? p->getSolid() : nullptr;
            if (part && held.insert(part).second) list.append(part);
        }
        return true;
    };
    // The walk does not call enter for its root, so the definition's own parts are collected here
    // first.
    if (definition && enter(definition)) walkBelow(definition, enter);
}

void fetchReferredCmpnts(St_AssemDefTag* definition, TARVDynamicArray<St_AssemDefTag*>& list) {
    if (!definition) return;
    std::unordered_set<const St_DataElement*, St_PointerKeyHash> held;
    // Definitions already listed are neither added again nor descended into, so what lies below
    // them is found only by another path.
    for (St_AssemDefTag* d : list) held.insert(d);
    // If the root refers to A and B, and both refer to C, an empty list becomes A, C, B.
    walkBelow(definition, [&](St_AssemDefTag* d) {
        if (!held.insert(d).second) return false;
        list.append(d);
        return true;
    });
}
