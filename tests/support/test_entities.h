// Small entity classes over real parameter tables, for tests of the
// parameter machinery, and helpers to read and write records.
#pragma once

#include "st_element.h"
#include "st_enum.h"
#include "st_reader.h"
#include "st_sublist.h"
#include "st_trimselect.h"
#include "st_writer.h"

#include <cstring>
#include <string>

inline bool TestIsNamed(const St_DataElement* e, const char* n) {
    const char* m = e ? e->name() : nullptr;
    return m && std::strcmp(m, n) == 0;
}
inline bool TestIsPoint(const St_DataElement* e) { return TestIsNamed(e, "CARTESIAN_POINT"); }
inline bool TestIsDirection(const St_DataElement* e) { return TestIsNamed(e, "DIRECTION"); }

// Counts idCallback calls.
class TestEntity : public St_SupElement {
public:
    void idCallback(St_Reader*, St_DataElement* target) override {
        ++callbacks;
        lastTarget = target;
    }
    int callbacks = 0;
    St_DataElement* lastTarget = nullptr;
};

class TestPoint : public TestEntity {
public:
    TestPoint() : coords(3, 0.0) {}
    const char* name() const override { return "CARTESIAN_POINT"; }
    const char* getShortName() const override { return "CRTPNT"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestPoint>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_String, TestPoint, label), ST_ROW(St_RealList, TestPoint, coords), ST_ROW_END};
        return rows;
    }
    Zr_String label;
    TARVDynamicArray<double> coords;
};

class TestDirection : public TestEntity {
public:
    const char* name() const override { return "DIRECTION"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestDirection>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_String, TestDirection, label), ST_ROW(St_RealList, TestDirection, ratios), ST_ROW_END};
        return rows;
    }
    Zr_String label;
    TARVDynamicArray<double> ratios;
};

// Fields declared in another order than the record's.
class TestAxis2 : public TestEntity {
public:
    const char* name() const override { return "AXIS2_PLACEMENT_3D"; }
    const char* getShortName() const override { return "A2PL3D"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestAxis2>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_String, TestAxis2, label), ST_ROW_CHECK(St_Reference, TestAxis2, location, TestIsPoint),
                                           ST_ROW_CHECK(St_Reference, TestAxis2, axis, TestIsDirection),
                                           ST_ROW_CHECK(St_Reference, TestAxis2, refDirection, TestIsDirection), ST_ROW_END};
        return rows;
    }
    Zr_String label;
    St_DataElement* location = nullptr;
    St_DataElement* refDirection = nullptr;
    St_DataElement* axis = nullptr;
};

class TestPolyline : public TestEntity {
public:
    const char* name() const override { return "POLYLINE"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestPolyline>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_String, TestPolyline, label), ST_ROW_CHECK(St_RefList, TestPolyline, points, TestIsPoint), ST_ROW_END};
        return rows;
    }
    Zr_String label;
    TARVDynamicArray<St_DataElement*> points;
};

class TestTrimmedCurve : public TestEntity {
public:
    ~TestTrimmedCurve() override {
        for (auto* s : trim1) delete s;
        for (auto* s : trim2) delete s;
    }
    const char* name() const override { return "TRIMMED_CURVE"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestTrimmedCurve>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_String, TestTrimmedCurve, label), ST_ROW(St_Reference, TestTrimmedCurve, basis),
                                           ST_ROW_SELECT(TestTrimmedCurve, trim1, St_TrimSelectGeneric::kListId),
                                           ST_ROW_SELECT(TestTrimmedCurve, trim2, St_TrimSelectGeneric::kListId),
                                           ST_ROW(St_Enumeration, TestTrimmedCurve, sense), ST_ROW(St_Enumeration, TestTrimmedCurve, master), ST_ROW_END};
        return rows;
    }
    Zr_String label;
    St_DataElement* basis = nullptr;
    TARVDynamicArray<St_SubElement*> trim1;
    TARVDynamicArray<St_SubElement*> trim2;
    St_Enum sense;
    St_Enum master;
};

// A list of lists of reals and of references, an integer list, a string list
// and the placeholders, in one record.
class TestGridEntity : public TestEntity {
public:
    const char* name() const override { return "TEST_GRID"; }
    St_DataElement* getCompDesc() override { return St_TableData<TestGridEntity>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_RealList2D, TestGridEntity, weights), ST_ROW(St_RefList2D, TestGridEntity, grid),
                                           ST_ROW(St_IntList, TestGridEntity, mults), ST_ROW(St_StringList, TestGridEntity, names),
                                           ST_ROW_PLACEHOLDER(St_Derived), ST_ROW_PLACEHOLDER(St_Omitted), ST_ROW(St_Integer, TestGridEntity, degree),
                                           ST_ROW(St_Typed, TestGridEntity, length), ST_ROW(St_Embedded, TestGridEntity, embedded), ST_ROW_END};
        return rows;
    }
    ~TestGridEntity() override { delete embedded; }
    TARVDynamicArray<TARVDynamicArray<double>> weights;
    TARVDynamicArray<TARVDynamicArray<St_DataElement*>> grid;
    TARVDynamicArray<int32_t> mults;
    TARVDynamicArray<Zr_String> names;
    int32_t degree = 0;
    St_LenMeasure length;
    St_DataElement* embedded = nullptr;
};

// Reads a data record "#n=NAME(...)" into e (or a new element of the reader's
// factory) and enters it under n.
inline St_DataElement* TestReadRecord(St_Reader& reader, const std::string& record, St_DataElement* e = nullptr) {
    const size_t eq = record.find('=');
    const size_t open = record.find('(');
    const int n = std::stoi(record.substr(1, eq - 1));
    const bool made = !e;
    if (!e) e = reader.createElement(Zr_String(record.substr(eq + 1, open - eq - 1).c_str()), &reader, false);
    e->setID(n);
    TARVStringInputStream in(record.c_str() + open, record.size() - open);
    reader.setCurrentRecord(e);
    try {
        e->read(&in, &reader);
    } catch (...) {
        reader.forgetOwner(e);
        if (made) delete e;
        throw;
    }
    reader.addElement(static_cast<uint32_t>(n), e);
    return e;
}

// The parameters of e as written ("NAME(...)").
inline std::string TestWrite(St_DataElement* e) {
    TARVStringOutputStream out;
    St_Writer w(nullptr, out);
    e->write(w.formatter(), &w);
    return out.text();
}
