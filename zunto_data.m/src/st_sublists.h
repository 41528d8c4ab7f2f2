// List slots: aggregates of references, reals, integers, strings, lists of
// lists, and the parts of complex instances.
#pragma once

#include "st_sublist.h"

#include <vector>

// Common state of the list slots: whether the list is being read.
class St_SubListBase : public St_SubListData {
public:
    St_SubListBase() : St_SubListData(0, nullptr) {}
    bool reading() const { return reading_; }

protected:
    bool reading_ = true;
};

// A list of references (#21,#22,...).
class St_SubRefList : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;
    const std::vector<int32_t>& numbers() const { return numbers_; }
    int count() const { return count_; }

private:
    std::vector<int32_t> numbers_;
    int count_ = 0;
};

// A list of lists of references.
class St_SubRefList2D : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;
    std::vector<std::vector<int32_t>>& rows() { return rows_; }

private:
    std::vector<std::vector<int32_t>> rows_;
};

// A list of reals, read straight into the entity's array (A is
// TARVDynamicArray<double> or St_SmallReals). An array that is not empty
// when the read starts has a fixed size: more values than places are "Bad
// Data".
template <typename A>
class St_SubRealList : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;

private:
    A* values_ = nullptr;
    bool presized_ = false;
    size_t filled_ = 0;
};

extern template class St_SubRealList<TARVDynamicArray<double>>;
extern template class St_SubRealList<St_SmallReals>;
using St_SubDoubleList = St_SubRealList<TARVDynamicArray<double>>;
// The list of a row of St_RealsInPlace.
using St_SubSmallRealList = St_SubRealList<St_SmallReals>;

// A list of lists of reals.
class St_SubDblList2D : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;
    std::vector<std::vector<double>>& rows() { return rows_; }

private:
    std::vector<std::vector<double>> rows_;
};

// A list of integers, read straight into the entity's array.
class St_SubIntList : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;

private:
    TARVDynamicArray<int32_t>* values_ = nullptr;
};

// The parts of a complex instance, written one after the other in place.
class St_SubElementList : public St_SubListBase {
public:
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_SubElement* getSubElement(int) override { return nullptr; }
};

// A list of strings ('a','b'); with verbatim set, items keep their quotes
// and are written as they are.
class St_SubStringList : public St_SubListBase {
public:
    explicit St_SubStringList(bool verbatim = false) : verbatim_(verbatim) {}
    bool isOfType(int code) const override { return !verbatim_ && code == 1; }
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    St_SubElement* getSubElement(int i) override;
    void reset() override;
    bool verbatim() const { return verbatim_; }

private:
    std::vector<Zr_String> strings_;
    bool verbatim_;
};

class St_SubCharsList : public St_SubStringList {
public:
    St_SubCharsList() : St_SubStringList(true) {}
};
