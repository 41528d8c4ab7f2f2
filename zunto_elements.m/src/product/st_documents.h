// DOCUMENT and DOCUMENT_TYPE, read only: the documents a product definition
// with associated documents lists.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_described.h"
#include "st_sublist.h"

class TARVStepDocumentType : public St_SupElement {
    ST_ENTITY(TARVStepDocumentType, "DOCUMENT_TYPE", "DCMTYP")
    const Zr_String& getProductDataType() const { return productDataType_; }

private:
    Zr_String productDataType_ = Zr_String("");
};

using St_DocumentTypeKind = St_ClassKind<TARVStepDocumentType>;

// DOCUMENT('id', 'name', 'description', #kind); the name and description
// empty when there are none.
class TARVStepDocument : public St_Described {
    ST_ENTITY(TARVStepDocument, "DOCUMENT", "DCMNT")
    const Zr_String& getId() const { return id_; }
    // The document type, null until read or when the file holds none.
    TARVStepDocumentType* getKind() const;

private:
    Zr_String id_ = Zr_String("");
    St_Ref<St_DocumentTypeKind> kind_;
};

using TARVStepDocumentTypeCreator = St_Creator<TARVStepDocumentType>;
using TARVStepDocumentCreator = St_Creator<TARVStepDocument>;
