// The read side of assemblies: what a reader document collects of its
// file's product structure while it parses, and the assembly tree it
// rebuilds from that after its full load.
//
// Collectors are creation observers of one document: they keep, in file
// order, the elements of their names that a reader of that document makes
// (another document's reader is ignored) and drop an element whose read
// failed. A document makes its collectors before it parses and they die
// with it, so nothing collected outlives the document or reaches another.
//
// St_ProductStructureIndex answers, over the collected product definitions,
// usages, shape representation relationships and shape definition
// representations, the questions that go from a shape representation back
// to its product. St_AssemblyCreator rebuilds the tree: one St_ShapeContainer
// per SHAPE_DEFINITION_REPRESENTATION that takes part, one placed, named
// St_ShapeContainerRef per NEXT_ASSEMBLY_USAGE_OCCURRENCE between two of
// them, the bodies of each part attached to its container (they stay in the
// document's body list as they were); the containers and references are the
// creator's and die with it.
//
// Order: every list and every answer follows the file's order (that of the
// records' creation), never addresses.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class St_AssemDefTag;
class St_BodyTypeFilter;
class St_BRepItem;
class St_BrepShapeRep;
class St_DataElement;
class St_DocumentLink;
class St_NxtAssmUsage;
class St_Product;
class St_ShapeContainer;
class St_ShapeContainerRef;
class St_ShapeDefRepresentation;
class St_ShpRepRelation;

// The elements of one kind a document's readers make, in creation order.
// Keep decides which of the created elements are kept (by class).
class St_ElementCollector {
public:
    using Keep = bool (*)(const St_DataElement*);
    St_ElementCollector(St_DocumentLink* document, const char* longName, const char* shortName, Keep keep);
    ~St_ElementCollector();
    St_ElementCollector(const St_ElementCollector&) = delete;
    St_ElementCollector& operator=(const St_ElementCollector&) = delete;

    const std::vector<St_DataElement*>& elements() const { return elements_; }
    // Changes whenever the list does.
    unsigned version() const { return version_; }

private:
    class Observer;
    std::unique_ptr<Observer> observer_;
    std::vector<St_DataElement*> elements_;
    unsigned version_ = 0;
};

// The product structure of one document's file.
class St_ProductStructureIndex {
public:
    // Collects for the document from now on.
    explicit St_ProductStructureIndex(St_DocumentLink* document);
    ~St_ProductStructureIndex();
    St_ProductStructureIndex(const St_ProductStructureIndex&) = delete;
    St_ProductStructureIndex& operator=(const St_ProductStructureIndex&) = delete;

    // The first SHAPE_DEFINITION_REPRESENTATION whose used representation is
    // rep; null when none.
    St_ShapeDefRepresentation* findShapeDefRepresentation(const St_DataElement* rep) const;
    // The PRODUCT of a PRODUCT_DEFINITION_SHAPE's product definition; null
    // for anything else or a missing link.
    static St_Product* getProductOfShape(const St_DataElement* shape);
    // The product of the representation: through the first shape definition
    // representation that uses it (no other path when there is one), else
    // through the first relationship that links it to a representation that
    // one uses. Null when none.
    St_Product* getProductOfRep(const St_DataElement* rep) const;
    // A relationship links the two (either side).
    bool areLinked(const St_DataElement* a, const St_DataElement* b) const;
    // The representations of the usages' components (every one of a
    // component's shape), each once.
    void getComponentReps(TARVDynamicArray<St_DataElement*>& out) const;
    // The representations of every product definition (with associated
    // documents too): for each definition with a shape, the used
    // representation of every shape definition representation of that
    // shape, in file order, each once.
    void getDefinitionReps(TARVDynamicArray<St_DataElement*>& out) const;
    // The definition representations that are no component.
    void getTopLevelReps(TARVDynamicArray<St_DataElement*>& out) const;
    // False for an empty list, a list holding x or an entry linked to x.
    bool isUnrelated(const TARVDynamicArray<St_DataElement*>& list, const St_DataElement* x) const;
    // The DOCUMENT entities of the first shape definition representation
    // that uses rep.
    TARVDynamicArray<St_DataElement*> getAssociatedDocuments(const St_DataElement* rep) const;

private:
    // The lookups by representation, made again when a list changed.
    void refresh() const;

    St_ElementCollector definitions_;
    St_ElementCollector documentedDefinitions_;
    St_ElementCollector usages_;
    St_ElementCollector relations_;
    St_ElementCollector shapeDefReps_;
    mutable unsigned seenRelations_ = ~0u;
    mutable unsigned seenShapeDefReps_ = ~0u;
    mutable std::unordered_map<const St_DataElement*, St_ShapeDefRepresentation*> sdrOfRep_;
    mutable std::unordered_map<const St_DataElement*, std::vector<St_ShpRepRelation*>> relationsOf_;
};

// The rebuild of one document's assembly tree.
class St_AssemblyCreator {
public:
    // Collects for the document from now on.
    explicit St_AssemblyCreator(St_DocumentLink* document);
    ~St_AssemblyCreator();
    // One per document: a copy would share the collected lists' meaning
    // with nothing to collect for.
    St_AssemblyCreator(const St_AssemblyCreator&) = delete;
    St_AssemblyCreator& operator=(const St_AssemblyCreator&) = delete;

    // Rebuilds the tree (once; a later call answers the same roots) and
    // answers the root containers in file order. Without usages or without
    // context-dependent shape representations no tree is built: the
    // non-B-rep side of every relationship loses its free flag and there are
    // no roots. filter: the read body filter, for bodies reached through a
    // relationship. Placements are in the units the document applies; the
    // process-wide unit data is as it was afterwards.
    TARVDynamicArray<St_AssemDefTag*> getRootAssemblies(const St_BodyTypeFilter& filter);

    // The containers made, in file order of their definitions.
    const std::vector<std::unique_ptr<St_ShapeContainer>>& containers() const { return containers_; }
    size_t referenceCount() const { return references_.size(); }
    // The collected usages, relationships and context-dependent shape
    // representations.
    const std::vector<St_DataElement*>& usages() const { return usages_.elements(); }
    const std::vector<St_DataElement*>& relations() const { return relations_.elements(); }
    const std::vector<St_DataElement*>& placements() const { return placements_.elements(); }

private:
    void fixTree() const;
    St_ShapeContainer* fetchContainer(St_ShapeDefRepresentation* sdr);

    St_ElementCollector usages_;
    St_ElementCollector relations_;
    St_ElementCollector placements_;
    bool built_ = false;
    TARVDynamicArray<St_AssemDefTag*> roots_;
    std::vector<std::unique_ptr<St_ShapeContainer>> containers_;
    std::vector<std::unique_ptr<St_ShapeContainerRef>> references_;
    // Container of each shape definition representation, and its place in
    // containers_ (file order of first use).
    std::unordered_map<const St_ShapeDefRepresentation*, St_ShapeContainer*> containerOf_;
    std::vector<St_ShapeDefRepresentation*> order_;
};
