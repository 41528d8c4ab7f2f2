// Typed values (LENGTH_MEASURE(2.5), PARAMETER_VALUE(0.5), a reference of a
// select) held inside their elements, and the selects of several typed
// alternatives.
#pragma once

#include "st_sublist.h"

#include <cstdint>

// A typed value such as LENGTH_MEASURE(2.5), held inside its element; its
// table (ST_PARAMETERS) has the one row of its value.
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
    // False for a value read as "$" (an optional one), written "$".
    bool given() const { return given_; }
    void setGiven(bool given) { given_ = given; }

private:
    const char* typeName_;
    bool selected_ = false;
    bool given_ = true;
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

// A parameter whose value is one of several typed alternatives.
class St_SubSelectData : public St_SubElement {
public:
    using St_SubElement::St_SubElement;
    // The selected alternative as NAME(value); "$" when none is.
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    virtual int getTypeCount() const = 0;
    virtual St_TypeElement* getTypeElement(int i) = 0;
    // Whether write gives anything.
    virtual bool writesSomething(St_Writer* writer);
};
