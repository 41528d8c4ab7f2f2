// The host model's assembly tree: a "HOSTNATIVE" document (its own bodies as
// TARVNativeDocument holds them) that also holds the definitions and
// instances a host assembly exporter (a reading stage) hands over. FillTree
// takes them; TARVNativeAssemblyExporter hands them to a writer.
//
// Structure. A definition has a name and is an assembly or a part. An
// assembly holds its components (instances, in the source's order); a part
// holds its bodies in a part document of its own, a TARVNativeDocument that
// a TARVNativeBRepExporter walks. An instance has a name, its definition, a
// transform and a scale. Roots are the top instances; root definitions the
// top definitions the source lists (GetRoot).
//
// Conventions:
//  - Identity: one definition for each definition object of the source
//    (TARVIdentifier equality), however many instances use it, so a part's
//    bodies are held once however often it is placed; one instance for each
//    root and each place in a component list.
//  - Transforms are the source's twelve numbers (TARVAssemblyExporter.h);
//    the scale is 1 (a source's scale comes in its matrix). Lengths are in
//    the model's length unit: the document's unit, set from the source's
//    document (left unset when it has none). A part document takes the unit of the
//    document the source filled for it.
//  - Names are the source's; an instance whose name cannot be had has an
//    empty one, a root whose definition cannot be had none (null).
//  - Untrusted trees: the walk keeps its own stack. A component whose
//    definition is on the way from the root to it (a cycle) is left out,
//    with a warning, so the tree is acyclic; a component whose definition
//    cannot be had is left out. Past kMaxInstances instances the fill fails.
//  - Part documents: the host's maker makes one for the part's document
//    type (GetPartDocumentType; empty when not given), the source fills it
//    (GetPartDocument) and its "BRep" stage, pre-processed, fills the part's
//    TARVNativeDocument. A part whose document or stage cannot be had is
//    held without bodies, with a warning.
//  - Ownership: the document owns its definitions and instances and holds
//    one reference to each part document, which lives while any handle to
//    it does. The document takes one tree.
//  - Results of FillTree: 0; NotDone for a null source or a document that
//    holds a tree already (it is kept); Failure when the source's
//    pre-processing fails or past the instance limit (nothing is kept).
#pragma once

#include "TARVAssemblyExporter.h"
#include "TARVNativeModel.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TARVNativeDefinition;

class TARVNativeInstance {
public:
    TARVString name;
    TARVNativeDefinition* definition = nullptr;
    TARVAssemblyComponentTransform transform;
    double scale = 1.0;
};

class TARVNativeDefinition {
public:
    TARVString name;
    bool assembly = false;
    std::vector<TARVNativeInstance*> components;
    // A part's bodies; null for an assembly.
    TARVReferenceHandle<TARVNativeDocument> part;
};

class TARVNativeAssemblyDocument : public TARVNativeDocument {
public:
    static constexpr size_t kMaxInstances = 1000000;
    // A new empty document of the type, to be filled by the source (null
    // when none can be made).
    using PartDocumentMaker = std::function<TARVReferenceHandle<TARVDocument>(const TARVString& type)>;

    const char* GetName() const override { return "TARVNativeAssemblyDocument"; }
    // "BRep" and "Assembly".
    QELMResult GetSupportedExportRepTypes(TARVRepTypes& types) override;
    // For "Assembly" a new TARVNativeAssemblyExporter over the document (no
    // reference: the receiver holds it and lets it go before the document);
    // other types as TARVNativeDocument answers them.
    QELMResult GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) override;

    // Pre-processes the source and walks its tree (see the conventions).
    QELMResult FillTree(TARVAssemblyExporter* source, const PartDocumentMaker& makePart);
    // Takes the selection sets of a source whose members are objects of the
    // B-rep stages this document and its part documents were filled from:
    // each member becomes the object made from it, held once by its part
    // however often the part is placed (TARVNativeSelectionSets.h).
    QELMResult FillSelectionSets(TARVDocumentFeatureExporter* source) override;

    const std::vector<TARVNativeInstance*>& roots() const { return roots_; }
    const std::vector<TARVNativeDefinition*>& rootDefinitions() const { return rootDefinitions_; }
    // Every definition and instance, in the order they were made.
    const std::vector<std::unique_ptr<TARVNativeDefinition>>& definitions() const { return definitions_; }
    const std::vector<std::unique_ptr<TARVNativeInstance>>& instances() const { return instances_; }
    // The document's definition or instance that is the object; null when
    // it is none of them.
    TARVNativeDefinition* findDefinition(const void* object) const;
    TARVNativeInstance* findInstance(const void* object) const;

private:
    class Walk;
    std::vector<std::unique_ptr<TARVNativeDefinition>> definitions_;
    std::vector<std::unique_ptr<TARVNativeInstance>> instances_;
    std::vector<TARVNativeInstance*> roots_;
    std::vector<TARVNativeDefinition*> rootDefinitions_;
    std::unordered_map<const void*, TARVNativeDefinition*> definitionOf_;
    std::unordered_map<const void*, TARVNativeInstance*> instanceOf_;
};
