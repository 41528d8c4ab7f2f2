#include "st_documents.h"

const St_ParamRow TARVStepDocumentType::kParamTable[] = {
    ST_ROW(St_String, TARVStepDocumentType, productDataType_),
    ST_ROW_END,
};

bool St_IsDocumentType(const St_DataElement* e) { return dynamic_cast<const TARVStepDocumentType*>(e) != nullptr; }

const St_ParamRow TARVStepDocument::kParamTable[] = {
    ST_ROW(St_String, TARVStepDocument, id_),
    ST_ROW(St_String, TARVStepDocument, name_),
    ST_ROW_OPT(St_String, TARVStepDocument, description_),
    ST_ROW_CHECK(St_Reference, TARVStepDocument, kind_, St_IsDocumentType),
    ST_ROW_END,
};

TARVStepDocumentType* TARVStepDocument::getKind() const { return dynamic_cast<TARVStepDocumentType*>(kind_); }
