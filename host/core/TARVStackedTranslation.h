// The stacked translation: a nested host translation that converts one
// document into another inside a running translation (a part of an assembly
// into a new document of the target type).
//
// QELMDocument holds a reference to one document for the time of the
// translation; HandOver passes it to the caller's handle, Release lets it
// go. QELMConverter converts a source document into a target the way a host
// converts a whole file: the source's "BRep" export stage (pre-processed)
// is handed to the target's "BRep" import stage (ProcessUserOptions,
// SetExporterOptions, DoImport, DoPostProcess), with a TARVConverter
// linking the two documents for the time of the conversion; that converter
// carries the definition context's assembly context and document factory,
// so that the documents know they are inside an assembly translation.
// Result: DoImport's, and-combined with DoPostProcess's; NotDone when either
// document is missing or hands out no B-rep stage, or the source's
// pre-processing fails (its result then).
#pragma once

#include "QELMResult.h"
#include "TARVConverter.h"
#include "TARVDocument.h"
#include "TARVReferenceCount.h"

class QELMDocument {
public:
    QELMDocument() = default;
    explicit QELMDocument(TARVDocument* document) : document_(document) {}
    TARVDocument* Get() const { return document_.get(); }
    bool IsValid() const { return document_.IsValid(); }
    // The document takes the unit unless it is 0 (none); NotDone without
    // document.
    QELMResult UpdateUnitOf(TARVUnit unit);
    // The caller's handle takes the document; this one holds none after.
    void HandOver(TARVReferenceHandle<TARVDocument>& handle);
    void Release() { document_ = TARVReferenceHandle<TARVDocument>(); }

private:
    TARVReferenceHandle<TARVDocument> document_;
};

class QELMConverter {
public:
    // The context is not owned and may be null.
    explicit QELMConverter(TARVDefinitionContext* context) : context_(context) {}
    QELMResult Convert(QELMDocument& source, QELMDocument& target);

private:
    TARVDefinitionContext* context_;
};
