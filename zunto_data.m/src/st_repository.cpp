#include "st_repository.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_documentlink.h"
#include "st_entityfactory.h"
#include "st_plainnumber.h"
#include "st_progresscount.h"
#include "st_reader.h"
#include "st_tokenscan.h"
#include "st_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

void St_ReadTally::listNamed(const char* text) {
    if (!text) return;
    for (const Listed& l : listed_)
        if (l.text == text) return;
    listed_.push_back(Listed{text, {}, true});
    const int at = static_cast<int>(listed_.size() - 1);
    // Elements filed before under the name are not in the list: it tells
    // nothing then.
    for (Name& n : names_)
        if (n.listed < 0 && std::strcmp(n.name, text) == 0) {
            n.listed = at;
            if (n.count) listed_.back().complete = false;
        }
}

const std::vector<St_DataElement*>* St_ReadTally::listed(const char* text) const {
    for (const Listed& l : listed_)
        if (l.text == text) return l.complete ? &l.elements : nullptr;
    return nullptr;
}

uint32_t St_ReadTally::find(const char* n, Slot& slot) {
    auto it = byName_.find(n);
    uint32_t i;
    if (it != byName_.end()) {
        i = it->second;
    } else {
        int listed = -1;
        for (size_t k = 0; k < listed_.size(); ++k)
            if (listed_[k].text == n) listed = static_cast<int>(k);
        i = static_cast<uint32_t>(names_.size());
        names_.push_back(Name{n, 0, 0, listed});
        byName_.emplace(n, i);
    }
    slot = Slot{n, i};
    return i;
}

St_Repository::~St_Repository() {
    for (St_DataElement* e : elements_) delete e;
}

bool St_Repository::readDataSection(St_Reader* reader) {
    if (!reader) return false;
    bool kept = false;
    for (const St_ValueArenaHandle& a : arenas_) kept = kept || a == reader->sharedArena();
    if (!kept) arenas_.push_back(reader->sharedArena());
    St_Record rec;
    if (!reader->getNextRecord(rec) || !rec.isDataBegin()) Zr_ErrMgr::raise("STEP_BAD_DATA");
    lastError_.setNull();
    bool complete = false;
    // The elements read so far always come over, also when an abort passes.
    struct TakeElements {
        St_Repository& repo;
        St_Reader& reader;
        ~TakeElements() { reader.takeElements(repo.elements_); }
    } take{*this, *reader};
    int sections = 1;
    St_FileProgressUpdate::ReadRun counted(reader->recordCount());
    try {
        for (;;) {
            reader->getNextRecord(rec);
            if (!processDataRecord(rec.data(), rec.size(), reader)) {
                counted.next();
                continue;
            }
            // After "ENDSEC": another section, the end of the file, or the
            // end of the input.
            if (!reader->getNextRecord(rec) || rec.isAp203FileEnd()) {
                complete = true;
                break;
            }
            if (!rec.isDataBegin()) {
                const std::string t(rec.data(), rec.size());
                TARVError::Printf("After ENDSEC, neither DATA nor END-ISO-10303-21: %s",
                                  (t.size() > 60 ? t.substr(0, 60) + "..." : t).c_str());
                Zr_ErrMgr::raise("STEP_BAD_DATA");
            }
            ++sections;
        }
    } catch (const TARVAbortException&) {
        throw;
    } catch (const std::exception& e) {
        lastError_ = Zr_String(e.what());
    } catch (...) {
        lastError_ = Zr_String("unknown error");
    }
    // The numbers still waiting, also after an error: generic values keep
    // theirs, and the writer must give none of them to a record.
    const std::vector<St_IdMgr::Unresolved> unresolved = reader->unresolvedReferences();
    if (!unresolved.empty()) {
        const size_t before = danglingNumbers_.size();
        for (const St_IdMgr::Unresolved& u : unresolved) danglingNumbers_.push_back(u.number);
        std::sort(danglingNumbers_.begin() + static_cast<std::ptrdiff_t>(before), danglingNumbers_.end());
        std::inplace_merge(danglingNumbers_.begin(), danglingNumbers_.begin() + static_cast<std::ptrdiff_t>(before),
                           danglingNumbers_.end());
        danglingNumbers_.erase(std::unique(danglingNumbers_.begin(), danglingNumbers_.end()), danglingNumbers_.end());
    }
    if (!complete) return false;
    if (sections > 1)
        TARVWarning::Printf("The file holds %d DATA sections; their instances are read together and written as one section",
                            sections);
    // The typed fields and list entries still waiting keep their numbers for
    // the writer (generic values keep theirs in their cells).
    reader->forEachUnresolvedPlace([this](St_DataElement** place, uint32_t number) { dangling_[place] = number; });
    for (const auto& r : reader->refusedTargets()) refused_[r.first] = r.second;
    // References to instances the file does not hold, each once.
    std::set<std::pair<uint32_t, const St_DataElement*>> told;
    for (const St_IdMgr::Unresolved& u : unresolved) {
        if (!told.insert({u.number, u.record}).second) continue;
        std::string by = "a record";
        if (u.record && u.record->getID() > 0) {
            by = "#" + std::to_string(u.record->getID());
        } else if (u.record) {
            const char* name = u.record->name();
            by = std::string("header entity ") + (name && *name ? name : "(unnamed)");
        }
        TARVWarning::Printf("#%u referenced by %s is not in the file", u.number, by.c_str());
    }
    return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// At most 60 characters of a text, for a message.
std::string shown(const char* s, size_t n) {
    constexpr size_t kShown = 60;
    return n <= kShown ? std::string(s, n) : std::string(s, kShown) + "...";
}

} // namespace

namespace {

// Whether t begins with " = " and a byte that is no blank, read in one load
// of the four bytes at t.
bool spacedEquals(const char* t) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t w;
    std::memcpy(&w, t, 4);
    const uint32_t last = w >> 24;
    return (w & 0xFFFFFFu) == (0x20u | 0x3Du << 8 | 0x20u << 16) && last != ' ' && last != '\t';
#else
    return t[0] == ' ' && t[1] == '=' && t[2] == ' ' && !isBlank(t[3]);
#endif
}

uint64_t word8(const char* t) {
    uint64_t w;
    std::memcpy(&w, t, 8);
    return w;
}

// The entry holds the name at s[q..n): the same bytes (the eight of the key,
// the rest word by word) and the byte after them ends a keyword.
template <typename Entry>
bool holdsName(const Entry& entry, uint64_t key, const char* s, size_t n, size_t q) {
    const size_t length = entry.length;
    if (entry.key != key || length >= n - q || kStKeywordClasses.of[static_cast<unsigned char>(s[q + length])]) return false;
    if (length <= 8) return true;
    for (size_t o = 8; o + 8 < length; o += 8)
        if (word8(s + q + o) != word8(entry.text + o)) return false;
    return word8(s + q + length - 8) == word8(entry.text + length - 8);
}

} // namespace

// Once a record: inlined into processOne, its only caller.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline size_t St_HeadNames::keywordEnd(const char* s, size_t n, size_t q, Entry** found) {
    if (n - q >= 8) {
        const uint64_t key = word8(s + q);
        Entry& entry = entries_[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        // An empty entry has length 0, which no name of eight bytes has.
        if (entry.length && holdsName(entry, key, s, n, q)) {
            *found = &entry;
            return q + entry.length;
        }
    }
    return probeEnd(s, n, q, found);
}

size_t St_HeadNames::probeEnd(const char* s, size_t n, size_t q, Entry** found) {
    *found = nullptr;
    if (n - q < 8) return St_KeywordEnd(s, n, q);
    const uint64_t key = word8(s + q);
    constexpr size_t kMask = (size_t{1} << kBits) - 1;
    // A name of sixteen bytes and more ("SURFACE_STYLE_USAGE" beside
    // "SURFACE_SIDE_STYLE") stands where its first sixteen bytes hash to;
    // a shorter one in the run from where its first eight bytes hash to.
    Entry* wide = nullptr;
    if (n - q >= 16) {
        const uint64_t next = word8(s + q + 8);
        wide = &entries_[static_cast<size_t>(((key ^ (next * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        if (wide->length && holdsName(*wide, key, s, n, q)) {
            *found = wide;
            return q + wide->length;
        }
    }
    const size_t home = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
    Entry* empty = nullptr;
    for (size_t k = 0; k < kProbes; ++k) {
        Entry& entry = entries_[(home + k) & kMask];
        if (!entry.length) {
            // The run ends here: a name of this key stands before.
            empty = &entry;
            break;
        }
        if (holdsName(entry, key, s, n, q)) {
            *found = &entry;
            return q + entry.length;
        }
    }
    const size_t end = St_KeywordEnd(s, n, q);
    if (end > q && end - q <= kLongest) {
        Entry* entry = empty;
        if (end - q >= 16 && entries_[home].length && entries_[home].key == key) {
            // The home entry holds another name of these eight bytes: this
            // one goes where its sixteen bytes hash to.
            entry = wide;
        } else if (!entry) {
            entry = &entries_[(home + (replaced_++ % kProbes)) & kMask];
        }
        entry->key = key;
        entry->length = static_cast<uint32_t>(end - q);
        entry->bound = 0;
        std::memcpy(entry->text, s + q, end - q);
        *found = entry;
    }
    return end;
}

void St_HeadNames::rebind(const St_ValueArenaHandle& arena) {
    arena_ = arena;
    if (++bound_ == 0) {
        // Bindings counted round: no entry may seem filled in this one.
        for (Entry& e : entries_) e.bound = 0;
        bound_ = 1;
    }
}

St_HeadNames::Interned St_HeadNames::internNew(Entry* entry, St_ValueArena& arena, const char* s, size_t n) {
    Interned i{nullptr, nullptr};
    i.text = arena.intern(s, n, &i.note);
    // Kept only for the bound arena: the entry answers for it alone.
    if (entry && arena_.get() == &arena) {
        entry->interned = i;
        entry->bound = bound_;
    }
    return i;
}

bool St_Repository::processDataRecord(const Zr_String& text, St_Reader* reader) {
    return processDataRecord(text.c_str(), text.length(), reader);
}

// Once a record: inlined into processDataRecord (below), its only caller.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline bool St_Repository::processOne(const char* s, size_t n, St_Reader* reader, size_t& used) {
    used = n;
    Zr_String& name = nameBuf_;
    // The entity name: a slice of the record on the common head, else name.
    const char* nameText = nullptr;
    size_t nameLength = 0;
    int32_t id = -1;
    size_t open = n;
    // The common head "#n=NAME(" (blanks around "=" and before "(" allowed)
    // at once; any other shape word by word.
    size_t k = 1;
    uint64_t number = 0;
    if (n > 3 && s[0] == '#') {
        // At most ten digits.
        k = static_cast<size_t>(st_plain::digitRun(s, s + 1, s + (n < 11 ? n : 11), number) - s);
    }
    size_t headName = 0, headNameEnd = 0, headParen = 0;
    St_HeadNames::Entry* headEntry = nullptr;
    if (k > 1 && number > 0 && number <= INT32_MAX) {
        size_t q = k;
        bool equals = false;
        if (n - k > 3 && spacedEquals(s + k)) {
            // "#n = NAME(", as most files write it.
            q = k + 3;
            equals = true;
        } else {
            while (q < n && isBlank(s[q])) ++q;
            if (q < n && s[q] == '=') {
                ++q;
                while (q < n && isBlank(s[q])) ++q;
                equals = true;
            }
        }
        if (equals) {
            headName = q;
            headNameEnd = headNames_.keywordEnd(s, n, q, &headEntry);
            q = headNameEnd;
            if (q < n && s[q] != '(')
                while (q < n && isBlank(s[q])) ++q;
            if (headNameEnd > headName && q < n && s[q] == '(') headParen = q;
        }
    }
    if (headParen) {
        id = static_cast<int32_t>(number);
        if (reader->getElement(static_cast<uint32_t>(id))) Zr_ErrMgr::raise("BAD_ENTITY_ID");
        nameText = s + headName;
        nameLength = headNameEnd - headName;
        open = headParen;
    } else {
        size_t i = 0;
        while (i < n && isBlank(s[i])) ++i;
        const size_t headStart = i;
        const void* paren = n > i ? std::memchr(s + i, '(', n - i) : nullptr;
        open = paren ? static_cast<size_t>(static_cast<const char*>(paren) - s) : n;
        // The head is everything before the first "(".
        size_t headEnd = open;
        while (headEnd > headStart && isBlank(s[headEnd - 1])) --headEnd;
        if (headEnd == headStart) Zr_ErrMgr::raise("Possible incomplete file");
        if (headEnd - headStart >= 6 && std::memcmp(s + headStart, "ENDSEC", 6) == 0) return true;

        // Words of the head, separated by blanks, tabs, "#" and "="; the "!" of
        // a user-defined keyword stays with its name.
        auto sep = [](char c) { return c == ' ' || c == '\t' || c == '#' || c == '='; };
        size_t p = headStart;
        while (p < headEnd && sep(s[p])) ++p;
        size_t q = p;
        while (q < headEnd && !sep(s[q])) ++q;
        if (q > p && Zr_StringParser::numberLength(s + p, q - p) == q - p) id = St_ParseInstanceNumber(s + p, q - p);
        if (id <= 0 || reader->getElement(static_cast<uint32_t>(id))) Zr_ErrMgr::raise("BAD_ENTITY_ID");
        p = q;
        while (p < headEnd && sep(s[p])) ++p;
        const size_t nameStart = p;
        q = p;
        while (q < headEnd && !sep(s[q])) ++q;
        name.assign(s + p, q - p);
        if (name == "!") {
            // "! NAME": the keyword is the word after the "!".
            p = q;
            while (p < headEnd && sep(s[p])) ++p;
            q = p;
            while (q < headEnd && !sep(s[q])) ++q;
            name.append(s + p, q - p);
        }
        // One name, a keyword; none for a complex instance, which needs its list.
        size_t r = q;
        while (r < headEnd && sep(s[r])) ++r;
        const bool nameOk = name.isEmpty() ? open < n : St_IsKeyword(name.c_str(), name.length());
        if (!nameOk || r < headEnd) {
            TARVError::Printf("Entity #%d: %s is no entity name", id,
                              nameStart < headEnd ? shown(s + nameStart, headEnd - nameStart).c_str() : "(none)");
            Zr_ErrMgr::raise("BAD_ENTITY_NAME");
        }
        nameText = name.c_str();
        nameLength = name.length();
    }

    // The name is a keyword (or empty, for a complex instance) by now.
    St_DataElement* element;
    if (headParen) {
        // A common head: the name's copy and note as the head-name table
        // keeps them for the reader's arena.
        headNames_.bind(reader->sharedArena());
        const St_HeadNames::Interned interned = headNames_.intern(headEntry, reader->arena(), nameText, nameLength);
        element = reader->createInterned(nameText, nameLength, *reader, false, interned.text, *interned.note);
        nameText = interned.text;
    } else {
        element = reader->createForKeyword(nameText, nameLength, *reader, false, &nameText);
    }
    if (!element) return false;
    element->setID(id);
    TARVStringInputStream params(s + open, n - open);
    reader->setCurrentRecord(element);
    St_ScanNotes& notes = reader->scanNotes();
    notes.clear();
    try {
        element->read(&params, reader);
        if (reader->unsettled(element)) element = reader->settle(element, nameText, params, false);
    } catch (const TARVAbortException&) {
        reader->setCurrentRecord(nullptr);
        throw;
    } catch (...) {
        reader->setCurrentRecord(nullptr);
        try {
            throw;
        } catch (const std::exception& e) {
            TARVError::Printf("Problem with processing entity #%d: %s", id, e.what());
        } catch (...) {
            TARVError::Printf("Problem with processing entity #%d", id);
        }
        // Nothing may keep a pointer to the element: neither the references
        // waiting in it nor the observers told of its creation.
        reader->forgetOwner(element);
        St_EntityFactory::forget(Zr_String(nameText, nameLength), false, element);
        delete element;
        throw;
    }
    reader->setCurrentRecord(nullptr);
    reader->addElement(static_cast<uint32_t>(id), element);
    tally_.note(element);

    if (open == n) TARVWarning::Printf("Entity #%d has no parameter list; it is read as an empty one", id);
    if (notes.any()) {
        TARVWarning::Printf("Entity #%d is read with repairs: %s", id, notes.describe().c_str());
        notes.clear();
    }
    // What the parameter list left (an element that reads no list leaves it
    // all, and is not told about).
    if (params.windowBegin() == params.data()) return false;
    const char* rest = params.windowBegin();
    const char* const end = params.windowEnd();
    while (rest < end && (isBlank(*rest) || *rest == ';')) ++rest;
    if (rest == end) return false;
    const size_t left = static_cast<size_t>(end - rest);
    if (*rest == '#' || (left >= 6 && std::memcmp(rest, "ENDSEC", 6) == 0)) {
        TARVWarning::Printf("Entity #%d: no \";\" ends the record; the text after it is read as the next record", id);
        used = static_cast<size_t>(rest - s);
    } else {
        TARVWarning::Printf("Entity #%d: the text after its parameter list is left out: %s", id, shown(rest, left).c_str());
    }
    return false;
}

bool St_Repository::processDataRecord(const char* s, size_t n, St_Reader* reader) {
    if (!reader) return false;
    // A record whose ";" was left out is followed by the next one.
    for (;;) {
        size_t used = n;
        if (processOne(s, n, reader, used)) return true;
        if (used >= n) return false;
        s += used;
        n -= used;
    }
}

void St_Repository::writeDataSection(St_Writer* writer, bool) {
    if (!writer) return;
    TARVStreamFormatter& out = writer->formatter();
    out << "DATA;";
    out.writeLineEnd();
    St_IndexCatalogue* catalogue = writer->catalogue();
    if (!catalogue) return;
    // Elements appended while writing (targets numbered on first use) are
    // written too: the count is read again at every step.
    constexpr size_t kAhead = 8;
    auto writeFrom = [this, writer, catalogue, &out](size_t from) {
        for (size_t i = from; i < elements_.size(); ++i) {
            St_DataElement* e = elements_[i];
            // The element a few steps on is fetched while this one is written.
            if (i + kAhead < elements_.size()) St_Prefetch(elements_[i + kAhead]);
            if (!e) continue;
            // The element is in the list already: queueing it again would
            // write it twice.
            const int32_t n = catalogue->assign(e, false, true);
            if (n < 0) continue;
            e->useAttrib(writer);
            out.writeRecordHead(n);
            const size_t notFinite = out.notFiniteCount();
            e->write(out, writer);
            if (out.notFiniteCount() != notFinite) writer->refuseRecord(e, n);
            out.write(";\n", 2);
            St_FileProgressUpdate::writeUpdate(writer->recordCount());
        }
    };
    writeFrom(0);
    // The document's records made from what was written: the layer
    // assignments, numbered as they come, after every other record.
    if (St_DocumentLink* document = writer->getDocument()) {
        const size_t from = elements_.size();
        for (St_DataElement* e : document->recordsAfterData())
            if (e) elements_.append(e);
        writeFrom(from);
    }
    out << "ENDSEC;";
    out.writeLineEnd();
}
