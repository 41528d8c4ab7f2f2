// Small entity classes over real parameter tables, written as every entity
// class is (st_sublist.h), for tests of the parameter machinery, and helpers
// to read and write records.
#pragma once

#include "st_creator.h"
#include "st_creatormap.h"
#include "st_element.h"
#include "st_enum.h"
#include "st_reader.h"
#include "st_sublist.h"
#include "st_trimselect.h"
#include "st_writer.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline bool TestIsNamed(const St_DataElement* e, const char* n) {
    const char* m = e ? e->name() : nullptr;
    return m && std::strcmp(m, n) == 0;
}
inline bool TestIsPoint(const St_DataElement* e) { return TestIsNamed(e, "CARTESIAN_POINT"); }
inline bool TestIsDirection(const St_DataElement* e) { return TestIsNamed(e, "DIRECTION"); }
// References to points and directions, by name.
using TestPointKind = St_Kind<St_DataElement, TestIsPoint>;
using TestDirectionKind = St_Kind<St_DataElement, TestIsDirection>;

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
    ST_ENTITY(TestPoint, "CARTESIAN_POINT", "CRTPNT")
    TestPoint() : coords(3, 0.0) {}
    Zr_String label;
    TARVDynamicArray<double> coords;
};
inline ST_TABLE(TestPoint,
    ST_ROW(St_String, label),
    ST_ROW(St_RealList, coords));

class TestDirection : public TestEntity {
    ST_ENTITY(TestDirection, "DIRECTION", "DIRECTION")
    Zr_String label;
    TARVDynamicArray<double> ratios;
};
inline ST_TABLE(TestDirection,
    ST_ROW(St_String, label),
    ST_ROW(St_RealList, ratios));

// Members declared in another order than the record's.
class TestAxis2 : public TestEntity {
    ST_ENTITY(TestAxis2, "AXIS2_PLACEMENT_3D", "A2PL3D")
    Zr_String label;
    St_Ref<TestPointKind> location;
    St_Ref<TestDirectionKind> refDirection;
    St_Ref<TestDirectionKind> axis;
};
inline ST_TABLE(TestAxis2,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, location),
    ST_OPT(St_Reference, axis),
    ST_OPT(St_Reference, refDirection));

class TestPolyline : public TestEntity {
    ST_ENTITY(TestPolyline, "POLYLINE", "POLYLINE")
    Zr_String label;
    St_Refs<TestPointKind> points;
};
inline ST_TABLE(TestPolyline,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, points));

class TestTrimmedCurve : public TestEntity {
    ST_ENTITY(TestTrimmedCurve, "TRIMMED_CURVE", "TRIMMED_CURVE")
    ~TestTrimmedCurve() override {
        for (auto* s : trim1) delete s;
        for (auto* s : trim2) delete s;
    }
    Zr_String label;
    St_DataElement* basis = nullptr;
    TARVDynamicArray<St_SubElement*> trim1;
    TARVDynamicArray<St_SubElement*> trim2;
    St_Enum sense;
    St_Enum master;
};
inline ST_TABLE(TestTrimmedCurve,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, basis),
    ST_ROW_SELECT(trim1, St_TrimSelectGeneric::kListId),
    ST_ROW_SELECT(trim2, St_TrimSelectGeneric::kListId),
    ST_ROW(St_Enumeration, sense),
    ST_ROW(St_Enumeration, master));

// A list of lists of reals and of references, an integer list, a string list
// and the placeholders, in one record.
class TestGridEntity : public TestEntity {
    ST_ENTITY(TestGridEntity, "TEST_GRID", "TEST_GRID")
    ~TestGridEntity() override { delete embedded; }
    TARVDynamicArray<TARVDynamicArray<double>> weights;
    TARVDynamicArray<TARVDynamicArray<St_DataElement*>> grid;
    TARVDynamicArray<int32_t> mults;
    TARVDynamicArray<Zr_String> names;
    int32_t degree = 0;
    St_LenMeasure length;
    St_DataElement* embedded = nullptr;
};
inline ST_TABLE(TestGridEntity,
    ST_ROW(St_RealList2D, weights),
    ST_ROW(St_RefList2D, grid),
    ST_ROW(St_IntList, mults),
    ST_ROW(St_StringList, names),
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_ROW_PLACEHOLDER(St_Omitted),
    ST_ROW(St_Integer, degree),
    ST_ROW(St_Typed, length),
    ST_OPT(St_Embedded, embedded));

// An entity that may hold another of its own class written in place, with
// parameters of every scalar kind and a list before and after it. Wired as
// the part "SI_UNIT" of complex instances (TestWiredCreators), it is what an
// embedded SI_UNIT(...) reads into.
class TestNested : public TestEntity {
    ST_ENTITY(TestNested, "SI_UNIT", "SUNT")
    ~TestNested() override { delete inner; }
    St_Enum prefix;
    double factor = 0.0;
    TARVDynamicArray<double> before;
    St_DataElement* inner = nullptr;
    Zr_String label;
    TARVDynamicArray<St_DataElement*> refs;
    int32_t count = 0;
    St_LenMeasure length;
};
inline ST_TABLE(TestNested,
    ST_OPT(St_Enumeration, prefix),
    ST_ROW(St_Real, factor),
    ST_ROW(St_RealList, before),
    ST_OPT(St_Embedded, inner),
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, refs),
    ST_ROW(St_Integer, count),
    ST_ROW(St_Typed, length));

// Wires creators into the keyword table for the life of the object and puts
// the previous ones back.
class TestWiredCreators {
public:
    TestWiredCreators() = default;
    TestWiredCreators(const TestWiredCreators&) = delete;
    TestWiredCreators& operator=(const TestWiredCreators&) = delete;
    bool wire(const char* key, const St_ElementCreator* creator) {
        St_HashPair* p = St_CreatorMap::findCreator(key, static_cast<uint32_t>(std::strlen(key) + 1));
        if (!p) return false;
        saved_.push_back({p, p->creator});
        p->creator = const_cast<St_ElementCreator*>(creator);
        return true;
    }
    ~TestWiredCreators() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->creator = it->second;
    }

private:
    std::vector<std::pair<St_HashPair*, St_ElementCreator*>> saved_;
};

// Reads a data record "#n=NAME(...)" into e (or a new element of the reader's
// factory) and enters it under n, as it stands after the read: a record that
// does not fit e's table leaves e as the read left it. *fit tells how the
// record fitted.
inline St_DataElement* TestReadRecord(St_Reader& reader, const std::string& record, St_DataElement* e = nullptr,
                                      St_Fit* fit = nullptr) {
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
    const St_Fit f = reader.takeFit(e);
    if (fit) *fit = f;
    reader.addElement(static_cast<uint32_t>(n), e);
    return e;
}

// Reads a data record "#n=NAME(...)" into e (made with new and handed over)
// as a file's record is read: one that does not fit e's table is replaced by
// a generic element holding it as read, one read with a repair keeps it as
// read for writing. Answers the element entered under n.
inline std::unique_ptr<St_DataElement> TestSettleRecord(St_Reader& reader, const std::string& record,
                                                        St_DataElement* e) {
    const size_t eq = record.find('=');
    const size_t open = record.find('(');
    const int n = std::stoi(record.substr(1, eq - 1));
    const std::string name = record.substr(eq + 1, open - eq - 1);
    e->setID(n);
    TARVStringInputStream in(record.c_str() + open, record.size() - open);
    reader.setCurrentRecord(e);
    try {
        e->read(&in, &reader);
        if (reader.unsettled(e)) e = reader.settle(e, name.c_str(), in, false);
    } catch (...) {
        reader.setCurrentRecord(nullptr);
        reader.forgetOwner(e);
        delete e;
        throw;
    }
    reader.setCurrentRecord(nullptr);
    reader.addElement(static_cast<uint32_t>(n), e);
    return std::unique_ptr<St_DataElement>(e);
}

// The parameters of e as written ("NAME(...)").
inline std::string TestWrite(St_DataElement* e) {
    TARVStringOutputStream out;
    St_Writer w(nullptr, out);
    e->write(w.formatter(), &w);
    return out.text();
}

inline std::string TestWrite(const St_Value& v) {
    TARVStringOutputStream out;
    St_Writer w(nullptr, out);
    v.write(w.formatter(), &w);
    return out.text();
}
