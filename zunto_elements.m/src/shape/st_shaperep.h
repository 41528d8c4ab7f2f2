// Shape representations: the REPRESENTATION entities that hold bodies
// (ADVANCED_BREP_REPRESENTATION, ADVANCED_BREP_SHAPE_REPRESENTATION,
// SHAPE_REPRESENTATION, MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION
// and the surface-model and wireframe representations), the
// SHAPE_DEFINITION_REPRESENTATION that ties a product's shape to one, and the
// creation observer that files every representation read with the document.
//
// Every representation element plays two roles: as a REPRESENTATION it has a
// name, an ordered item list and a context (St_BaseShapeRepresentation); to
// the host it is an assembly definition whose bodies become parts and part
// placements (St_BaseBRepDefinition). St_BrepShapeRep joins the two.
//
// Items and contexts belong to the repository; a representation owns only
// the part placements (and document placements and bodies) it makes. Parts
// belong to the holder of the part map handed to FixAssemblyStructure.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVHashMap.h"
#include "TARVString.h"
#include "Zr_String.h"
#include "Zr_Unit.h"
#include "st_assemblytags.h"
#include "st_creator.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class St_Axis2Placement3d;
class St_BaseBRepBody;
class St_MappedItem;
class St_Product;
class St_ProductDefinition;
class St_ProductDefinitionShape;
class St_Reader;
class TARVStepMultiLumpBody;

// The parts of one part map by their body lists, for the map's holder (the
// document): CreatePart finds the part of a body list at once through it,
// where a map without one is walked. The index lives as long as the map it
// is made for, and is known by that map only while it lives.
class St_PartIndex {
public:
    explicit St_PartIndex(const TARVHashMap<St_BRepItem*, St_PartTag*>& map);
    ~St_PartIndex();
    St_PartIndex(const St_PartIndex&) = delete;
    St_PartIndex& operator=(const St_PartIndex&) = delete;

    // The index of the map, or null.
    static St_PartIndex* of(const TARVHashMap<St_BRepItem*, St_PartTag*>& map);
    // The part filed for exactly these bodies in this order, or null.
    St_PartTag* find(const TARVDynamicArray<St_BodyTag*>& bodies) const;
    // Files the part under its bodies; the first part filed for a list stays.
    void add(St_PartTag* part, const TARVDynamicArray<St_BodyTag*>& bodies);
    // Forgets every part (the map's parts are gone).
    void clear() { parts_.clear(); }

private:
    struct ListHash {
        size_t operator()(const std::vector<const St_BodyTag*>& bodies) const;
    };
    const TARVHashMap<St_BRepItem*, St_PartTag*>& map_;
    std::unordered_map<std::vector<const St_BodyTag*>, St_PartTag*, ListHash> parts_;
};

// The REPRESENTATION role: name, items and context of items.
class St_BaseShapeRepresentation {
public:
    St_BaseShapeRepresentation() = default;
    St_BaseShapeRepresentation(const St_BaseShapeRepresentation&) = default;
    St_BaseShapeRepresentation& operator=(const St_BaseShapeRepresentation&) = default;
    virtual ~St_BaseShapeRepresentation() = default;

    // The long entity name of the representation (null in the base).
    virtual const char* name() const { return nullptr; }

    // The name, null when it is empty.
    const char* getNameStr() const { return name_.isEmpty() ? nullptr : name_.c_str(); }
    St_DataElement* getRepContext() const { return context_; }
    void setUniversalRepContext(St_DataElement* context) { context_ = context; }
    double getLengthFactor() const { return lengthFactor_; }
    double getAngleFactor() const { return angleFactor_; }

    // Appends the element (null is ignored) to the items.
    void addToNodeList(St_DataElement* item);
    // A copy of the items, in order.
    TARVDynamicArray<St_DataElement*> getNodeList() const { return items_; }
    // The items that are bodies (B-rep items of data type 1), in order.
    TARVDynamicArray<St_BRepItem*> getBrepBodies() const;
    // The items whose long entity name equals either text (a null text
    // takes no part), in order.
    TARVDynamicArray<St_DataElement*> getRepItems(const char* first, const char* second) const;
    // 1 when the representation places parts (an item is a mapped item or
    // another reference to a definition), else 0.
    int isAssembly() const;

    // The first item that is no B-rep item and is an AXIS2_PLACEMENT_3D.
    St_Axis2Placement3d* getCoordSystem() const;
    // The first item whose short name is "A2PL3D", or null.
    St_Axis2Placement3d* Get1stMorph() const;
    // Once per representation: appends a new AXIS2_PLACEMENT_3D made from
    // the transform; later calls (and calls after setDefaultCSys) do nothing.
    void addMorph(const TARVMorph3D& m);
    // Once per representation (nothing after addMorph): the placement
    // becomes the mapping origin of the map of every MAPPED_ITEM item, then
    // it is appended to the items. Null does nothing.
    void setDefaultCSys(St_Axis2Placement3d* placement);
    bool placementAdded() const { return placementAdded_; }

protected:
    Zr_String name_ = Zr_String("");
    TARVDynamicArray<St_DataElement*> items_;
    St_DataElement* context_ = nullptr;
    bool placementAdded_ = false;
    double lengthFactor_ = 1.0;
    double angleFactor_ = 1.0;
};

// The assembly-definition role: parts and part placements made from the
// items (brepList), and the answers of the host's structural questions.
class St_BaseBRepDefinition : public St_AssemDefTag {
public:
    St_BaseBRepDefinition() = default;
    // Copies the flags; the copy owns no placements and has empty caches.
    St_BaseBRepDefinition(const St_BaseBRepDefinition& o);
    St_BaseBRepDefinition& operator=(const St_BaseBRepDefinition& o);
    ~St_BaseBRepDefinition() override;

    bool isSubAssm() const override { return true; }
    bool IsCompositeBody() const override;
    // The single body the definition stands for (getRefBody), or null.
    St_BRepItem* getBody() const override { return getRefBody(); }
    bool isFree() const override { return getFree(); }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override;
    TARVDynamicArray<St_BRepItem*> GetAllChild() override;
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return placements_; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap) override;

    // The items that are B-rep items, in order.
    virtual TARVDynamicArray<St_BRepItem*> brepList() const = 0;

    bool singleBodyRecord() const;
    St_BRepItem* getRefBody() const;
    TARVDynamicArray<St_BRepItem*> getRefBodies() const;
    bool isPresent(St_BRepItem* body, const TARVMorph3D& m) const;
    bool UpdatePartPlacementMap(St_BRepItem* body, St_PartPlacementTag* placement);
    void InsertMultiLumpBody(St_PartTag* part, const TARVMorph3D& m, const TARVString& placementName);
    void InsertBody(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, St_BRepItem* body, const TARVMorph3D& m,
                    const TARVString& placementName);
    // Reference form: the part of a container reference, or null. A part of
    // the same bodies is found through the map's St_PartIndex when it has
    // one, else by a walk of the map.
    St_PartTag* CreatePart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, St_AssemRefTag* reference);
    // Mapped-item form.
    St_PartTag* CreatePart(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap, St_MappedItem* mappedItem);

    // A reference to a definition whose assembly flag is set places the
    // definition's contents there instead of making a part (shape
    // containers set it); false here.
    virtual bool getAssemFlag() const { return false; }
    // The shape representation that names the parts of the definition:
    // the representation itself, or the one a container wraps.
    virtual St_BrepShapeRep* getShapeRep() const { return nullptr; }

protected:
    // Appends a placement the definition owns from now on.
    void ownPlacement(St_PartPlacementTag* placement);
    // Appends to the document placements, owned, a placement of every
    // document placement of the representation at the reference's
    // transform (the representation's own stay as they are).
    void placeDocumentsOf(const St_AssemRefTag& reference, St_BrepShapeRep& rep);
    // Once, with references: placeDocumentsOf for every reference whose
    // definition has no parts below it nor references of its own, with the
    // representation `target` gives for the definition (none: skipped).
    // The document placements.
    TARVDynamicArray<St_PartPlacementTag*> gatherDocumentPlacements(St_BrepShapeRep* (*target)(St_AssemDefTag*));

    TARVDynamicArray<St_PartPlacementTag*> placements_;
    TARVDynamicArray<St_PartPlacementTag*> documentPlacements_;
    // What the document placements of this definition's own bodies own
    // (placements of other definitions' lists stay theirs).
    TARVDynamicArray<St_PartPlacementTag*> ownedDocumentPlacements_;
    TARVDynamicArray<St_PartTag*> ownedDocumentParts_;
    TARVDynamicArray<St_BaseBRepBody*> documentBodies_;
    // Parts of compound bodies, which the part map does not hold.
    TARVDynamicArray<St_PartTag*> ownedParts_;
    TARVDynamicArray<St_AssemRefTag*> subReferences_;
    TARVDynamicArray<St_BRepItem*> children_;
    // Placements made per body, in the order the bodies were first placed
    // (the index is only looked up, never walked).
    std::unordered_map<const St_BRepItem*, size_t> placedIndex_;
    TARVDynamicArray<TARVDynamicArray<St_PartPlacementTag*>> bodyPlacements_;
    bool documentPlacementsBuilt_ = false;
    bool referencesGathered_ = false;
};

// Base of every shape-representation entity class; registered itself as
// ADVANCED_BREP_REPRESENTATION((#items), #context), which has no name. A
// record that gives a string before the items keeps it, apart from the name,
// and is written with it.
class St_BrepShapeRep : public St_BaseBRepDefinition, public St_BaseShapeRepresentation {
    ST_ENTITY_OWN_DATA(St_BrepShapeRep, "ADVANCED_BREP_REPRESENTATION", "ADVANCED_BREP_REPRESENTATION")

    St_BrepShapeRep() = default;
    // The element is the only item (null: none).
    explicit St_BrepShapeRep(St_DataElement* item);
    St_BrepShapeRep(const St_BrepShapeRep& o);
    St_BrepShapeRep& operator=(const St_BrepShapeRep& o);
    ~St_BrepShapeRep() override;

    // Items arriving: B-rep items lose their free flag, bodies get this
    // representation as theirs, mapped items (mappedItemParent) this as
    // parent.
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // Reads the parameters, then hands the representation to the reader
    // and the presentation manager as its creation observer asked.
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    // The name from the first name attribute (and the first layer used)
    // when the name is empty.
    void useAttrib(St_Writer* writer) override;
    DataType getDataType() const override { return DataType_ShapeRep; }
    // A body colour goes to every body of getAllBodies.
    void useColorElm(St_ColElemType* colour) override;
    // The name, null when empty.
    const char* getLabel() const override { return getNameStr(); }
    // Sets the name when the text is not null and the name is empty.
    void setNameStr(const char* text) override;

    bool isBody() const override { return true; }
    TARVDynamicArray<St_BRepItem*> getBodies() const override;
    // The transform of the first AXIS2_PLACEMENT_3D item after this
    // representation set the unit data; the identity without one.
    TARVMorph3D getMorph() const override;
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override;
    void updateUnitData(const Zr_Unit& unit) override;
    void syncAssemlyStructure() override;
    bool isAssemNode() const override;
    void PreSyncAssemblyInfo(bool& holdsAssembly, bool& holdsBodies, TARVDynamicArray<St_BRepItem*>& bodies) override;
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>& partMap) override;
    void traverse(St_DataCallBack* visitor) const override;
    TARVDynamicArray<St_BRepItem*> brepList() const override;

    // Appends every body item, through mapped items into their mapped
    // representations (each walked once), each body once.
    void getAllBodies(TARVDynamicArray<St_BRepItem*>& out) const;
    // The context's metres per length unit; 1.0 without a context.
    double getUnitLengthFactor() const;
    // Placements of placeholder bodies for associated documents; the
    // product-structure index is not consulted, so none are made.
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacementsWithoutMorphs();
    // The multi-lump body replaces the members among the items (each
    // member's first entry goes; the body is appended when one went); the
    // representation then owns it (once, however often it is handed in),
    // is its owning representation and, when free, clears its free flag.
    void ChangeBodies(const TARVDynamicArray<St_BodyTag*>& members, TARVStepMultiLumpBody* body);
    // The product text of the representation: its label, else " ".
    Zr_String getProductIdStr() const;
    // The text of the first attribute when that is a name attribute, else
    // empty.
    Zr_String getNameForWrite() const;

    St_Product* getProduct() const { return product_; }
    void setProduct(St_Product* product) { product_ = product; }
    St_ProductDefinition* getProductDef() const { return productDef_; }
    // Also sets the product to the definition's.
    void setProductDef(St_ProductDefinition* definition);

    // Set by the creation observer: where to file the representation once
    // its parameters are read.
    void fileAfterRead(St_Reader* reader, bool toDocument, bool toPresentation);
    void forgetFiling();
    St_BrepShapeRep* getShapeRep() const override { return const_cast<St_BrepShapeRep*>(this); }

protected:
    // The linking of idCallback; the MAPPED_ITEM step only when asked.
    void linkItem(St_DataElement* target, bool mappedItemParent);

private:
    // The parameters of a record with a leading string.
    struct LeadingTextRecord {
        using Self = St_BrepShapeRep;
        static St_Table paramTable();
    };

    // The leading string of an ADVANCED_BREP_REPRESENTATION record.
    Zr_String leadingText_ = Zr_String("");
    bool hasLeadingText_ = false;
    St_Product* product_ = nullptr;
    St_ProductDefinition* productDef_ = nullptr;
    St_Reader* fileReader_ = nullptr;
    bool fileToDocument_ = false;
    bool fileToPresentation_ = false;
    // The multi-lump bodies of ChangeBodies, owned (each once).
    TARVDynamicArray<TARVStepMultiLumpBody*> multiLumpBodies_;
};

// ADVANCED_BREP_SHAPE_REPRESENTATION('name', (#items), #context); also read
// from FACETED_BREP_SHAPE_REPRESENTATION, and then answers and is written as
// ADVANCED_BREP_SHAPE_REPRESENTATION.
class St_AdvBRepShape : public St_BrepShapeRep {
    ST_ENTITY(St_AdvBRepShape, "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", "FACETED_BREP_SHAPE_REPRESENTATION", "FBSR")
    St_AdvBRepShape() = default;
    // The body is the only item.
    explicit St_AdvBRepShape(St_DataElement* body) : St_BrepShapeRep(body) {}
};

// SHAPE_REPRESENTATION('name', (#items), #context).
class St_ShapeRepresentation : public St_BrepShapeRep {
    ST_ENTITY(St_ShapeRepresentation, "SHAPE_REPRESENTATION", "SHPRPR")
    St_ShapeRepresentation() = default;
    explicit St_ShapeRepresentation(St_DataElement* item) : St_BrepShapeRep(item) {}
    // A null item is not appended.
    St_ShapeRepresentation(const Zr_String& repName, St_DataElement* item, St_DataElement* context);

    void setName(const Zr_String& repName) { name_ = repName; }
};

// MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('name', (#items),
// #context): the representation whose items are the styled items.
class St_MechDesignGeomPresentRepresentation : public St_BrepShapeRep {
    ST_ENTITY(St_MechDesignGeomPresentRepresentation, "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION",
              "MDGPR")
    St_MechDesignGeomPresentRepresentation() = default;
    explicit St_MechDesignGeomPresentRepresentation(St_DataElement* item) : St_BrepShapeRep(item) {}
    // A null item is not appended.
    St_MechDesignGeomPresentRepresentation(const Zr_String& repName, St_DataElement* item, St_DataElement* context);

    void setName(const Zr_String& repName) { name_ = repName; }
    // Appends a non-null element to the items.
    void setListItems(St_DataElement* element) { addToNodeList(element); }
    // The non-null items whose short name is "STYITM" or "ORSI", in order.
    TARVDynamicArray<St_DataElement*> GetAllStyledItems() const;
};

// The surface-model and wireframe representations: items are linked as in
// every representation, mapped items included.
class St_ManiSurfShape : public St_BrepShapeRep {
    ST_ENTITY(St_ManiSurfShape, "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR")
    St_ManiSurfShape() = default;
    explicit St_ManiSurfShape(St_DataElement* item) : St_BrepShapeRep(item) {}
    void idCallback(St_Reader* reader, St_DataElement* target) override;
};

class St_NonManiSurfShape : public St_BrepShapeRep {
    ST_ENTITY(St_NonManiSurfShape, "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NMSSR")
    St_NonManiSurfShape() = default;
    explicit St_NonManiSurfShape(St_DataElement* item) : St_BrepShapeRep(item) {}
    void idCallback(St_Reader* reader, St_DataElement* target) override;
};

class St_GeomBndedSrfShapeRepresentation : public St_BrepShapeRep {
    ST_ENTITY(St_GeomBndedSrfShapeRepresentation, "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GBSSR")
    St_GeomBndedSrfShapeRepresentation() = default;
    explicit St_GeomBndedSrfShapeRepresentation(St_DataElement* item) : St_BrepShapeRep(item) {}
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    TARVMorph3D getMorph() const override { return St_BrepShapeRep::getMorph(); }
};

class St_GeomBndedWirShapeRepresentation : public St_BrepShapeRep {
    ST_ENTITY(St_GeomBndedWirShapeRepresentation, "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR")
    St_GeomBndedWirShapeRepresentation() = default;
    explicit St_GeomBndedWirShapeRepresentation(St_DataElement* item) : St_BrepShapeRep(item) {}
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    TARVMorph3D getMorph() const override { return St_BrepShapeRep::getMorph(); }
    TARVDynamicArray<St_BRepItem*> brepList() const override { return St_BrepShapeRep::brepList(); }
};

// Also read from EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION. A representation
// that holds an EDGE_BASED_WIREFRAME_MODEL answers and is written as
// EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION, any other as
// SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION.
class St_ShellWireShape : public St_BrepShapeRep {
    ST_ENTITY_FORMS(St_ShellWireShape, "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR",
                    "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "EBWSR")
    St_ShellWireShape() = default;
    explicit St_ShellWireShape(St_DataElement* item) : St_BrepShapeRep(item) {}
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // 1 when an item is an EDGE_BASED_WIREFRAME_MODEL, else 0.
    int formIndex() const;
};

// SHAPE_DEFINITION_REPRESENTATION(#definition, #used_representation).
class St_ShapeDefRepresentation : public St_SupElement {
    ST_ENTITY(St_ShapeDefRepresentation, "SHAPE_DEFINITION_REPRESENTATION", "SHDFRP")
    St_ShapeDefRepresentation() = default;
    // Neither is owned.
    St_ShapeDefRepresentation(St_DataElement* definition, St_BrepShapeRep* rep);

    // A PRODUCT_DEFINITION_SHAPE target records this element.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    // The used representation when it is a shape representation, else null.
    St_BrepShapeRep* getShapeRep() const;
    St_DataElement* getDefinition() const { return definition_; }
    St_DataElement* getUsedRepresentation() const { return usedRep_; }
    // The definition when it is a PRODUCT_DEFINITION_SHAPE, the shape of a
    // PROPERTY_DEFINITION, else null.
    St_ProductDefinitionShape* getProdDefShape() const;

private:
    St_DataElement* definition_ = nullptr;
    St_DataElement* usedRep_ = nullptr;
};

// Watches the shape-representation names: files each representation read
// (not as a part of a complex instance) with the reader's document and each
// MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION with the
// presentation manager, once its parameters are read.
class St_BrepShapeCreationObserver : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
    void forget(St_DataElement* element) override;
};

using St_BrepShapeRepCreator = St_Creator<St_BrepShapeRep>;
using St_AdvBRepShapeCreator = St_Creator<St_AdvBRepShape>;
using St_ShapeRepresentationCreator = St_Creator<St_ShapeRepresentation>;
using St_MechDesignGeomPresentRepresentationCreator = St_Creator<St_MechDesignGeomPresentRepresentation>;
using St_ManiSurfShapeCreator = St_Creator<St_ManiSurfShape>;
using St_NonManiSurfShapeCreator = St_Creator<St_NonManiSurfShape>;
using St_GeomBndedSrfShapeRepresentationCreator = St_Creator<St_GeomBndedSrfShapeRepresentation>;
using St_GeomBndedWirShapeRepresentationCreator = St_Creator<St_GeomBndedWirShapeRepresentation>;
using St_ShellWireShapeCreator = St_Creator<St_ShellWireShape>;
using St_ShapeDefRepresentationCreator = St_Creator<St_ShapeDefRepresentation>;
