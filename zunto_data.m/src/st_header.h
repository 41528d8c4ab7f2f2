// The HEADER section of a document.
#pragma once

#include "TARVDynamicArray.h"

class St_Reader;
class St_Writer;
class St_DataElement;

class St_Header {
public:
    virtual ~St_Header();
    // Reads the HEADER section from the reader's records.
    void extract(St_Reader& reader);
    // The originating-system rule applied after reading.
    void fix();
    void serialize(St_Writer* writer);
    const TARVDynamicArray<St_DataElement*>& elements() const { return elements_; }

private:
    TARVDynamicArray<St_DataElement*> elements_;
};
