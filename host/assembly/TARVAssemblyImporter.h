// The host's assembly importer interface: the stage through which the host
// hands an assembly tree to a document that writes it. The host gives it a
// source (an assembly exporter, TARVAssemblyExporter.h, of the model being
// translated) and the stage walks the source's tree through that interface.
//
// Call order: ProcessUserOptions, SetExporterOptions, DoImport once with the
// source, DoPostProcess; a host saves the document while the stage is alive
// or after, the stage's documents being kept by the document it wrote into.
// Results: 0 (Success) when everything was written; PartlyWritten (1) when
// some of the tree was written and some not; NothingToWrite (2) for a
// source without roots; NotDone (0x1000001) for a stage without document or
// a null source; any other failure code when nothing could be written.
#pragma once

#include "QELMResult.h"
#include "TARVOptions.h"
#include "TARVRepType.h"
#include "TARVRepresentation.h"

class TARVAssemblyExporter;

class TARVAssemblyImporter : public TARVImportRepresentation {
public:
    using TARVImportRepresentation::TARVImportRepresentation;
    const char* GetName() const override { return "TARVAssemblyImporter"; }

    // "Assembly".
    virtual QELMResult GetType(TARVRepType& type) const;
    virtual QELMResult ProcessUserOptions() = 0;
    // Options the source is to apply to what it hands over.
    virtual QELMResult SetRequiredOptions(TARVOptions& options);
    virtual QELMResult DoImport(TARVAssemblyExporter* source) = 0;
    virtual QELMResult DoPostProcess() = 0;
};

// The host's default answers: nothing is imported (NotDone), no option is
// required.
class TARVDefaultAssemblyImporter : public TARVAssemblyImporter {
public:
    using TARVAssemblyImporter::TARVAssemblyImporter;
    const char* GetName() const override { return "TARVDefaultAssemblyImporter"; }
    QELMResult ProcessUserOptions() override;
    QELMResult DoImport(TARVAssemblyExporter* source) override;
    QELMResult DoPostProcess() override;
};
