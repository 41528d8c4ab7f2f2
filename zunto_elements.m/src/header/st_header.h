// The HEADER section of a document: its header entities in order.
//
// Reading: the reader, right after the file-begin record, calls extract and
// then fix. extract starts from an empty list, and it clears the process-wide
// degrees flag (St_UnitData::process.angleInDegrees) before it reads, so that
// the flag always describes the file being read; fix sets it for the files
// of the old pre-processors that write plane angles in degrees.
//
// Writing: setHeaderInfo builds FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA
// from the file properties and the export options; serialize prints them.
#pragma once

#include "st_arena.h"
#include "st_documentlink.h"

#include "TARVDynamicArray.h"

class St_DataElement;
class St_FilePropMgr;
class St_HeaderFileDesc;
class St_HeaderFileName;
class St_HeaderFileSchema;
class St_Reader;
class St_Record;
class St_Writer;

class St_Header : public St_HeaderSection {
public:
    St_Header() = default;
    St_Header(const St_Header&) = delete;
    St_Header& operator=(const St_Header&) = delete;
    ~St_Header() override;

    // Reads the HEADER section from the reader's records, replacing what the
    // list held. "STEP_BAD_HEADER" when the section does not begin with
    // "HEADER", when an instance record or "DATA" comes before "ENDSEC", or
    // when a record's keyword is none of the format (a quoted string);
    // "ST_INVALIDDATA" when the input ends first (the entities read so far
    // are kept). Records repaired by the reader's tolerances and text after a
    // parameter list are reported with a warning naming the entity.
    void extract(St_Reader& reader) override;
    void extract(St_Reader* reader) {
        if (reader) extract(*reader);
    }
    // The originating-system rule: sets the degrees flag for the known old
    // pre-processors.
    void fix() override;
    // Prints "HEADER;", each entity without an instance label (each still
    // draws the next number from the writer's catalogue), "ENDSEC;".
    void serialize(St_Writer* writer) override;

    // The first entity of each kind, or null.
    St_HeaderFileDesc* getHeaderFileDesc() const;
    St_HeaderFileName* getHeaderFileProp() const;
    St_HeaderFileSchema* getHeaderFileSchema() const;

    void Clear();

    // Builds the three header entities for writing, only when the list is
    // empty, from the engine's file properties. A property that is not
    // registered takes its default ("STEP AP203", "1", "Korvane Brimvex 3D",
    // "CONFIG_CONTROL_DESIGN", a single blank for the others), and so does a
    // list property without values, so the header is always complete.
    // defaultFileName (null: a single blank) is the name when the FileName
    // property has no text of its own.
    void setHeaderInfo(const char* defaultFileName);
    // The same over the given property registry (a document's).
    void setHeaderInfo(const char* defaultFileName, const St_FilePropMgr& properties);

    const TARVDynamicArray<St_DataElement*>& elements() const override { return elements_; }

private:
    // True when the record also held the section end (its ";" left out).
    bool processHeaderRecord(St_Record& record, St_Reader* reader);
    St_DataElement* find(const char* name) const;

    TARVDynamicArray<St_DataElement*> elements_;
    // The arena of the reader that read the elements.
    St_ValueArenaHandle arena_;
};
