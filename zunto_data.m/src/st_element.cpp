#include "st_element.h"

#include "st_arena.h"
#include "st_documentlink.h"
#include "st_generic.h"
#include "st_reader.h"
#include "st_rowcodec.h"
#include "st_sublist.h"
#include "st_writeoptions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>


namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ST_POOLED_ELEMENTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ST_POOLED_ELEMENTS 0
#endif
#endif
#ifndef ST_POOLED_ELEMENTS
#define ST_POOLED_ELEMENTS 1
#endif

#if ST_POOLED_ELEMENTS
// Segregated free lists of blocks in steps of 8 bytes up to kMaxPooled
// (aligned to 8, the most an element asks for); larger elements go to the
// heap. Blocks are carved from 2 MiB chunks (large blocks, see st_arena.h)
// that live as long as the process and are reused by every document.
class ElementPool {
public:
    static constexpr size_t kStep = 8;
    static constexpr size_t kMaxPooled = 256;
    static constexpr size_t kChunk = 2 * 1024 * 1024;

    constexpr ElementPool() = default;

    void* take(size_t size) {
        const size_t cls = (size + kStep - 1) / kStep;
        if (cls == 0 || cls > kMaxPooled / kStep) return ::operator new(size);
        if (Block* b = free_[cls]) {
            free_[cls] = b->next;
            return b;
        }
        const size_t bytes = cls * kStep;
        if (left_ < bytes) {
            cursor_ = newChunk();
            left_ = kChunk;
        }
        void* p = cursor_;
        cursor_ += bytes;
        left_ -= bytes;
        return p;
    }
    void give(void* p, size_t size) {
        const size_t cls = (size + kStep - 1) / kStep;
        if (cls == 0 || cls > kMaxPooled / kStep) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = free_[cls];
        free_[cls] = b;
    }

private:
    struct Block {
        Block* next;
    };
    static char* newChunk() { return St_LargeBlocks::take(kChunk); }
    Block* free_[kMaxPooled / kStep + 1] = {};
    char* cursor_ = nullptr;
    size_t left_ = 0;
};

// Initialised before any code runs (constant) and never destroyed, so that
// elements of static objects may come and go in any order of construction
// and destruction.
ElementPool g_pool;
static_assert(std::is_trivially_destructible<ElementPool>::value, "the pool outlives every element");

ElementPool& pool() { return g_pool; }
#endif

} // namespace

void* St_DataElement::operator new(size_t size) {
#if ST_POOLED_ELEMENTS
    return pool().take(size);
#else
    return ::operator new(size);
#endif
}

void St_DataElement::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
#if ST_POOLED_ELEMENTS
    pool().give(p, size);
#else
    (void)size;
    ::operator delete(p);
#endif
}

namespace {

// Serials of elements made outside any document (tests, host-side helpers):
// never a document's, so a document's own numbering stays its own.
uint32_t g_looseSerial = 0;

uint32_t nextSerial() {
    St_DocumentLink* doc = St_DocumentLink::atWork();
    return doc ? ++doc->elementSerial() : ++g_looseSerial;
}

} // namespace

St_DataElement::St_DataElement() : serial_(nextSerial() & kSerialBits) {}
St_DataElement::St_DataElement(const St_DataElement&) : serial_(nextSerial() & kSerialBits) {}
St_DataElement::~St_DataElement() = default;

const char* St_WriteName(const St_DataElement* e) {
    return St_WriteOptions::shortNames() ? e->getShortName() : e->name();
}

namespace {

const TARVDynamicArray<St_Attrib*>& noAttribs() {
    static const TARVDynamicArray<St_Attrib*> none;
    return none;
}

} // namespace

struct St_SupElement::Extras {
    Extras() = default;
    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;
    ~Extras() { delete asRead; }
    TARVDynamicArray<St_Attrib*> attribs;
    St_GenericDataElement* asRead = nullptr;
};

// The extras of the elements that hold some, by element; looked up by
// address only (never iterated). Made at the first and never destroyed, so
// that elements of static objects may go at any time.
struct St_SupElement::ExtrasTable {
    std::unordered_map<const St_SupElement*, Extras*> map;
};

St_SupElement::ExtrasTable& St_SupElement::extrasTable() {
    static ExtrasTable* table = new ExtrasTable();
    return *table;
}

St_SupElement::Extras* St_SupElement::extras() const {
    if (!headFlag()) return nullptr;
    auto it = extrasTable().map.find(this);
    return it == extrasTable().map.end() ? nullptr : it->second;
}

St_SupElement::Extras& St_SupElement::ownExtras() {
    if (Extras* x = extras()) return *x;
    auto made = std::make_unique<Extras>();
    extrasTable().map.emplace(this, made.get());
    setHeadFlag(true);
    return *made.release();
}

const TARVDynamicArray<St_Attrib*>& St_SupElement::attribs() const {
    const Extras* x = extras();
    return x ? x->attribs : noAttribs();
}

TARVDynamicArray<St_Attrib*>& St_SupElement::ownAttribs() { return ownExtras().attribs; }

void St_SupElement::keepAsRead(St_GenericDataElement* record) {
    Extras& x = ownExtras();
    delete x.asRead;
    x.asRead = record;
}

const St_GenericDataElement* St_SupElement::asRead() const {
    const Extras* x = extras();
    return x ? x->asRead : nullptr;
}

St_SupElement::St_SupElement(const St_SupElement& o) : St_AttribOwner(o), id_(o.id_) {
    for (St_Attrib* a : o.attribs())
        if (a) ownAttribs().append(a->clone(this));
}

St_SupElement& St_SupElement::operator=(const St_SupElement& o) {
    if (this == &o) return *this;
    deleteAttribs();
    id_ = o.id_;
    for (St_Attrib* a : o.attribs())
        if (a) ownAttribs().append(a->clone(this));
    return *this;
}

St_SupElement::~St_SupElement() {
    if (!headFlag()) return;
    deleteAttribs();
    auto it = extrasTable().map.find(this);
    if (it == extrasTable().map.end()) return;
    Extras* x = it->second;
    extrasTable().map.erase(it);
    delete x;
}

void St_SupElement::deleteAttribs() {
    if (Extras* x = extras()) St_AttribAccess::deleteAll(x->attribs);
}

void St_SupElement::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!in || !reader) return;
    const St_Fit fit = St_ReadRows(getRows(), *this, *in, *reader);
    reader->noteFit(this, fit);
    if (fit != St_Fit::Misfit) ValidatePointersType();
}

void St_SupElement::write(TARVStreamFormatter& out, St_Writer* writer) {
    out.writeFixed(St_WriteName(this));
    if (const St_GenericDataElement* record = asRead()) {
        record->values().write(out, writer);
        return;
    }
    St_WriteRows(getRows(), *this, out, writer);
}

TARVDynamicArray<St_Attrib*>* St_SupElement::GetAttribArray() const { return new TARVDynamicArray<St_Attrib*>(attribs()); }

void St_SupElement::SetAttribArray(const TARVDynamicArray<St_Attrib*>& attribs) {
    Extras* x = extras();
    if (x && &attribs == &x->attribs) return;
    // Attributes held before and not handed over again were ours: delete them.
    for (St_Attrib* a : this->attribs())
        if (!attribs.contains(a)) delete a;
    if (attribs.isEmpty() && !x) return;
    ownAttribs() = attribs;
}

void St_SupElement::moveAttribsTo(St_SupElement& target) {
    Extras* x = extras();
    if (&target == this || !x) return;
    for (St_Attrib* a : x->attribs) {
        if (a) a->setElm(&target);
        target.ownAttribs().append(a);
    }
    x->attribs.clear();
}

