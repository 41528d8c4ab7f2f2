// The assembly write stage: the "Assembly" representation a writer document
// hands the host (St_DocumentTag::GetKorvaneImportRep). DoImport takes the
// source's tree (TARVAssemblyExporter.h): every part definition is
// translated into a STEP writer document of its own by a stacked
// translation (its part document, made and filled by the source, converted
// through the B-rep write stage), every assembly definition becomes a
// writer document that places its components (St_DocumentTag::
// AddAssemblyComponent: context-dependent shape representations by
// default, mapped items with WriteAssemAsCtxtDepShapeRep off), and each
// root's assembly definitions go to the stage's document, with its product
// structure in the context-dependent form. Each distinct definition (by its
// identifier's object) is translated once; later uses reuse its document.
//
// A host drives it as the B-rep write stage: GetKorvaneImportRep("Assembly")
// on a writer document, ProcessUserOptions, SetExporterOptions(source),
// DoImport(source), DoPostProcess, then saves the document. The documents
// the stage makes are held by the stage's document, so the save may come
// before or after the stage goes; what they made dies with that document.
//
// Lengths: the stage's document takes the input document's unit (the
// translation context's input document, else the source's document) for
// its write factor; part documents are written in the stage document's
// unit, and placements' translations are scaled by the write factor.
//
// Choices:
//  - The tree is walked with a stack of its own (no recursion); a
//    definition met again below itself is left out with a warning.
//  - An assembly's result: 0 when every component was placed; PartlyWritten
//    (1) when some were placed and others failed (or a placed child was
//    itself written in part); ComponentSkipped (0x1000011) when nothing was
//    placed and nothing failed (every component left out), so that its
//    parent leaves it out; an assembly without components is written as an
//    empty product (result 0); the last failure code when nothing was placed and
//    a component failed. A part's result: its conversion's, PartlyWritten
//    when the conversion failed but wrote bodies, ComponentSkipped when the
//    part has no body to write. Every definition with a document (result 0
//    or 1) is stored with its result and reused.
//  - A root whose definition is a part, or whose instance is not at the
//    identity, is written as an assembly of its own (named after the
//    instance) holding the definition at the instance's transform, so
//    nothing of it is lost.
//  - In the mapped form, each root goes through St_DocumentTag::mappedRoot
//    (a root of one mapped item reads twice to some readers).
//  - DoImport's result: 0 when every root was written whole; PartlyWritten
//    (1) when some root was written and something failed; NothingToWrite
//    (2) when the source has no roots (or the count cannot be had) or no
//    root gave anything to write and none failed; the last failure code
//    when nothing was written and something failed.
//  - The occurrence and assembly name counters are one pair per DoImport,
//    shared by all documents of the write: names made up for unnamed
//    occurrences never repeat within a file.
//  - The end of each part's translation task carries its real result.
#pragma once

#include "TARVAssemblyExporter.h"
#include "TARVAssemblyImporter.h"
#include "Zr_Unit.h"

#include <memory>
#include <unordered_map>

class St_DocumentTag;
struct St_AssemblyCounters;

class TARVStepAssemblyImporter : public TARVDefaultAssemblyImporter {
public:
    explicit TARVStepAssemblyImporter(St_DocumentTag* document);
    // A stage of the other's document.
    explicit TARVStepAssemblyImporter(const TARVStepAssemblyImporter* other);
    ~TARVStepAssemblyImporter() override;
    const char* GetName() const override { return "TARVStepAssemblyImporter"; }

    QELMResult GetType(TARVRepType& type) const override;
    QELMResult ProcessUserOptions() override;
    QELMResult SetExporterOptions(TARVExportRepresentation* source) override;
    QELMResult DoImport(TARVAssemblyExporter* source) override;
    // NotDone without document; else 0, with the summary item "Assemblies"
    // (the document's assembly definitions).
    QELMResult DoPostProcess() override;

private:
    struct Translated {
        TARVDocumentHandle document;
        QELMResult result;
    };
    // The definition's document and result, through the map.
    QELMResult translate(const TARVIdentifier& definition, TARVDocumentHandle& document);
    QELMResult translatePart(const TARVIdentifier& definition, TARVDocumentHandle& document);
    // A new writer document of the write.
    TARVDocumentHandle newAssemblyDocument();
    // The input document's unit, when it reports one.
    bool inputUnit(TARVUnit& unit) const;

    St_DocumentTag* document_;
    TARVAssemblyExporter* source_ = nullptr;
    std::unordered_map<const void*, Translated> translated_; // looked up only
    std::shared_ptr<St_AssemblyCounters> counters_;
    int partCounter_ = 0;
};
