/*
 * Binds the parameters of both document records, in file order, to their fields.
 */
#include "st_documents.h"

ST_TABLE(TARVStepDocumentType,
    ST_ROW(St_String, productDataType_));

ST_TABLE(TARVStepDocument,
    ST_ROW(St_String, id_),
    ST_DESCRIBED_ROWS,
    ST_ROW(St_Reference, kind_));

TARVStepDocumentType* TARVStepDocument::getKind() const { return kind_.get(); }

