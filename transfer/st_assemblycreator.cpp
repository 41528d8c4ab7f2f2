/*
 * Collects elements of one document as a reader announces them and answers from them how products,
 * shapes and representations hang together. Collectors filter the announced elements by document
 * and type and raise a version number whenever their list changes. The index reads those lists
 * directly for component and definition queries, and through two lookup maps, rebuilt when a
 * version has moved, for questions about a single representation. The assembly creator turns
 * usages into containers and placed references, hangs the bodies into the containers, then picks
 * the roots. That build runs once, on the first request, so the elements must have been collected
 * by then.
 */
#include "st_assemblycreator.h"

#include "st_assembly_usage.h"
#include "st_bodyfilter.h"
#include "st_creator.h"
#include "st_documentlink.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reader.h"
#include "st_reprelation.h"
#include "st_shapecontainer.h"
#include "st_shaperep.h"
#include "st_unitdata.h"

#include <algorithm>

// --- collectors ------------------------------------------------------------------

class St_ElementCollector::Observer : public St_CreationObserver {
public:
    Observer(St_ElementCollector& owner, St_DocumentLink* document, const char* const* names, Keep keep)
        : St_CreationObserver(2, names), owner_(owner), document_(document), keep_(keep) {}

    // A null keep_ takes every element of the document. The version goes up with each addition,
    // which is how a holder of derived data notices that it is stale.
    void notify(St_Reader* reader, bool, St_DataElement* element) override {
        if (!element || !reader || reader->document() != document_ || (keep_ && !keep_(element))) return;
        owner_.elements_.push_back(element);
        ++owner_.version_;
    }
    // Compares pointers without looking into the element. The version moves only if something was
    // really removed, so forgetting an element that was never kept does not force a rebuild
    // elsewhere.
    void forget(St_DataElement* element) override {
        auto& list = owner_.elements_;
        const auto end = std::remove(list.begin(), list.end(), element);
        if (end == list.end()) return;
        list.erase(end, list.end());
        ++owner_.version_;
    }

private:
    St_ElementCollector& owner_;
    St_DocumentLink* document_;
    Keep keep_;
};

// The observer holds a reference to this collector, so the collector must stay at its address for
// as long as the observer lives.
St_ElementCollector::St_ElementCollector(St_DocumentLink* document, const char* longName, const char* shortName,
                                         Keep keep) {
    const char* const names[2] = {longName, shortName};
    observer_ = std::make_unique<Observer>(*this, document, names, keep);
}

// Defaulted here, after the definition of Observer, so that destroying observer_ sees the complete
// type.
St_ElementCollector::~St_ElementCollector() = default;

namespace {

// False for null, and true for types derived from T as well.
template <typename T>
bool isA(const St_DataElement* e) {
    return dynamic_cast<const T*>(e) != nullptr;
}

// A product definition, not one with associated documents (those have a
// collector of their own).
bool isPlainDefinition(const St_DataElement* e) { return isA<St_ProductDefinition>(e) && !isA<St_PrdDefWthAssocDoc>(e); }

St_ShapeDefRepresentation* sdrOfShape(const St_ProductDefinitionShape* shape) {
    return shape ? dynamic_cast<St_ShapeDefRepresentation*>(shape->getShapeDefRep()) : nullptr;
}

// Walks definition, shape, shape definition representation; a gap anywhere on the way gives null,
// which fetchContainer accepts.
St_ShapeDefRepresentation* sdrOfDefinition(const St_ProductDefinition* definition) {
    return definition ? sdrOfShape(definition->getProdDefShape()) : nullptr;
}

// The element appended once: a set beside the list.
template <typename T>
void appendOnce(TARVDynamicArray<T*>& out, std::unordered_set<const St_DataElement*>& held, T* e) {
    // insert reports whether the element was new, so one lookup both tests and records it. Callers
    // fill the set from the list beforehand, otherwise entries already in the list could be
    // appended again.
    if (e && held.insert(e).second) out.append(e);
}

// Puts the unit data back as it was when made.
class UnitDataKeeper {
public:
    // St_UnitData::process is static and shared, so a full copy is taken here and written back on
    // any way out of the scope, exceptions included.
    UnitDataKeeper() : saved_(St_UnitData::process) {}
    ~UnitDataKeeper() { St_UnitData::process = saved_; }
    UnitDataKeeper(const UnitDataKeeper&) = delete;
    UnitDataKeeper& operator=(const UnitDataKeeper&) = delete;

private:
    St_UnitData saved_;
};

} // namespace

// --- product-structure index --------------------------------------------------------

St_ProductStructureIndex::St_ProductStructureIndex(St_DocumentLink* document)
    : definitions_(document, St_ProductDefinition::kLongName, St_ProductDefinition::kShortName, isPlainDefinition),
      documentedDefinitions_(document, St_PrdDefWthAssocDoc::kLongName, St_PrdDefWthAssocDoc::kShortName,
                             isA<St_PrdDefWthAssocDoc>),
      usages_(document, St_NxtAssmUsage::kLongName, St_NxtAssmUsage::kShortName, isA<St_NxtAssmUsage>),
      relations_(document, St_ShpRepRelation::kLongName, St_ShpRepRelation::kShortName, isA<St_ShpRepRelation>),
      shapeDefReps_(document, St_ShapeDefRepresentation::kLongName, St_ShapeDefRepresentation::kShortName,
                    isA<St_ShapeDefRepresentation>) {}

St_ProductStructureIndex::~St_ProductStructureIndex() = default;

// Rebuilds both maps when either collector's version differs from the one last seen, and otherwise
// costs two comparisons. Versions count elements coming and going, not changes inside an element.
// A rebuild clears the maps, so no iterator into them may be held across the creation or removal
// of an element.
void St_ProductStructureIndex::refresh() const {
    if (seenRelations_ == relations_.version() && seenShapeDefReps_ == shapeDefReps_.version()) return;
    seenRelations_ = relations_.version();
    seenShapeDefReps_ = shapeDefReps_.version();
    sdrOfRep_.clear();
    relationsOf_.clear();
    for (St_DataElement* e : shapeDefReps_.elements()) {
        // The static cast relies on the collector's keep function, which let in this type only.
        auto* sdr = static_cast<St_ShapeDefRepresentation*>(e);
        // emplace leaves an existing entry alone: if two shape definition representations use the
        // same representation, the first collected one is the one found.
        if (St_DataElement* rep = sdr->getUsedRepresentation()) sdrOfRep_.emplace(rep, sdr);
    }
    for (St_DataElement* e : relations_.elements()) {
        auto* srr = static_cast<St_ShpRepRelation*>(e);
        if (St_DataElement* r1 = srr->getRep1()) relationsOf_[r1].push_back(srr);
        // Filed under both ends so that a lookup works from either side. A relationship of a
        // representation with itself is filed once.
        if (St_DataElement* r2 = srr->getRep2())
            if (r2 != srr->getRep1()) relationsOf_[r2].push_back(srr);
    }
}

St_ShapeDefRepresentation* St_ProductStructureIndex::findShapeDefRepresentation(const St_DataElement* rep) const {
    if (!rep) return nullptr;
    refresh();
    const auto at = sdrOfRep_.find(rep);
    return at == sdrOfRep_.end() ? nullptr : at->second;
}

St_Product* St_ProductStructureIndex::getProductOfShape(const St_DataElement* shape) {
    const auto* s = dynamic_cast<const St_ProductDefinitionShape*>(shape);
    const St_ProductDefinition* definition = s ? s->getProductDefinition() : nullptr;
    return definition ? definition->getProduct() : nullptr;
}

// The representation's own shape definition representation decides if there is one. Otherwise the
// search goes one relationship further, and the first neighbour that has one decides, even if its
// chain ends without a product.
St_Product* St_ProductStructureIndex::getProductOfRep(const St_DataElement* rep) const {
    if (!rep) return nullptr;
    if (const St_ShapeDefRepresentation* sdr = findShapeDefRepresentation(rep))
        return getProductOfShape(sdr->getProdDefShape());
    // Read without a refresh because findShapeDefRepresentation has just done it. The calls inside
    // the loop find the versions unchanged, so the list being walked stays in place.
    const auto at = relationsOf_.find(rep);
    if (at == relationsOf_.end()) return nullptr;
    for (const St_ShpRepRelation* srr : at->second) {
        const St_DataElement* other = srr->getOtherRep(rep);
        if (const St_ShapeDefRepresentation* sdr = other && other != rep ? findShapeDefRepresentation(other) : nullptr)
            return getProductOfShape(sdr->getProdDefShape());
    }
    return nullptr;
}

// Looks at direct relationships only, in either direction. With A related to B and B to C, A and C
// are not linked.
bool St_ProductStructureIndex::areLinked(const St_DataElement* a, const St_DataElement* b) const {
    if (!a || !b) return false;
    refresh();
    const auto at = relationsOf_.find(a);
    if (at == relationsOf_.end()) return false;
    for (const St_ShpRepRelation* srr : at->second)
        if (srr->getOtherRep(a) == b) return true;
    return false;
}

namespace {

// The used representations of the shape definition representations of each
// shape, in file order.
std::unordered_map<const St_DataElement*, std::vector<St_DataElement*>>
representationsByShape(const std::vector<St_DataElement*>& shapeDefReps) {
    // Works on the collector's list instead of sdrOfRep_, which runs the other way, from
    // representation to shape definition representation. A shape with two of these, using R1 and
    // R2, gets the entry {R1, R2}.
    std::unordered_map<const St_DataElement*, std::vector<St_DataElement*>> out;
    for (St_DataElement* e : shapeDefReps) {
        auto* sdr = static_cast<St_ShapeDefRepresentation*>(e);
        if (sdr->getProdDefShape() && sdr->getUsedRepresentation())
            out[sdr->getProdDefShape()].push_back(sdr->getUsedRepresentation());
    }
    return out;
}

} // namespace

void St_ProductStructureIndex::getComponentReps(TARVDynamicArray<St_DataElement*>& out) const {
    // Every representation of a component's shape is the component's.
    const auto repsOfShape = representationsByShape(shapeDefReps_.elements());
    // Starts from what the caller already has in out, so those entries stay and are not repeated.
    std::unordered_set<const St_DataElement*> held(out.begin(), out.end());
    for (St_DataElement* e : usages_.elements()) {
        const St_ProductDefinition* related = static_cast<St_NxtAssmUsage*>(e)->getRelatedDefinition();
        const St_ProductDefinitionShape* shape = related ? related->getProdDefShape() : nullptr;
        // A missing shape is treated like one without representations; both end in the skip below.
        const auto at = shape ? repsOfShape.find(shape) : repsOfShape.end();
        if (at == repsOfShape.end()) continue;
        for (St_DataElement* rep : at->second) appendOnce(out, held, rep);
    }
}

void St_ProductStructureIndex::getDefinitionReps(TARVDynamicArray<St_DataElement*>& out) const {
    // Every shape definition representation of a definition's shape counts,
    // however many the file has of each kind.
    const auto repsOfShape = representationsByShape(shapeDefReps_.elements());
    std::unordered_set<const St_DataElement*> held(out.begin(), out.end());
    // Plain definitions come before documented ones, which fixes the order of the result.
    for (const St_ElementCollector* list : {&definitions_, &documentedDefinitions_}) {
        for (St_DataElement* e : list->elements()) {
            const St_ProductDefinitionShape* shape = static_cast<St_ProductDefinition*>(e)->getProdDefShape();
            const auto at = shape ? repsOfShape.find(shape) : repsOfShape.end();
            if (at == repsOfShape.end()) continue;
            for (St_DataElement* rep : at->second) appendOnce(out, held, rep);
        }
    }
}

// Definitions' representations minus components' ones, in definition order. With definitions using
// A, B and C, and usages naming B and C as components, only A is appended. Unlike the two getters
// above, entries already in out are not checked for repeats.
void St_ProductStructureIndex::getTopLevelReps(TARVDynamicArray<St_DataElement*>& out) const {
    TARVDynamicArray<St_DataElement*> components, definitions;
    getComponentReps(components);
    getDefinitionReps(definitions);
    const std::unordered_set<const St_DataElement*> component(components.begin(), components.end());
    for (St_DataElement* rep : definitions)
        if (!component.count(rep)) out.append(rep);
}

// True when x is neither in the list nor directly linked to one of its entries. An empty list
// gives false, since there is nothing to be unrelated to.
bool St_ProductStructureIndex::isUnrelated(const TARVDynamicArray<St_DataElement*>& list, const St_DataElement* x) const {
    if (list.isEmpty()) return false;
    for (const St_DataElement* e : list)
        if (e == x || areLinked(x, e)) return false;
    return true;
}

TARVDynamicArray<St_DataElement*> St_ProductStructureIndex::getAssociatedDocuments(const St_DataElement* rep) const {
    const St_ShapeDefRepresentation* sdr = findShapeDefRepresentation(rep);
    const St_ProductDefinitionShape* shape = sdr ? sdr->getProdDefShape() : nullptr;
    return shape ? shape->getDocuments() : TARVDynamicArray<St_DataElement*>();
}

// --- assembly creator -----------------------------------------------------------------

St_AssemblyCreator::St_AssemblyCreator(St_DocumentLink* document)
    : usages_(document, St_NxtAssmUsage::kLongName, St_NxtAssmUsage::kShortName, isA<St_NxtAssmUsage>),
      relations_(document, St_ShpRepRelation::kLongName, St_ShpRepRelation::kShortName, isA<St_ShpRepRelation>),
      placements_(document, St_CtxDpShpRep::kLongName, St_CtxDpShpRep::kShortName, isA<St_CtxDpShpRep>) {}

St_AssemblyCreator::~St_AssemblyCreator() {
    // References before the containers they refer to.
    references_.clear();
    containers_.clear();
}

// Used when no assembly tree is built: takes the free flag from the non-B-rep side of each
// relationship where that side is a B-rep item.
void St_AssemblyCreator::fixTree() const {
    for (St_DataElement* e : relations_.elements())
        if (auto* item = dynamic_cast<St_BRepItem*>(static_cast<St_ShpRepRelation*>(e)->getNonBRepRep()))
            item->setFree(false);
}

// Gives one container per shape definition representation, made at the first request. containerOf_
// and order_ are filled together, so whatever is in order_ can be looked up later. The containers
// are held by pointer, so growth of containers_ leaves the returned address valid. A
// representation of another data type gives null and leaves no trace.
St_ShapeContainer* St_AssemblyCreator::fetchContainer(St_ShapeDefRepresentation* sdr) {
    if (!sdr) return nullptr;
    const auto at = containerOf_.find(sdr);
    if (at != containerOf_.end()) return at->second;
    St_BrepShapeRep* rep = sdr->getShapeRep();
    if (!rep || rep->getDataType() != DataType_ShapeRep) return nullptr;
    containers_.push_back(std::make_unique<St_ShapeContainer>(rep));
    St_ShapeContainer* container = containers_.back().get();
    rep->setFree(false);
    containerOf_.emplace(sdr, container);
    order_.push_back(sdr);
    return container;
}

namespace {

// The occurrence's placement in its parent. The relationship that carries
// it takes rep_1 onto rep_2; one written the other way round (rep_1 the
// parent's, rep_2 the child's) is undone.
TARVMorph3D occurrenceMorph(const St_NxtAssmUsage& usage, const St_BrepShapeRep* parentRep,
                            const St_BrepShapeRep* childRep) {
    TARVMorph3D m(1.0);
    usage.getOccurrenceMorph(m);
    const St_ProductDefinitionShape* shape = usage.getProdDefShape();
    const St_CtxDpShpRep* cdsr = shape ? shape->getCtxDpShpRep() : nullptr;
    St_DataElement *rep1 = nullptr, *rep2 = nullptr;
    // For parent P and child C, a relationship (C, P) keeps the morph as read and (P, C) inverts
    // it. If both are the same representation the direction cannot be told, so the morph is kept.
    if (cdsr && St_RelationReps(cdsr->getRepresentationRelation(), rep1, rep2) && parentRep != childRep &&
        rep1 == parentRep && rep2 == childRep) {
        TARVMorph3D inverse;
        // A morph that cannot be inverted is used as read.
        if (m.inverse(inverse)) m = inverse;
    }
    return m;
}

} // namespace

// The first call decides the result: later calls return the same roots whatever filter they pass.
// The creator owns the containers, so the returned pointers end with it.
TARVDynamicArray<St_AssemDefTag*> St_AssemblyCreator::getRootAssemblies(const St_BodyTypeFilter& filter) {
    if (built_) return roots_;
    built_ = true;
    // Without both usages and placements there is no tree to build, and the list of roots stays
    // empty.
    if (usages_.elements().empty() || placements_.elements().empty()) {
        fixTree();
        return roots_;
    }
    // Each parent once per child, in the order first met.
    std::unordered_map<const St_BrepShapeRep*, std::vector<St_BrepShapeRep*>> parentsOf;
    std::unordered_set<const St_BrepShapeRep*> parentReps;
    {
        // Each placement is scaled in its parent's units; the unit data is
        // the document's again afterwards.
        const UnitDataKeeper keeper;
        for (St_DataElement* e : usages_.elements()) {
            auto* usage = static_cast<St_NxtAssmUsage*>(e);
            St_ShapeDefRepresentation* parentSdr = sdrOfDefinition(usage->getRelatingDefinition());
            // The parent's container is made before the child is looked at, so it stays in order_
            // and can still become a root when the child is skipped below.
            St_ShapeContainer* parent = fetchContainer(parentSdr);
            if (!parent) continue;
            St_ShapeDefRepresentation* childSdr = sdrOfDefinition(usage->getRelatedDefinition());
            St_ShapeContainer* child = fetchContainer(childSdr);
            if (!child || childSdr == parentSdr) continue;
            St_BrepShapeRep* parentRep = parent->getShapeRep();
            St_BrepShapeRep* childRep = child->getShapeRep();
            // One reference per usage, all sharing the child's container. A part used four times
            // in one parent gets four references with their own morph and name, but its list of
            // parents names that parent once.
            references_.push_back(std::make_unique<St_ShapeContainerRef>(child));
            St_ShapeContainerRef* ref = references_.back().get();
            // Must come before occurrenceMorph, which reads the placement under the unit data set
            // here.
            parentRep->updateUnitData(Zr_Unit::meter);
            ref->setMorph(occurrenceMorph(*usage, parentRep, childRep));
            ref->SetName(usage->getDisplayName());
            parent->addToNodeList(ref);
            // The entry made here also marks the representation as somebody's child, which is what
            // the choice of roots tests at the end.
            std::vector<St_BrepShapeRep*>& parents = parentsOf[childRep];
            if (std::find(parents.begin(), parents.end(), parentRep) == parents.end()) parents.push_back(parentRep);
            parentReps.insert(parentRep);
        }
    }
    // The bodies of each container: its representation's own, then those of
    // the representations related to it that are none of its parents; each
    // body once. Bodies keep their free flag: the B-rep stage still hands
    // each body over once, the tree places them.
    for (St_ShapeDefRepresentation* sdr : order_) {
        St_ShapeContainer* container = containerOf_[sdr];
        St_BrepShapeRep* rep = container->getShapeRep();
        const auto at = parentsOf.find(rep);
        // An empty list for representations without parents, named so that the reference below
        // binds to it without a copy.
        const std::vector<St_BrepShapeRep*> none;
        const std::vector<St_BrepShapeRep*>& parents = at == parentsOf.end() ? none : at->second;
        TARVDynamicArray<St_BRepItem*> bodies = rep->getBrepBodies();
        for (St_DataElement* e : relations_.elements()) {
            auto* other = dynamic_cast<St_BrepShapeRep*>(static_cast<St_ShpRepRelation*>(e)->getOtherRep(rep));
            // A parent's representation is left out because its bodies belong to the parent's
            // container; taking them here would show them again at every placement of the child.
            if (!other || other == rep || std::find(parents.begin(), parents.end(), other) != parents.end()) continue;
            // The filter is asked about bodies of related representations; the representation's
            // own bodies are already in the list.
            for (St_BRepItem* body : other->getBrepBodies())
                if (filter.accepts(dynamic_cast<St_BodyTag*>(body))) bodies.append(body);
        }
        std::unordered_set<const St_BRepItem*> attached;
        for (St_BRepItem* item : bodies) {
            auto* body = dynamic_cast<St_BodyTag*>(item);
            // The same body can come from the representation itself and through several
            // relationships; the set lets the first one through.
            if (!body || !body->getBrep() || !body->isValidBody() || !attached.insert(item).second) continue;
            container->addToNodeList(item);
        }
    }
    // Leaves are no assemblies; roots are nobody's children.
    for (St_ShapeDefRepresentation* sdr : order_) {
        // If A uses B twice and C once, A is flagged as an assembly and becomes the only root,
        // while B and C are unflagged and reached through A's references. Both tests go by
        // representation, the key used while linking.
        St_ShapeContainer* container = containerOf_[sdr];
        container->setAssemFlag(parentReps.count(container->getShapeRep()) != 0);
        if (!parentsOf.count(container->getShapeRep())) roots_.append(container);
    }
    return roots_;
}
