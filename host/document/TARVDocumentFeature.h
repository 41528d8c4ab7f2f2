// The host's document-feature stages (representation type
// "DocumentFeature"): selection sets, named lists of objects of a document.
// A reading stage (TARVDocumentFeatureExporter) hands out the sets of its
// document; a writing stage (TARVDocumentFeatureImporter) takes the sets of
// a source exporter into its document.
//
// Conventions:
//  - Handles are plain pointers the exporter issues, valid while its
//    document holds its data. A set handle names one set. A member handle
//    is the object of the identifier the same document's B-rep exporter
//    hands out for that body, face, edge or vertex, so a writer finds the
//    element it wrote for the member through the representation linker
//    (TARVRepLinker.h) of its own document.
//  - A set's name is answered by the exporter's attribute exporter
//    (GetAttributeExporter) for the identifier {set handle, Body, the
//    exporter} whose entity-type text is "selection_set".
//  - Results: 0 (Success) with the output written; NotDone (0x1000001)
//    with a count of 0 or a null handle for an index outside its list or a
//    stage without data; Failure (0x1000002) for a null source.
//  - A writing stage is called DoImport once per source, then
//    DoPostProcess, which hands what was written to the document and adds
//    "Selection Sets" (the number of sets written) to the stage's summary.
#pragma once

#include "QELMResult.h"
#include "TARVRepType.h"
#include "TARVRepresentation.h"

class TARVAttributeExporter;

class TARVDocumentFeatureExporter : public TARVExportRepresentation {
public:
    using TARVExportRepresentation::TARVExportRepresentation;
    const char* GetName() const override { return "TARVDocumentFeatureExporter"; }

    // "DocumentFeature".
    virtual QELMResult GetType(TARVRepType& type) const;
    // The base has none: NotDone and null.
    virtual QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter);
    virtual QELMResult GetNumberOfSelectionSets(int& count);
    virtual QELMResult GetIthSelectionSet(int index, void*& set);
    virtual QELMResult GetNumberOfEntitiesInSelectionSet(void* set, int& count);
    virtual QELMResult GetIthEntityFromSelectionSet(void* set, int index, void*& member);
};

class TARVDocumentFeatureImporter : public TARVImportRepresentation {
public:
    using TARVImportRepresentation::TARVImportRepresentation;
    const char* GetName() const override { return "TARVDocumentFeatureImporter"; }

    // "DocumentFeature".
    virtual QELMResult GetType(TARVRepType& type) const;
    // The base writes nothing: NotDone (Failure for a null source).
    virtual QELMResult DoImport(TARVDocumentFeatureExporter* source);
    virtual QELMResult DoPostProcess();
};
