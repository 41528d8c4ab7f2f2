// The host's assembly exporter interface: the stage through which the host
// takes the assembly tree out of a document. A reading translator answers
// it; a host model walks it (and answers it to the writers).
//
// Conventions:
//  - The tree: definitions (a product's shape) and instances (a placed use
//    of a definition inside its parent definition). A definition is an
//    assembly (IsAssembly) when it has components; its components are
//    instances, each with a name, a transform and a definition. Roots are
//    the top instances (GetRootComponent); GetRoot lists the top
//    definitions. A part (a definition that is no assembly) holds bodies,
//    which the host takes from the part document (GetPartDocument).
//  - Objects go both ways as TARVIdentifier: definitions of entity type
//    TARVAssemblyTypeComponentDefinition, instances of
//    TARVAssemblyTypeComponentInstance; the exporter reads only the object
//    of an identifier given back to it. Equal identifiers are one object: a
//    definition used by several instances is the same identifier each time.
//  - Transforms (TARVAssemblyComponentTransform): twelve numbers, the 3x3
//    matrix column by column (position 3c + r is row r of column c), then
//    the translation x, y, z; a placement's scale is in the matrix (each
//    column of its length). An instance's transform carries its
//    definition's coordinates into its parent definition's; the placement
//    in the root's frame is the parent's placement times the instance's
//    (TARVAssemblyComponentTransform::Then). Lengths are in the document's
//    length unit.
//  - Names are host strings; an instance without a name of its own is
//    named by its definition.
//  - Results: 0 (Success) when the answer was given; NotDone (0x1000001)
//    for an identifier without object, an index outside its list or a
//    question that does not apply to the object; Failure (0x1000002) when
//    the stage cannot do its work (its document failed to load). Outputs
//    are written only with Success.
//  - Order: DoPreProcess comes before the root-component queries; every
//    list keeps its order from one call to the next.
//  - Part documents, for a writer that translates each part on its own:
//    CreateDefinitionEmptyDocument makes the empty document a part's bodies
//    go into (a reader document of GetPartDocumentType's type, made through
//    the definition context's document factory), GetPartDocument fills it,
//    ReleaseDefinitionDocument lets it go (the handle is empty after).
//    NotDone for a definition that is no part, a type no factory makes, or
//    an empty handle.
//  - GetUniquePartsCount: the distinct part definitions in the tree below a
//    definition (the definition itself when it is a part), each counted
//    once however often it is placed; walked without recursion, each
//    assembly entered once.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVIdentifier.h"
#include "TARVRepType.h"
#include "TARVRepresentation.h"
#include "TARVString.h"

class TARVAttributeExporter;
class TARVDefinitionContext;
class TARVDocument;

using TARVDocumentHandle = TARVReferenceHandle<TARVDocument>;

// The twelve numbers of an instance's transform.
struct TARVAssemblyComponentTransform {
    double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    static TARVAssemblyComponentTransform Identity() { return TARVAssemblyComponentTransform(); }
    // The morph's affine part times its scale, and its translation.
    static TARVAssemblyComponentTransform FromMorph(const TARVMorph3D& morph);
    TARVMorph3D ToMorph() const;
    // This placement followed by the child's: the child's frame in the
    // frame this one is given in.
    TARVAssemblyComponentTransform Then(const TARVAssemblyComponentTransform& child) const;
    TARVPoint3D Apply(const TARVPoint3D& p) const;
    // Every number within tol of the other's.
    bool IsEqual(const TARVAssemblyComponentTransform& o, double tol) const;
};

class TARVAssemblyExporter : public TARVExportRepresentation {
public:
    static constexpr TARVIdentifier::EntityType TARVAssemblyTypeComponentDefinition = TARVIdentifier::ComponentDefinition;
    static constexpr TARVIdentifier::EntityType TARVAssemblyTypeComponentInstance = TARVIdentifier::ComponentInstance;

    using TARVExportRepresentation::TARVExportRepresentation;
    const char* GetName() const override { return "TARVAssemblyExporter"; }

    virtual QELMResult GetType(TARVRepType& type) const = 0;
    virtual QELMResult ProcessUserOptions() = 0;
    virtual QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) = 0;
    virtual QELMResult DoPreProcess() = 0;
    virtual QELMResult DoPostProcess() = 0;
    // Definitions.
    virtual QELMResult GetNumberOfComponents(const TARVIdentifier& definition, int& count) = 0;
    virtual QELMResult GetNumberOfRootComponents(int& count) = 0;
    virtual QELMResult GetComponent(const TARVIdentifier& definition, int index, TARVIdentifier& instance) = 0;
    virtual QELMResult GetRootComponent(int index, TARVIdentifier& instance) = 0;
    // The component after `previous` (the first one for an empty identifier).
    virtual QELMResult GetNextComponent(const TARVIdentifier& definition, const TARVIdentifier& previous,
                                        TARVIdentifier& next) = 0;
    // Instances.
    virtual QELMResult GetComponentName(const TARVIdentifier& instance, TARVString& name) = 0;
    virtual QELMResult GetComponentTransform(const TARVIdentifier& instance, double transform[12]) = 0;
    virtual QELMResult GetComponentDefinition(const TARVIdentifier& instance, TARVIdentifier& definition) = 0;
    virtual QELMResult GetDefinitionName(const TARVIdentifier& definition, TARVString& name) = 0;
    // The name of the file that holds a part, when it lies in a file of its
    // own.
    virtual QELMResult GetDefinitionDocumentName(const TARVIdentifier& definition, TARVString& name) = 0;
    // The document type of a part ("STEP" for a part held in memory).
    virtual QELMResult GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) = 0;
    // Fills the host's document (made for GetPartDocumentType's type) with
    // the part's bodies.
    virtual QELMResult GetPartDocument(const TARVIdentifier& definition, TARVDocument* document) = 0;
    virtual QELMResult CreateDefinitionEmptyDocument(const TARVIdentifier& definition, TARVDefinitionContext* context,
                                                     TARVDocumentHandle& document) = 0;
    virtual QELMResult ReleaseDefinitionDocument(TARVDocumentHandle& document) = 0;
    virtual QELMResult IsAssembly(const TARVIdentifier& definition, bool& assembly) = 0;
    virtual QELMResult GetNumberOfRoots(int& count) = 0;
    virtual QELMResult GetRoot(int index, TARVIdentifier& definition) = 0;
};

// Answers every query NotDone, except: GetType "Assembly", the processing
// steps 0, GetNextComponent through GetNumberOfComponents and GetComponent.
class TARVDefaultAssemblyExporter : public TARVAssemblyExporter {
public:
    using TARVAssemblyExporter::TARVAssemblyExporter;
    const char* GetName() const override { return "TARVDefaultAssemblyExporter"; }

    QELMResult GetType(TARVRepType& type) const override;
    QELMResult ProcessUserOptions() override;
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult DoPreProcess() override;
    QELMResult DoPostProcess() override;
    QELMResult GetNumberOfComponents(const TARVIdentifier& definition, int& count) override;
    QELMResult GetNumberOfRootComponents(int& count) override;
    QELMResult GetComponent(const TARVIdentifier& definition, int index, TARVIdentifier& instance) override;
    QELMResult GetRootComponent(int index, TARVIdentifier& instance) override;
    // The instances are told apart by their objects.
    QELMResult GetNextComponent(const TARVIdentifier& definition, const TARVIdentifier& previous,
                                TARVIdentifier& next) override;
    QELMResult GetComponentName(const TARVIdentifier& instance, TARVString& name) override;
    QELMResult GetComponentTransform(const TARVIdentifier& instance, double transform[12]) override;
    QELMResult GetComponentDefinition(const TARVIdentifier& instance, TARVIdentifier& definition) override;
    QELMResult GetDefinitionName(const TARVIdentifier& definition, TARVString& name) override;
    QELMResult GetDefinitionDocumentName(const TARVIdentifier& definition, TARVString& name) override;
    QELMResult GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) override;
    QELMResult GetPartDocument(const TARVIdentifier& definition, TARVDocument* document) override;
    // Through the context's factory, for a part of a type it makes.
    QELMResult CreateDefinitionEmptyDocument(const TARVIdentifier& definition, TARVDefinitionContext* context,
                                             TARVDocumentHandle& document) override;
    QELMResult ReleaseDefinitionDocument(TARVDocumentHandle& document) override;
    QELMResult IsAssembly(const TARVIdentifier& definition, bool& assembly) override;
    QELMResult GetNumberOfRoots(int& count) override;
    QELMResult GetRoot(int index, TARVIdentifier& definition) override;
    // Over IsAssembly, GetNumberOfComponents, GetComponent and
    // GetComponentDefinition; NotDone when the definition's own kind cannot
    // be had. A component whose definition cannot be had is not counted.
    virtual QELMResult GetUniquePartsCount(const TARVIdentifier& definition, int& count);
};

class TARVAssemblyExporterUtils {
public:
    // The document type a file name's extension stands for: "STEP" for
    // .stp, .step and .p21 (any letter case); NotDone, type untouched, for
    // any other name.
    static QELMResult GetTypeFromFilenameExtension(const TARVString& name, TARVString& type);
    // The components of a definition, in order; NotDone when it has none to
    // give (not an assembly, or the count cannot be had).
    static QELMResult GetComponents(TARVAssemblyExporter* exporter, const TARVIdentifier& definition,
                                    TARVDynamicArray<TARVIdentifier>& instances);
};
