// DOCUMENT and DOCUMENT_TYPE, read only: the documents a product definition
// with associated documents lists.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_sublist.h"

class TARVStepDocumentType : public St_SupElement {
    ST_ENTITY(TARVStepDocumentType, "DOCUMENT_TYPE", "DCMTYP")
    TARVStepDocumentType() = default;
    const Zr_String& getProductDataType() const { return productDataType_; }

private:
    Zr_String productDataType_ = Zr_String("");
};

bool St_IsDocumentType(const St_DataElement* e);
using St_DocumentTypeKind = St_Kind<TARVStepDocumentType, St_IsDocumentType>;

class TARVStepDocument : public St_SupElement {
    ST_ENTITY(TARVStepDocument, "DOCUMENT", "DCMNT")
    TARVStepDocument() = default;
    // A copy of the name (the second parameter; empty when there is none).
    Zr_String getName() const { return name_; }
    const Zr_String& getId() const { return id_; }
    const Zr_String& getDescription() const { return description_; }
    // The document type, null until read or when the file holds none.
    TARVStepDocumentType* getKind() const;

private:
    Zr_String id_ = Zr_String("");
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_Ref<St_DocumentTypeKind> kind_;
};

using TARVStepDocumentTypeCreator = St_Creator<TARVStepDocumentType>;
using TARVStepDocumentCreator = St_Creator<TARVStepDocument>;
