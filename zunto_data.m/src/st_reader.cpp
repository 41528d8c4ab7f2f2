#include "st_reader.h"

#include <cstring>

#include "Zr_ErrMgr.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <typeinfo>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ST_IDMGR_MAPS 1
#else
#define ST_IDMGR_MAPS 0
#endif
#include "st_documentlink.h"
#include "st_mappedinput.h"
#include "st_generic.h"
#include "st_repository.h"

// --- read contexts -------------------------------------------------------

St_ReadContextHandle St_ReadContext::acquire(TARVDynamicArray<St_ReadContextHandle>& pool) {
    for (St_ReadContextHandle& h : pool) {
        if (!h->inUse) {
            h->inUse = true;
            h->buffer.clear();
            return h;
        }
    }
    St_ReadContextHandle h(new St_ReadContext());
    pool.append(h);
    h->inUse = true;
    return h;
}

void St_ReadContext::release(St_ReadContext* ctx) {
    if (!ctx) return;
    ctx->inUse = false;
    ctx->buffer.clear();
}

St_ReadContextLease::St_ReadContextLease(St_Reader& reader) {
    if (reader.contextsInUse() >= St_ReadContext::kMaxDepth) Zr_ErrMgr::raise("STEP_DEEP_NESTING");
    ctx_ = St_ReadContext::acquire(reader.contextPool());
    reader.noteAcquire();
    reader_ = &reader;
}

St_ReadContextLease::~St_ReadContextLease() {
    St_ReadContext::release(ctx_.get());
    if (reader_) reader_->noteRelease();
}

// --- reference slots -----------------------------------------------------

St_DataElement** St_RefSlot::place() const {
    switch (kind) {
    case Field:
        return static_cast<St_DataElement**>(where);
    case ListEntry: {
        auto* a = static_cast<TARVDynamicArray<St_DataElement*>*>(where);
        return a && row < a->size() ? &(*a)[row] : nullptr;
    }
    case GridEntry: {
        auto* g = static_cast<TARVDynamicArray<TARVDynamicArray<St_DataElement*>>*>(where);
        if (!g || row >= g->size() || col >= (*g)[row].size()) return nullptr;
        return &(*g)[row][col];
    }
    }
    return nullptr;
}

// --- instance-number manager ----------------------------------------------

namespace {

// Asks for large pages over the whole 2 MB units of [p, p + bytes): the
// tables laid out for a large input are filled front to back, and each
// such page is one fault instead of 512.
void adviseLargePages(void* p, size_t bytes) {
#if ST_IDMGR_MAPS && defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kUnit = uintptr_t{2} << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kUnit - 1) & ~(kUnit - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kUnit - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// Zeroed memory of n bytes (given back with munmap of n) from a 2 MB
// boundary on, so that large pages can cover the table from its start; null
// when refused.
void* mapAligned(size_t n) {
#if ST_IDMGR_MAPS
    constexpr size_t kUnit = size_t{2} << 20;
    if (n > SIZE_MAX - 2 * kUnit) return nullptr;
    void* m = mmap(nullptr, n + kUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    char* const base = static_cast<char*>(m);
    char* const aligned = base + (kUnit - reinterpret_cast<uintptr_t>(base) % kUnit) % kUnit;
    if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
    // The rest past the page of the last byte.
    const long page = sysconf(_SC_PAGESIZE);
    const size_t step = page > 0 ? static_cast<size_t>(page) : 4096;
    char* const cut = aligned + (n + step - 1) / step * step;
    if (cut < base + n + kUnit) munmap(cut, static_cast<size_t>(base + n + kUnit - cut));
    return aligned;
#else
    (void)n;
    return nullptr;
#endif
}

} // namespace

St_IdMgr::~St_IdMgr() = default;

St_IdMgr::Mapping::~Mapping() {
    if (!base) return;
#if ST_IDMGR_MAPS
    if (!heap) {
        munmap(base, bytes);
        return;
    }
#endif
    std::free(base);
}

void St_IdMgr::expectInputSize(uint64_t bytes) {
    if (met_ != 0 || denseSize_ != 0 || mapped_.base) return;
    // A record takes at least "#1=A();" bytes.
    const uint64_t most = uint64_t{0xFFFFFFFFu} + 1u;
    const uint64_t want = std::min<uint64_t>(bytes / 6 + kDenseFloor, most);
    if (want > SIZE_MAX / sizeof(Entry)) return;
    const size_t count = static_cast<size_t>(want);
    // Small inputs keep the growing table.
    if (count * sizeof(Entry) < (size_t{1} << 16)) return;
    void* base = nullptr;
    bool heap = false;
#if ST_IDMGR_MAPS
    base = mapAligned(count * sizeof(Entry));
#else
    base = std::calloc(count, sizeof(Entry));
    heap = true;
#endif
    if (!base) return;
    // Large pages round the parts touched up to 2 MB each, for inputs of
    // some megabytes, where a fault per 4 KiB page costs more than the
    // rounding: the table's, and the list's, which starts on a 2 MB boundary
    // so that large pages cover it from its first entry.
    const bool large = bytes >= (uint64_t{4} << 20);
    if (!heap && large) adviseLargePages(base, count * sizeof(Entry));
    mapped_.base = base;
    mapped_.bytes = count * sizeof(Entry);
    mapped_.heap = heap;
    dense_ = static_cast<Entry*>(base);
    denseSize_ = count;
    // Room for the elements of such an input (untouched until used).
    try {
        const size_t room = static_cast<size_t>(std::min<uint64_t>(bytes / 16, most));
        if (large) {
            order_.reserveAligned(room, size_t{2} << 20);
            adviseLargePages(order_.data(), room * sizeof(St_DataElement*));
        } else {
            order_.reserve(room);
        }
    } catch (const std::bad_alloc&) {
        // It grows as elements come.
    }
}

void St_IdMgr::wrongKind(St_DataElement** place, const St_DataElement* owner, uint32_t n, St_DataElement* target) {
    refused_.emplace_back(place, target);
    const char* kind = target->name();
    TARVWarning::Printf("Entity #%d: the reference to #%u (%s) is of a kind that cannot stand there; it is not used, "
                        "and is written back as read",
                        owner ? owner->getID() : -1, n, kind && *kind ? kind : "complex instance");
}

bool St_IdMgr::fill(const St_RefSlot& slot, uint32_t n, St_DataElement* target) {
    St_DataElement** p = slot.place();
    return p && fillPlace(p, slot.owner, slot.check, n, target);
}


bool St_IdMgr::growDenseFor(uint32_t n) {
    if (mapped_.base) return false;
    const size_t bound = kDenseFloor + 2 * met_;
    if (n >= bound) return false;
    const size_t old = heap_.size();
    const size_t want = std::max<size_t>({static_cast<size_t>(n) + 1, 2 * old, kDenseFloor});
    if (want > bound) return false;
    heap_.resize(want, 0);
    dense_ = heap_.data();
    denseSize_ = want;
    if (!sparse_.isEmpty()) {
        // The numbers now covered move over; the rest stay keyed.
        std::vector<uint32_t> moved;
        sparse_.forEach([&](uint32_t k, Entry e) {
            if (k < want) {
                dense_[k] = e;
                moved.push_back(k);
            }
        });
        if (moved.size() == sparse_.size()) {
            sparse_.clear();
        } else {
            for (uint32_t k : moved) sparse_.remove(k);
        }
    }
    return true;
}

bool St_IdMgr::findOrDefer(uint32_t n, const St_RefSlot& slot) { return findOrDeferHere(n, slot); }

bool St_IdMgr::findOrDeferKeyed(uint32_t n, const St_RefSlot& slot) {
    const Entry* e = find(n);
    if (e && isKnown(*e)) {
        fill(slot, n, elementOf(*e));
        return true;
    }
    const uint32_t idx = storePending(n, slot, current_);
    link(entry(n), idx);
    return false;
}

St_RefSlot St_IdMgr::slotOf(const SimplePending& p) const {
    St_RefSlot s;
    s.owner = p.owner;
    s.record = p.owner;
    s.kind = p.entry ? St_RefSlot::ListEntry : St_RefSlot::Field;
    s.where = p.where;
    s.row = p.row;
    s.check = p.check;
    return s;
}

void St_IdMgr::tooManyPending() {
    TARVError::Printf("More than %u references wait for their targets", kMaxPending);
    Zr_ErrMgr::raise("STEP_BAD_DATA");
    std::abort();
}

uint32_t St_IdMgr::storeFull(uint32_t n, const St_RefSlot& slot, const St_DataElement* record) {
    uint32_t i;
    Pending& p = full_.take(&i);
    p.slot = slot;
    p.slot.record = const_cast<St_DataElement*>(record);
    p.seq = seq_++;
    p.number = n;
    p.next = kNone;
    ++pendingLive_;
    return i;
}

bool St_IdMgr::addPendingReference(uint32_t n, const St_RefSlot& slot) {
    const uint32_t idx = storePending(n, slot, current_);
    Entry& e = entry(n);
    // A number already known keeps its element; the reference stays
    // outstanding on its own.
    if (isKnown(e)) return true;
    const bool first = !isPending(e);
    link(e, idx);
    return first;
}

void St_IdMgr::resolveChain(uint32_t n, uint32_t head, St_DataElement* element) {
    // Filling may defer or add more (the stores and the tables may grow, and
    // entries given back may be taken again): each entry is read and given
    // back before its slot is filled.
    for (uint32_t i = head; i != kNone;) {
        if (i & kSimpleTag) {
            const uint32_t k = i & kMaxPending;
            SimplePending& p = simple_[k];
            i = p.next;
            void* const where = p.where;
            if (!where) {
                simple_.giveBack(k);
                continue;
            }
            // fill for the slot the entry stands for, without making it.
            St_DataElement* const owner = p.owner;
            const St_RefCheck check = p.check;
            const bool entry = p.entry != 0;
            const uint32_t row = p.row;
            --pendingLive_;
            p.where = nullptr;
            simple_.giveBack(k);
            St_DataElement** place = static_cast<St_DataElement**>(where);
            if (entry) {
                auto* a = static_cast<TARVDynamicArray<St_DataElement*>*>(where);
                if (row >= a->size()) continue;
                place = &(*a)[row];
            }
            fillPlace(place, owner, check, n, element);
            continue;
        }
        Pending& p = full_[i];
        const uint32_t at = i;
        i = p.next;
        const St_RefSlot slot = p.slot;
        p.slot = St_RefSlot();
        full_.giveBack(at);
        if (slot.where) {
            --pendingLive_;
            fill(slot, n, element);
        }
    }
}

bool St_IdMgr::resolvePendingReferences(uint32_t n, St_DataElement* element) {
    const Entry* found = find(n);
    if (!found || !isPending(*found)) return true;
    const uint32_t head = headOf(*found);
    entry(n) = 0;
    resolveChain(n, head, element);
    return true;
}

bool St_IdMgr::addElement(uint32_t n, St_DataElement* element) { return addElementHere(n, element); }

bool St_IdMgr::addElementFull(uint32_t n, St_DataElement* element) {
    ++met_;
    return fileIn(n < denseSize_ ? dense_[n] : entry(n), n, element);
}

St_DataElement* St_IdMgr::getElement(uint32_t n) const { return elementNumbered(n); }

TARVDynamicArray<St_DataElement*>* St_IdMgr::getAllElements() const { return new TARVDynamicArray<St_DataElement*>(order_); }

void St_IdMgr::takeElements(TARVDynamicArray<St_DataElement*>& into) {
    if (into.isEmpty()) {
        into = std::move(order_);
    } else {
        for (St_DataElement* e : order_) into.append(e);
    }
    order_ = TARVDynamicArray<St_DataElement*>();
}

uint32_t St_IdMgr::KeyedTraits::hash(uint32_t k) {
    static const uint64_t key = [] {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ 0x9E3779B97F4A7C15ull;
    }();
    uint64_t x = (k ^ key) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return static_cast<uint32_t>(x >> 32);
}

std::vector<uint32_t> St_IdMgr::waiting(bool simple) const {
    std::vector<std::pair<uint64_t, uint32_t>> live;
    if (simple) {
        for (uint32_t i = 0; i < simple_.size(); ++i)
            if (simple_[i].where) live.emplace_back(simple_[i].seq, i);
    } else {
        for (uint32_t i = 0; i < full_.size(); ++i)
            if (full_[i].slot.where) live.emplace_back(full_[i].seq, i);
    }
    std::sort(live.begin(), live.end());
    std::vector<uint32_t> out;
    out.reserve(live.size());
    for (const auto& l : live) out.push_back(l.second);
    return out;
}

std::vector<St_IdMgr::Unresolved> St_IdMgr::unresolvedReferences() const {
    // Both stores in the order met: merged by their numbers in it.
    const std::vector<uint32_t> full = waiting(false);
    const std::vector<uint32_t> simple = waiting(true);
    std::vector<Unresolved> out;
    out.reserve(full.size() + simple.size());
    size_t i = 0, k = 0;
    while (i < full.size() || k < simple.size()) {
        const bool takeFull = k == simple.size() || (i < full.size() && full_[full[i]].seq < simple_[simple[k]].seq);
        if (takeFull) {
            const Pending& p = full_[full[i++]];
            out.push_back(Unresolved{p.number, p.slot.record ? p.slot.record : p.slot.owner});
        } else {
            const SimplePending& p = simple_[simple[k++]];
            out.push_back(Unresolved{p.number, p.owner});
        }
    }
    return out;
}

std::string St_IdMgr::recordLabel() const {
    if (!current_) return "a record";
    if (current_->getID() > 0) return "#" + std::to_string(current_->getID());
    const char* n = current_->name();
    return std::string("header entity ") + (n && *n ? n : "(unnamed)");
}

void St_IdMgr::forgetOwner(const St_DataElement* owner) {
    // The entries stay in their chains (given back when the chain is
    // filled), so a chain being walked never meets a reused entry.
    if (!owner) return;
    for (uint32_t i = 0; i < full_.size(); ++i) {
        Pending& p = full_[i];
        if (p.slot.where && (p.slot.owner == owner || p.slot.record == owner)) {
            p.slot.where = nullptr;
            --pendingLive_;
        }
    }
    for (uint32_t i = 0; i < simple_.size(); ++i) {
        SimplePending& p = simple_[i];
        if (p.where && p.owner == owner) {
            p.where = nullptr;
            --pendingLive_;
        }
    }
}

// --- record factory -------------------------------------------------------

St_RecordFactory::~St_RecordFactory() = default;

St_DataElement* St_RecordFactory::createElement(const Zr_String& name, St_Reader* reader, bool compound) {
    // A name that is no keyword would be written back as no record can be
    // read: no element (the empty name is a complex instance's).
    if (!name.isEmpty() && !St_IsKeyword(name.c_str(), name.length())) {
        if (reader)
            TARVWarning::Printf("Entity %s: %.60s is no entity name; nothing is made of it", reader->recordLabel().c_str(),
                                name.c_str());
        return nullptr;
    }
    // A user-defined keyword ("!" and a name) has no creator; its generic
    // element keeps the "!", so that it is written back as what it is.
    if (!reader) {
        if (St_EntityFactory* factory = St_EntityFactory::installed())
            if (St_DataElement* e = factory->create(name, reader, compound)) return e;
        return new St_GenericDataElement(name);
    }
    return createForKeyword(name.c_str(), name.length(), *reader, compound, nullptr);
}

St_DataElement* St_RecordFactory::createNoted(const char* s, size_t n, St_Reader& reader, bool compound,
                                              const char* interned, St_NameNote& note) {
    St_ValueArena& arena = reader.arena();
    if (n > 0 && s[0] == '!') return reader.numbered(new St_GenericDataElement(interned, arena));
    // The name's note remembers the creator and whether observers watch the
    // name, for the registry's generation: the registry is asked once per
    // name and document.
    const uint32_t generation = St_EntityFactory::generation();
    const int use = compound ? 1 : 0;
    const uint8_t bit = static_cast<uint8_t>(1u << use);
    if (note.generation != generation) note = St_NameNote{generation, 0, 0, {nullptr, nullptr}};
    St_EntityFactory* factory = St_EntityFactory::installed();
    if (!(note.looked & bit)) {
        const Zr_String name(s, n);
        note.creator[use] = factory ? factory->makerOf(name, compound) : nullptr;
        if (factory && factory->watched(name, compound)) note.watched |= bit;
        note.looked |= bit;
    }
    const auto* creator = static_cast<const St_ElementMaker*>(note.creator[use]);
    if (creator && n > 0) {
        if (!(note.watched & bit)) {
            if (St_DataElement* e = creator->newElement()) return reader.numbered(e);
        } else if (factory) {
            if (St_DataElement* e = factory->createWatched(creator, Zr_String(s, n), &reader, compound))
                return reader.numbered(e);
        }
    }
    return reader.numbered(new St_GenericDataElement(interned, arena));
}

// --- reader -----------------------------------------------------------------

St_DataElement* St_Reader::settle(St_DataElement* element, const char* name, TARVStringInputStream& in, bool compound,
                                  bool keepTyped) {
    const St_Fit fit = takeFit(element);
    auto* typed = dynamic_cast<St_SupElement*>(element);
    if (fit == St_Fit::Fits || !typed) return element;
    const char* interned = arena().intern(name, std::strlen(name));
    std::unique_ptr<St_GenericDataElement> record(new St_GenericDataElement(interned, arena()));
    numbered(record.get());
    record->setID(element->getID());
    if (fit == St_Fit::Repaired || keepTyped) {
        // The copy's references belong to the record being read, as the
        // typed element's do.
        TARVStringInputStream whole(in.data(), in.size());
        record->read(&whole, this);
        typed->keepAsRead(record.release());
        return element;
    }
    // The typed element registered nothing and left `in` where the list
    // begins; the record is read before it goes.
    const bool wasCurrent = currentRecord() == element;
    if (wasCurrent) setCurrentRecord(record.get());
    try {
        record->read(&in, this);
    } catch (...) {
        if (wasCurrent) setCurrentRecord(element);
        forgetOwner(record.get());
        throw;
    }
    // The observers told of the typed element's creation let it go.
    forgetOwner(element);
    St_EntityFactory::forget(Zr_String(name), compound, element);
    delete element;
    return record.release();
}

St_Reader::St_Reader() { lexer_.source().setSkipSet(";"); }

St_Reader::St_Reader(St_DocumentLink* doc, std::FILE* file, bool, St_HeaderSection* header)
    : doc_(doc), serial_(doc ? &doc->elementSerial() : &ownSerial_) {
#if ST_IDMGR_MAPS
    // A regular file bounds the numbers it can hold densely; a pipe tells
    // nothing.
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expectInputSize(static_cast<uint64_t>(st.st_size));
#endif
    mapped_ = St_MappedInput::open(file);
    if (mapped_) {
        lexer_.source().install(mapped_.get());
    } else {
        file_.reset(new TARVFileInputStream(file));
        packets_.reset(new TARVPacketInputStream(*file_, kBlockSize));
        indexed_.reset(new TARVIndexedInputStream(*packets_));
        lexer_.source().install(indexed_.get());
    }
    start(header);
}

St_Reader::St_Reader(St_DocumentLink* doc, TARVInputStream* in, St_HeaderSection* header)
    : doc_(doc), serial_(doc ? &doc->elementSerial() : &ownSerial_) {
    lexer_.source().install(in);
    start(header);
}

void St_Reader::start(St_HeaderSection* header) {
    lexer_.source().setSkipSet(";");
    // A UTF-8 byte-order mark, as editors save it, is no part of the file.
    {
        Zr_Source& src = lexer_.source();
        int b[3];
        int k = 0;
        static const int kMark[3] = {0xEF, 0xBB, 0xBF};
        while (k < 3 && (b[k] = src.get()) == kMark[k]) ++k;
        if (k < 3) {
            src.unget(b[k]);
            while (k > 0) src.unget(b[--k]);
        }
    }
    St_Record first;
    // Nothing at all is no exchange file; an empty first statement fails the
    // keyword test ("ST_INVALIDDATA").
    if (!getNextRecord(first) || !first.isAp203FileBegin()) Zr_ErrMgr::raise("STEP_BAD_FILE");
    if (header) {
        header->extract(*this);
        header->fix();
    }
    // Asked inside the constructor, the hook was this class's own.
    forgetHook();
}

St_Reader::~St_Reader() {
    doc_ = nullptr;
    pool_.clear();
}

St_Record St_Reader::getNextRecord() {
    St_Record r;
    getNextRecord(r);
    return r;
}

bool St_Reader::takePushed(St_Record& out) {
    out = pushed_;
    pushed_.text().clear();
    hasPushed_ = false;
    return !out.isEmpty();
}

void St_Reader::pushBackRecord(const St_Record& record) {
    Zr_ErrMgr::checkAbort();
    if (hasPushed_) Zr_ErrMgr::doAssert("st_reader", 73);
    pushed_ = record;
    hasPushed_ = true;
}

void St_Reader::onReferenceResolved(St_DataElement* owner, St_DataElement* target) {
    if (owner) owner->idCallback(this, target);
}

bool St_Reader::plainHook() const { return typeid(*this) == typeid(St_Reader); }

void St_IdMgr::hookResolved(St_DataElement* owner, St_DataElement* target) {
    if (hook_ == Hook::Unknown) hook_ = plainHook() ? Hook::Elements : Hook::Virtual;
    if (hook_ == Hook::Elements) {
        if (owner) owner->idCallback(static_cast<St_Reader*>(this), target);
        return;
    }
    onReferenceResolved(owner, target);
}

bool St_Reader::readDataSection(St_Repository& repository) { return repository.readDataSection(this); }

// The translator document receives the bodies, shape representations and
// selection sets that creation observers hand over; a reader without a
// document (a plain parse) keeps nothing.
void St_Reader::appendSolid(St_DataElement* element) {
    if (doc_) doc_->takeSolid(element);
}

void St_Reader::appendBrepRep(St_DataElement* element) {
    if (doc_) doc_->takeBrepRep(element);
}

void St_Reader::appendSelectionSet(St_DataElement* element) {
    if (doc_) doc_->takeSelectionSet(element);
}
