// Element base classes: every entity instance and every parameter object of
// the data section is an element.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVStreamFormatter.h"
#include "TARVStreams.h"
#include "TARVString.h"
#include "Zr_String.h"
#include "st_attrib.h"
#include "st_documentlink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class St_Reader;
class St_Writer;
class St_Attrib;
class St_ColElemType;
class St_DataElement;
class St_GenericDataElement;
struct St_ParamRow;

// Where attributes and colours are routed.
enum DataType : int32_t {
    DataType_ShapeRep = 0,
    DataType_Body = 1,
    DataType_Surface = 2,
    DataType_Curve = 3,
    DataType_Point = 4,
    DataType_Other = 5,
};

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
// The blocks elements live in: segregated free lists in steps of 8 bytes up
// to kMaxPooled (aligned to 8, the most an element asks for); larger
// elements go to the heap. Blocks are carved from 2 MiB chunks (large
// blocks, see st_arena.h) that live as long as the process and are reused
// by every document. Taking and giving are inline (the size is a constant
// where an element is made); a new chunk is taken out of line.
class St_ElementPool {
public:
    static constexpr size_t kStep = 8;
    static constexpr size_t kMaxPooled = 256;
    static constexpr size_t kChunk = 2 * 1024 * 1024;

    constexpr St_ElementPool() = default;
    static St_ElementPool& instance() { return pool_; }

    void* take(size_t size) {
        const size_t cls = (size + kStep - 1) / kStep;
        if (cls == 0 || cls > kMaxPooled / kStep) return ::operator new(size);
        if (Block* b = free_[cls]) {
            free_[cls] = b->next;
            return b;
        }
        const size_t bytes = cls * kStep;
        if (left_ < bytes) return carve(bytes);
        void* p = cursor_;
        cursor_ += bytes;
        left_ -= bytes;
        return p;
    }
    // A span of kSpan bytes (St_PoolSpans): one given back, else from the
    // back of the current chunk, whose front the elements take.
    void* takeSpan(size_t span) {
        if (Block* b = spans_) {
            spans_ = b->next;
            return b;
        }
        if (left_ < span) newChunk();
        left_ -= span;
        return cursor_ + left_;
    }
    void giveSpan(void* p) {
        Block* b = static_cast<Block*>(p);
        b->next = spans_;
        spans_ = b;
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
    // A block of the bytes from a new chunk, the rest of which is carved
    // next (what the last chunk had left stays unused).
    void* carve(size_t bytes);
    // A new chunk to carve from (what the last had left stays unused).
    void newChunk();
    Block* free_[kMaxPooled / kStep + 1] = {};
    Block* spans_ = nullptr;
    char* cursor_ = nullptr;
    size_t left_ = 0;
    static St_ElementPool pool_;
};
#endif

// Test that a reference target is of a kind a field can hold.
using St_RefCheck = bool (*)(const St_DataElement* target);

class St_DataElement {
public:
    St_DataElement() : serial_(takeSerial()) {}
    St_DataElement(const St_DataElement&) : serial_(takeSerial()) {}
    St_DataElement& operator=(const St_DataElement&) { return *this; }
    virtual ~St_DataElement();

    virtual int32_t getID() const { return -1; }
    virtual void setID(int32_t) {}
    virtual bool isOfType(int) const { return false; }
    virtual void idCallback(St_Reader*, St_DataElement*) {}
    virtual bool isGeneric() const { return false; }
    virtual const char* name() const { return nullptr; }
    virtual const char* getShortName() const { return name(); }
    virtual void read(TARVStringInputStream* in, St_Reader* reader) = 0;
    virtual void write(TARVStreamFormatter& out, St_Writer* writer) = 0;
    virtual void setAttrib(St_Attrib*) {}
    virtual void useAttrib(St_Writer*) {}
    virtual DataType getDataType() const { return DataType_Other; }
    virtual void useColorElm(St_ColElemType*) {}
    virtual bool getColor(double&, double&, double&) const { return false; }
    virtual bool getCurveProp(double&, int&) const { return false; }
    virtual void useCurveProp(double, int) {}
    virtual const char* getLabel() const { return nullptr; }
    virtual void setNameStr(const char*) {}
    virtual bool GetLayerName(TARVString&) const { return false; }
    virtual bool GetLayerId(int&) const { return false; }

    // Elements come from a pool of fixed-size blocks (a file holds millions
    // of them); sanitizer builds use the global heap so that misuse shows.
    static void* operator new(size_t size) {
#if ST_POOLED_ELEMENTS
        return St_ElementPool::instance().take(size);
#else
        return ::operator new(size);
#endif
    }
    static void operator delete(void* p, size_t size) noexcept {
        if (!p) return;
#if ST_POOLED_ELEMENTS
        St_ElementPool::instance().give(p, size);
#else
        (void)size;
        ::operator delete(p);
#endif
    }

    // Stable hash key for pointer maps and sets, never the address: the
    // serial the element's document gave it: the next of the document at
    // work when made (its reader renumbers the elements it makes in the
    // order made); outside any document, the next of a count of their own.
    // Serials keep 31 bits.
    uint32_t hashKey() const { return serial_ & kSerialBits; }
    void setSerial(uint32_t serial) { serial_ = (serial & kSerialBits) | (serial_ & ~kSerialBits); }

protected:
    // The bit of the head a derived class keeps for itself (a copy starts
    // without it).
    bool headFlag() const { return (serial_ & ~kSerialBits) != 0; }
    void setHeadFlag(bool on) { serial_ = on ? serial_ | ~kSerialBits : serial_ & kSerialBits; }

private:
    static constexpr uint32_t kSerialBits = 0x7FFFFFFFu;
    // The next serial of the document at work, else of the elements made
    // outside any document (never a document's, so that a document's own
    // numbering stays its own).
    static uint32_t takeSerial() {
        St_DocumentLink* doc = St_DocumentLink::atWork();
        return (doc ? ++doc->elementSerial() : ++looseSerial_) & kSerialBits;
    }
    static uint32_t looseSerial_;
    uint32_t serial_ = 0;
};

// A base of the elements that are never copied (they keep back-links, or own
// what they point to): a copy does not compile.
class St_NonCopyable {
protected:
    St_NonCopyable() = default;
    ~St_NonCopyable() = default;

public:
    St_NonCopyable(const St_NonCopyable&) = delete;
    St_NonCopyable& operator=(const St_NonCopyable&) = delete;
};

// The name to write an element under: its short name when the short-name
// option is on, else its long name.
const char* St_WriteName(const St_DataElement* e);

// The attribute access of an element that owns its attributes, over Base
// (the rules are those of st_attrib.h). Element answers attribs(), its list
// (empty while it holds none), and ownAttribs(), the list made on first use.
template <typename Element, typename Base>
class St_AttribOwner : public Base {
public:
    using Base::Base;
    void setAttrib(St_Attrib* attrib) override {
        if (attrib) St_AttribAccess::attach(self().ownAttribs(), this, attrib);
    }
    void useColorElm(St_ColElemType* colour) override { St_ColourAttribUtil::setColAtt(this, colour, true); }
    bool getColor(double& r, double& g, double& b) const override {
        return St_AttribAccess::getColor(self().attribs(), r, g, b);
    }
    bool getCurveProp(double& thickness, int& font) const override {
        return St_AttribAccess::getCurveProp(self().attribs(), thickness, font);
    }
    void useCurveProp(double thickness, int font) override { St_LineAttribUtil::setLineAtt(this, thickness, font, true); }
    bool GetLayerName(TARVString& name) const override { return St_AttribAccess::getLayerName(self().attribs(), name); }
    bool GetLayerId(int& id) const override { return St_AttribAccess::getLayerId(self().attribs(), id); }
    // Every layer the element is on, in the order given (GetLayerName
    // answers the first).
    TARVDynamicArray<TARVString> GetLayerNames() const { return St_AttribAccess::layerNames(self().attribs()); }
    // The first attribute of the prototype's kind, still owned here, or null.
    St_Attrib* getAttrib(const St_Attrib& kind) const { return St_AttribAccess::first(self().attribs(), kind); }

private:
    Element& self() { return static_cast<Element&>(*this); }
    const Element& self() const { return static_cast<const Element&>(*this); }
};

// An element that keeps its own id; the base of the generic element.
class St_RecordElement : public St_DataElement {
public:
    St_RecordElement() = default;
    St_RecordElement(const St_RecordElement& o) : St_DataElement(o), id_(o.id_) {}
    int32_t getID() const override { return id_; }
    void setID(int32_t id) override { id_ = id; }
    bool isGeneric() const override { return false; }

private:
    int32_t id_ = -1;
};

// Base of every entity class and every parameter object. It owns its
// attributes; a copy gets clones of them, never the same objects.
class St_SupElement : public St_AttribOwner<St_SupElement, St_DataElement> {
public:
    St_SupElement() = default;
    St_SupElement(const St_SupElement& o);
    St_SupElement& operator=(const St_SupElement& o);
    ~St_SupElement() override;

    int32_t getID() const override { return id_; }
    void setID(int32_t id) override { id_ = id; }
    const char* name() const override { return nullptr; }
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;

    // The element's parameter table (st_sublist.h); null for an element
    // without one.
    virtual const St_ParamRow* getRows() const { return nullptr; }
    // Drops references whose targets the entity cannot use; after every read.
    virtual void ValidatePointersType() {}

    // The record as read, kept for writing when the typed fields cannot
    // give it back (a record read with a repair); owned here, null for most.
    void keepAsRead(St_GenericDataElement* record);
    const St_GenericDataElement* asRead() const;

    // A copy of the attribute array; the attributes stay owned here.
    TARVDynamicArray<St_Attrib*>* GetAttribArray() const;
    // Takes over the attributes of the array; the previous ones that the
    // array does not hold again are deleted. Use moveAttribsTo to hand
    // attributes from one element to another, so that only one owns them.
    void SetAttribArray(const TARVDynamicArray<St_Attrib*>& attribs);
    void moveAttribsTo(St_SupElement& target);
    const TARVDynamicArray<St_Attrib*>& attribs() const;

protected:
    // A mark of the derived class's own (a warning given once per element),
    // set by few elements: kept with the extras, never in the element. A
    // copy takes it.
    bool marked() const;
    void setMarked() const;

private:
    friend St_AttribOwner;
    // What few elements hold: attributes, the record as read. Made with the
    // first attribute or record kept (most elements never hold one) and kept
    // apart from the element, which marks that it has them (headFlag).
    struct Extras;
    struct ExtrasTable;
    static ExtrasTable& extrasTable();
    Extras* extras() const;
    Extras& ownExtras();
    void deleteAttribs();
    int32_t id_ = -1;
    TARVDynamicArray<St_Attrib*>& ownAttribs();
};

// A parameter object: stands for parameter `index` of its owner.
class St_SubElement : public St_SupElement {
public:
    St_SubElement(int index = 0, St_SupElement* owner = nullptr) : index_(index), owner_(owner) {}
    St_SubElement(const St_SubElement& o) = default;
    St_SubElement& operator=(const St_SubElement& o) = default;

    St_SupElement* owner() const { return owner_; }
    void setOwner(St_SupElement* owner) { owner_ = owner; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

private:
    int index_;
    St_SupElement* owner_;
};
