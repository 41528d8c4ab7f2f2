/*
 * Keeps shape representations in two roles: a list of items read from a record, and an assembly
 * definition that turns those items into placed parts. The observer marks a new representation,
 * read fills and files it, and idCallback ties its items back to it. FixAssemblyStructure later
 * walks brepList once per definition, enters parts in a part map handed on to nested definitions,
 * and keeps the placements. While a St_PartIndex lives for that map, equal parts are searched
 * through it, so parts made by CreatePart go into both. Unit factors pass through the shared
 * St_UnitData::process.
 */
#include "st_shaperep.h"

#include "TARVStringISO1030321.h"
#include "st_assembly_usage.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_compoundbody.h"
#include "st_contexts.h"
#include "st_placement.h"
#include "st_presentationmgr.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reader.h"
#include "st_repitems.h"
#include "st_unitdata.h"
#include "st_visitor.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// A null element, a null name or a null text never matches, so callers may pass unchecked pointers
// and optional names.
bool named(const St_DataElement* e, const char* text) {
    const char* n = e ? e->name() : nullptr;
    return n && text && std::strcmp(n, text) == 0;
}

bool shortNamed(const St_DataElement* e, const char* text) {
    const char* n = e ? e->getShortName() : nullptr;
    return n && text && std::strcmp(n, text) == 0;
}

// A B-rep item of the items (isOfType), or null.
St_BRepItem* asBRepItem(St_DataElement* e) {
    if (!e || !e->isOfType(0)) return nullptr;
    return dynamic_cast<St_BRepItem*>(e);
}

// A body item: a body that is no sub-assembly.
bool isBodyItem(const St_BRepItem* item) { return item && item->isBody() && !item->isSubAssm(); }

// Decides by the data type, not by isBody() as isBodyItem does; linkItem and getAllBodies use this
// test.
bool isBodyElement(const St_DataElement* e) {
    return e && e->getDataType() == DataType_Body && dynamic_cast<const St_BRepItem*>(e) != nullptr;
}

TARVString hostText(const Zr_String& text) {
    TARVString out;
    TARVStringISO1030321Reader::ConvertFromASCII(text, out);
    return out;
}

// The bodies of the list as body tags, without null entries and items that
// are no bodies.
TARVDynamicArray<St_BodyTag*> bodyTags(const TARVDynamicArray<St_BRepItem*>& items) {
    // Order and repeated bodies are kept, which matters because the resulting list is the key
    // under which parts are found again.
    TARVDynamicArray<St_BodyTag*> out;
    for (St_BRepItem* i : items)
        if (auto* b = dynamic_cast<St_BodyTag*>(i)) out.append(b);
    return out;
}

bool sameBodies(St_PartTag* part, const TARVDynamicArray<St_BodyTag*>& bodies) {
    if (!part) return false;
    TARVDynamicArray<St_BodyTag*> have;
    part->GetStepEntities(have);
    return have == bodies;
}

// The part of the map whose body list equals the bodies. A single body's
// own part (entered under the body) is asked first; every other part of the
// map with a list is made only after this search found none, so at most one
// other part can match and the answer does not depend on the map's order.
// The map's index answers for those parts at once; a map without one is
// walked.
St_PartTag* findPart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, const TARVDynamicArray<St_BodyTag*>& bodies) {
    if (bodies.size() == 1) {
        if (St_PartTag** own = partMap.get(bodies[0]))
            if (sameBodies(*own, bodies)) return *own;
    }
    // With an index its answer is final, also when it is null: the map is not walked afterwards. A
    // part that was put into the map but not filed with the index is therefore found only through
    // the lookup under its own body above.
    if (const St_PartIndex* index = St_PartIndex::of(partMap)) return index->find(bodies);
    St_PartTag* found = nullptr;
    partMap.forEachMutable([&](St_BRepItem* key, St_PartTag*& part) {
        if (found || !part) return;
        // This body's own part was already compared above and did not match.
        if (bodies.size() == 1 && key == bodies[0]) return;
        if (sameBodies(part, bodies)) found = part;
    });
    return found;
}

// The first name attribute of the element's attributes when it is the
// first attribute; null otherwise.
const St_NameAttrib* firstNameAttrib(const St_DataElement* e) {
    const auto* s = dynamic_cast<const St_SupElement*>(e);
    if (!s || s->attribs().isEmpty()) return nullptr;
    // A default attribute made just to ask its kind name. The static_cast below rests on this name
    // comparison, so another attribute class must not answer with the same name.
    const St_NameAttrib kind;
    const St_Attrib* a = s->attribs()[0];
    if (!a || std::strcmp(a->getName(), kind.getName()) != 0) return nullptr;
    return static_cast<const St_NameAttrib*>(a);
}

// The element's first name attribute, wherever it stands; null when none.
const St_NameAttrib* anyNameAttrib(const St_DataElement* e) {
    const auto* s = dynamic_cast<const St_SupElement*>(e);
    if (!s) return nullptr;
    const St_NameAttrib kind;
    for (const St_Attrib* a : s->attribs())
        if (a && std::strcmp(a->getName(), kind.getName()) == 0) return static_cast<const St_NameAttrib*>(a);
    return nullptr;
}

// The live part indexes (one per document at most).
std::vector<St_PartIndex*>& partIndexes() {
    // Built on first use and shared by all callers. The entries are plain pointers that the list
    // does not own; each index enters and removes itself.
    static std::vector<St_PartIndex*> live;
    return live;
}

// A new part of the map is filed with the map's index.
void indexPart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, St_PartTag* part,
               const TARVDynamicArray<St_BodyTag*>& bodies) {
    if (St_PartIndex* index = St_PartIndex::of(partMap)) index->add(part, bodies);
}

} // namespace

// --- part index ----------------------------------------------------------------------

St_PartIndex::St_PartIndex(const TARVHashMap<St_BRepItem*, St_PartTag*>& map) : map_(map) {
    // The address of this object is registered, so the index has to stay where it was built until
    // its destructor runs.
    partIndexes().push_back(this);
}

// Takes the index off the live list; otherwise of() would go on to read a destroyed object.
St_PartIndex::~St_PartIndex() {
    std::vector<St_PartIndex*>& live = partIndexes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Maps are told apart by address, not by content: a copy of an indexed map has no index, and
// findPart walks it instead.
St_PartIndex* St_PartIndex::of(const TARVHashMap<St_BRepItem*, St_PartTag*>& map) {
    for (St_PartIndex* index : partIndexes())
        if (&index->map_ == &map) return index;
    return nullptr;
}

// The order of the bodies counts. With a 64-bit size_t, two bodies with hash keys 5 and 7 give 2 *
// 1000003 + 5 = 2000011, then 2000011 * 1000003 + 7 = 2000017000040; in the order 7, 5 the result
// is 2000019000044. A null entry adds 0.
size_t St_PartIndex::ListHash::operator()(const std::vector<const St_BodyTag*>& bodies) const {
    size_t h = bodies.size();
    for (const St_BodyTag* b : bodies) h = h * 1000003u + (b ? b->hashKey() : 0u);
    return h;
}

St_PartTag* St_PartIndex::find(const TARVDynamicArray<St_BodyTag*>& bodies) const {
    const auto at = parts_.find(std::vector<const St_BodyTag*>(bodies.begin(), bodies.end()));
    return at == parts_.end() ? nullptr : at->second;
}

// The key is a copy of the list, so later changes to the caller's array do not reach it.
// CreatePart files a part right after findPart found none for the same bodies.
void St_PartIndex::add(St_PartTag* part, const TARVDynamicArray<St_BodyTag*>& bodies) {
    if (part) parts_.emplace(std::vector<const St_BodyTag*>(bodies.begin(), bodies.end()), part);
}

// --- parameter tables ------------------------------------------------------------

ST_TABLE(St_BrepShapeRep,
    ST_ROW(St_RefList, items_),
    ST_ROW(St_Reference, context_));
// The layout for a record that starts with a string although its class has no name parameter. The
// string goes to leadingText_ and leaves name_ alone; getRows picks this table when
// hasLeadingText_ is set.
ST_TABLE(St_BrepShapeRep::LeadingTextRecord,
    ST_ROW(St_String, leadingText_),
    ST_ROW(St_RefList, items_),
    ST_ROW(St_Reference, context_));
// Shared by the classes whose records hold a name, the items and the context, in this order. The
// rows follow the order of the parameters, so they must not be rearranged.
#define ST_SHAPE_REP_TABLE(Class) \
    ST_TABLE(Class, ST_ROW(St_String, name_), ST_ROW(St_RefList, items_), ST_ROW(St_Reference, context_))
ST_SHAPE_REP_TABLE(St_AdvBRepShape);
ST_SHAPE_REP_TABLE(St_ShapeRepresentation);
ST_SHAPE_REP_TABLE(St_MechDesignGeomPresentRepresentation);
ST_SHAPE_REP_TABLE(St_ManiSurfShape);
ST_SHAPE_REP_TABLE(St_NonManiSurfShape);
ST_SHAPE_REP_TABLE(St_GeomBndedSrfShapeRepresentation);
ST_SHAPE_REP_TABLE(St_GeomBndedWirShapeRepresentation);
ST_SHAPE_REP_TABLE(St_ShellWireShape);
#undef ST_SHAPE_REP_TABLE

ST_TABLE(St_ShapeDefRepresentation,
    ST_ROW(St_Reference, definition_),
    ST_ROW(St_Reference, usedRep_));

// --- representation role -----------------------------------------------------------

void St_BaseShapeRepresentation::addToNodeList(St_DataElement* item) {
    if (item) items_.append(item);
}

// Looks at the direct items only; bodies behind mapped items are left out. getAllBodies follows
// those.
TARVDynamicArray<St_BRepItem*> St_BaseShapeRepresentation::getBrepBodies() const {
    TARVDynamicArray<St_BRepItem*> out;
    for (St_DataElement* e : items_)
        if (St_BRepItem* item = asBRepItem(e))
            if (item->getDataType() == DataType_Body) out.append(item);
    return out;
}

// One mapped item or one assembly reference is enough for 1, whatever else is listed; an empty
// list gives 0.
int St_BaseShapeRepresentation::isAssembly() const {
    for (St_DataElement* e : items_) {
        if (named(e, St_MappedItem::kLongName)) return 1;
        if (St_BRepItem* item = asBRepItem(e))
            if (dynamic_cast<St_AssemRefTag*>(item)) return 1;
    }
    return 0;
}

// An element that matches both names is appended once. A null name matches nothing, so a caller
// with one name can pass null for the other.
TARVDynamicArray<St_DataElement*> St_BaseShapeRepresentation::getRepItems(const char* first, const char* second) const {
    TARVDynamicArray<St_DataElement*> out;
    for (St_DataElement* e : items_)
        if (e && (named(e, first) || named(e, second))) out.append(e);
    return out;
}

St_Axis2Placement3d* St_BaseShapeRepresentation::getCoordSystem() const {
    for (St_DataElement* e : items_) {
        // Stricter than Get1stMorph: B-rep items are passed over and the long name must match,
        // while Get1stMorph goes by the short name alone.
        if (!e || e->isOfType(0) || !named(e, St_Axis2Placement3d::kLongName)) continue;
        if (auto* a = dynamic_cast<St_Axis2Placement3d*>(e)) return a;
    }
    return nullptr;
}

St_Axis2Placement3d* St_BaseShapeRepresentation::Get1stMorph() const {
    for (St_DataElement* e : items_) {
        if (!shortNamed(e, St_Axis2Placement3d::kShortName)) continue;
        if (auto* a = dynamic_cast<St_Axis2Placement3d*>(e)) return a;
    }
    return nullptr;
}

void St_BaseShapeRepresentation::addMorph(const TARVMorph3D& m) {
    // The flag is shared with setDefaultCSys: whichever of the two adds a placement first wins,
    // and later calls of either do nothing.
    if (placementAdded_) return;
    items_.append(new St_Axis2Placement3d(m));
    placementAdded_ = true;
}

void St_BaseShapeRepresentation::setDefaultCSys(St_Axis2Placement3d* placement) {
    if (placementAdded_ || !placement) return;
    for (St_DataElement* e : items_) {
        if (!named(e, St_MappedItem::kLongName)) continue;
        auto* item = dynamic_cast<St_MappedItem*>(e);
        // All maps reached from the mapped items get the same placement object, which is also
        // appended to the items below. A change to it is thus seen in all these places.
        if (St_RepMap* map = item ? item->getRepMap() : nullptr) map->mappingOrigin = placement;
    }
    items_.append(placement);
    placementAdded_ = true;
}

// --- definition role -----------------------------------------------------------------

St_BaseBRepDefinition::St_BaseBRepDefinition(const St_BaseBRepDefinition& o) : St_AssemDefTag(o) {}

// Placements, parts and cached lists are not taken over, as in the copy constructor. The
// destructor deletes what a definition owns, so a copied pointer would be deleted twice.
St_BaseBRepDefinition& St_BaseBRepDefinition::operator=(const St_BaseBRepDefinition& o) {
    if (this != &o) St_AssemDefTag::operator=(o);
    return *this;
}

// Deletes the placements and the parts in ownedParts_. Parts entered in a part map are not deleted
// here, and neither are the references cached in subReferences_, which are items of the
// representation.
St_BaseBRepDefinition::~St_BaseBRepDefinition() {
    for (St_PartPlacementTag* p : placements_) delete p;
    for (St_PartTag* p : ownedParts_) delete p;
    if (documentPlacementsBuilt_) {
        for (St_PartPlacementTag* p : ownedDocumentPlacements_) delete p;
        for (St_PartTag* p : ownedDocumentParts_) delete p;
        for (St_BaseBRepBody* b : documentBodies_) delete b;
    }
}

bool St_BaseBRepDefinition::IsCompositeBody() const {
    const TARVDynamicArray<St_BRepItem*> list = brepList();
    // A single body is not composite. Two bodies give true; a null entry or one item that is no
    // body gives false for the whole list.
    if (list.size() < 2) return false;
    for (St_BRepItem* item : list)
        if (!item || !item->isBody()) return false;
    return true;
}

TARVDynamicArray<St_AssemRefTag*> St_BaseBRepDefinition::GetSubReferences() {
    // Only a non-empty answer is cached. Asked before the items are read, the list is built again
    // next time; once it holds a reference, items added later are not picked up.
    if (subReferences_.isEmpty()) {
        for (St_BRepItem* item : brepList()) {
            if (!item || !item->isSubAssm() || item->IsCompositeBody()) continue;
            if (auto* ref = dynamic_cast<St_AssemRefTag*>(item)) subReferences_.append(ref);
        }
    }
    return subReferences_;
}

TARVDynamicArray<St_BRepItem*> St_BaseBRepDefinition::GetAllChild() {
    if (!children_.isEmpty()) return children_;
    TARVDynamicArray<St_BRepItem*> children;
    // References come first, then this definition's own placements.
    for (St_AssemRefTag* ref : GetSubReferences()) children.append(ref);
    for (St_PartPlacementTag* p : placements_) children.append(p);
    // Kept only once the placements are made: an answer given before
    // FixAssemblyStructure would leave them out for good.
    if (isStructureFixed()) children_ = children;
    return children;
}

bool St_BaseBRepDefinition::singleBodyRecord() const {
    size_t count = 0;
    for (St_BRepItem* item : brepList()) {
        if (!item) continue;
        if (item->isSubAssm()) return false;
        // A body counts as one and another item as the number of its bodies: a body next to an
        // item with two bodies makes 3, so the answer is false. A sub-assembly ends the count at
        // once with false.
        if (item->isBody()) ++count;
        else count += item->getBodies().size();
    }
    return count == 1;
}

St_BRepItem* St_BaseBRepDefinition::getRefBody() const {
    for (St_BRepItem* item : brepList()) {
        if (!item) continue;
        if (isBodyItem(item)) return item;
        const TARVDynamicArray<St_BRepItem*> bodies = item->getBodies();
        // An item with no body or with several is passed over because it names no single one. With
        // an item of two bodies followed by a body B, the answer is B.
        if (bodies.size() == 1) return bodies[0];
    }
    return nullptr;
}

// Bodies are gathered in item order without a check for repeats, so a body reached through two
// items is listed twice.
TARVDynamicArray<St_BRepItem*> St_BaseBRepDefinition::getRefBodies() const {
    TARVDynamicArray<St_BRepItem*> out;
    for (St_BRepItem* item : brepList()) {
        if (!item) continue;
        if (isBodyItem(item)) {
            out.append(item);
            continue;
        }
        for (St_BRepItem* b : item->getBodies()) out.append(b);
    }
    return out;
}

// Present means the same body at an equal transform. The same body at another transform is a
// further use and gets its own placement.
bool St_BaseBRepDefinition::isPresent(St_BRepItem* body, const TARVMorph3D& m) const {
    const auto at = placedIndex_.find(body);
    if (at == placedIndex_.end()) return false;
    for (St_PartPlacementTag* p : bodyPlacements_[at->second])
        if (p && p->getMorph().isEqual(m)) return true;
    return false;
}

bool St_BaseBRepDefinition::UpdatePartPlacementMap(St_BRepItem* body, St_PartPlacementTag* placement) {
    if (!body || !placement) return false;
    auto at = placedIndex_.find(body);
    if (at == placedIndex_.end()) {
        // The index is the size before the append below: the first body gets 0, the next 1.
        // Appending first would make it point one past the new list.
        at = placedIndex_.emplace(body, bodyPlacements_.size()).first;
        bodyPlacements_.append(TARVDynamicArray<St_PartPlacementTag*>());
    }
    bodyPlacements_[at->second].append(placement);
    return true;
}

// Null is dropped, so the result of St_PartPlacementTag::create can be passed on unchecked. A
// placement must be handed over once only, since the destructor deletes every entry of the list.
void St_BaseBRepDefinition::ownPlacement(St_PartPlacementTag* placement) {
    if (placement) placements_.append(placement);
}

void St_BaseBRepDefinition::placeDocumentsOf(const St_AssemRefTag& reference, St_BrepShapeRep& rep) {
    const TARVMorph3D m = reference.getMorph();
    for (St_PartPlacementTag* p : rep.GetDocumentPlacementsWithoutMorphs()) {
        if (!p) continue;
        TARVString placementName;
        p->GetName(placementName);
        // The new placement shares the solid and the name but takes the reference's transform, not
        // that of the placement it is made from.
        St_PartPlacementTag* own = St_PartPlacementTag::create(p->getSolid(), m, placementName);
        if (!own) continue;
        ownedDocumentPlacements_.append(own);
        documentPlacements_.append(own);
        // The destructor deletes the document placements only when this flag is set, so it is
        // raised with the first placement that is owned.
        documentPlacementsBuilt_ = true;
    }
}

TARVDynamicArray<St_PartPlacementTag*> St_BaseBRepDefinition::gatherDocumentPlacements(
    St_BrepShapeRep* (*target)(St_AssemDefTag*)) {
    // Each reference gets placements of its own with its transform, so that
    // a definition reached through several references is placed by each,
    // and asking again adds nothing.
    if (referencesGathered_) return documentPlacements_;
    const TARVDynamicArray<St_AssemRefTag*> refs = GetSubReferences();
    // Without references the work is not marked as done, so that a call made before the items
    // exist does not fix an empty answer for good.
    if (refs.isEmpty()) return documentPlacements_;
    referencesGathered_ = true;
    for (St_AssemRefTag* ref : refs) {
        St_AssemDefTag* def = ref ? ref->getDefinition() : nullptr;
        if (!def || def == this) continue;
        TARVDynamicArray<St_PartTag*> parts;
        fetchReferredBodies(def, parts);
        // Only a definition with neither parts nor references of its own can stand for documents;
        // one that holds real content is passed over.
        if (!parts.isEmpty() || !def->GetSubReferences().isEmpty()) continue;
        if (St_BrepShapeRep* rep = target(def)) placeDocumentsOf(*ref, *rep);
    }
    return documentPlacements_;
}

// The placement is not entered in the map that isPresent asks, so a second call with the same part
// and transform adds a second placement.
void St_BaseBRepDefinition::InsertMultiLumpBody(St_PartTag* part, const TARVMorph3D& m, const TARVString& placementName) {
    ownPlacement(St_PartPlacementTag::create(part, m, placementName));
}

void St_BaseBRepDefinition::InsertBody(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, St_BRepItem* item,
                                       const TARVMorph3D& m, const TARVString& placementName) {
    auto* body = dynamic_cast<St_BodyTag*>(item);
    if (!body) return;
    St_PartTag* part = nullptr;
    if (St_PartTag** held = partMap.get(item)) part = *held;
    if (!part) {
        TARVDynamicArray<St_BodyTag*> one;
        one.append(body);
        part = new St_PartTag(TARVString(), one, false);
        // Not filed with the index: findPart asks for a body's own part under the body before it
        // turns to the index. The part is entered even when no placement follows below.
        partMap.put(item, part);
    }
    // A body without representation keeps its part but is not placed. The second test keeps one
    // body from being placed twice at the same transform when several items lead to it.
    if (!body->getBrep() || isPresent(item, m)) return;
    if (!body->isCompound()) {
        St_PartPlacementTag* p = St_PartPlacementTag::create(part, m, placementName);
        ownPlacement(p);
        UpdatePartPlacementMap(item, p);
        return;
    }
    // The part of the members is the definition's: the part map holds
    // only parts entered under their items.
    auto* members = new St_PartTag(TARVString(), body->getCompoundBodyList(), false);
    ownedParts_.append(members);
    St_PartPlacementTag* p = St_PartPlacementTag::create(members, m, placementName);
    ownPlacement(p);
    UpdatePartPlacementMap(item, p);
}

St_PartTag* St_BaseBRepDefinition::CreatePart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap,
                                              St_AssemRefTag* reference) {
    St_AssemDefTag* def = reference ? reference->getDefinition() : nullptr;
    if (!def) return nullptr;
    auto* container = dynamic_cast<St_BaseBRepDefinition*>(def);
    // Null tells the caller to add no placement. For a sub-assembly that is the normal result,
    // since the recursive call below has placed the contents in the sub-assembly's own definition.
    if (container && container->getAssemFlag()) {
        // A sub-assembly places its contents in its own definition.
        def->FixAssemblyStructure(partMap);
        return nullptr;
    }
    const TARVDynamicArray<St_BodyTag*> bodies = bodyTags(reference->getBodies());
    if (St_PartTag* found = findPart(partMap, bodies)) return found;
    if (bodies.isEmpty()) return nullptr;
    St_BrepShapeRep* rep = container ? container->getShapeRep() : nullptr;
    // The part is named after the representation's label. Without a label the name is one blank,
    // and without a representation it is empty.
    const TARVString partName = rep ? hostText(rep->getProductIdStr()) : TARVString();
    auto* part = new St_PartTag(partName, bodies, false);
    // The key is the reference, not a body, so a lookup under a body does not meet this part. It
    // has to be filed with the index as well, or the next reference to the same bodies would get a
    // second part.
    partMap.put(reference, part);
    indexPart(partMap, part, bodies);
    return part;
}

St_PartTag* St_BaseBRepDefinition::CreatePart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap,
                                              St_MappedItem* mappedItem) {
    if (!mappedItem) return nullptr;
    // A mapped item that is no composite body brings no part of its own: its definition is worked
    // through instead, and null keeps the caller from placing anything.
    if (!mappedItem->IsCompositeBody()) {
        if (St_AssemDefTag* def = mappedItem->getDefinition()) def->FixAssemblyStructure(partMap);
        return nullptr;
    }
    const TARVDynamicArray<St_BodyTag*> bodies = bodyTags(mappedItem->getBodies());
    if (St_PartTag* found = findPart(partMap, bodies)) return found;
    if (bodies.isEmpty()) return nullptr;
    auto* part = new St_PartTag(mappedItem->getName(), bodies, false);
    partMap.put(mappedItem, part);
    indexPart(partMap, part, bodies);
    return part;
}

void St_BaseBRepDefinition::FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap) {
    if (isStructureFixed()) return;
    // Set first: a definition reached again through its own items (a file
    // that maps a representation into itself) does not run twice.
    markStructureFixed();
    for (St_BRepItem* item : brepList()) {
        if (!item) continue;
        TARVString placementName;
        auto* mapped = named(item, St_MappedItem::kLongName) ? dynamic_cast<St_MappedItem*>(item) : nullptr;
        if (mapped) placementName = mapped->getName();
        else if (named(item, "SHAPE_CONTAINER_REF")) item->GetName(placementName);
        // The first branch places a plain item's body directly, at the transform the item gives
        // for that body. Sub-assemblies and composite bodies go on to the branches below, which
        // place a whole part at the item's own transform.
        if (!item->isSubAssm() && !item->IsCompositeBody()) {
            St_BRepItem* body = item->getBody();
            if (body) InsertBody(partMap, body, item->GetBodyMorph(body), placementName);
        } else if (named(item, "SHAPE_CONTAINER_REF")) {
            auto* ref = dynamic_cast<St_AssemRefTag*>(item);
            // A container keeps its assembly flag set unless told otherwise. CreatePart then works
            // through the child and returns null, so nothing is placed here; only with the flag
            // cleared does the reference get a part and a placement in this definition.
            if (St_PartTag* part = CreatePart(partMap, ref))
                ownPlacement(St_PartPlacementTag::create(part, item->getMorph(), placementName));
        } else if (mapped) {
            auto* def = dynamic_cast<St_BRepItem*>(mapped->getDefinition());
            if (def && def->IsCompositeBody())
                if (St_PartTag* part = CreatePart(partMap, mapped))
                    ownPlacement(St_PartPlacementTag::create(part, item->getMorph(), placementName));
        }
    }
}

// --- shape representation ----------------------------------------------------------------

St_BrepShapeRep::St_BrepShapeRep(St_DataElement* item) { addToNodeList(item); }

// The multi-lump bodies stay with the source, because each is deleted by the representation that
// owns it. A pending filing request is not carried over either, so a copy is not filed in the
// source's place.
St_BrepShapeRep::St_BrepShapeRep(const St_BrepShapeRep& o)
    : St_BaseBRepDefinition(o), St_BaseShapeRepresentation(o), leadingText_(o.leadingText_),
      hasLeadingText_(o.hasLeadingText_), product_(o.product_), productDef_(o.productDef_) {}

St_BrepShapeRep& St_BrepShapeRep::operator=(const St_BrepShapeRep& o) {
    if (this == &o) return *this;
    St_BaseBRepDefinition::operator=(o);
    St_BaseShapeRepresentation::operator=(o);
    leadingText_ = o.leadingText_;
    hasLeadingText_ = o.hasLeadingText_;
    product_ = o.product_;
    productDef_ = o.productDef_;
    return *this;
}

St_BrepShapeRep::~St_BrepShapeRep() {
    for (TARVStepMultiLumpBody* body : multiLumpBodies_) delete body;
}

// An item used by a representation is no longer free. A body also learns which representation
// holds it, which InsertBody later requires before it places the body; a mapped item gets its
// parent representation.
void St_BrepShapeRep::linkItem(St_DataElement* target, bool mappedItemParent) {
    if (!target) return;
    if (St_BRepItem* item = asBRepItem(target)) {
        item->setFree(false);
        if (isBodyElement(target))
            if (auto* body = dynamic_cast<St_BaseBRepBody*>(target)) body->setBrep(this);
    }
    if (mappedItemParent && named(target, St_MappedItem::kLongName))
        if (auto* mapped = dynamic_cast<St_MappedItem*>(target)) mapped->setParentRep(this);
}

void St_BrepShapeRep::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }

// Replaces the members among the items by the one body. With items A, B, C and members A and C,
// the items become B and then the body. A member listed twice loses its first entry only.
void St_BrepShapeRep::ChangeBodies(const TARVDynamicArray<St_BodyTag*>& members, TARVStepMultiLumpBody* body) {
    if (!body) return;
    // One walk of the items: each member's first entry goes.
    TARVHashList<const St_DataElement*> wanted;
    for (St_BodyTag* m : members)
        if (m) wanted.add(m);
    TARVDynamicArray<St_DataElement*> kept;
    bool removed = false, listed = false;
    for (St_DataElement* e : items_) {
        if (e && wanted.remove(e)) {
            removed = true;
            continue;
        }
        listed = listed || e == body;
        kept.append(e);
    }
    if (removed) {
        // The body is listed once, also when it is handed in again.
        if (!listed) kept.append(body);
        items_ = kept;
    }
    // The representation owns the body from here on, also when no member was listed and the items
    // stayed as they were. The check keeps a body handed in again from being deleted twice.
    if (!multiLumpBodies_.contains(body)) multiLumpBodies_.append(body);
    body->setBrep(this);
    if (getFree()) body->setFree(false);
}

void St_BrepShapeRep::fileAfterRead(St_Reader* reader, bool toDocument, bool toPresentation) {
    fileReader_ = reader;
    // Filing in the document needs a reader to file through; the presentation request stands
    // without one.
    fileToDocument_ = toDocument && reader;
    fileToPresentation_ = toPresentation;
}

void St_BrepShapeRep::forgetFiling() {
    fileReader_ = nullptr;
    fileToDocument_ = false;
    fileToPresentation_ = false;
}

// Depends on hasLeadingText_, which read sets before the base class reads the parameters. Changing
// the flag afterwards would pair the record with the wrong table.
const St_ParamRow* St_BrepShapeRep::getRows() const {
    return (hasLeadingText_ ? LeadingTextRecord::paramTable() : paramTable()).rows();
}

namespace {

// The parameter list begins with a quoted string.
bool leadsWithString(const TARVStringInputStream* in) {
    // Only looks at the text and consumes nothing. A text starting ( 'abc', gives true; ((#1),#2)
    // gives false, because the first parameter is a list. Blanks, tabs and line ends before and
    // after the bracket are skipped.
    if (!in) return false;
    const char* t = in->data();
    const size_t n = in->size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t k = 0;
    while (k < n && blank(t[k])) ++k;
    if (k == n || t[k] != '(') return false;
    ++k;
    while (k < n && blank(t[k])) ++k;
    return k < n && (t[k] == '\'' || t[k] == '"');
}

} // namespace

void St_BrepShapeRep::read(TARVStringInputStream* in, St_Reader* reader) {
    // Only what the observer asked for the reader that made the element.
    St_Reader* fileReader = fileReader_ == reader ? reader : nullptr;
    // Taken into locals because forgetFiling clears the members next. The request thus serves one
    // read, and a second read of the same element does not file it again.
    const bool toDocument = fileToDocument_ && fileReader;
    const bool toPresentation = fileToPresentation_;
    forgetFiling();
    // Only the record without name keeps a leading string apart.
    hasLeadingText_ = std::strcmp(name(), St_BrepShapeRep::name()) == 0 && leadsWithString(in);
    // Filing comes after this call, so the document and the manager receive a representation with
    // its parameters read, and a misfit returns before it reaches either.
    St_SupElement::read(in, reader);
    // A record that does not fit is kept as a generic element: this one goes.
    if (reader && reader->fitOf(this) == St_Fit::Misfit) return;
    if (toPresentation) St_MechDesGeomPresRepMgr::of(reader ? reader->document() : nullptr).insMechDesRep(this);
    if (toDocument) fileReader->appendBrepRep(this);
}

void St_BrepShapeRep::useAttrib(St_Writer* writer) {
    // The layer goes to the writer also when the representation has a name;
    // the name attribute only names one without.
    St_Label label = name_;
    St_TakeNameAndLayer(*this, label, writer);
    if (!name_.isEmpty()) return;
    name_ = label;
    // With a writer the name stays empty when no attribute gives one; the search through the items
    // is for use without a writer.
    if (writer || !name_.isEmpty() || items_.isEmpty()) return;
    // Without a writer the name of the first named item stands in.
    for (St_DataElement* e : items_) {
        const St_NameAttrib* a = anyNameAttrib(e);
        if (!a) continue;
        const Zr_String text = a->getStr();
        // An empty name does not end the search. If the first item has an empty name and the
        // second is called Base, the representation is named from Base.
        if (text.isEmpty()) continue;
        name_ = St_Name::name(text.c_str());
        return;
    }
}

void St_BrepShapeRep::useColorElm(St_ColElemType* colour) {
    if (!colour || colour->getKind() != St_ColElemType::Body) return;
    TARVDynamicArray<St_BRepItem*> bodies;
    // The bodies are collected through mapped items too, each once, so a colour on the
    // representation also reaches shapes it only maps.
    getAllBodies(bodies);
    for (St_BRepItem* body : bodies) body->useColorElm(colour);
}

void St_BrepShapeRep::setNameStr(const char* text) {
    // Fills a missing name and never replaces one.
    if (text && name_.isEmpty()) name_ = Zr_String(text);
}

void St_BrepShapeRep::getAllBodies(TARVDynamicArray<St_BRepItem*>& out) const {
    // Through mapped items with an explicit stack: a file may nest maps
    // deeply or map a representation into itself. Each representation is
    // walked once and each body collected once.
    std::unordered_set<const St_BrepShapeRep*> walked;
    // Starts with what the caller's list already holds, so bodies collected earlier are not
    // appended again.
    std::unordered_set<const St_BRepItem*> have(out.begin(), out.end());
    struct Frame {
        const St_BrepShapeRep* rep;
        size_t next;
    };
    std::vector<Frame> stack;
    walked.insert(this);
    stack.push_back(Frame{this, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.rep->items_.size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before a mapped representation is entered, so that the walk
        // resumes behind the mapped item. For R with items A, map to S, B, and S with items C, map
        // to R, the result is A, C, B: R is already in walked and is not entered again.
        St_DataElement* e = f.rep->items_[f.next++];
        if (!e) continue;
        if (isBodyElement(e)) {
            auto* body = dynamic_cast<St_BRepItem*>(e);
            if (body && have.insert(body).second) out.append(body);
            continue;
        }
        if (!named(e, St_MappedItem::kLongName)) continue;
        auto* mapped = dynamic_cast<St_MappedItem*>(e);
        St_DataElement* rep = mapped ? mapped->getMappedRep() : nullptr;
        auto* inner = dynamic_cast<const St_BrepShapeRep*>(rep);
        // The insert comes last, so a representation is marked as walked only when it is really
        // entered.
        if (!inner || rep->getDataType() != DataType_ShapeRep || !walked.insert(inner).second) continue;
        stack.push_back(Frame{inner, 0}); // f is not used after this
    }
}

TARVDynamicArray<St_BRepItem*> St_BrepShapeRep::getBodies() const {
    TARVDynamicArray<St_BRepItem*> out;
    for (St_DataElement* e : items_) {
        if (!e) continue;
        if (e->getDataType() == DataType_Body) {
            if (auto* item = dynamic_cast<St_BRepItem*>(e)) out.append(item);
        } else if (shortNamed(e, St_MappedItem::kShortName)) {
            auto* mapped = dynamic_cast<St_MappedItem*>(e);
            auto* inner = mapped ? dynamic_cast<const St_BrepShapeRep*>(mapped->getMappedRep()) : nullptr;
            // Direct bodies are taken as listed, while getAllBodies skips those already in the
            // list. A map onto this representation itself is ignored.
            if (inner && inner != this) inner->getAllBodies(out);
        }
    }
    return out;
}

TARVMorph3D St_BrepShapeRep::getMorph() const {
    // Sets the unit factors of this representation's context before the placement is asked for its
    // transform. Although the method is const, it changes angleFactor_ and the shared
    // St_UnitData::process.
    const_cast<St_BrepShapeRep*>(this)->updateUnitData(Zr_Unit::meter);
    if (const St_Axis2Placement3d* a = getCoordSystem()) return a->getMorph();
    return TARVMorph3D(1.0);
}

TARVDynamicArray<St_PartPlacementTag*> St_BrepShapeRep::GetDocumentPlacementsWithoutMorphs() {
    // Placeholder bodies stand for documents associated with the product
    // definition, which only the product-structure index knows; without it
    // the representation stands for none.
    return documentPlacements_;
}

TARVDynamicArray<St_PartPlacementTag*> St_BrepShapeRep::GetDocumentPlacements() {
    // Containers answer for themselves.
    return gatherDocumentPlacements([](St_AssemDefTag* def) -> St_BrepShapeRep* {
        return named(def, "SHAPE_CONTAINER") ? nullptr : dynamic_cast<St_BrepShapeRep*>(def);
    });
}

void St_BrepShapeRep::updateUnitData(const Zr_Unit& unit) {
    // Without a context nothing is changed, so the shared factors keep what an earlier call left
    // in them.
    if (!context_) return;
    const double l = getContextLengthFactor(context_);
    const double a = getContextAngleFactor(context_);
    // The context's factor is scaled to the unit asked for: a factor of 0.001 with a mapTo result
    // of 1000 gives 1.
    St_UnitData::process.lengthFactor = l * Zr_Unit::meter.mapTo(unit);
    St_UnitData::process.angleFactor = a;
    angleFactor_ = a;
}

double St_BrepShapeRep::getUnitLengthFactor() const { return context_ ? getContextLengthFactor(context_) : 1.0; }

void St_BrepShapeRep::PreSyncAssemblyInfo(bool& holdsAssembly, bool& holdsBodies, TARVDynamicArray<St_BRepItem*>& bodies) {
    holdsAssembly = false;
    holdsBodies = false;
    for (St_DataElement* e : items_) {
        St_BRepItem* item = asBRepItem(e);
        if (!item) continue;
        if (shortNamed(item, St_MappedItem::kShortName) || item->isSubAssm()) {
            // Stops at the first sign of an assembly. Bodies met before it are already in the list
            // and holdsBodies may be true, so a caller has to test holdsAssembly first.
            holdsAssembly = true;
            return;
        }
        if (isBodyItem(item)) {
            bodies.append(item);
            holdsBodies = true;
        }
    }
}

void St_BrepShapeRep::syncAssemlyStructure() {
    bool holdsAssembly = false, holdsBodies = false;
    TARVDynamicArray<St_BRepItem*> bodies;
    PreSyncAssemblyInfo(holdsAssembly, holdsBodies, bodies);
    // Only a representation made of bodies alone goes on. It hands its free state to them, which
    // reverses the setFree(false) that linkItem gave each body.
    if (holdsAssembly || !holdsBodies) return;
    setFree(false);
    for (St_BRepItem* body : bodies) body->setFree(true);
}

// Any B-rep item counts, a plain body included, so this is a weaker test than isAssembly.
bool St_BrepShapeRep::isAssemNode() const {
    for (St_DataElement* e : items_)
        if (asBRepItem(e)) return true;
    return false;
}

void St_BrepShapeRep::FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap) {
    St_BaseBRepDefinition::FixAssemblyStructure(partMap);
}

void St_BrepShapeRep::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doBrepShapeRep(getID(), this);
}

// The base class sees the items only through this list. Placements and other elements that are no
// B-rep items drop out, and the order of the rest is kept, which fixes the order in which parts
// are placed.
TARVDynamicArray<St_BRepItem*> St_BrepShapeRep::brepList() const {
    TARVDynamicArray<St_BRepItem*> out;
    for (St_DataElement* e : items_)
        if (St_BRepItem* item = asBRepItem(e)) out.append(item);
    return out;
}

Zr_String St_BrepShapeRep::getProductIdStr() const {
    // The product through the product-structure index is not looked up: the
    // label names the part, else one blank.
    if (const char* label = getLabel()) return Zr_String(label);
    return Zr_String(" ");
}

Zr_String St_BrepShapeRep::getNameForWrite() const {
    if (const St_NameAttrib* a = firstNameAttrib(this)) return a->getStr();
    // If the representation has attributes but the first is no name, the result is empty and the
    // items are not asked. Otherwise only the first item is tried, while useAttrib searches on for
    // a named one.
    if (!attribs().isEmpty() || items_.isEmpty()) return Zr_String("");
    // A representation without attributes of its own is named after its
    // first item.
    if (const St_NameAttrib* a = anyNameAttrib(items_[0])) return a->getStr();
    return Zr_String("");
}

void St_BrepShapeRep::setProductDef(St_ProductDefinition* definition) {
    productDef_ = definition;
    // The product follows from the definition, so both change together and a null definition
    // clears both.
    product_ = definition ? definition->getProduct() : nullptr;
}

// --- entity classes ---------------------------------------------------------------------

St_ShapeRepresentation::St_ShapeRepresentation(const Zr_String& repName, St_DataElement* item, St_DataElement* context) {
    name_ = repName;
    addToNodeList(item);
    context_ = context;
}

St_MechDesignGeomPresentRepresentation::St_MechDesignGeomPresentRepresentation(const Zr_String& repName,
                                                                               St_DataElement* item,
                                                                               St_DataElement* context) {
    name_ = repName;
    addToNodeList(item);
    context_ = context;
}

TARVDynamicArray<St_DataElement*> St_MechDesignGeomPresentRepresentation::GetAllStyledItems() const {
    TARVDynamicArray<St_DataElement*> out;
    for (St_DataElement* e : items_)
        if (e && (shortNamed(e, "STYITM") || shortNamed(e, "ORSI"))) out.append(e);
    return out;
}

// A mapped item among the items gets this representation as its parent, as in
// St_BrepShapeRep::idCallback.
void St_ManiSurfShape::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }
void St_NonManiSurfShape::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }
void St_GeomBndedSrfShapeRepresentation::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }
void St_GeomBndedWirShapeRepresentation::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }
void St_ShellWireShape::idCallback(St_Reader*, St_DataElement* target) { linkItem(target, true); }

// One edge-based model among the items is enough for 1; an empty list gives 0.
int St_ShellWireShape::formIndex() const {
    for (St_DataElement* e : items_)
        if (named(e, "EDGE_BASED_WIREFRAME_MODEL")) return 1;
    return 0;
}

// --- shape definition representation ---------------------------------------------------------

St_ShapeDefRepresentation::St_ShapeDefRepresentation(St_DataElement* definition, St_BrepShapeRep* rep)
    : definition_(definition), usedRep_(rep) {}

void St_ShapeDefRepresentation::idCallback(St_Reader*, St_DataElement* target) {
    // Only the definition is linked back. The used representation, or a definition of another
    // kind, passes without effect; definition_ must already be set to the target when this is
    // called.
    if (!target || target != definition_ || !named(target, St_ProductDefinitionShape::kLongName)) return;
    if (auto* shape = dynamic_cast<St_ProductDefinitionShape*>(target)) shape->setShapeDefRep(this);
}

St_BrepShapeRep* St_ShapeDefRepresentation::getShapeRep() const { return dynamic_cast<St_BrepShapeRep*>(usedRep_); }

St_ProductDefinitionShape* St_ShapeDefRepresentation::getProdDefShape() const {
    if (!definition_) return nullptr;
    if (named(definition_, St_ProductDefinitionShape::kLongName)) return dynamic_cast<St_ProductDefinitionShape*>(definition_);
    // A property definition is followed one step to the shape it refers to; any other kind of
    // definition gives null.
    if (named(definition_, St_PropertyDefinition::kLongName)) {
        auto* property = dynamic_cast<St_PropertyDefinition*>(definition_);
        return property ? property->getProdDefShape() : nullptr;
    }
    return nullptr;
}

// --- creation observer ---------------------------------------------------------------------

void St_BrepShapeCreationObserver::notify(St_Reader* reader, bool compound, St_DataElement* element) {
    // Other elements are ignored. For a compound record the document filing is left out, while a
    // presentation representation is still marked for its manager.
    auto* rep = dynamic_cast<St_BrepShapeRep*>(element);
    if (!rep) return;
    // A presentation representation goes to the presentation manager only:
    // it holds styles, not shapes, and is no definition of the document.
    const bool presentation = dynamic_cast<St_MechDesignGeomPresentRepresentation*>(rep) != nullptr;
    // Filed once the parameters are read: a record whose read fails is
    // deleted and never reaches the document or the manager.
    rep->fileAfterRead(reader, !compound && reader && !presentation, presentation);
}

// Withdraws the request made by notify, so a later read of the element files it nowhere.
void St_BrepShapeCreationObserver::forget(St_DataElement* element) {
    if (auto* rep = dynamic_cast<St_BrepShapeRep*>(element)) rep->forgetFiling();
}
