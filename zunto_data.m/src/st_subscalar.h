// Slots of single-valued parameters: enumeration, integer, real, string,
// reference, embedded entity, the placeholders "*" and "$", typed values and
// selects.
#pragma once

#include "st_sublist.h"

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

// An instance reference #n. A null field is written "$".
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
    const char* name() const override { return typeName_; }
    const char* typeName() const { return typeName_; }
    bool selected() const { return selected_; }
    void setSelected(bool s) { selected_ = s; }
    // True when the word begins with the type name.
    virtual bool matchType(const Zr_String& word) const;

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
