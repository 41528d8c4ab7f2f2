// Slots of single-valued parameters: enumeration, integer, real, string,
// reference, embedded entity, the placeholders "*" and "$", typed values and
// selects.
#pragma once

#include "st_sublist.h"

#include <climits>
#include <cstdint>

// Token tests of the slots: whether a parameter's text is of the slot's type.
// "$" and "*" are none of them (St_IsUnsetToken).
inline bool St_IsIntegerToken(const char* s, size_t n) {
    size_t i = n > 0 && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == n) return false;
    for (; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
// A number written whole: an integer or a real.
bool St_IsRealToken(const char* s, size_t n);
// A real slot's reading of a token: its value, else 0 (reported unless it
// is "$" or "*").
double St_ReadRealToken(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n);
// "#" and an instance number of 1 to 2^31-1 (blanks between them passed
// over, as St_ParseInstanceNumber does), digits only.
inline bool St_IsReferenceToken(const char* s, size_t n) {
    if (n < 2 || s[0] != '#') return false;
    size_t i = 1;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == n || n - i > 10) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    return v >= 1 && v <= INT32_MAX;
}
// An integer slot's reading of a real token: a real of integral value in the
// 32-bit range (3. or 3.0E0) gives that integer (true), reported all the
// same; any other real gives false.
bool St_IntegralReal(const char* s, size_t n, int32_t& value);
// Reads a token that is no integer into an integer field (the integral real,
// else 0) and reports it unless it is "$" or "*".
void St_WarnMistypedInteger(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n, int32_t& value);
// An integer slot's reading of a token into value: the integer, else as
// St_WarnMistypedInteger.
void St_ReadIntToken(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n, int32_t& value);
inline bool St_IsStringToken(const char* s, size_t n) { return n > 0 && s[0] == '\''; }
inline bool St_IsEnumerationToken(const char* s, size_t n) { return n >= 2 && s[0] == '.' && s[n - 1] == '.'; }

// A value that is not of the slot's type is read as the slot's empty value
// (0, 0., '', unset) and reported (St_WarnMistyped); "$" and "*" are read as
// the empty value without a word. An enumeration's empty value is "$". An
// integer given as a real of integral value (3.) keeps that value and is
// reported; an integer where a real is due is a real.
class St_SubEnumData : public St_SubElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

class St_SubIntData : public St_SubElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

class St_SubRealData : public St_SubElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

class St_SubStringData : public St_SubElement {
public:
    bool isOfType(int) const override { return true; }
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

// An instance reference #n. A null field is written "$". A quoted first
// token that the leading-string rule drops (St_SubListData) is no value of
// this slot and is not reported.
class St_SubReferenceData : public St_SubElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

// An entity written in place, NAME(...); written back as read, "$" when the
// field is null.
class St_SubElementData : public St_SubElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

class St_SubDummyData : public St_SubElement {
public:
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter& out, St_Writer*) override { out << '*'; }
};

class St_SubOptionalData : public St_SubElement {
public:
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter& out, St_Writer*) override { out << '$'; }
};

// A typed value such as LENGTH_MEASURE(2.5), held inside its element.
class St_TypeElement : public St_SubElement {
public:
    explicit St_TypeElement(const char* typeName) : typeName_(typeName) {}
    const char* name() const override { return typeName(); }
    // The type name the value is written with; the class's own by default.
    virtual const char* typeName() const { return typeName_; }
    bool selected() const { return selected_; }
    void setSelected(bool s) { selected_ = s; }
    // True when the word begins with the type name.
    virtual bool matchType(const Zr_String& word) const;
    // Reading TYPE(value): whether the first word is the value's type name,
    // so that the value follows it; `withList` tells whether a "(" follows
    // the word. By default a word that begins with the type name
    // (St_TypeElement::matchType).
    virtual bool takeTypeName(const Zr_String& word, bool /*withList*/) { return St_TypeElement::matchType(word); }

private:
    const char* typeName_;
    bool selected_ = false;
};

// A typed real value; also matches a bare real number.
class St_TypeDoubleElement : public St_TypeElement {
public:
    explicit St_TypeDoubleElement(const char* typeName, double v = 0.0) : St_TypeElement(typeName), value(v) {}
    bool matchType(const Zr_String& word) const override;
    double value;
};

// A typed reference; also matches a word beginning with "#".
class St_TypeReferenceElement : public St_TypeElement {
public:
    explicit St_TypeReferenceElement(const char* typeName) : St_TypeElement(typeName) {}
    bool matchType(const Zr_String& word) const override;
    St_DataElement* ref = nullptr;
};

class St_TypeElementData : public St_SubElement {
public:
    St_TypeElementData(int index = 0, St_SupElement* owner = nullptr) : St_SubElement(index, owner) {}
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
};

// A parameter whose value is one of several typed alternatives.
class St_SubSelectData : public St_SubElement {
public:
    using St_SubElement::St_SubElement;
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    virtual int getTypeCount() const = 0;
    virtual St_TypeElement* getTypeElement(int i) = 0;
};
