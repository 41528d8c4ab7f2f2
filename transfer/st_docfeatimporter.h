// The document-feature write stage: the "DocumentFeature" representation a
// writer document hands the host (St_DocumentTag::GetKorvaneImportRep).
// DoImport writes the selection sets of a source document-feature exporter
// when Zunto_Read_TransferSelectionSet is on: each set becomes a GROUP of
// the set's name and an APPLIED_GROUP_ASSIGNMENT of the elements written
// for its members. A member's element is the one the write stages linked
// to it in this document's representation linker (St_ImportContext::link),
// or, after an assembly write, in the linker of the part's own document
// that a component placed (the element is an item of the part's
// representation, written once however often the part is placed); so the
// bodies go through the write stages first. A member linked to several
// elements (a body written as a compound) brings them all, each element
// once.
//
// What cannot be written whole is warned of and makes DoImport answer
// NotDone (0x1000001), the other sets being written: a set that cannot be
// fetched, a set none of whose members was written (not written: an
// assignment lists one item at least), members that were not written (left
// out), a name the source does not give (the set is written without one),
// a source without attribute exporter (nothing written). With the option
// off nothing is written and DoImport answers 0; a null source answers
// Failure, a stage without document NotDone.
//
// DoPostProcess hands the written sets to the document, which writes them
// at save, in the AP214 form, and adds "Selection Sets" with their number
// to the stage's summary. Sets never handed over die with the stage.
#pragma once

#include "TARVDocumentFeature.h"
#include "TARVDynamicArray.h"

class St_AppGroupAssign;
class St_DocumentTag;

class TARVStepDocFeatureImporter : public TARVDocumentFeatureImporter {
public:
    explicit TARVStepDocFeatureImporter(St_DocumentTag* document);
    ~TARVStepDocFeatureImporter() override;
    const char* GetName() const override { return "TARVStepDocFeatureImporter"; }

    QELMResult DoImport(TARVDocumentFeatureExporter* source) override;
    QELMResult DoPostProcess() override;

    // The sets written and not yet handed to the document.
    const TARVDynamicArray<St_AppGroupAssign*>& writtenSets() const { return written_; }

private:
    St_DocumentTag* document_;
    TARVDynamicArray<St_AppGroupAssign*> written_;
    long long handedOver_ = 0;
};
