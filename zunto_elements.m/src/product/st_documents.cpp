#include "st_documents.h"

ST_TABLE(TARVStepDocumentType,
    ST_ROW(St_String, productDataType_));

bool St_IsDocumentType(const St_DataElement* e) { return dynamic_cast<const TARVStepDocumentType*>(e) != nullptr; }

ST_TABLE(TARVStepDocument,
    ST_ROW(St_String, id_),
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, kind_));

TARVStepDocumentType* TARVStepDocument::getKind() const { return kind_.get(); }

