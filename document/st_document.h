// The translator document: one exchange file being read or written, as the
// host holds it (a TARVDocument), and the owner of what the file contains
// (HEADER, the repository of elements, and the lists of bodies, definitions
// and selection sets that reading collects or writing stages hand in).
//
// Reading: DoLoadHeader parses the file once and fills the host file header;
// LoadEntities runs the full load (repairs, free parts, file unit) once, on
// the first stage that asks. Writing: stages add bodies and assemblies, then
// DoSave writes HEADER and DATA with the default product structure and
// context of every part, in the AP214 form while the document holds
// selection sets; a record that holds a real that is not finite fails
// the save (warned; a file by path is left as it was).
//
// Sources: st_document.cpp (construction, the host-facing operations, the
// parse, selection sets and layers), st_docload.cpp (the full load),
// st_docunit.cpp (the file unit on read), st_docheader.cpp (the host file
// header), st_docsave.cpp (the save road and the layer assignments),
// st_docparts.cpp (the records of every written part), st_docctx.cpp (the
// default representation context and the written length unit).
//
// Order: every list keeps arrival order; the layer map keeps the order in
// which layer names first arrive and each layer's elements in the order they
// were first added, so instance numbers never depend on addresses. Layer
// names are compared exactly: "Top" and "TOP" are two layers.
//
// One document is translated at a time, and the options are process-wide.
// Each document has presentation managers of its own, and file properties
// of its own over those of the engine (the Unit property it writes is its
// own). Its read, load and save make it the document at work
// (St_DocumentLink::atWork): what the element layer reaches without a
// document at hand, St_MechDesGeomPresRepMgr::instance() and
// St_DraughtingModelRepMgr::instance(), is then this document's. The unit
// state is each document's own (St_DocUnits): the places it lives in for the
// readers of geometry and the writer (St_System::unitData, the WriteFactor
// and MultFactor options) hold the state of the document at work. Every
// operation that reads or sets one of its two halves puts the document's own
// there first, when another document's is there, and keeps what the
// operation leaves as the document's; a document that goes leaves the
// defaults. The engine's ExportScale option is only read: the export scale a
// document applies is in its unit data. Nothing carries over from one
// document to another, whether one follows the other or both are alive.
#pragma once

#include "zunto.h"

#include "st_export.h"

#include "QELMResult.h"
#include "TARVDocument.h"
#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"
#include "Zr_Unit.h"
#include "st_bodyfilter.h"
#include "st_documentlink.h"
#include "st_fileprop.h"
#include "st_header.h"
#include "st_presentationmgr.h"
#include "st_repository.h"
#include "st_system.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class St_AppGroupAssign;
class St_Attrib;
class St_AssemblyCreator;
class St_AssemDefTag;
class St_BodyTag;
class St_BRepItem;
class St_BrepShapeRep;
class St_CtxDpShpRep;
class St_DataElement;
class St_PartIndex;
class St_PartTag;
class St_Product;
class St_ProductDefinitionShape;
class St_ProductStructureIndex;
class St_UniversalRepContext;
class St_ShpRepRelation;
class St_ProductDefinition;
class TARVExportRepresentation;
class TARVImportRepresentation;
class TARVRGBColor;
struct TARVAssemblyComponentTransform;
class TARVMorph3D;

// The numbers of the names a write gives assembly products ("ASSEM") and
// occurrences ("NAUO") the host left unnamed, each increased before use.
// The documents of one assembly write share one pair, so no two products or
// occurrences of the written file share a made-up name; a document outside
// such a write has a pair of its own, starting from 0.
struct St_AssemblyCounters {
    int32_t assemblies = 0;
    int32_t occurrences = 0;
};

// One length unit of the census of a read file's definitions.
struct ZUNTO_EXPORT St_UnitRecord {
    double factor = 1.0; // metres per unit; St_kUnknownLengthFactor for a unit that cannot be used
    Zr_String name;      // as the context names it, "UNKNOWN" for that unit; may be empty
    int count = 0;       // definitions that use it
};

// The unit state of one document, in two halves: what the readers of
// geometry apply (the unit data), and what the default context of a save is
// written with (the WriteFactor and MultFactor options; the Unit file
// property is the document's own). A new document has the defaults every
// engine start registers.
struct St_DocUnits {
    St_UnitData data;
    double writeFactor = 1.0;
    double multFactor = 1.0;
    // Whether the half has been in the process-wide places.
    bool readPlaced = false;
    bool writePlaced = false;
};

class ZUNTO_EXPORT St_DocumentTag : public TARVDocument, public St_DocumentLink {
public:
    St_DocumentTag(bool reader, bool writer);
    ~St_DocumentTag() override;
    St_DocumentTag(const St_DocumentTag&) = delete;
    St_DocumentTag& operator=(const St_DocumentTag&) = delete;
    const char* GetName() const override { return "St_DocumentTag"; }

    // ---- host-facing (st_document.cpp) ----
    QELMResult GetType(TARVString& type) const override;
    // The scale-owner flag and the presentation step of the B-rep options.
    QELMResult Initialize() override;
    QELMResult GetSupportedExportRepTypes(TARVRepTypes& types) override;
    QELMResult GetSupportedImportRepTypes(const TARVRepTypes& asked, TARVRepTypes& types) override;
    QELMResult GetPreferredExportRepTypes(TARVRepTypes& types) override;
    QELMResult SetInternalOption(const TARVString& name, const TARVValue& value) override;
    QELMResult GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) override;
    QELMResult GetKorvaneImportRep(const TARVRepType& type, TARVImportRepresentation*& rep) override;
    QELMResult DoLoadHeader() override;
    QELMResult DoLoad() override { return QELMResult(QELMResult::Success); }
    QELMResult DoPostProcess() override { return QELMResult(QELMResult::Success); }
    QELMResult DoSave() override;                      // st_docsave.cpp
    QELMResult GetDefaultUnit(TARVUnit& unit) override; // st_docunit.cpp
    bool AddBody(void* body, bool flag) override;
    bool AddAssembly(void* definition) override;
    // Maps the user options of the representation, or the document's own
    // when it is null, onto the internal options.
    QELMResult ProcessUserOptions(TARVRepresentation* rep) override;
    using TARVDocument::ProcessUserOptions;
    QELMResult GetNumberOfSelectionSets(int& count) override;
    QELMResult GetIthSelectionSet(int index, void*& set) override;
    QELMResult UpdateFileHeaderInfo() override; // st_docheader.cpp

    // ---- translator side (st_document.cpp) ----
    const St_Header& getHeader() const { return header_; }
    St_Header& header() { return header_; }
    St_Repository& getRepository() { return repository_; }
    const St_Repository& getRepository() const { return repository_; }
    // The document's presentation managers.
    St_PresentationMgrs* presentation() override { return &presentation_; }
    // The document's file properties: its own, over the engine's
    // (St_FilePropMgr::instance); the header of a save is made from them.
    St_FilePropMgr& fileProperties() { return fileProps_; }

    // Reads only the HEADER section; true.
    bool loadHeader(std::FILE* stream, bool flag);
    // The full load on request: 0, 0x1000001 (no file), 0x1000002 (failed).
    QELMResult LoadEntities();
    // The full load itself (st_docload.cpp).
    bool load(std::FILE* stream, bool flag);
    void setReadFlg() { loaded_ = true; }
    bool isLoaded() const { return loaded_; }
    bool isParsed() const { return parsed_; }

    // Hand-over points of the reader.
    bool appendSolid(St_BodyTag* body);
    bool appendBrepRep(St_AssemDefTag* definition);
    bool appendAssembly(St_AssemDefTag* definition);
    bool appendSelectionSet(St_AppGroupAssign* assignment);
    // The same for the reader's elements (St_DocumentLink): a body, a
    // definition, a group assignment; other elements are ignored.
    void takeSolid(St_DataElement* element) override;
    void takeBrepRep(St_DataElement* element) override;
    void takeSelectionSet(St_DataElement* element) override;
    // A read body that is deleted leaves the body list.
    void forgetSolid(St_DataElement* element) override;
    // A body's fetch: the document's read unit state goes in place (it stays
    // there until another document's operation puts its own), and the
    // host's unit hook hears of the representation's unit.
    void placeReadUnits() override;
    void unitsHandedOver(double metresPerUnit) override;
    // The body-type filter of the last parse or enabling (empty after the
    // full load).
    const St_BodyTypeFilter& bodyFilter() const { return bodyFilter_; }
    // The writer queues every element it numbers here.
    void addRecord(St_DataElement* element);

    // What the parse collected of the file's product structure and the
    // assembly tree rebuilt from it (st_assemblycreator.h): made before the
    // parse, null until then; the document's own.
    const St_ProductStructureIndex* productStructure() const { return productIndex_.get(); }
    St_AssemblyCreator* assemblyCreator() const { return assemblyCreator_.get(); }

    void updateUnitData();
    TARVDynamicArray<St_BodyTag*> getSolids() const { return solids_; }
    int GetNumberOfSolids() const { return static_cast<int>(solids_.size()); }
    St_BodyTag* GetSolidAt(int index) const;
    TARVDynamicArray<St_AssemDefTag*> GetAssemblies() const;
    static TARVDynamicArray<St_BodyTag*> extractSolids(St_BodyTag* body);
    const TARVDynamicArray<St_BodyTag*>& bodies() const { return bodies_; }
    const TARVDynamicArray<St_AssemDefTag*>& definitions() const { return definitions_; }
    TARVDynamicArray<St_CtxDpShpRep*> GetCtxDpShpReps() const { return ctxDpShpReps_; }
    TARVDynamicArray<St_DataElement*> GetTopLevelRecords() const { return topLevel_; }
    TARVDynamicArray<St_BodyTag*> GetAssemblyBodies() const { return assemblyBodies_; }
    void fillCache();
    void ClearEntities();
    bool enableDoc();
    void InitGlobals(bool flag);
    void SetAssemAsFree(bool flag) { assemAsFree_ = flag; }
    bool assemAsFree() const { return assemAsFree_; }
    void setScaleOwnerFlag(bool flag) { scaleOwner_ = flag; }
    bool scaleOwner() const { return scaleOwner_; }
    bool hasSingleUnit() const { return singleUnit_; }
    void clearFilter();
    void finalize() {}

    // Selection sets and layers.
    const TARVDynamicArray<St_AppGroupAssign*>& selectionSets() const { return selectionSets_; }
    void MigrateSelectionSet(St_BodyTag* body);
    // The group names of the selection sets holding the file element the
    // entity stands for (a lump its body, a shape container its
    // representation, anything else itself; a set that holds it twice names
    // itself twice).
    TARVDynamicArray<TARVString> GetSelectionSetForEntity(const St_DataElement* entity) const;
    // Records the element of a layer attribute under its layer name.
    void UseAttrib(St_Attrib* attribute);
    void useLayerAttrib(St_Attrib* attribute) override { UseAttrib(attribute); }
    // Layers in first-arrival order, each with its elements.
    struct Layer {
        TARVString name;
        std::vector<St_DataElement*> elements;
    };
    const std::vector<Layer>& layers() const { return layers_; }

    // ---- file unit (st_docunit.cpp) ----
    static void addUnitRecord(const St_DataElement* context, std::vector<St_UnitRecord>& census);
    static void unitCodeFromFactor(double factor, TARVUnit& sending, TARVUnit& document);
    // Chooses the file unit of a full load and applies it.
    void chooseFileUnit(std::vector<St_UnitRecord>& census, int freeCount,
                        const TARVDynamicArray<St_AssemDefTag*>& topLevelReps);
    // Lengths reach the host in `unit`: ExportScale := units per metre
    // (Zr_Unit::meter.mapTo(unit)); the length factor := metres per file unit,
    // the unit's own here (the file is taken to be in it), so the length scale
    // is 1; the document unit := the unit's code when it has one.
    void applyUnit(const Zr_Unit& unit);
    // The same for a file whose lengths are in units of metresPerFileUnit:
    // the length scale becomes units of `unit` per file unit. Nothing of an
    // earlier load or unit is kept.
    void applyUnit(const Zr_Unit& unit, double metresPerFileUnit);
    Zr_Unit getDefaultUnit() const;
    // The sending-system unit code of the last unit choice (0 when none).
    TARVUnit sendingSystemUnit() const { return sendingUnit_; }
    // Puts the census in descending order of count (ties keep their order of
    // first appearance) and answers the first record's factor: the unit most
    // definitions use; 1.0 for an empty census.
    static double orderCensusByUse(std::vector<St_UnitRecord>& census);
    // The representation context of a shape-representation definition; null
    // for any other definition or one without a context.
    static const St_DataElement* definitionContext(const St_AssemDefTag* definition);
    // The census over the definition list (definitions without a context are
    // left out).
    std::vector<St_UnitRecord> takeUnitCensus() const;

    // ---- host file header (st_docheader.cpp) ----
    QELMResult DetermineDocumentType(TARVString& type) const;
    void FillUnitInfo(TARVFileHeader*& header);
    // The entity names whose elements a parse lists for the document type.
    static const std::vector<const char*>& usageNames();

    // ---- save (st_docsave.cpp, st_docparts.cpp, st_docctx.cpp) ----
    QELMResult save();
    QELMResult save(std::FILE* stream);
    void addRecordElements();
    // One layer assignment per layer, for the end of the data section.
    TARVDynamicArray<St_DataElement*> GetNewElements();
    TARVDynamicArray<St_DataElement*> recordsAfterData() override { return GetNewElements(); }
    // Takes over the other document's context-dependent shape
    // representations, top-level records, assembly bodies and part-body
    // relationships that this one does not hold yet; false when it has none
    // (or is null).
    bool CopyAssemblyInfo(St_DocumentTag* other);
    St_ProductDefinitionShape* createProductEntities(TARVDynamicArray<St_DataElement*>& records, const Zr_String& name);
    St_UniversalRepContext* createDummyCtxt();
    void ManageImportUnit(const Zr_Unit& incoming);
    void ManageAssemblyImportUnit(const Zr_Unit& incoming);
    const Zr_Unit& incomingUnit() const { return incomingUnit_; }
    int partCounter() const { return partCounter_; }
    // The name of a written part: the write name of the representation when
    // it has one (the counter steps back), else the counter ("%d", or
    // "Assem%d" for an assembly), also given to the element and the
    // representation.
    static Zr_String makeWriteName(St_DataElement* element, St_BrepShapeRep* rep, int32_t& counter, bool assembly);
    // Gives the representation's product its id, name and description.
    static void nameProductOfRep(St_BrepShapeRep* rep, int32_t& counter, bool assembly);
    // The product's id and name become the name, its description
    // "PART-" + name + "-DESC"; nothing for a null product.
    static void nameProduct(St_Product* product, const Zr_String& name);
    // The definitions to write: each definition's sub-definitions, then the
    // definition, each once, in the order first met; shared and cyclic
    // structures are walked once, without recursion.
    static TARVDynamicArray<St_AssemDefTag*> collectAssemblyDefinitions(TARVDynamicArray<St_AssemDefTag*> definitions);
    // The default context of the records written so far; null before the
    // first save.
    St_UniversalRepContext* defaultContext() const { return defaultContext_; }

    // ---- assembly components (st_docassembly.cpp) ----
    // A component of this (parent) document: the child document (a part
    // document of written bodies, or an assembly document these operations
    // built) placed by the transform (its translation times this document's
    // write factor, its rotation and uniform scale kept) under the child's
    // definition name and the instance name. Both take a reference on the child (a
    // counted document): it lives at least as long as this one. The colour is
    // not used. Results: 0; NotDone (0x1000001) for a null child or one that
    // has neither bodies with a representation nor assembly definitions
    // (nothing is made then).
    //
    // AddAssemblyComponent writes the context-dependent form when the option
    // WriteAssemAsCtxtDepShapeRep is on (the default; also when the option is
    // not registered), else the mapped-item form:
    //  - the parent is the first assembly definition, made on the first
    //    component: an ADVANCED_BREP_SHAPE_REPRESENTATION named after the
    //    parent's own definition (setAssemblyName);
    //  - every body representation of the child and every assembly
    //    definition of the child is mapped by a REPRESENTATION_MAP of its
    //    own, whose mapping origin is an identity AXIS2_PLACEMENT_3D made with
    //    it (so a nested map never lacks its origin), through a MAPPED_ITEM
    //    named after the instance targeting the component's placement. A
    //    child of several bodies maps each body's own representation: no
    //    representation of mixed kinds is made. A representation that has a
    //    name keeps it; one without takes the definition name.
    //
    // AddCtxtDepShpRepAssemblyComponent (the context-dependent form):
    //  - the parent takes over the child's product structure (CopyAssemblyInfo);
    //  - the parent's representation is its first assembly definition, made
    //    on the first component: a SHAPE_REPRESENTATION in a context of this
    //    document, an identity AXIS2_PLACEMENT_3D as coordinate system, its
    //    product named after the parent's own definition (setAssemblyName;
    //    "ASSEM" and the next counter when empty), not after the component;
    //  - a part child (bodies) at the identity is the parent's own shape:
    //    each body's representation related to the parent's representation
    //    by a SHAPE_REPRESENTATION_RELATIONSHIP, no product of its own (as a
    //    read file's product holds its bodies, so a tree read and written
    //    reads back the same);
    //  - a part child placed elsewhere: the first time the child document is placed
    //    anywhere, its SHAPE_REPRESENTATION named after the definition, its
    //    product, a SHAPE_DEFINITION_REPRESENTATION and one SHAPE_
    //    REPRESENTATION_RELATIONSHIP per body representation (each body keeps
    //    its own representation, of its own kind) are made and kept with the
    //    child (asComponent); every parent that places it, in whatever
    //    sub-assembly, takes those records over and reuses them, so the part
    //    is written once;
    //  - an assembly child: its assembly definitions are placed as they are;
    //  - per placed child representation the occurrence chain:
    //    NEXT_ASSEMBLY_USAGE_OCCURRENCE (the instance name, or "NAUO" and the
    //    next counter), its PRODUCT_DEFINITION_SHAPE, the ITEM_DEFINED_
    //    TRANSFORMATION from the child's coordinate system to the placement
    //    (an item of the parent's representation), the complex representation
    //    relationship and the CONTEXT_DEPENDENT_SHAPE_REPRESENTATION.
    // Everything made belongs to this document (see holdDocument).
    QELMResult AddAssemblyComponent(St_DocumentTag* child, const TARVAssemblyComponentTransform& transform,
                                    const TARVRGBColor* colour, const TARVString& definitionName,
                                    const TARVString& instanceName);
    QELMResult AddCtxtDepShpRepAssemblyComponent(St_DocumentTag* child, const TARVAssemblyComponentTransform& transform,
                                                 const TARVRGBColor* colour, const TARVString& definitionName,
                                                 const TARVString& instanceName);
    // The document's assembly representation in the form (the first
    // component's parent, as above), made when it has none: an assembly
    // without components is written as an empty product of its own.
    St_BrepShapeRep* assemblyRepresentation(bool contextDependent);
    // A root of the mapped form as it is handed to a document: while the
    // representation holds nothing but one MAPPED_ITEM (and placements),
    // the item is replaced by what it maps: the mapped representation itself
    // for an item at the identity, else a new representation (this
    // document's, named as the old one) of one MAPPED_ITEM per mapped item of
    // the mapped representation, each at the composed placement. Some
    // readers take a representation of one mapped item for both the item and
    // its mapped representation and so count its solids twice. Any other
    // definition is answered as it is.
    St_AssemDefTag* mappedRoot(St_AssemDefTag* definition);
    // The name of the definition this document stands for, given to the
    // assembly representation and product its first component makes.
    void setAssemblyName(const TARVString& name) { assemblyName_ = name; }
    // The counters of the write this document belongs to.
    void shareAssemblyCounters(std::shared_ptr<St_AssemblyCounters> counters) { counters_ = std::move(counters); }
    St_AssemblyCounters& assemblyCounters();
    // Keeps a counted document alive as long as this one. Documents held
    // this way form one write: when this document goes, what all of them
    // made, wrote or were handed is freed once, whichever document it came
    // from; a held document is empty after that.
    void holdDocument(TARVDocument* document);
    // The documents held, in the order first held.
    const std::vector<TARVReferenceHandle<TARVDocument>>& heldDocuments() const { return held_; }
    TARVDynamicArray<St_ShpRepRelation*> GetShpRepRelations() const { return shpRepRelations_; }
    // What placing this (part) document as a component made once: the part's
    // representation, product definition and coordinate system, and the
    // records that define it; empty until it is first placed.
    struct PlacedPart {
        St_BrepShapeRep* rep = nullptr;
        St_ProductDefinition* definition = nullptr;
        St_DataElement* origin = nullptr;
        TARVDynamicArray<St_DataElement*> records;
    };
    const PlacedPart& asComponent() const { return asComponent_; }

protected:
    bool ParseAllRecords(std::FILE* stream, bool flag);

private:
    // The halves of the unit state (st_docunit.cpp).
    enum class UnitHalf { Read, Write };
    // For the time of an operation, the document is the one at work and the
    // process-wide places hold the half of its unit state: put there on
    // entry unless they hold it already (on the document's first operation,
    // when they hold no other document's, what they hold is taken as its
    // own), kept from there on exit.
    class UnitScope {
    public:
        UnitScope(St_DocumentTag& doc, UnitHalf half);
        ~UnitScope();
        UnitScope(const UnitScope&) = delete;
        UnitScope& operator=(const UnitScope&) = delete;

    private:
        St_DocumentTag& doc_;
        UnitHalf half_;
        St_DocumentLink::AtWork atWork_;
    };
    // Hands the places back to the defaults when they hold this document's.
    void releaseUnits();

    // Puts the half of the unit state in the process-wide places, unless
    // they hold it already (UnitScope).
    void placeUnits(UnitHalf half);
    // With Zunto_Read_CreateMultiLumpBody on: the bodies of each
    // representation that holds two or more become one multi-lump body,
    // which takes their place at the end of the body list.
    void formMultiLumpBodies();
    QELMResult saveTo(std::FILE* stream);
    void manageUnit(const Zr_Unit& incoming, bool setDocumentUnit);
    St_BodyTag* GetCompoundBody(const TARVDynamicArray<St_BodyTag*>& bodies);
    void FixAssemblyLinks();
    void collectFreeBodies();

    St_Header header_;
    St_Repository repository_;
    St_PresentationMgrs presentation_;
    St_FilePropMgr fileProps_{&St_FilePropMgr::instance};
    TARVDynamicArray<St_BodyTag*> bodies_;
    TARVDynamicArray<St_BodyTag*> solids_;
    TARVDynamicArray<St_AssemDefTag*> definitions_;
    TARVDynamicArray<St_DataElement*> topLevel_;
    Zr_Unit incomingUnit_ = Zr_Unit::meter;
    bool scaleOwner_ = false;
    bool loaded_ = false;
    Zr_Unit targetUnit_ = Zr_Unit::meter;
    int32_t partCounter_ = 0;
    TARVDynamicArray<St_BodyTag*> assemblyBodies_;
    TARVDynamicArray<St_AppGroupAssign*> selectionSets_;
    bool assemAsFree_ = false;
    bool singleUnit_ = true;
    TARVDynamicArray<St_CtxDpShpRep*> ctxDpShpReps_;
    std::vector<Layer> layers_;
    std::unordered_map<std::u16string, size_t> layerIndex_; // name -> index in layers_
    bool parsed_ = false;
    bool parseFailed_ = false; // a parse ended in an error: none is tried again
    bool fullLoadDone_ = false; // the full load ran once: a later one only collects the solids again
    std::vector<std::unordered_set<const St_DataElement*>> layerMembers_; // per layer, for lookups only
    // Parts made while the assembly links are fixed; owned.
    TARVHashMap<St_BRepItem*, St_PartTag*> partMap_;
    // The parts of the map by their body lists.
    std::unique_ptr<St_PartIndex> partIndex_;
    St_BodyTypeFilter bodyFilter_;
    std::unique_ptr<St_ProductStructureIndex> productIndex_;
    std::unique_ptr<St_AssemblyCreator> assemblyCreator_;
    TARVUnit sendingUnit_ = TARVUnitUnknown;
    St_DocUnits units_;
    // The records of every save are added once (a second save writes the same).
    bool recordsAdded_ = false;
    // Save road (st_docsave.cpp): what earlier saves added, so that a later
    // save adds only what arrived since; per entry of layers_, how many of
    // its elements an assignment holds already; whether a save built the
    // header.
    St_UniversalRepContext* defaultContext_ = nullptr;
    size_t bodiesWritten_ = 0;
    size_t assemblyBodiesWritten_ = 0;
    size_t selectionSetsWritten_ = 0;
    std::unordered_set<const St_AssemDefTag*> definitionsWritten_; // looked up only
    std::vector<size_t> layerItemsWritten_;
    bool headerBySave_ = false;
    // Elements the save road made (product and management records, units,
    // placements): the writer queues each in the repository when it first
    // meets one; after every save, also one that failed or threw, and at
    // destruction, the repository adopts those it has not met, so none is
    // lost and none freed twice.
    std::vector<St_DataElement*> made_;
    // Set while addRecordElements runs: what createDummyCtxt and
    // createProductEntities make then is the save road's; called from
    // elsewhere they hand everything to their caller.
    bool collecting_ = false;
    void madeHere(std::initializer_list<St_DataElement*> elements);
    // A placement and the point and directions it made.
    void madePlacement(St_DataElement* placement);
    void adoptMade();
    // At destruction (writer documents): the records handed in that no save
    // wrote, and everything they refer to that no repository holds, are
    // found as a save finds them and adopted by the repository, so that they
    // die with the document whether or not a save succeeded.
    void adoptUnwritten();
    // Calls part for each part the bodies that arrived since the last save
    // make, with its representation: the body itself, or each member of a
    // compound body (the whole body with the multi-lump option and
    // topology).
    void forEachNewPart(const std::function<void(St_BodyTag*, St_BrepShapeRep*)>& part);
    // A save threw before its writer had met every record.
    bool writeUnfinished_ = false;

    // Assembly components (st_docassembly.cpp).
    TARVString assemblyName_;
    std::shared_ptr<St_AssemblyCounters> counters_;
    PlacedPart asComponent_;
    TARVDynamicArray<St_ShpRepRelation*> shpRepRelations_;
    std::vector<TARVReferenceHandle<TARVDocument>> held_;
    // Set once the document handed everything to the write that held it.
    bool released_ = false;
    // Frees what this document and every document it holds own, each
    // element once.
    void releaseHeld();
    // Moves everything this document owns, or would adopt, into the pool and
    // empties its lists.
    void surrender(std::vector<St_DataElement*>& pool, std::unordered_set<const St_DataElement*>& pooled);
    // The element becomes this document's.
    void keep(St_DataElement* element);
    void keepPlacement(St_DataElement* placement);
    // adoptUnwritten over every list (assembly records, definitions and
    // bodies, also of the linked form).
    bool adoptEveryList_ = false;
    void occurrenceChain(St_ProductDefinition* parentDefinition, St_ProductDefinition* childDefinition,
                         St_DataElement* childRep, St_DataElement* parentRep, St_DataElement* origin,
                         St_DataElement* placement, const Zr_String& instanceName, St_AssemDefTag* childAssembly,
                         const Zr_String& definitionName);
    St_DataElement* componentPlacement(const TARVAssemblyComponentTransform& transform);
    // The morph as a written placement, this document's: an
    // AXIS2_PLACEMENT_3D, or a CARTESIAN_TRANSFORMATION_OPERATOR_3D of the
    // scale when the matrix (times the morph's scale) has columns of one
    // length other than 1 (an axis placement holds no scale).
    St_DataElement* placementOf(const TARVMorph3D& morph);
};

// The entry points that make documents are declared in zunto.h.
