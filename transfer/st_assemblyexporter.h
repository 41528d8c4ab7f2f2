// The assembly read stage: the "Assembly" representation a reader document
// hands the host (St_DocumentTag::GetKorvaneExportRep). DoPreProcess runs
// the document's full load and makes one root instance per free assembly
// definition of the document (or, with /Zunto/AddTopNodeForFreeParts on and
// solids present, one free-parts node holding the free solids as the part
// "FreeParts" and every root definition below it); the other queries walk
// the tree the load rebuilt (st_assemblycreator.h) through the tag
// interfaces.
//
// Identifiers: definitions (type ComponentDefinition) hold the definition's
// St_BRepItem (a shape container or representation, "St_AssemDefTag"; a
// part, "St_PartTag"), instances (type ComponentInstance) the instance's
// St_BRepItem, named by what it is: "St_ShapeContainerRef" for the use of a
// container, "St_PartPlacement" for a placed part, "St_MappedItem" for a
// mapped item, "St_AssemRefTag" for a root instance the stage made. A
// container's components are its child references in file order, then one
// placement per body it holds itself, at the identity.
//
// Names are decoded from the file's string form. A part whose one body names
// a file of its own is loaded from that file, only when the name is a plain
// file name (no folder, not "." or "..") and the assembly's own folder is
// known; otherwise the stage warns and loads nothing. Every other part is
// handed over in memory.
//
// Everything the stage makes (root instances, the free-parts node) is its
// own and goes with it. A failed load builds no tree: the result is the
// load's, with the error "PreProcess failed.", and a later DoPreProcess
// tries again.
#pragma once

#include "TARVAssemblyExporter.h"

#include <memory>
#include <vector>

class St_AssemDefTag;
class St_BRepItem;
class St_DocumentTag;
class St_PartNameMaker;
class St_PartTag;
class St_ShapeContainer;
class TARVStepAttributeExporter;

class TARVStepAssemblyExporter : public TARVDefaultAssemblyExporter {
public:
    explicit TARVStepAssemblyExporter(St_DocumentTag* document);
    ~TARVStepAssemblyExporter() override;
    const char* GetName() const override { return "TARVStepAssemblyExporter"; }

    QELMResult GetType(TARVRepType& type) const override;
    // Maps the stage's 22 user options onto the internal read options; a
    // value that does not read as its option's type sets nothing of its row
    // and is warned of. Always 0.
    QELMResult ProcessUserOptions() override;
    QELMResult GetRequiredOptions(TARVOptions& options) override;
    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult DoPreProcess() override;
    QELMResult GetNumberOfComponents(const TARVIdentifier& definition, int& count) override;
    QELMResult GetNumberOfRootComponents(int& count) override;
    QELMResult GetComponent(const TARVIdentifier& definition, int index, TARVIdentifier& instance) override;
    QELMResult GetRootComponent(int index, TARVIdentifier& instance) override;
    QELMResult GetNextComponent(const TARVIdentifier& definition, const TARVIdentifier& previous,
                                TARVIdentifier& next) override;
    // An instance without a name (empty or blanks) is named by its
    // definition, with a warning.
    QELMResult GetComponentName(const TARVIdentifier& instance, TARVString& name) override;
    QELMResult GetComponentTransform(const TARVIdentifier& instance, double transform[12]) override;
    QELMResult GetComponentDefinition(const TARVIdentifier& instance, TARVIdentifier& definition) override;
    QELMResult GetDefinitionName(const TARVIdentifier& definition, TARVString& name) override;
    QELMResult GetDefinitionDocumentName(const TARVIdentifier& definition, TARVString& name) override;
    QELMResult GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) override;
    QELMResult GetPartDocument(const TARVIdentifier& definition, TARVDocument* document) override;
    // For a part: a new reader document (through the context's factory when
    // it has one) that GetPartDocument fills; NotDone for any other
    // definition.
    QELMResult CreateDefinitionEmptyDocument(const TARVIdentifier& definition, TARVDefinitionContext* context,
                                             TARVDocumentHandle& document) override;
    QELMResult IsAssembly(const TARVIdentifier& definition, bool& assembly) override;
    QELMResult GetNumberOfRoots(int& count) override;
    QELMResult GetRoot(int index, TARVIdentifier& definition) override;

    // The plain file name test of part files.
    static bool isPlainFileName(const TARVString& name);

private:
    class RootReference;
    TARVIdentifier instanceId(St_BRepItem* instance);
    TARVIdentifier definitionId(St_BRepItem* definition, const char* typeName);
    // The file name of a part held in a file of its own, else empty.
    TARVString partFileName(St_PartTag& part) const;

    St_DocumentTag* document_;
    std::unique_ptr<TARVStepAttributeExporter> attributes_;
    std::unique_ptr<St_PartNameMaker> names_;
    std::vector<std::unique_ptr<RootReference>> references_;
    std::vector<RootReference*> roots_;
    bool built_ = false;
    std::unique_ptr<St_ShapeContainer> freeParts_;
    std::unique_ptr<St_PartTag> freePart_;
};
