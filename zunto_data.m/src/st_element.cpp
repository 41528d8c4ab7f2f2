#include "st_element.h"

#include "st_arena.h"
#include "st_documentlink.h"
#include "st_generic.h"
#include "st_reader.h"
#include "st_rowcodec.h"
#include "st_sublist.h"
#include "st_writeoptions.h"
#include "st_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>


#if ST_POOLED_ELEMENTS
// Initialised before any code runs (constant) and never destroyed, so that
// elements of static objects may come and go in any order of construction
// and destruction.
St_ElementPool St_ElementPool::pool_;
static_assert(std::is_trivially_destructible<St_ElementPool>::value, "the pool outlives every element");

void St_ElementPool::newChunk() {
    cursor_ = St_LargeBlocks::take(kChunk);
    left_ = kChunk;
}

void* St_ElementPool::carve(size_t bytes) {
    newChunk();
    left_ -= bytes;
    void* p = cursor_;
    cursor_ += bytes;
    return p;
}

static_assert(St_PoolSpans::kSpan <= St_ElementPool::kChunk && St_PoolSpans::kSpan % St_ElementPool::kStep == 0,
              "spans fit a chunk and keep the blocks' alignment");
char* St_PoolSpans::take() { return static_cast<char*>(St_ElementPool::instance().takeSpan(kSpan)); }
void St_PoolSpans::give(char* p) noexcept { St_ElementPool::instance().giveSpan(p); }
#else
char* St_PoolSpans::take() { return nullptr; }
void St_PoolSpans::give(char*) noexcept {}
#endif

uint32_t St_DataElement::looseSerial_ = 0;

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
    bool marked = false;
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

bool St_SupElement::marked() const {
    const Extras* x = extras();
    return x && x->marked;
}

// The mark is the element's state as a warning flag is: set from a const
// use (the element itself is never made const).
void St_SupElement::setMarked() const { const_cast<St_SupElement*>(this)->ownExtras().marked = true; }

St_SupElement::St_SupElement(const St_SupElement& o) : St_AttribOwner(o), id_(o.id_) {
    for (St_Attrib* a : o.attribs())
        if (a) ownAttribs().append(a->clone(this));
    if (o.marked()) setMarked();
}

St_SupElement& St_SupElement::operator=(const St_SupElement& o) {
    if (this == &o) return *this;
    deleteAttribs();
    id_ = o.id_;
    for (St_Attrib* a : o.attribs())
        if (a) ownAttribs().append(a->clone(this));
    if (o.marked() || marked()) ownExtras().marked = o.marked();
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
    const bool shortNames = writer ? writer->shortNames() : St_WriteOptions::shortNames();
    out.writeFixed(shortNames ? getShortName() : name());
    // Only an element that holds extras may keep its record as read.
    if (const St_GenericDataElement* record = headFlag() ? asRead() : nullptr) {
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

