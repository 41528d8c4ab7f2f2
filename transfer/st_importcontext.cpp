#include "st_importcontext.h"

#include "st_document.h"

St_ImportContext::St_ImportContext(St_DocumentTag* own, TARVDocument* source)
    : own_(own), source_(source), ownType_(TARVDocumentUtils::GetXType(own)),
      sourceType_(TARVDocumentUtils::GetXType(source)) {}
