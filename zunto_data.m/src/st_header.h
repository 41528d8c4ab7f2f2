// The HEADER section of a document.
#pragma once

class St_Reader;

class St_Header {
public:
    virtual ~St_Header();
    // Reads the HEADER section from the reader's records.
    void extract(St_Reader& reader);
    // The originating-system rule applied after reading.
    void fix();
};
