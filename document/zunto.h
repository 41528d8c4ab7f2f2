// The translator's entry points, all a host needs of the library itself:
// it starts the engine, makes reader and writer documents and from then on
// drives them through the host framework's document and representation
// interfaces (TARVDocument.h, TARVRepresentation.h, TARVBRepExporter.h,
// TARVBRepImporter.h).
#pragma once

#include "st_export.h"

class TARVDocument;

extern "C" {
// Starts the engine (every option back at its default); always 0.
ZUNTO_EXPORT int TARVStepLoader();
// Stops the engine; always 0.
ZUNTO_EXPORT int TARVStepUnloader();
// Marker of the component framework; always 1.
ZUNTO_EXPORT int TERVAINE_QUORVALE_ZIB2_INTERNAL_zunto();
// Make a document (a counted object: the host's handle owns it): 0, or
// 0x1000002 with a null document when none could be made.
ZUNTO_EXPORT int TARVStepCreateReaderDocument(TARVDocument** document);
ZUNTO_EXPORT int TARVStepCreateWriterDocument(TARVDocument** document);
}
