// The host's B-rep importer interface: the stage through which the host
// hands bodies to a document that writes them. The host gives it a source
// (a B-rep exporter of another document, TARVBRepExporter.h) and the stage
// walks the source's bodies through that interface.
//
// Call order: ProcessUserOptions, SetExporterOptions, DoImport once per
// source, DoPostProcess. Results follow TARVBRepExporter.h: 0 (Success),
// NotDone (0x1000001) for a stage without document, Failure (0x1000002) for
// a null source.
#pragma once

#include "QELMResult.h"
#include "TARVOptions.h"
#include "TARVRepType.h"
#include "TARVRepresentation.h"
#include "Zr_Unit.h"

class TARVBRepExporter;

class TARVBRepImporter : public TARVImportRepresentation {
public:
    using TARVImportRepresentation::TARVImportRepresentation;
    const char* GetName() const override { return "TARVBRepImporter"; }

    // "BRep".
    virtual QELMResult GetType(TARVRepType& type) const;
    // Maps the user options of this stage onto the document's.
    virtual QELMResult ProcessUserOptions() = 0;
    // Options the source is to apply to what it hands over.
    virtual QELMResult SetRequiredOptions(TARVOptions& options);
    virtual QELMResult DoImport(TARVBRepExporter* source) = 0;
    virtual QELMResult SetUnit(TARVUnit unit);
    virtual QELMResult DoPostProcess() = 0;
    // Takes a written body into the document; false when it is refused.
    virtual bool AddBody(void* body) = 0;
};

// The host's default answers: nothing is imported (NotDone), no option is
// required, the unit is the document's.
class TARVDefaultBRepImporter : public TARVBRepImporter {
public:
    using TARVBRepImporter::TARVBRepImporter;
    const char* GetName() const override { return "TARVDefaultBRepImporter"; }
    QELMResult ProcessUserOptions() override;
    QELMResult DoImport(TARVBRepExporter* source) override;
    QELMResult DoPostProcess() override;
    bool AddBody(void* body) override;
};
