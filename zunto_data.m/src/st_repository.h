// The store of all data-section elements of one document: reads the DATA
// section record by record and writes it back.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_arena.h"
#include "st_element.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class St_Reader;
class St_Writer;

// What reads counted as they filed their records: the elements by the name
// they answer (by address: a class's own text or a document's interned one),
// how many of them are generic, the elements without a name (complex
// instances) in the order filed, and the elements of the names asked to be
// listed, in the order filed.
class St_ReadTally {
public:
    struct Name {
        const char* name;
        size_t count;
        size_t generic;
        int listed; // index into listed(), -1 when the name is not listed
    };
    // Counts the element just filed.
    void note(St_DataElement* e) {
        const char* n = e->name();
        ++filed_;
        if (!n || !*n) {
            unnamed_.push_back(e);
            return;
        }
        Slot& s = slots_[(reinterpret_cast<uintptr_t>(n) >> 3) & (kSlots - 1)];
        const uint32_t i = s.name == n ? s.index : find(n, s);
        Name& entry = names_[i];
        ++entry.count;
        if (e->isGeneric()) ++entry.generic;
        if (entry.listed >= 0) listed_[static_cast<size_t>(entry.listed)].elements.push_back(e);
    }
    // Lists the elements whose name is the text from now on.
    void listNamed(const char* text);
    // The elements filed under a listed name (by text), or null when the
    // name is not listed or was listed after elements of it were filed.
    const std::vector<St_DataElement*>* listed(const char* text) const;
    const std::vector<Name>& names() const { return names_; }
    const std::vector<St_DataElement*>& unnamed() const { return unnamed_; }
    // Elements counted.
    size_t filed() const { return filed_; }

private:
    struct Slot {
        const char* name;
        uint32_t index;
    };
    struct Listed {
        std::string text;
        std::vector<St_DataElement*> elements;
        bool complete;
    };
    static constexpr size_t kSlots = 256;
    // The entry of a name not in its slot (made when new); fills the slot.
    uint32_t find(const char* n, Slot& slot);

    std::vector<Name> names_;
    std::unordered_map<const char*, uint32_t> byName_;
    Slot slots_[kSlots] = {};
    std::vector<St_DataElement*> unnamed_;
    std::vector<Listed> listed_;
    size_t filed_ = 0;
};

// The entity names of the records read lately, each by the eight bytes its
// record head holds from the name on: the end of the name read where the
// same bytes stand again, without a scan of its letters. An entry also keeps
// what the arena it is bound to answered for its name (the interned copy and
// its note), so that a name met again is not interned again.
class St_HeadNames {
public:
    struct Interned {
        const char* text;
        St_NameNote* note;
    };
    struct Entry {
        uint64_t key;    // the eight bytes from the name on
        uint32_t length; // of the name; 0: empty (entries are never emptied)
        uint32_t bound;  // the binding `interned` was filled in, 0: none
        Interned interned;
        char text[32];
    };
    // The arena of the names interned from now on; the names interned in
    // another are forgotten. The arena is kept while the table keeps them.
    void bind(const St_ValueArenaHandle& arena) {
        if (arena.get() != arena_.get()) rebind(arena);
    }
    // St_KeywordEnd(s, n, q): inline where the entry the name's first
    // eight bytes hash to holds it, else through probeEnd. *entry receives
    // the entry that holds the name, null when none does.
    inline size_t keywordEnd(const char* s, size_t n, size_t q, Entry** entry);
    // The copy and note of the name s[0..n) in the bound arena: the entry's
    // when it is filled in this binding, else the arena's answer, kept in
    // the entry (when there is one).
    Interned intern(Entry* entry, St_ValueArena& arena, const char* s, size_t n) {
        if (entry && entry->bound == bound_) return entry->interned;
        return internNew(entry, arena, s, n);
    }

private:
    void rebind(const St_ValueArenaHandle& arena);
    Interned internNew(Entry* entry, St_ValueArena& arena, const char* s, size_t n);
    // keywordEnd past the entry the key hashes to: the run of entries from
    // it, else the scan (which files the name).
    size_t probeEnd(const char* s, size_t n, size_t q, Entry** entry);
    static constexpr size_t kLongest = sizeof(Entry::text);
    static constexpr unsigned kBits = 9;
    // Entries looked at from the one the key hashes to: names that begin
    // alike stand side by side (those of sixteen bytes and more also where
    // their first sixteen bytes hash to, see probeEnd).
    static constexpr size_t kProbes = 4;
    Entry entries_[size_t{1} << kBits] = {};
    uint32_t replaced_ = 0; // turns the entry a full run gives up
    St_ValueArenaHandle arena_;
    uint32_t bound_ = 0; // counts the bindings, from 1 (0 before the first)
};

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
    // What the reads counted, or null when the list holds elements that no
    // read filed (then only a walk over elements() tells).
    const St_ReadTally* readTally() const { return tally_.filed() == elements_.size() ? &tally_ : nullptr; }
    // Lists the elements of the name as later reads file them (readTally).
    void listNamed(const char* name) { tally_.listNamed(name); }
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
    St_HeadNames headNames_;
    St_ReadTally tally_;
    std::vector<uint32_t> danglingNumbers_;
    // Looked up by address only (never iterated).
    std::unordered_map<const St_DataElement* const*, uint32_t> dangling_;
    std::unordered_map<const St_DataElement* const*, St_DataElement*> refused_;
};
