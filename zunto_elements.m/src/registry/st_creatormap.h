// Fixed keyword table: the entity keys under which element creators are
// registered and through which a name read from a file finds its creator.
//
// A key is a long name ("CARTESIAN_POINT"), a short name ("CRTPNT") or a
// compound key, a name followed by "compound_data", for the parts of complex
// instances. The set is fixed at build time (355 keys in 360 entries: five
// keys stand in two adjacent entries, and a lookup always yields the first).
// A text outside the set finds nothing.
//
// The table is a perfect hash built at compile time: a lookup computes one
// hash, tests one slot and compares one entry, without allocating. The entries
// are constant-initialized, so registrations made while the library loads see
// a complete table.
#pragma once

#include <cstdint>

class St_ElementCreator;

// One entry: the key text and the creator registered under it (null until a
// registration sets it). Entries live as long as the process.
struct St_HashPair {
    const char* const key;
    St_ElementCreator* creator;
};

class St_CreatorMap {
public:
    static constexpr uint32_t kEntryCount = 360;
    static constexpr uint32_t kMinKeyLength = 2;
    static constexpr uint32_t kMaxKeyLength = 60;

    // The map holds no data.
    St_CreatorMap() {}
    St_CreatorMap(const St_CreatorMap&) {}
    St_CreatorMap& operator=(const St_CreatorMap&) { return *this; }

    // Entry of the key, or null. length counts the characters plus one for
    // the terminating NUL ("LINE" passes 5); only the characters are read.
    // Exact and case-sensitive; keys of fewer than 2 or more than 60
    // characters are rejected before hashing.
    static St_HashPair* findCreator(const char* key, uint32_t length);

    // All entries in table order, twins included (for audits of the
    // registrations).
    static uint32_t entryCount() { return kEntryCount; }
    static St_HashPair* entryAt(uint32_t i);

private:
    friend struct St_CreatorMapProbe;

    // Hash of a key of n characters.
    static uint32_t hash(const char* key, uint32_t n);
};
