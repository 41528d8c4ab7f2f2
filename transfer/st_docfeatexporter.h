// The document-feature read stage: the "DocumentFeature" representation a
// reader document hands the host (St_DocumentTag::GetKorvaneExportRep). It
// hands out the document's selection sets (the APPLIED_GROUP_ASSIGNMENTs
// read) and their members, and owns the attribute stage that names a set
// (the GROUP's name, for an identifier of entity-type text
// "selection_set").
//
// Handles (TARVDocumentFeature.h): a set is its APPLIED_GROUP_ASSIGNMENT; a
// member is its item, the object the B-rep stage hands out for it, except
// that a CARTESIAN_POINT is the free-point vertex that presents it (null
// when none of the document's bodies does). The stage keeps no state of
// its own.
#pragma once

#include "TARVDocumentFeature.h"

class St_DocumentTag;
class TARVStepAttributeExporter;

class TARVStepDocFeatureExporter : public TARVDocumentFeatureExporter {
public:
    explicit TARVStepDocFeatureExporter(St_DocumentTag* document);
    ~TARVStepDocFeatureExporter() override;
    const char* GetName() const override { return "TARVStepDocFeatureExporter"; }

    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult GetNumberOfSelectionSets(int& count) override;
    QELMResult GetIthSelectionSet(int index, void*& set) override;
    QELMResult GetNumberOfEntitiesInSelectionSet(void* set, int& count) override;
    QELMResult GetIthEntityFromSelectionSet(void* set, int index, void*& member) override;

private:
    St_DocumentTag* document_;
    TARVStepAttributeExporter* attributes_;
};
