// The store of all data-section elements of one document: reads the DATA
// section record by record and writes it back.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_element.h"

class St_Reader;
class St_Writer;

class St_Repository {
public:
    St_Repository() = default;
    St_Repository(const St_Repository&) = delete;
    St_Repository& operator=(const St_Repository&) = delete;
    ~St_Repository();

    // True when the section was read to its "ENDSEC"; false without a reader
    // or when reading stopped on an error (the elements read so far stay).
    // A first record other than "DATA" raises "STEP_BAD_DATA".
    bool readDataSection(St_Reader* reader);
    // True when the record ends the section. Raises "Possible incomplete
    // file" for a record without head, "BAD_ENTITY_ID" for a missing or
    // reused instance number, and passes on an element's read error after
    // reporting "Problem with processing entity #n: <message>".
    bool processDataRecord(const Zr_String& text, St_Reader* reader);
    // "DATA;", the records, "ENDSEC;".
    void writeDataSection(St_Writer* writer, bool recordFlag);

    TARVDynamicArray<St_DataElement*>& elements() { return elements_; }
    const TARVDynamicArray<St_DataElement*>& elements() const { return elements_; }
    void append(St_DataElement* e) { elements_.append(e); }
    bool newRecords() const { return newRecords_; }
    void setNewRecords(bool v) { newRecords_ = v; }
    // The last error that ended a read, empty when none.
    const Zr_String& lastError() const { return lastError_; }

private:
    TARVDynamicArray<St_DataElement*> elements_;
    bool newRecords_ = true;
    Zr_String lastError_;
};
