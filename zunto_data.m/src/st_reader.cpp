#include "st_reader.h"

#include "Zr_ErrMgr.h"

#include <algorithm>
#include <random>
#include "st_assemblytags.h"
#include "st_creator.h"
#include "st_document.h"
#include "st_generic.h"
#include "st_group.h"
#include "st_header.h"
#include "st_repository.h"
#include "st_tags.h"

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

St_IdMgr::~St_IdMgr() = default;

bool St_IdMgr::fill(const St_RefSlot& slot, uint32_t n, St_DataElement* target) {
    St_DataElement** p = slot.place();
    if (!p) return false;
    if (slot.check && !slot.check(target)) {
        const char* kind = target->name();
        TARVWarning::Printf("Entity #%d: the reference to #%u (%s) is of a kind that cannot stand there; it is ignored",
                            slot.owner ? slot.owner->getID() : -1, n, kind && *kind ? kind : "complex instance");
        return false;
    }
    *p = target;
    onReferenceResolved(slot.owner, target);
    return true;
}

const St_IdMgr::Entry* St_IdMgr::find(uint32_t n) const {
    if (n < dense_.size()) return &dense_[n];
    return sparse_.isEmpty() ? nullptr : sparse_.get(n);
}

St_IdMgr::Entry& St_IdMgr::entry(uint32_t n) {
    if (n < dense_.size() || growDenseFor(n)) return dense_[n];
    return sparse_[n];
}

bool St_IdMgr::growDenseFor(uint32_t n) {
    const size_t bound = kDenseFloor + 2 * met_;
    if (n >= bound) return false;
    const size_t old = dense_.size();
    const size_t want = std::max<size_t>({static_cast<size_t>(n) + 1, 2 * old, kDenseFloor});
    if (want > bound) return false;
    dense_.resize(want, 0);
    if (!sparse_.isEmpty()) {
        // The numbers now covered move over; the rest stay keyed.
        TARVHashMap<uint32_t, Entry, KeyedTraits> keep;
        bool moved = false;
        sparse_.forEach([&](uint32_t k, Entry e) {
            if (k < want) {
                dense_[k] = e;
                moved = true;
            } else {
                keep.put(k, e);
            }
        });
        if (moved) sparse_ = std::move(keep);
    }
    return true;
}

bool St_IdMgr::findOrDefer(uint32_t n, const St_RefSlot& slot) {
    ++met_;
    const Entry* e = find(n);
    if (e && isKnown(*e)) {
        fill(slot, n, elementOf(*e));
        return true;
    }
    St_RefSlot deferred = slot;
    deferred.record = current_;
    addPendingReference(n, deferred);
    return false;
}

St_RefSlot St_IdMgr::slotOf(const SimplePending& p) const {
    St_RefSlot s;
    s.owner = p.owner;
    s.record = p.owner;
    s.kind = p.entry ? St_RefSlot::ListEntry : St_RefSlot::Field;
    s.where = p.where;
    s.row = p.row;
    s.check = p.check ? checks_[p.check - 1u] : nullptr;
    return s;
}

uint32_t St_IdMgr::storePending(uint32_t n, const St_RefSlot& slot) {
    if (full_.size() >= kMaxPending || simple_.size() >= kMaxPending) {
        TARVError::Printf("More than %u references wait for their targets", kMaxPending);
        Zr_ErrMgr::raise("STEP_BAD_DATA");
    }
    const uint32_t seq = seq_++;
    ++pendingLive_;
    const St_DataElement* record = slot.record ? slot.record : current_;
    if (slot.kind != St_RefSlot::GridEntry && slot.owner == record) {
        // The kind tests are functions of the entity classes: a handful.
        uint8_t check = 0;
        if (slot.check) {
            size_t k = 0;
            while (k < checks_.size() && checks_[k] != slot.check) ++k;
            if (k == checks_.size() && k < 255) checks_.push_back(slot.check);
            check = k < 255 ? static_cast<uint8_t>(k + 1) : 0;
        }
        if (!slot.check || check)
            return simple_.push(SimplePending{slot.where, slot.owner, n, kNone, seq, slot.row,
                                              static_cast<uint8_t>(slot.kind == St_RefSlot::ListEntry), check}) |
                   kSimpleTag;
    }
    Pending p;
    p.slot = slot;
    p.slot.record = const_cast<St_DataElement*>(record);
    p.number = n;
    p.next = kNone;
    p.seq = seq;
    return full_.push(p);
}

bool St_IdMgr::addPendingReference(uint32_t n, const St_RefSlot& slot) {
    const uint32_t idx = storePending(n, slot);
    Entry& e = entry(n);
    if (isPending(e)) {
        nextOf(tailOf(e)) = idx;
        e = chainEntry(headOf(e), idx);
        return false;
    }
    // A number already known keeps its element; the reference stays
    // outstanding on its own.
    if (isKnown(e)) return true;
    e = chainEntry(idx, idx);
    return true;
}

void St_IdMgr::resolveChain(uint32_t n, uint32_t head, St_DataElement* element) {
    // Filling may defer or add more (the stores and the tables may grow):
    // entries are reached by index only.
    for (uint32_t i = head; i != kNone; i = nextOf(i)) {
        if (i & kSimpleTag) {
            SimplePending& p = simple_[i & kMaxPending];
            if (!p.where) continue;
            --pendingLive_;
            if (!p.entry && !p.check) {
                auto** where = static_cast<St_DataElement**>(p.where);
                p.where = nullptr;
                *where = element;
                onReferenceResolved(p.owner, element);
                continue;
            }
            const St_RefSlot slot = slotOf(p);
            p.where = nullptr;
            fill(slot, n, element);
            continue;
        }
        Pending& p = full_[i];
        if (p.slot.where) {
            --pendingLive_;
            const St_RefSlot slot = p.slot;
            p.slot = St_RefSlot();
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

bool St_IdMgr::addElement(uint32_t n, St_DataElement* element) {
    ++met_;
    Entry& e = entry(n);
    if (isKnown(e)) return false;
    const Entry was = e;
    e = entryOf(element);
    ++known_;
    order_.append(element);
    if (isPending(was)) resolveChain(n, headOf(was), element);
    return true;
}

St_DataElement* St_IdMgr::getElement(uint32_t n) const {
    const Entry* e = find(n);
    return e && isKnown(*e) ? elementOf(*e) : nullptr;
}

TARVDynamicArray<St_DataElement*>* St_IdMgr::getAllElements() const { return new TARVDynamicArray<St_DataElement*>(order_); }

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

std::vector<St_IdMgr::Unresolved> St_IdMgr::unresolvedReferences() const {
    // Both stores are in the order met: merged by their numbers in it.
    std::vector<Unresolved> out;
    uint32_t i = 0, k = 0;
    while (i < full_.size() || k < simple_.size()) {
        const bool takeFull = k == simple_.size() || (i < full_.size() && full_[i].seq < simple_[k].seq);
        if (takeFull) {
            const Pending& p = full_[i++];
            if (p.slot.where) out.push_back(Unresolved{p.number, p.slot.record ? p.slot.record : p.slot.owner});
        } else {
            const SimplePending& p = simple_[k++];
            if (p.where) out.push_back(Unresolved{p.number, p.owner});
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
    if (!owner) return;
    for (uint32_t i = 0; i < full_.size(); ++i) {
        Pending& p = full_[i];
        if (p.slot.where && (p.slot.owner == owner || p.slot.record == owner)) {
            p.slot = St_RefSlot();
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
        if (St_DataElement* e = St_ElementFactory::create(name, reader, compound)) return e;
        return new St_GenericDataElement(name);
    }
    St_ValueArena& arena = reader->arena();
    St_NameNote* note = nullptr;
    const char* interned = arena.intern(name.c_str(), name.length(), &note);
    if (name[0] == '!') return new St_GenericDataElement(interned, arena);
    // The name's note remembers the creator and whether observers watch the
    // name, for the registry's generation: the registry is asked once per
    // name and document.
    const uint32_t generation = St_ElementFactory::generation();
    const int use = compound ? 1 : 0;
    const uint8_t bit = static_cast<uint8_t>(1u << use);
    if (note->generation != generation) *note = St_NameNote{generation, 0, 0, {nullptr, nullptr}};
    if (!(note->looked & bit)) {
        note->creator[use] = St_ElementFactory::creatorOf(name, compound);
        if (St_ElementFactory::watched(name, compound)) note->watched |= bit;
        note->looked |= bit;
    }
    const auto* creator = static_cast<const St_ElementCreator*>(note->creator[use]);
    const bool watched = (note->watched & bit) != 0;
    if (creator)
        if (St_DataElement* e = St_ElementFactory::createWith(creator, name, reader, compound, watched)) return e;
    return new St_GenericDataElement(interned, arena);
}

// --- reader -----------------------------------------------------------------

St_Reader::St_Reader() { lexer_.source().setSkipSet(";"); }

St_Reader::St_Reader(St_DocumentTag* doc, std::FILE* file, bool, St_Header* header) : doc_(doc) {
    file_.reset(new TARVFileInputStream(file));
    packets_.reset(new TARVPacketInputStream(*file_, kBlockSize));
    indexed_.reset(new TARVIndexedInputStream(*packets_));
    lexer_.source().install(indexed_.get());
    start(header);
}

St_Reader::St_Reader(St_DocumentTag* doc, TARVInputStream* in, St_Header* header) : doc_(doc) {
    lexer_.source().install(in);
    start(header);
}

void St_Reader::start(St_Header* header) {
    // Every parse numbers its elements' hash keys from the start, so that
    // hash orders do not depend on what the process read before.
    St_DataElement::resetSerials();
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

bool St_Reader::getNextRecord(St_Record& out) {
    if (hasPushed_) {
        out = pushed_;
        pushed_.text().clear();
        hasPushed_ = false;
        return !out.isEmpty();
    }
    return lexer_.GetNextRecord(out);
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

bool St_Reader::readDataSection(St_Repository& repository) { return repository.readDataSection(this); }

// The translator document receives the bodies, shape representations and
// selection sets that creation observers hand over; a reader without a
// document (a plain parse) keeps nothing.
void St_Reader::appendSolid(St_DataElement* element) {
    if (!doc_) return;
    if (auto* body = dynamic_cast<St_BodyTag*>(element)) doc_->appendSolid(body);
}

void St_Reader::appendBrepRep(St_DataElement* element) {
    if (!doc_) return;
    if (auto* definition = dynamic_cast<St_AssemDefTag*>(element)) doc_->appendBrepRep(definition);
}

void St_Reader::appendSelectionSet(St_DataElement* element) {
    if (!doc_) return;
    if (auto* assignment = dynamic_cast<St_AppGroupAssign*>(element)) doc_->appendSelectionSet(assignment);
}
