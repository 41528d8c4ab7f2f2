/*
 * Places mapped items and finds the bodies behind them. A mapped item leads through its
 * representation map to the mapped representation, and the queries follow that chain anew on each
 * call, so a missing link gives null, false, an empty list or the identity. The placement undoes
 * the mapping origin and then applies the mapping target, each scaled in the units of its own
 * context. Colouring goes to the bodies that getAllBodies collects, nested mapped items included.
 */
#include "st_repitems.h"

#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "Zr_Unit.h"
#include "st_colour.h"
#include "st_placement.h"
#include "st_shaperep.h"
#include "st_unitdata.h"

#include <unordered_set>
#include <utility>
#include <vector>

ST_TABLE(St_RepItem,
    ST_ROW(St_String, label));
ST_EMPTY_TABLE(St_GeomRepItem);
ST_TABLE(St_RepMap,
    ST_ROW(St_Reference, mappingOrigin),
    ST_ROW(St_Reference, mappedRepresentation));
ST_TABLE(St_MappedItem,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, mappingSource),
    ST_ROW(St_Reference, mappingTarget));

// --- representation map --------------------------------------------------------

void St_RepMap::idCallback(St_Reader*, St_DataElement* target) {
    // Only the mapped representation is of interest; a call for the mapping origin ends here.
    if (!target || target != mappedRepresentation || !target->isOfType(0)) return;
    if (auto* item = dynamic_cast<St_BRepItem*>(target)) item->setFree(false);
}

// --- mapped item ----------------------------------------------------------------

namespace {

// Powers of two, so that warned_ can hold one flag for each kind of problem.
enum WarnBit : unsigned { NoMap = 1, BadOrigin = 2, BadTarget = 4, Singular = 8 };

const char* kindOf(const St_DataElement* e) {
    const char* n = e ? e->name() : nullptr;
    return n && *n ? n : "complex instance";
}

// The morph of an AXIS2_PLACEMENT_3D or CARTESIAN_TRANSFORMATION_OPERATOR_3D
// with the given length scale; false for any other element.
bool placementMorph(const St_DataElement* e, double scale, TARVMorph3D& out) {
    if (const auto* a = dynamic_cast<const St_Axis2Placement3d*>(e)) {
        out = a->getMorph(scale);
        return true;
    }
    if (const auto* t = dynamic_cast<const St_CarTransfOperator*>(e)) {
        out = t->getMorph(scale);
        return true;
    }
    // `out` is untouched here, so a caller must not take it for a placement.
    return false;
}

} // namespace

// warned_ is updated although the method is const: the morph may be asked for many times, and each
// kind of problem is reported once per item.
void St_MappedItem::warnOnce(unsigned bit, const char* what) const {
    if (warned_ & bit) return;
    warned_ |= bit;
    TARVWarning::Printf("Entity #%d: %s; the mapped item is placed by the identity", getID(), what);
}

St_RepMap* St_MappedItem::getRepMap() const { return dynamic_cast<St_RepMap*>(mappingSource); }

St_DataElement* St_MappedItem::getMappedRep() const {
    St_RepMap* map = getRepMap();
    return map ? map->mappedRepresentation : nullptr;
}

void St_MappedItem::setMappedRepContext(St_DataElement* context) {
    if (auto* rep = dynamic_cast<St_BaseShapeRepresentation*>(getMappedRep())) rep->setUniversalRepContext(context);
}

St_AssemDefTag* St_MappedItem::getDefinition() const { return dynamic_cast<St_AssemDefTag*>(getMappedRep()); }

TARVMorph3D St_MappedItem::getMorph() const {
    // Without a map the other overload returns the identity whatever the scales are; it is called
    // for its warning.
    if (!getRepMap()) return getMorph(1.0, 1.0);
    // Each translation in the host units of its own context: the target's
    // in the parent's, the origin's in the mapped representation's. The
    // process-wide unit data is put back afterwards.
    const St_UnitData saved = St_UnitData::process;
    // updateUnitData works on the process-wide data, so each scale must be read before the next
    // update. Without a parent the target takes the scale already in force.
    if (parentRep) parentRep->updateUnitData(Zr_Unit::meter);
    const double targetScale = St_UnitData::process.getLengthScale();
    // When the mapped representation is no St_AssemDefTag, the data is still as the parent left it
    // and the origin takes the target's scale.
    if (St_AssemDefTag* def = getDefinition()) def->updateUnitData(Zr_Unit::meter);
    const double originScale = St_UnitData::process.getLengthScale();
    St_UnitData::process = saved;
    return getMorph(originScale, targetScale);
}

TARVMorph3D St_MappedItem::getMorph(double originScale, double targetScale) const {
    St_RepMap* map = getRepMap();
    if (!map) {
        // A null source gives the identity silently, as a null target does below; only a source of
        // the wrong class is reported.
        if (mappingSource) warnOnce(NoMap, "the mapping source is no REPRESENTATION_MAP");
        return TARVMorph3D();
    }
    if (!mappingTarget) return TARVMorph3D();
    TARVMorph3D target;
    if (!placementMorph(mappingTarget, targetScale, target)) {
        const std::string what = std::string("the mapping target #") + std::to_string(mappingTarget->getID()) + " is a " +
                                 kindOf(mappingTarget) +
                                 ", not an AXIS2_PLACEMENT_3D or CARTESIAN_TRANSFORMATION_OPERATOR_3D";
        warnOnce(BadTarget, what.c_str());
        return TARVMorph3D();
    }
    // A map without origin maps from its representation's own frame.
    TARVMorph3D origin;
    if (map->mappingOrigin && !placementMorph(map->mappingOrigin, originScale, origin)) {
        const std::string what = std::string("the mapping origin #") + std::to_string(map->mappingOrigin->getID()) +
                                 " of #" + std::to_string(map->getID()) + " is a " + kindOf(map->mappingOrigin) +
                                 ", not an AXIS2_PLACEMENT_3D or CARTESIAN_TRANSFORMATION_OPERATOR_3D";
        warnOnce(BadOrigin, what.c_str());
        return TARVMorph3D();
    }
    TARVMorph3D undo;
    if (!origin.inverse(undo)) {
        warnOnce(Singular, "the mapping origin cannot be undone (singular)");
        return TARVMorph3D();
    }
    // With the origin at (10, 0, 0) and the target at (100, 0, 0), both unrotated and at scale
    // 1.0, undo shifts by -10 and target by 100: a point at x = 10 lands on x = 100.
    return target.multiply(undo);
}

bool St_MappedItem::isSubAssm() const {
    St_DataElement* rep = getMappedRep();
    if (!rep) return false;
    auto* def = dynamic_cast<St_AssemDefTag*>(rep);
    if (def && rep->getDataType() == DataType_ShapeRep) {
        bool holdsAssembly = false, holdsBodies = false;
        TARVDynamicArray<St_BRepItem*> bodies;
        def->PreSyncAssemblyInfo(holdsAssembly, holdsBodies, bodies);
        // Only bodies without any assembly make it a part. Both flags set gives true, and so does
        // neither, so an empty representation counts as a sub-assembly.
        return holdsAssembly || !holdsBodies;
    }
    // Anything else is a part only when it is a body itself.
    auto* item = dynamic_cast<St_BRepItem*>(rep);
    return !(item && item->isBody());
}

bool St_MappedItem::IsCompositeBody() const {
    auto* item = dynamic_cast<St_BRepItem*>(getMappedRep());
    return item && item->IsCompositeBody();
}

St_BRepItem* St_MappedItem::getBody() const {
    St_DataElement* rep = getMappedRep();
    auto* item = dynamic_cast<St_BRepItem*>(rep);
    // The test of item comes first: a null rep gives a null item, so rep is not read then.
    return item && rep->getDataType() == DataType_ShapeRep ? item->getBody() : nullptr;
}

TARVDynamicArray<St_BRepItem*> St_MappedItem::getBodies() const {
    St_DataElement* rep = getMappedRep();
    auto* item = dynamic_cast<St_BRepItem*>(rep);
    if (!item || rep->getDataType() != DataType_ShapeRep) return {};
    return item->getBodies();
}

void St_MappedItem::getAllBodies(TARVDynamicArray<St_BRepItem*>& out) const {
    // The body items of the mapped representation, and those of the
    // representations its own mapped items map, in item order, depth first,
    // each once. Walked with an explicit stack: a file may nest maps deeply
    // or map a representation into itself; each representation is walked
    // once.
    std::unordered_set<const St_DataElement*> walked;
    // Seeded from `out`, which is appended to and not cleared: bodies the caller already has are
    // not added again.
    std::unordered_set<const St_BRepItem*> have(out.begin(), out.end());
    struct Frame {
        TARVDynamicArray<St_DataElement*> items;
        size_t next;
        bool bodiesOnly; // the items are bodies and mapped items already
    };
    std::vector<Frame> stack;
    auto enter = [&](const St_MappedItem* item) {
        St_DataElement* rep = item->getMappedRep();
        // A representation counts as walked on entry, before its items are read, so one that maps
        // itself is not entered a second time.
        if (!rep || !walked.insert(rep).second) return;
        // Tried before St_AssemDefTag, so an element that is both is walked by its node list.
        if (const auto* shape = dynamic_cast<const St_BaseShapeRepresentation*>(rep)) {
            stack.push_back(Frame{shape->getNodeList(), 0, false});
        } else if (auto* def = dynamic_cast<St_AssemDefTag*>(rep)) {
            // Another kind of definition: its children, bodies among them.
            TARVDynamicArray<St_DataElement*> children;
            for (St_BRepItem* child : def->GetAllChild())
                if (child && child->isBody()) children.append(child);
                else if (dynamic_cast<St_MappedItem*>(child)) children.append(child);
            stack.push_back(Frame{children, 0, true});
        }
    };
    enter(this);
    // Items A, a map of (B, C), and D give A, B, C, D: the nested frame is emptied before its
    // parent goes on.
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.items.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before a nested map is entered, so the frame resumes with the item
        // after it.
        St_DataElement* item = f.items[f.next++];
        if (!item) continue;
        if (const auto* nested = dynamic_cast<const St_MappedItem*>(item)) {
            enter(nested); // may grow the stack: f is not used after this
            continue;
        }
        const bool bodiesOnly = f.bodiesOnly;
        auto* body = dynamic_cast<St_BRepItem*>(item);
        // The insertion stands last, so only an item that passed the body tests is recorded in
        // `have`.
        if (body && (bodiesOnly || item->getDataType() == DataType_Body) && have.insert(body).second) out.append(body);
    }
}

void St_MappedItem::useColorElm(St_ColElemType* colour) {
    // A null colour passes and is handed to the bodies like a body colour; a colour of another
    // kind changes nothing.
    if (colour && colour->getKind() != St_ColElemType::Body) return;
    TARVDynamicArray<St_BRepItem*> bodies;
    getAllBodies(bodies);
    // The colour goes to the body itself, so a body reached through several mapped items gets it
    // for all of them.
    for (St_BRepItem* body : bodies) body->useColorElm(colour);
}

// The label is kept in its encoded form and converted on each call.
TARVString St_MappedItem::getName() const {
    TARVString out;
    TARVStringISO1030321Reader::ConvertFromASCII(label, out);
    return out;
}
