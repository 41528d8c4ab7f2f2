// The generic element, made for records whose entity has no class, and the
// generic values that keep its parameters in their lexical kinds.
//
// What is read is written back as the same values: a token that is no value
// of the format (NAN, 1.E, -#2, #2.5, a name without its parameter list, a
// list followed by more text) is kept as it was read (Raw) and reported with
// a warning naming the instance and the parameter; so is an enumeration
// whose literal is no keyword, and a real beyond the range of a double (kept
// as its text). Integers of 2^53 and above keep their text, so they stay
// exact integers. A reference to an instance the file does not hold keeps its
// number and is written with it.
//
// Storage: a value is one 16-byte cell (St_Value). Lists are arrays of cells,
// texts are NUL-terminated copies, and all of them live in the value arena of
// the reader that read them (st_arena.h), which the repository and the header
// keep alive with their elements; a generic element itself holds its name
// (interned in the same arena) and the cell of its parameter list. Nothing of
// a value is allocated on its own, and nothing is freed value by value.
//
// Reading: a record whose parameters are plain values (numbers, strings,
// references, enumerations, "$", "*", nested lists, blanks between them) is
// read in one pass over its text; anything else (typed values and complex
// instances, binaries, tokens that are no values, the tolerances of
// st_tokenscan.h) is read by the token scanner, which both readings agree
// with value for value.
#pragma once

#include "st_arena.h"
#include "st_element.h"
#include "st_enum.h"

#include <cstdint>
#include <string_view>

class St_Value {
public:
    enum Kind : uint8_t {
        Default,    // "*"
        Optional,   // "$"
        Number,     // a number a double carries as what it is
        NumberText, // an integer of 2^53 or more, or a real beyond a double's range: kept as text
        String,     // a quoted string: text between the quotes, doubled apostrophes kept
        Binary,     // "0FF...": text with its quotes
        Raw,        // a token that is no value of the format, kept as written
        Reference,  // "#n"
        Enum,       // an enumeration literal of the code table
        EnumText,   // any other ".LITERAL.": text as read, dots included
        List,       // a parenthesised list of values
        Compound,   // a typed value or the body of a complex instance: entity parts
    };

    St_Value() : kind_(Optional), flags_(0), spare_(0), n_(0) { u_.real = 0.0; }

    Kind kind() const { return static_cast<Kind>(kind_); }

    // Numbers: Number and NumberText. real() of a NumberText is the nearest
    // double (saturated, or 0 for a real below a double's range).
    bool isInteger() const { return (flags_ & kInteger) != 0; }
    bool beyondRange() const { return (flags_ & kBeyond) != 0; }
    double real() const;

    // The text of NumberText, String, Binary, Raw and EnumText values; empty
    // for the others.
    std::string_view text() const;

    // Reference: the target (null while unresolved, or when the file does not
    // hold it) and the number read.
    St_DataElement* target() const { return kind_ == Reference ? u_.target : nullptr; }
    int32_t number() const { return kind_ == Reference ? static_cast<int32_t>(n_) : 0; }

    // Enum: the code (E_NONE for the other kinds).
    St_Enum enumCode() const { return St_Enum(kind_ == Enum ? static_cast<int32_t>(n_) : 0); }

    // List: its items.
    size_t size() const { return kind_ == List ? n_ : 0; }
    const St_Value* begin() const { return kind_ == List ? u_.items : nullptr; }
    const St_Value* end() const { return kind_ == List ? u_.items + n_ : nullptr; }
    const St_Value& operator[](size_t i) const { return u_.items[i]; }

    // Compound: its entity parts (elements, typed or generic), in order.
    size_t partCount() const { return kind_ == Compound ? n_ : 0; }
    St_DataElement* part(size_t i) const { return kind_ == Compound && i < n_ ? u_.parts[i] : nullptr; }
    // The part named long or short, or null (also for values of other kinds).
    St_DataElement* findPart(const char* longName, const char* shortName) const;

    void write(TARVStreamFormatter& out, St_Writer* writer) const;

    // --- making values (the readers', and tests') -------------------------
    static St_Value ofKind(Kind k) {
        St_Value v;
        v.kind_ = k;
        return v;
    }
    static St_Value makeNumber(double v, bool integer) {
        St_Value c = ofKind(Number);
        c.u_.real = v;
        c.flags_ = integer ? kInteger : 0;
        return c;
    }
    static St_Value makeText(Kind k, const char* arenaText, size_t n, uint8_t flags = 0) {
        St_Value c = ofKind(k);
        c.u_.text = arenaText;
        c.n_ = static_cast<uint32_t>(n);
        c.flags_ = flags;
        return c;
    }
    static St_Value makeReference(int32_t number) {
        St_Value c = ofKind(Reference);
        c.n_ = static_cast<uint32_t>(number);
        c.u_.target = nullptr;
        return c;
    }
    static St_Value makeEnum(int32_t code) {
        St_Value c = ofKind(Enum);
        c.n_ = static_cast<uint32_t>(code);
        return c;
    }
    static St_Value makeList(St_Value* items, size_t n) {
        St_Value c = ofKind(List);
        c.u_.items = items;
        c.n_ = static_cast<uint32_t>(n);
        return c;
    }
    static St_Value makeCompound(St_DataElement** parts, size_t n) {
        St_Value c = ofKind(Compound);
        c.u_.parts = parts;
        c.n_ = static_cast<uint32_t>(n);
        return c;
    }
    static constexpr uint8_t kInteger = 1;
    static constexpr uint8_t kBeyond = 2;

    // A word the holder of the cell may use for itself; not part of the value.
    uint16_t mark() const { return spare_; }
    void setMark(uint16_t m) { spare_ = m; }

    // The place a reader fills with the target of a Reference.
    St_DataElement** targetPlace() { return &u_.target; }
    St_Value* mutableItems() { return kind_ == List ? u_.items : nullptr; }
    // Appends a part to a compound made with room for it.
    void appendPart(St_DataElement* part) {
        if (kind_ == Compound) u_.parts[n_++] = part;
    }
    // Deletes the parts of every compound value in the tree (the elements
    // they are); the cells stay, empty.
    void deleteParts();

private:
    uint8_t kind_;
    uint8_t flags_;
    uint16_t spare_;
    uint32_t n_; // count, length, reference number or enumeration code
    union {
        double real;
        const char* text;
        St_DataElement* target;
        St_Value* items;
        St_DataElement** parts;
    } u_;
};

static_assert(sizeof(St_Value) == 16, "a generic value is one 16-byte cell");

class St_GenericDataElement : public St_AttribOwner<St_GenericDataElement, St_RecordElement> {
public:
    // A name interned in the arena of the reader that makes the element
    // (St_RecordFactory), or any other text, which the element then copies.
    explicit St_GenericDataElement(const Zr_String& name);
    St_GenericDataElement(const char* internedName, St_ValueArena& arena);
    St_GenericDataElement(const St_GenericDataElement&) = delete;
    St_GenericDataElement& operator=(const St_GenericDataElement&) = delete;
    ~St_GenericDataElement() override;

    // Reads the parameter list into the reader's arena; a complex instance
    // whose list is not one group of entity parts is kept and reported.
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    // Name and parameter list; the writer adds number, "=" and ";".
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    bool isGeneric() const override { return true; }
    const char* name() const override { return name_; }
    const char* getShortName() const override { return name_; }
    DataType getDataType() const override;
    const char* getLabel() const override { return *name_ ? name_ : nullptr; }
    // The parameter list as read (an empty list before any read).
    const St_Value& values() const { return values_; }
    // The part of the complex instance's body named long or short, or null.
    St_DataElement* findPart(const char* longName, const char* shortName) const;
    const TARVDynamicArray<St_Attrib*>& attribs() const;

private:
    friend St_AttribOwner;
    friend class St_GenericReading;
    TARVDynamicArray<St_Attrib*>& ownAttribs();
    // Flags kept in the mark of the value list's cell.
    static constexpr uint16_t kOwnsName = 1; // name_ is the element's own copy
    static constexpr uint16_t kHasParts = 2; // some value of the tree is a compound
    const char* name_;
    St_Value values_;
    TARVDynamicArray<St_Attrib*>* attribs_ = nullptr;
};

// Reading of generic values, shared by the element and the tests: the list
// at the window of `in` (standing at its "(") into the owner's values, texts
// and cells in the reader's arena, references registered for the owner.
class St_GenericReading {
public:
    // The one-pass reading: false, with nothing changed, for a list that it
    // leaves to the token scanner.
    static bool fast(TARVStringInputStream& in, St_Reader& reader, St_GenericDataElement& owner);
    // The token scanner's reading; answers the list's bracket state at its
    // end (0 once its ")" was read, -1 for an input that never opened it).
    static int scanned(TARVStringInputStream* in, St_Reader& reader, St_GenericDataElement& owner);
    // One token as the scanner cut it, as parameter `index`, into the cell;
    // without an owner the caller deletes the cell's parts (deleteParts).
    static void readToken(const char* t, size_t n, St_Value& cell, St_Reader& reader, St_GenericDataElement* owner, int index);
    // The owner's tree holds entity parts, which it deletes with itself.
    static void noteParts(St_GenericDataElement& owner);
};
