// The host model's own assembly stage: hands the tree of a
// TARVNativeAssemblyDocument to a writer through the host assembly exporter
// interface (TARVAssemblyExporter.h) with what FillTree stored. Made on the
// document (the document outlives it), or handed out by the document for
// "Assembly".
//
// Conventions:
//  - Identity: a definition's identifier holds the model's definition
//    (entity type TARVAssemblyTypeComponentDefinition, type name
//    "TARVNativeDefinition"), an instance's the model's instance
//    (TARVAssemblyTypeComponentInstance, "TARVNativeInstance"); the stage is
//    this exporter. A definition used by several instances is the same
//    identifier each time.
//  - An identifier given back is looked up by its object alone among the
//    model's objects of the kind the operation asks for: one that is not
//    this model's, or of the other kind, answers NotDone with the outputs
//    untouched, and so does an index outside its list, a component question
//    about a part or a part question about an assembly.
//  - Transforms are the model's (TARVAssemblyExporter.h), in the model's
//    length unit (the document's GetUnit); GetComponentScale gives the
//    instance's scale.
//  - Part documents: a part's document is the model's own TARVNativeDocument
//    of its bodies (type "HOSTNATIVE"; its "BRep" stage is a
//    TARVNativeBRepExporter). CreateDefinitionEmptyDocument hands out a
//    reference to it, already filled (the definition context is not used);
//    GetPartDocument on that document succeeds and changes nothing (NotDone
//    for any other document); ReleaseDefinitionDocument lets the handle's
//    reference go. A handed out document lives while a handle holds it,
//    even past the model. GetUniquePartsCount is the default walk.
//  - The processing steps answer 0 and change nothing; there is no
//    attribute exporter (NotDone). GetDefinitionDocumentName answers
//    NotDone: every part is held in memory.
#pragma once

#include "TARVAssemblyExporter.h"

class TARVNativeAssemblyDocument;
class TARVNativeDefinition;
class TARVNativeInstance;

class TARVNativeAssemblyExporter : public TARVDefaultAssemblyExporter {
public:
    explicit TARVNativeAssemblyExporter(TARVNativeAssemblyDocument* model);
    const char* GetName() const override { return "TARVNativeAssemblyExporter"; }

    QELMResult GetNumberOfRootComponents(int& count) override;
    QELMResult GetRootComponent(int index, TARVIdentifier& instance) override;
    QELMResult GetNumberOfRoots(int& count) override;
    QELMResult GetRoot(int index, TARVIdentifier& definition) override;
    QELMResult GetNumberOfComponents(const TARVIdentifier& definition, int& count) override;
    QELMResult GetComponent(const TARVIdentifier& definition, int index, TARVIdentifier& instance) override;
    QELMResult GetComponentName(const TARVIdentifier& instance, TARVString& name) override;
    QELMResult GetComponentTransform(const TARVIdentifier& instance, double transform[12]) override;
    QELMResult GetComponentScale(const TARVIdentifier& instance, double& scale);
    QELMResult GetComponentDefinition(const TARVIdentifier& instance, TARVIdentifier& definition) override;
    QELMResult GetDefinitionName(const TARVIdentifier& definition, TARVString& name) override;
    QELMResult IsAssembly(const TARVIdentifier& definition, bool& assembly) override;
    // "HOSTNATIVE" for a part.
    QELMResult GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) override;
    QELMResult GetPartDocument(const TARVIdentifier& definition, TARVDocument* document) override;
    QELMResult CreateDefinitionEmptyDocument(const TARVIdentifier& definition, TARVDefinitionContext* context,
                                             TARVDocumentHandle& document) override;

private:
    TARVNativeDefinition* definitionOf(const TARVIdentifier& id) const;
    TARVNativeDefinition* partOf(const TARVIdentifier& id) const;
    TARVNativeInstance* instanceOf(const TARVIdentifier& id) const;
    TARVIdentifier id(TARVNativeDefinition* definition);
    TARVIdentifier id(TARVNativeInstance* instance);

    TARVNativeAssemblyDocument* model_;
};
