// The store of all data-section elements of one document: reads the DATA
// section record by record and writes it back.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_arena.h"
#include "st_element.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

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
    //
    // Further DATA sections after the first are read too, into the same
    // elements (their instances are written back as one section, with a
    // warning). After the last "ENDSEC" the file may end or hold
    // "END-ISO-10303-21"; anything else (a section head with parameters, an
    // instance outside a section) ends the read with "STEP_BAD_DATA", so that
    // nothing of the file is dropped unseen. A read to the end reports every
    // reference to an instance the file does not hold: "#n referenced by #m
    // is not in the file".
    bool readDataSection(St_Reader* reader);
    // True when the record ends the section. Raises "Possible incomplete
    // file" for a record without head, "BAD_ENTITY_ID" for a missing or
    // reused instance number, "BAD_ENTITY_NAME" for a name that is no
    // keyword of the format (a quoted string, more than one word), and passes
    // on an element's read error after reporting "Problem with processing
    // entity #n: <message>".
    //
    // A record that the reader's tolerances repaired (see st_tokenscan.h), a
    // record without parameter list, and text after the parameter list are
    // reported with a warning naming the instance. Text after the list that
    // begins a record ("#", "ENDSEC") is a record whose ";" was left out: it
    // is read as the next record; any other text there is left out.
    bool processDataRecord(const Zr_String& text, St_Reader* reader);
    // The same on the n bytes at s (a record's slice of the input: no
    // terminating zero is read).
    bool processDataRecord(const char* s, size_t n, St_Reader* reader);
    // "DATA;", the records, "ENDSEC;". After the last record, the records
    // that the writer's document makes from what was written (its layer
    // assignments) are appended and written, numbered as they come. A
    // record that held a real that is not finite is handed to the writer's
    // refuseRecord.
    void writeDataSection(St_Writer* writer, bool recordFlag);

    TARVDynamicArray<St_DataElement*>& elements() { return elements_; }
    const TARVDynamicArray<St_DataElement*>& elements() const { return elements_; }
    void append(St_DataElement* e) { elements_.append(e); }
    bool newRecords() const { return newRecords_; }
    void setNewRecords(bool v) { newRecords_ = v; }
    // The last error that ended a read, empty when none.
    const Zr_String& lastError() const { return lastError_; }
    // The largest instance number referred to by a read without the file
    // holding it (0 when none); the writer numbers new records above it.
    uint32_t danglingTop() const { return danglingNumbers_.empty() ? 0 : danglingNumbers_.back(); }
    // Every such number, ascending, once each; also of a read that stopped
    // early. The writer writes them as they are and gives none to a record.
    const std::vector<uint32_t>& danglingNumbers() const { return danglingNumbers_; }
    // The number a reference field or list entry of a read element referred
    // to when the file does not hold that instance (0 when none): the
    // writer writes it again, as it writes the numbers generic values keep.
    uint32_t danglingAt(const St_DataElement* const* place) const {
        if (dangling_.empty()) return 0;
        auto it = dangling_.find(place);
        return it == dangling_.end() ? 0 : it->second;
    }

    // The target a reference field or list entry of a read element refused
    // (of a kind it cannot hold), written again by the writer; null when none.
    St_DataElement* refusedAt(const St_DataElement* const* place) const {
        if (refused_.empty()) return nullptr;
        auto it = refused_.find(place);
        return it == refused_.end() ? nullptr : it->second;
    }

private:
    bool processOne(const char* s, size_t n, St_Reader* reader, size_t& used);

    // The arenas of the readers that read the elements; released after them.
    std::vector<St_ValueArenaHandle> arenas_;
    TARVDynamicArray<St_DataElement*> elements_;
    bool newRecords_ = true;
    Zr_String lastError_;
    Zr_String nameBuf_; // the name of the record being read
    std::vector<uint32_t> danglingNumbers_;
    // Looked up by address only (never iterated).
    std::unordered_map<const St_DataElement* const*, uint32_t> dangling_;
    std::unordered_map<const St_DataElement* const*, St_DataElement*> refused_;
};
