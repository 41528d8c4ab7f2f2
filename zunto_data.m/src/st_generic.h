// The generic element, made for records whose entity has no class, and the
// generic values that keep its parameters in their lexical kinds.
#pragma once

#include "st_element.h"
#include "st_enum.h"
#include "st_readcontext.h"

class St_CompElement : public St_DataElement {
public:
    // The part named long or short, or null; only compound values have parts.
    virtual St_DataElement* findPart(const char* longName, const char* shortName) const { return nullptr; }
};

class St_DefaultData : public St_CompElement {
public:
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter& out, St_Writer*) override { out << '*'; }
};

class St_OptionalData : public St_CompElement {
public:
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter& out, St_Writer*) override { out << '$'; }
};

// A number, kept as read: integers are written as integers and reals as
// reals, to full precision.
class St_NumberData : public St_CompElement {
public:
    void read(TARVStringInputStream* in, St_Reader*) override;
    void write(TARVStreamFormatter& out, St_Writer*) override;
    double value = 0.0;
    bool isInteger = false;
};

// A quoted string; doubled apostrophes stay doubled in the text.
class St_StringData : public St_CompElement {
public:
    void read(TARVStringInputStream* in, St_Reader*) override;
    void write(TARVStreamFormatter& out, St_Writer*) override;
    Zr_String text;
};

// A binary value "0FF..." (a count of unused bits, then hex digits), kept and
// written as read.
class St_BinaryData : public St_CompElement {
public:
    void read(TARVStringInputStream* in, St_Reader*) override;
    void write(TARVStreamFormatter& out, St_Writer*) override { out << text; }
    Zr_String text;
};

class St_ReferenceData : public St_CompElement {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* target = nullptr;
};

// An enumeration value: the table's code, or (code 0) the token's text as
// read, written back as it stands.
class St_EnumData : public St_CompElement {
public:
    void read(TARVStringInputStream* in, St_Reader*) override;
    void write(TARVStreamFormatter& out, St_Writer*) override;
    St_Enum code;
    Zr_String text;
};

class St_ListData : public St_CompElement {
public:
    ~St_ListData() override;
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    DataType getDataType() const override;
    int nextToken(St_ReadContext& ctx);
    // A new empty value of the token's kind, owned by the caller.
    static St_CompElement* createValue(const char* token, size_t n);

    TARVDynamicArray<St_DataElement*> items;
    int bracket = -1;
};

class St_CompoundData : public St_CompElement {
public:
    ~St_CompoundData() override;
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* findPart(const char* longName, const char* shortName) const override;

    TARVDynamicArray<St_DataElement*> parts;
};

class St_GenericDataElement : public St_RecordElement {
public:
    explicit St_GenericDataElement(const Zr_String& name);
    St_GenericDataElement(const St_GenericDataElement&) = delete;
    St_GenericDataElement& operator=(const St_GenericDataElement&) = delete;
    ~St_GenericDataElement() override;

    bool isGeneric() const override { return true; }
    const char* name() const override { return name_.c_str(); }
    const char* getShortName() const override { return name_.c_str(); }
    void setAttrib(St_Attrib* attrib) override;
    DataType getDataType() const override;
    const char* getLabel() const override { return name_.isEmpty() ? nullptr : name_.c_str(); }
    St_DataElement* getCompDesc() override;
    St_CompElement* getCompElement() const { return values_; }
    const TARVDynamicArray<St_Attrib*>& attribs() const { return attribs_; }

private:
    Zr_String name_;
    St_ListData* values_ = nullptr;
    TARVDynamicArray<St_Attrib*> attribs_;
};
