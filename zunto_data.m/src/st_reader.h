// The file reader: stream stack and lexer over an open file, the envelope
// test, and the map from instance numbers to elements with the references
// still waiting for their targets.
#pragma once

#include "st_rowcodec.h"

#include "TARVDynamicArray.h"
#include "TARVHashMap.h"
#include "TARVStreams.h"
#include "st_arena.h"
#include "st_element.h"
#include "st_entityfactory.h"
#include "st_generic.h"
#include "st_readcontext.h"
#include "st_source.h"
#include "st_tokenscan.h"

#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

class St_HeaderSection;
class St_DocumentLink;
class St_MappedInput;

// The instance number written in s (digits, blanks and tabs before them
// passed over), or 0 when there is none or it is beyond the signed 32-bit
// range: such a number names no instance (numbers never saturate into
// another instance's number).
inline int32_t St_ParseInstanceNumber(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    int64_t v = 0;
    size_t digits = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        v = v * 10 + (s[i] - '0');
        if (v > INT32_MAX) return 0;
    }
    return digits > 0 ? static_cast<int32_t>(v) : 0;
}

// Byte classes of keywords: 1 a letter or "_", 2 a digit.
struct St_KeywordClasses {
    unsigned char of[256];
    constexpr St_KeywordClasses() : of() {
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = 1;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = 1;
        of[static_cast<unsigned char>('_')] = 1;
        for (int c = '0'; c <= '9'; ++c) of[c] = 2;
    }
};
inline constexpr St_KeywordClasses kStKeywordClasses{};

// A letter of a keyword of the format ("_" counts as one).
inline bool St_IsKeywordLetter(char c) { return kStKeywordClasses.of[static_cast<unsigned char>(c)] == 1; }

// A keyword of the format at t[i]: an optional "!", a letter or "_", then
// letters, digits and "_". Answers the position after it, or i when there is
// none.
inline size_t St_KeywordEnd(const char* t, size_t n, size_t i) {
    size_t j = i;
    if (j < n && t[j] == '!') ++j;
    if (j >= n || !St_IsKeywordLetter(t[j])) return i;
    const unsigned char* const classes = kStKeywordClasses.of;
    ++j;
#if defined(__SSE2__)
    // Sixteen bytes at a time while they lie inside the text.
    while (n - j >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j));
        auto within = [&v](char lo, char hi) {
            return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                                 _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
        };
        const __m128i ok = _mm_or_si128(_mm_or_si128(within('A', 'Z'), within('a', 'z')),
                                        _mm_or_si128(within('0', '9'), _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
        const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFFu;
        if (stop) return j + static_cast<size_t>(__builtin_ctz(stop));
        j += 16;
    }
#endif
    while (j < n && classes[static_cast<unsigned char>(t[j])]) ++j;
    return j;
}

// The whole of s[0..n) is a keyword of the format.
inline bool St_IsKeyword(const char* s, size_t n) { return n > 0 && St_KeywordEnd(s, n, 0) == n; }

// A reference field waiting for (or receiving) its target. The place is kept
// in a form that stays valid while the owner is read: a field of the owner,
// or an entry (by index) of an array or a grid that the owner holds.
struct St_RefSlot {
    enum Kind : uint8_t { Field, ListEntry, GridEntry };
    St_DataElement* owner = nullptr;
    // The record element being read when the reference was met (the owner
    // may be a value nested in it); set by the instance manager.
    St_DataElement* record = nullptr;
    Kind kind = Field;
    void* where = nullptr; // St_DataElement** | array of element pointers | grid
    uint32_t row = 0;
    uint32_t col = 0;
    St_RefCheck check = nullptr;

    static St_RefSlot field(St_DataElement* owner, St_DataElement** f, St_RefCheck check = nullptr) {
        return {owner, nullptr, Field, f, 0, 0, check};
    }
    static St_RefSlot entry(St_DataElement* owner, TARVDynamicArray<St_DataElement*>* a, uint32_t i, St_RefCheck check = nullptr) {
        return {owner, nullptr, ListEntry, a, i, 0, check};
    }
    static St_RefSlot gridEntry(St_DataElement* owner, TARVDynamicArray<TARVDynamicArray<St_DataElement*>>* g, uint32_t r,
                                uint32_t c, St_RefCheck check = nullptr) {
        return {owner, nullptr, GridEntry, g, r, c, check};
    }
    // The pointer this slot fills, or null when the place no longer exists.
    St_DataElement** place() const;
};

// Storage the typed reading of records reuses from record to record: the
// references met (registered once the record has been read), the reals or
// integers of a list, a text being un-doubled.
struct St_RowScratch {
    struct Ref {
        uint32_t number;
        St_RefSlot slot;
    };
    // The references in order: appended inline, grown out of line, cut back
    // to a length met before; the storage is kept from record to record.
    class Refs {
    public:
        Refs() = default;
        Refs(const Refs&) = delete;
        Refs& operator=(const Refs&) = delete;
        ~Refs() { std::free(data_); }

        size_t size() const { return size_; }
        Ref& operator[](size_t i) { return data_[i]; }
        void push_back(const Ref& r) {
            if (size_ == capacity_) grow();
            data_[size_++] = r;
        }
        // Keeps the first n (n at most size()).
        void resize(size_t n) {
            if (n < size_) size_ = n;
        }

    private:
        static_assert(std::is_trivially_copyable<Ref>::value, "entries move by realloc");
        // Grown in place where the allocator can (a large block is remapped,
        // not copied).
#if defined(__GNUC__) || defined(__clang__)
        __attribute__((noinline))
#endif
        void grow() {
            const size_t capacity = capacity_ ? 2 * capacity_ : 64;
            void* data = std::realloc(data_, capacity * sizeof(Ref));
            if (!data) throw std::bad_alloc();
            data_ = static_cast<Ref*>(data);
            capacity_ = capacity;
        }
        Ref* data_ = nullptr;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };
    Refs refs;
    std::vector<double> reals;
    std::vector<int32_t> ints;
    std::string text;
    // The last enumeration literal of the format looked up (dots included)
    // and its code.
    char literal[32] = {};
    size_t literalSize = 0;
    int32_t literalCode = 0;
};

class St_IdMgr {
public:
    St_IdMgr() = default;
    St_IdMgr(const St_IdMgr&) = delete;
    St_IdMgr& operator=(const St_IdMgr&) = delete;
    virtual ~St_IdMgr();

    // True when the number had no pending reference yet. A reference to a
    // number already known is left outstanding on its own (answer true).
    virtual bool addPendingReference(uint32_t n, const St_RefSlot& slot);
    virtual bool resolvePendingReferences(uint32_t n, St_DataElement* element);
    virtual void onReferenceResolved(St_DataElement* /*owner*/, St_DataElement* /*target*/) {}
    // Fills the slot when instance n is known (answers true), else defers it.
    virtual bool findOrDefer(uint32_t n, const St_RefSlot& slot);
    // False when the number is known already.
    virtual bool addElement(uint32_t n, St_DataElement* element);
    // The two above without dispatch: a number of the dense table inline,
    // any other out of line.
    bool findOrDeferHere(uint32_t n, const St_RefSlot& slot) {
        ++met_;
        if (n < denseSize_) {
            Entry& e = dense_[n];
            if (!isKnown(e)) {
                // The stores are apart from the table: e stays in place.
                link(e, storePending(n, slot, current_));
                return false;
            }
            fillKnown(slot, n, elementOf(e));
            return true;
        }
        return findOrDeferKeyed(n, slot);
    }
    bool addElementHere(uint32_t n, St_DataElement* element) {
        if (n >= denseSize_) return addElementFull(n, element);
        ++met_;
        return fileIn(dense_[n], n, element);
    }
    virtual St_DataElement* getElement(uint32_t n) const;
    // All known elements, in the order they were added.
    virtual TARVDynamicArray<St_DataElement*>* getAllElements() const;
    // Moves the elements added since the last take to the end of into, in
    // the order they were added (the numbers stay known).
    void takeElements(TARVDynamicArray<St_DataElement*>& into);

    // The input holds at most this many bytes: the table indexed by number
    // is laid out once for every number such an input can hold densely
    // (about one per six bytes; pages never touched cost nothing), and does
    // not grow. Only before the first number is met; without it the table
    // grows with the numbers met.
    void expectInputSize(uint64_t bytes);
    // The element numbered n, or null.
    St_DataElement* elementNumbered(uint32_t n) const {
        if (n < denseSize_) {
            const Entry e = dense_[n];
            return isKnown(e) ? elementOf(e) : nullptr;
        }
        const Entry* e = sparse_.isEmpty() ? nullptr : sparse_.get(n);
        return e && isKnown(*e) ? elementOf(*e) : nullptr;
    }

    // The record element whose parameters are being read; references met
    // meanwhile belong to it.
    void setCurrentRecord(St_DataElement* e) { current_ = e; }
    St_DataElement* currentRecord() const { return current_; }
    // The place of the record being read, for messages: "#12", or "header
    // entity NAME" for a record without number.
    std::string recordLabel() const;
    // Forget every pending reference held by the element or by a value nested
    // in it (an element about to be deleted).
    void forgetOwner(const St_DataElement* owner);
    size_t elementCount() const { return known_; }
    size_t pendingCount() const { return pendingLive_; }
    // The references still waiting for their targets, in the order they were
    // met: the number and the record that holds the reference.
    struct Unresolved {
        uint32_t number;
        const St_DataElement* record;
    };
    std::vector<Unresolved> unresolvedReferences() const;
    // The places (fields and list entries) still waiting, with the numbers
    // they wait for: f(place, number); the other slots first, then the
    // fields and list entries of records, each in the order met.
    template <typename F>
    void forEachUnresolvedPlace(F&& f) const {
        for (uint32_t i : waiting(false))
            if (St_DataElement** place = full_[i].slot.place()) f(place, full_[i].number);
        for (uint32_t i : waiting(true))
            if (St_DataElement** place = slotOf(simple_[i]).place()) f(place, simple_[i].number);
    }

private:
    // Stores the target unless it fails the slot's kind test (reported).
    bool fill(const St_RefSlot& slot, uint32_t n, St_DataElement* target);
    // fill for a target found at once; a field or a list entry inline.
    void fillKnown(const St_RefSlot& slot, uint32_t n, St_DataElement* target) {
        St_DataElement** place = static_cast<St_DataElement**>(slot.where);
        if (slot.kind == St_RefSlot::ListEntry) {
            auto* a = static_cast<TARVDynamicArray<St_DataElement*>*>(slot.where);
            place = a && slot.row < a->size() ? &(*a)[slot.row] : nullptr;
        } else if (slot.kind != St_RefSlot::Field) {
            place = slot.place();
        }
        if (place) fillPlace(place, slot.owner, slot.check, n, target);
    }
    // findOrDeferHere past the dense table (met_ counted).
    bool findOrDeferKeyed(uint32_t n, const St_RefSlot& slot);
    // addElementHere past the dense table.
    bool addElementFull(uint32_t n, St_DataElement* element);
    // Puts target in place unless the check refuses it (a warning then);
    // false when refused.
    bool fillPlace(St_DataElement** place, St_DataElement* owner, St_RefCheck check, uint32_t n, St_DataElement* target) {
        if (check && !check(target)) {
            wrongKind(place, owner, n, target);
            return false;
        }
        *place = target;
        resolved(owner, target);
        return true;
    }
    // The warning for a target of a kind the owner's slot cannot hold.
    // Reports a target of a kind the place cannot hold; the place keeps it
    // for the writer (refusedTargets).
    void wrongKind(St_DataElement** place, const St_DataElement* owner, uint32_t n, St_DataElement* target);

public:
    // The places that refused their targets, with the targets: read elements
    // do not use them, the writer writes them again.
    const std::vector<std::pair<St_DataElement**, St_DataElement*>>& refusedTargets() const { return refused_; }

private:
    std::vector<std::pair<St_DataElement**, St_DataElement*>> refused_;
    // Fills the chain of references that waited for n, in the order they
    // were deferred.
    void resolveChain(uint32_t n, uint32_t head, St_DataElement* element);
    // The owner's callback for a filled reference: the owner's idCallback
    // straight when the hook is a plain reader's own (St_Reader), else the
    // hook.
    inline void resolved(St_DataElement* owner, St_DataElement* target);
    // resolved() before the hook is known, or for a hook of another class.
    void hookResolved(St_DataElement* owner, St_DataElement* target);

protected:
    // Whether onReferenceResolved is the plain reader's own (an object of
    // St_Reader and of no class derived from it); asked once per object
    // after construction.
    virtual bool plainHook() const { return false; }
    // Asks plainHook() again at the next filled reference (the end of a
    // constructor: a derived class may replace the hook).
    void forgetHook() { hook_ = Hook::Unknown; }

private:
    enum class Hook : uint8_t { Unknown, Elements, Virtual };
    Hook hook_ = Hook::Unknown;
    // Fills the field or list entry of the simple entry k as resolveChain
    // fills it and gives the entry back; false, and nothing done, when the
    // entry was forgotten or its list entry is gone.
    bool fillSimple(uint32_t k, uint32_t n, St_DataElement* element) {
        SimplePending& p = simple_[k];
        void* const where = p.where;
        if (!where) return false;
        St_DataElement** place = static_cast<St_DataElement**>(where);
        if (p.entry) {
            auto* a = static_cast<TARVDynamicArray<St_DataElement*>*>(where);
            if (p.row >= a->size()) return false;
            place = &(*a)[p.row];
        }
        St_DataElement* const owner = p.owner;
        const St_RefCheck check = p.check;
        p.where = nullptr;
        simple_.giveBack(k);
        --pendingLive_;
        fillPlace(place, owner, check, n, element);
        return true;
    }

    // Pending references, each in one of two stores: a field or a list entry
    // of the record being read (the references of generic values and of
    // most entities) in 48 bytes; any other slot in full. Entries carry the
    // order they were met (seq); a chain runs through both stores by tagged
    // index (kSimpleTag set: the plain store). Both stores grow by chunks: entries
    // never move, and growing copies nothing. An entry filled (or forgotten
    // and passed by its chain) is given back and taken again by the next
    // reference deferred, so that the stores hold about as many entries as
    // wait at one time.
    struct Pending {
        St_RefSlot slot; // slot.where null once filled or forgotten
        uint64_t seq;
        uint32_t number;
        uint32_t next; // tagged index of the next pending reference of the number, or kNone
    };
    struct SimplePending {
        void* where; // the field, or the array of a list entry; null once filled or forgotten
        St_DataElement* owner;
        St_RefCheck check;
        uint64_t seq;
        uint32_t number;
        uint32_t next;
        uint32_t row;  // entry of a list
        uint8_t entry; // 1: a list entry
    };
    // The slot an entry stands for.
    St_RefSlot slotOf(const SimplePending& p) const;
    // Indices of the entries of one store still waiting, in the order met.
    std::vector<uint32_t> waiting(bool simple) const;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kSimpleTag = 1u << 30;
    static constexpr uint32_t kMaxPending = kSimpleTag - 1;
    [[noreturn]] static void tooManyPending();
    template <typename T>
    class Chunked {
    public:
        // A chunk is a pool span where the pool is on (a file's pending
        // references share the elements' large pages), else a heap array.
        static constexpr uint32_t kShift = 10;
        static constexpr size_t kChunkBytes = sizeof(T) << kShift;
        static_assert(std::is_trivially_destructible<T>::value, "entries are let go with their chunk");
        Chunked() = default;
        Chunked(const Chunked&) = delete;
        Chunked& operator=(const Chunked&) = delete;
        ~Chunked() {
            for (const Chunk& c : chunks_) release(c);
        }
        // Entries made so far, those given back included.
        uint32_t size() const { return size_; }
        T& operator[](uint32_t i) { return chunks_[i >> kShift].entries[i & ((1u << kShift) - 1)]; }
        const T& operator[](uint32_t i) const { return chunks_[i >> kShift].entries[i & ((1u << kShift) - 1)]; }
        // An entry given back, else a new one (none beyond kMaxPending
        // entries); its index in *index.
        T& take(uint32_t* index) {
            if (free_ != kNone) {
                const uint32_t i = free_;
                T& t = (*this)[i];
                free_ = t.next;
                *index = i;
                return t;
            }
            if (size_ >= kMaxPending) tooManyPending();
            if ((size_ >> kShift) == chunks_.size()) addChunk();
            T* const t = chunks_[size_ >> kShift].entries + (size_ & ((1u << kShift) - 1));
            *index = size_++;
            return *new (t) T();
        }
        // Entry i (no longer in any chain) may be taken again.
        void giveBack(uint32_t i) {
            (*this)[i].next = free_;
            free_ = i;
        }

    private:
        struct Chunk {
            T* entries;
            bool span;
        };
        // A failure to take the memory or to keep it leaves the store as it
        // was.
        void addChunk() {
            char* m = kChunkBytes <= St_PoolSpans::kSpan ? St_PoolSpans::take() : nullptr;
            const Chunk c{reinterpret_cast<T*>(m ? m : static_cast<char*>(::operator new(kChunkBytes))), m != nullptr};
            try {
                chunks_.push_back(c);
            } catch (...) {
                release(c);
                throw;
            }
        }
        static void release(const Chunk& c) noexcept {
            if (c.span)
                St_PoolSpans::give(reinterpret_cast<char*>(c.entries));
            else
                ::operator delete(c.entries);
        }
        std::vector<Chunk> chunks_;
        uint32_t size_ = 0;
        uint32_t free_ = kNone;
    };
    // Adds an entry for a reference met while record was read; answers its
    // tagged index.
    uint32_t storePending(uint32_t n, const St_RefSlot& slot, const St_DataElement* record) {
        if (slot.record) record = slot.record;
        if (slot.kind == St_RefSlot::GridEntry || slot.owner != record) return storeFull(n, slot, record);
        uint32_t i;
        SimplePending& p = simple_.take(&i);
        p.where = slot.where;
        p.owner = slot.owner;
        p.check = slot.check;
        p.seq = seq_++;
        p.number = n;
        p.next = kNone;
        p.row = slot.row;
        p.entry = static_cast<uint8_t>(slot.kind == St_RefSlot::ListEntry);
        ++pendingLive_;
        return i | kSimpleTag;
    }
    uint32_t storeFull(uint32_t n, const St_RefSlot& slot, const St_DataElement* record);
    uint32_t& nextOf(uint32_t tagged) {
        return (tagged & kSimpleTag) ? simple_[tagged & kMaxPending].next : full_[tagged].next;
    }

    // What the manager knows of one instance number, in 64 bits: 0 nothing;
    // kKnownNull a number entered with a null element; an even value the
    // element's address (elements are at least 8-aligned); an odd value the
    // chain of pending references, (tail << 32) | (head << 1) | 1 with the
    // tagged indices of its first and last entries, so that appending costs
    // the same whatever the order of the file.
    using Entry = uint64_t;
    static constexpr Entry kKnownNull = 2;
    static bool isPending(Entry e) { return (e & 1u) != 0; }
    static bool isKnown(Entry e) { return e != 0 && !isPending(e); }
    static St_DataElement* elementOf(Entry e) {
        return e == kKnownNull ? nullptr : reinterpret_cast<St_DataElement*>(static_cast<uintptr_t>(e));
    }
    static Entry entryOf(St_DataElement* e) {
        return e ? static_cast<Entry>(reinterpret_cast<uintptr_t>(e)) : kKnownNull;
    }
    static uint32_t headOf(Entry e) { return static_cast<uint32_t>(e >> 1) & 0x7FFFFFFFu; }
    static uint32_t tailOf(Entry e) { return static_cast<uint32_t>(e >> 32) & 0x7FFFFFFFu; }
    static Entry chainEntry(uint32_t head, uint32_t tail) {
        return (static_cast<Entry>(tail) << 32) | (static_cast<Entry>(head) << 1) | 1u;
    }
    // Appends the entry of tagged index idx to the chain held in e (empty
    // or pending).
    void link(Entry& e, uint32_t idx) {
        if (isPending(e)) {
            nextOf(tailOf(e)) = idx;
            e = chainEntry(headOf(e), idx);
        } else {
            e = chainEntry(idx, idx);
        }
    }

    // The entry of n, or null when n is in neither table.
    const Entry* find(uint32_t n) const {
        if (n < denseSize_) return dense_ + n;
        return sparse_.isEmpty() ? nullptr : sparse_.get(n);
    }
    // The entry of n, made empty when absent (may grow the dense table).
    // Files the element numbered n in its entry e (the number counted as
    // met) and fills what waited for it; false when the number is taken.
    bool fileIn(Entry& e, uint32_t n, St_DataElement* element) {
        const Entry was = e;
        if (isKnown(was)) return false;
        e = entryOf(element);
        ++known_;
        order_.append(element);
        if (!isPending(was)) return true;
        const uint32_t head = headOf(was);
        // One field or list entry waiting, the common case of files written
        // top down.
        if (head == tailOf(was) && (head & kSimpleTag) && fillSimple(head & kMaxPending, n, element)) return true;
        resolveChain(n, head, element);
        return true;
    }
    Entry& entry(uint32_t n) {
        if (n < denseSize_ || growDenseFor(n)) return dense_[n];
        return sparse_[n];
    }
    // Grows the dense table to cover n when the bound allows it; moves the
    // numbers it then covers out of the keyed table.
    bool growDenseFor(uint32_t n);

    // Numbers below denseSize_ live in dense_, an array indexed by the
    // number; every other number lives in the keyed table. Laid out for the
    // input's size (a mapping of untouched pages) the array keeps its size;
    // otherwise it is heap_, which grows by doubling at least, and only
    // while it stays below kDenseFloor + 2 * (numbers met so far): every
    // number met took some bytes of the file, so the array stays
    // proportional to the input, while a file of huge or scattered numbers
    // is kept in the keyed table.
    //
    // The keyed table hashes the numbers with a key chosen at random for the
    // process: no file can crowd them into one probe run (which would make
    // reading quadratic). Nothing iterates the tables for output; the
    // elements are also kept in the order they came.
    static constexpr size_t kDenseFloor = 4096;
    struct KeyedTraits {
        static uint32_t hash(uint32_t k);
        static bool equal(uint32_t a, uint32_t b) { return a == b; }
    };
    struct Mapping {
        Mapping() = default;
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        ~Mapping();
        void* base = nullptr;
        size_t bytes = 0;
        bool heap = false; // calloc'd where there are no mappings
    };
    Entry* dense_ = nullptr;
    size_t denseSize_ = 0;
    std::vector<Entry> heap_;
    Mapping mapped_;
    TARVHashMap<uint32_t, Entry, KeyedTraits> sparse_;
    size_t met_ = 0; // numbers met: elements added and references looked up
    size_t known_ = 0;
    TARVDynamicArray<St_DataElement*> order_;
    Chunked<Pending> full_;
    Chunked<SimplePending> simple_;
    uint64_t seq_ = 0;
    size_t pendingLive_ = 0;
    St_DataElement* current_ = nullptr;
};

// Makes elements for records: a typed element through the installed entity
// factory (st_entityfactory.h), else a generic element that keeps the name and raw values; null (with a
// warning) for a name that is no keyword of the format.
class St_RecordFactory {
public:
    virtual ~St_RecordFactory();
    St_DataElement* createElement(const Zr_String& name, St_Reader* reader, bool compound);
    // The same for a name s[0..n) already known to be a keyword (or empty),
    // read by a reader: the name is interned in the reader's arena straight
    // from the record text; *interned receives the arena's copy. A name
    // whose note holds what the registry answered is made inline.
    inline St_DataElement* createForKeyword(const char* s, size_t n, St_Reader& reader, bool compound,
                                            const char** interned);
    // createForKeyword past the interning: interned and note are what the
    // reader's arena answered for s[0..n).
    inline St_DataElement* createInterned(const char* s, size_t n, St_Reader& reader, bool compound, const char* interned,
                                          St_NameNote& note);

private:
    // createForKeyword for a name whose note is not filled in for this
    // generation and use, or that observers watch.
    St_DataElement* createNoted(const char* s, size_t n, St_Reader& reader, bool compound, const char* interned,
                                St_NameNote& note);
};

class St_Reader : public St_IdMgr, public St_RecordFactory {
public:
    // Bytes read from a file at a time.
    static constexpr size_t kBlockSize = size_t{1} << 20;

    // Over an open C stream (not owned). Tests the envelope ("STEP_BAD_FILE";
    // a UTF-8 byte-order mark before it is passed over) and, with a header,
    // lets it read the HEADER section.
    St_Reader(St_DocumentLink* doc, std::FILE* file, bool flag, St_HeaderSection* header);
    // Over any input stream (not owned), for texts held in memory.
    St_Reader(St_DocumentLink* doc, TARVInputStream* in, St_HeaderSection* header);
    // A reader without input: an instance manager and factory only.
    St_Reader();
    ~St_Reader() override;

    St_Record getNextRecord();
    bool getNextRecord(St_Record& out) { return hasPushed_ ? takePushed(out) : lexer_.GetNextRecord(out); }
    void pushBackRecord(const St_Record& record);

    bool readDataSection(class St_Repository& repository);
    void appendSolid(St_DataElement* element);
    void appendBrepRep(St_DataElement* element);
    void appendSelectionSet(St_DataElement* element);

    void onReferenceResolved(St_DataElement* owner, St_DataElement* target) override;
    bool plainHook() const override;
    // The manager's own, called without dispatch.
    bool findOrDefer(uint32_t n, const St_RefSlot& slot) final { return findOrDeferHere(n, slot); }
    bool addElement(uint32_t n, St_DataElement* element) final { return addElementHere(n, element); }
    St_DataElement* getElement(uint32_t n) const final { return elementNumbered(n); }

    St_DocumentLink* document() const { return doc_; }
    // Gives the element the next serial of the reader's document (of the
    // reader itself when it reads for none); answers it.
    St_DataElement* numbered(St_DataElement* e) {
        if (e) e->setSerial(++*serial_);
        return e;
    }
    TARVDynamicArray<St_ReadContextHandle>& contextPool() { return pool_; }
    int contextsInUse() const { return inUse_; }
    // The deepest nesting of parameter lists met so far.
    int deepestNesting() const { return deepest_; }
    void noteAcquire() {
        if (++inUse_ > deepest_) deepest_ = inUse_;
    }
    void noteRelease() { --inUse_; }
    St_Source& lexer() { return lexer_; }

    // The arena the values and names of the elements read here live in; the
    // repository and the header that take the elements keep it (shared).
    St_ValueArena& arena() { return *arena_; }
    const St_ValueArenaHandle& sharedArena() const { return arena_; }
    // Cells of the one-pass value reading, reused from record to record.
    std::vector<St_Value>& valueScratch() { return scratch_; }
    // Whether generic records of plain values are read in one pass (the
    // default) or all by the token scanner; both give the same values.
    bool onePass() const { return onePass_; }
    void setOnePass(bool on) { onePass_ = on; }
    // Records whose values were read in one pass so far.
    size_t onePassRecords() const { return onePassRecords_; }
    void noteOnePass() { ++onePassRecords_; }
    St_RowScratch& rowScratch() { return rowScratch_; }
    // The data records this reader counted (St_FileProgressUpdate).
    int& recordCount() { return recordCount_; }
    // What the token scanner repaired in the record being read.
    St_ScanNotes& scanNotes() { return scanNotes_; }

    // What the typed reading of an element found (St_ReadRows), until the
    // code that made the element takes it.
    void noteFit(const St_DataElement* element, St_Fit fit) {
        if (fit == St_Fit::Fits) return;
        fitOf_ = element;
        fit_ = fit;
    }
    // The same, left for the code that made the element.
    St_Fit fitOf(const St_DataElement* element) const {
        return element && fitOf_ == element ? fit_ : St_Fit::Fits;
    }
    St_Fit takeFit(const St_DataElement* element) {
        if (!element || fitOf_ != element) return St_Fit::Fits;
        fitOf_ = nullptr;
        return fit_;
    }
    // Whether an element just read did not fit its table or was read with a
    // repair (St_ReadRows), so that settle must see it.
    bool unsettled(const St_DataElement* element) const { return fitOf(element) != St_Fit::Fits; }
    // The element to keep for an unsettled one read from `in` under its
    // name: a misfit (which left `in` unread) is replaced by a generic
    // element read from it, keeping the record as read (the typed one
    // deleted, with nothing left pointing at it); a repaired one keeps a
    // generic copy of the whole list for writing and stays. keepTyped keeps
    // even a misfit typed, with the record as read for writing (the
    // header's entities). When reading the copy fails, the element is still
    // the caller's.
    St_DataElement* settle(St_DataElement* element, const char* name, TARVStringInputStream& in, bool compound,
                           bool keepTyped = false);

private:
    void start(St_HeaderSection* header);
    // getNextRecord of the record pushed back.
    bool takePushed(St_Record& out);

    // A regular file is read in place; anything else through the packets.
    std::unique_ptr<St_MappedInput> mapped_;
    std::unique_ptr<TARVFileInputStream> file_;
    std::unique_ptr<TARVPacketInputStream> packets_;
    std::unique_ptr<TARVIndexedInputStream> indexed_;
    St_Source lexer_;
    St_Record pushed_;
    bool hasPushed_ = false;
    St_DocumentLink* doc_ = nullptr;
    uint32_t ownSerial_ = 0;
    uint32_t* serial_ = &ownSerial_;
    TARVDynamicArray<St_ReadContextHandle> pool_;
    int inUse_ = 0;
    int deepest_ = 0;
    St_ValueArenaHandle arena_ = std::make_shared<St_ValueArena>();
    std::vector<St_Value> scratch_;
    bool onePass_ = true;
    size_t onePassRecords_ = 0;
    St_RowScratch rowScratch_;
    int recordCount_ = 0;
    St_ScanNotes scanNotes_;
    const St_DataElement* fitOf_ = nullptr;
    St_Fit fit_ = St_Fit::Fits;
};

inline void St_IdMgr::resolved(St_DataElement* owner, St_DataElement* target) {
    if (hook_ != Hook::Elements) return hookResolved(owner, target);
    if (owner) owner->idCallback(static_cast<St_Reader*>(this), target);
}

inline St_DataElement* St_RecordFactory::createForKeyword(const char* s, size_t n, St_Reader& reader, bool compound,
                                                          const char** internedOut) {
    St_NameNote* note = nullptr;
    const char* interned = reader.arena().intern(s, n, &note);
    if (internedOut) *internedOut = interned;
    return createInterned(s, n, reader, compound, interned, *note);
}

inline St_DataElement* St_RecordFactory::createInterned(const char* s, size_t n, St_Reader& reader, bool compound,
                                                        const char* interned, St_NameNote& note) {
    const int use = compound ? 1 : 0;
    const uint8_t bit = static_cast<uint8_t>(1u << use);
    if (note.generation != St_EntityFactory::generation() || !(note.looked & bit) || (note.watched & bit))
        return createNoted(s, n, reader, compound, interned, note);
    // Found for this generation and unwatched: the maker, else generic.
    if (const auto* creator = static_cast<const St_ElementMaker*>(note.creator[use]))
        if (n > 0)
            if (St_DataElement* e = creator->newElement()) return reader.numbered(e);
    return reader.numbered(new St_GenericDataElement(interned, reader.arena()));
}
