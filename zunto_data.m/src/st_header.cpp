#include "st_header.h"

#include "Zr_ErrMgr.h"
#include "st_reader.h"

St_Header::~St_Header() = default;

void St_Header::extract(St_Reader& reader) {
    St_Record r;
    if (!reader.getNextRecord(r) || !r.isHeaderBegin()) Zr_ErrMgr::raise("STEP_BAD_HEADER");
    while (reader.getNextRecord(r)) {
        if (St_Record::isSectionEnd(r.text())) return;
    }
    Zr_ErrMgr::raise("STEP_BAD_HEADER");
}

void St_Header::fix() {}

void St_Header::serialize(St_Writer*) {}
