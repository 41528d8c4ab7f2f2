// The element core under the loads that hundreds of entity classes put on
// it: an entity read and written inside an entity of its own class, table
// rows checked against their members when they compile, the class pattern
// itself, and values that are not of their slot's type.
#include "Zr_ErrMgr.h"
#include "st_creator.h"
#include "st_enum.h"
#include "st_header.h"
#include "st_measures.h"
#include "st_point.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_subscalar.h"
#include "test_entities.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A function-local static, built on the first call and destroyed at exit, so it outlives the
// elements a test makes. Enumeration values keep pointing to text interned here, which is why the
// pool must not be local to a test.
St_EnumLiteralPool& testPool() {
    static St_EnumLiteralPool pool;
    return pool;
}

// Owns the elements a test makes and deletes them through the base class when the test ends. The
// pointers it hands out are borrowed: tests must not delete them.
struct Owned {
    std::vector<std::unique_ptr<St_DataElement>> all;
    template <typename T>
    T* make() {
        // The element is stored before the cast back to its own class, so it has an owner from the
        // start. When the vector grows it moves the unique_ptrs and not the elements, so pointers
        // returned earlier stay valid.
        all.emplace_back(new T());
        return static_cast<T*>(all.back().get());
    }
};

std::string literal(const St_Enum& e) { return St_Enum::fetchString(e); }

// Gives each test a fresh reader that already knows #1 and #2, the two points the records refer
// to. Tests that read an entity of another class must bring its records and wiring themselves.
class ElementCore : public ::testing::Test {
protected:
    // The recorder is shared by the whole process, so it is emptied first, and a count of warnings
    // then covers this test alone. A failed assertion here keeps gtest from running the test body.
    void SetUp() override {
        TARVRecorder::clear();
        // Embedded SI_UNIT(...) values become TestNested elements.
        ASSERT_TRUE(wired.wire("SI_UNITcompound_data", St_Creator<TestNested>::instance()));
        // Both points are read through the fixture's reader and not just constructed, because
        // references such as (#1,#2) are resolved by the reader from the ids in the records.
        p1 = owned.make<TestPoint>();
        p2 = owned.make<TestPoint>();
        TestReadRecord(reader, "#1=CARTESIAN_POINT('',(0.,0.,0.))", p1);
        TestReadRecord(reader, "#2=CARTESIAN_POINT('',(1.,0.,0.))", p2);
    }
    void TearDown() override { TARVRecorder::clear(); }

    // Members are destroyed in reverse order of declaration: the owned elements go first, then the
    // reader, and the wired creators last. Keep this order when adding a member.
    TestWiredCreators wired;
    St_Reader reader;
    Owned owned;
    TestPoint* p1 = nullptr;
    TestPoint* p2 = nullptr;
};

// --- nested reads and writes of one class ------------------------------------

struct Level {
    // Written with its dots, as St_Enum::fetchString returns it, so it can be compared directly
    // even for a literal without a code.
    const char* prefix;
    double factor;
    std::vector<double> before;
    const char* label;
    int ref; // 1 or 2: the point in refs
    int count;
    double length;
};

// The inner entity stands fourth in the record, so the outer one still has its label, references,
// count and length to read after the inner is complete. Anything the two shared while reading
// would show up here as an outer value overwritten by an inner one. All values differ between
// neighbouring levels where possible, except the references, which have just two targets.
TEST_F(ElementCore, AnEntityInsideOneOfItsOwnClassKeepsBothValues) {
    const struct {
        const char* record;
        std::vector<Level> levels; // outermost first
    } cases[] = {
        {"#10=SI_UNIT(.MILLI.,1.5,(1.,2.),SI_UNIT(.CENTI.,2.5,(3.),$,'inner',(#2),7,LENGTH_MEASURE(4.)),'outer',(#1),3,"
         "LENGTH_MEASURE(5.))",
         {{".MILLI.", 1.5, {1., 2.}, "outer", 1, 3, 5.}, {".CENTI.", 2.5, {3.}, "inner", 2, 7, 4.}}},
        {"#11=SI_UNIT(.KILO.,1.,(),SI_UNIT(.MILLI.,2.,(0.5),SI_UNIT(.MICRO.,3.,(0.25,0.75),$,'third',(#1),9,"
         "LENGTH_MEASURE(0.125)),'second',(#2),8,LENGTH_MEASURE(2.)),'first',(#1),1,LENGTH_MEASURE(1.))",
         {{".KILO.", 1., {}, "first", 1, 1, 1.},
          {".MILLI.", 2., {0.5}, "second", 2, 8, 2.},
          {".MICRO.", 3., {0.25, 0.75}, "third", 1, 9, 0.125}}},
        // Four deep, each with a literal the code table lacks.
        {"#12=SI_UNIT(.ONE_X.,1.,(1.),SI_UNIT(.TWO_X.,2.,(),SI_UNIT(.THREE_X.,3.,(2.,3.),SI_UNIT(.FOUR_X.,4.,(),$,'fourth',"
         "(#2),4,LENGTH_MEASURE(4.)),'third',(#1),3,LENGTH_MEASURE(3.)),'second',(#2),2,LENGTH_MEASURE(2.)),'first',(#1),1,"
         "LENGTH_MEASURE(1.))",
         {{".ONE_X.", 1., {1.}, "first", 1, 1, 1.},
          {".TWO_X.", 2., {}, "second", 2, 2, 2.},
          {".THREE_X.", 3., {2., 3.}, "third", 1, 3, 3.},
          {".FOUR_X.", 4., {}, "fourth", 2, 4, 4.}}},
    };
    for (const auto& c : cases) {
        auto* outer = owned.make<TestNested>();
        // Starts as the failing answer, so a read that never sets it cannot pass the check below.
        St_Fit fit = St_Fit::Misfit;
        TestReadRecord(reader, c.record, outer, &fit);
        EXPECT_EQ(fit, St_Fit::Fits) << c.record;
        const TestNested* e = outer;
        // Follows the inner pointers from the outermost entity down, one expected level per step.
        // Record #11, for instance, has three levels and is checked at depths 0, 1 and 2.
        for (size_t depth = 0; depth < c.levels.size(); ++depth) {
            const Level& want = c.levels[depth];
            ASSERT_NE(e, nullptr) << c.record << " depth " << depth;
            EXPECT_EQ(literal(e->prefix), want.prefix) << depth;
            EXPECT_EQ(e->factor, want.factor) << depth;
            // Copied into a std::vector so that length and values are compared together. An empty
            // list in the record, as in the outer level of #11, must give an empty vector.
            EXPECT_EQ(std::vector<double>(e->before.begin(), e->before.end()), want.before) << depth;
            EXPECT_STREQ(e->label.c_str(), want.label) << depth;
            // Fatal, because the next check indexes the first entry.
            ASSERT_EQ(e->refs.size(), 1u) << depth;
            EXPECT_EQ(e->refs[0], want.ref == 1 ? p1 : p2) << depth;
            EXPECT_EQ(e->count, want.count) << depth;
            EXPECT_EQ(e->length.value, want.length) << depth;
            // The static_cast checks nothing by itself. Where another level is expected, the
            // dynamic_cast below proves the class before the next round reads members through this
            // pointer, and it also fails on null, which a missing level would leave.
            e = static_cast<const TestNested*>(e->inner);
            if (depth + 1 < c.levels.size()) {
                ASSERT_NE(dynamic_cast<const TestNested*>(e), nullptr) << depth;
            }
        }
        // After the last level, e is the inner pointer of the innermost entity. Its record has "$"
        // there, which must be read as null.
        EXPECT_EQ(e, nullptr) << c.record;
        const std::string record = c.record;
        // Cuts off the id, as TestWrite returns the entity without it: "#10=SI_UNIT(...)" is
        // compared from "SI_UNIT(" on. The text must match to the character, so the records above
        // are spelled the way the writer spells them.
        EXPECT_EQ(TestWrite(outer), record.substr(record.find('=') + 1)) << c.record;
        // Reading a nested entity must give back the contexts it took. A count left above zero
        // would add up over a long file.
        EXPECT_EQ(reader.contextsInUse(), 0);
    }
    // Checked once after all the cases, as nothing clears the recorder between them. The literals
    // without a code, such as .ONE_X., must pass without a warning too.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 0u);
}

// The writing half on its own: the entities are filled in by code, so an error in reading cannot
// hide or cause a difference in the text.
TEST_F(ElementCore, AnEntityBuiltInsideOneOfItsOwnClassIsWrittenWithBothValues) {
    auto* outer = owned.make<TestNested>();
    auto* inner = new TestNested();
    outer->inner = inner;
    outer->factor = 1.25;
    outer->label = Zr_String("outer");
    outer->refs.append(p1);
    outer->count = 2;
    inner->factor = 0.5;
    inner->label = Zr_String("inner");
    // Appended in the order #2, #1 and expected as (#2,#1): the writer keeps list order and does
    // not sort by id.
    inner->refs.append(p2);
    inner->refs.append(p1);
    inner->count = 4;
    inner->length.value = 3.;
    // The 7 is the length of the literal with both dots. The prefixes are set last, which makes no
    // difference to the text, as the order of the parameters comes from the class's table.
    outer->prefix = St_Enum::fetchEnum(".MILLI.", 7, testPool());
    inner->prefix = St_Enum::fetchEnum(".CENTI.", 7, testPool());
    // Members left alone show their defaults: the empty real list is written as (), the inner
    // entity's null pointer as "$", and the outer length, never set, as LENGTH_MEASURE(0.).
    EXPECT_EQ(TestWrite(outer),
              "SI_UNIT(.MILLI.,1.25,(),SI_UNIT(.CENTI.,0.5,(),$,'inner',(#2,#1),4,LENGTH_MEASURE(3.)),'outer',(#1),2,"
              "LENGTH_MEASURE(0.))");
}

// Takes the same nesting through the whole path of a file: header and data section in, repository,
// and exchange file out. It uses no fixture, as it makes its own engine session, reader and
// wiring.
TEST(ElementCoreFile, AFileWithAnEntityInsideOneOfItsOwnClassRewritesUnchanged) {
    EngineSession engine;
    TARVRecorder::clear();
    TestWiredCreators wired;
    // One class is wired under two names. The first is used for a record of its own such as #10,
    // the second for an SI_UNIT(...) written as a value inside another entity.
    ASSERT_TRUE(wired.wire("SI_UNIT", St_Creator<TestNested>::instance()));
    ASSERT_TRUE(wired.wire("SI_UNITcompound_data", St_Creator<TestNested>::instance()));
    ASSERT_TRUE(wired.wire("CARTESIAN_POINT", St_Creator<TestPoint>::instance()));
    // The same strings serve as input and as expected output, so they must be in the writer's own
    // spelling, semicolon included. #11 refers to #10, an entity that itself holds another one.
    const std::vector<std::string> records = {
        "#1=CARTESIAN_POINT('',(0.,0.,0.));",
        "#2=CARTESIAN_POINT('',(1.,0.,0.));",
        "#10=SI_UNIT(.MILLI.,1.5,(1.,2.),SI_UNIT(.CENTI.,2.5,(3.),$,'inner',(#2),7,LENGTH_MEASURE(4.)),'outer',(#1),3,"
        "LENGTH_MEASURE(5.));",
        "#11=SI_UNIT(.KILO.,2.,(),$,'plain',(#10,#2),0,LENGTH_MEASURE(1.));",
    };
    std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                       "FILE_NAME('nested.stp','2024-01-01T00:00:00',('a'),('b'),'p','s','');\n"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n";
    for (const std::string& r : records) text += r + "\n";
    text += "ENDSEC;\nEND-ISO-10303-21;\n";

    TARVStringInputStream in(text.data(), text.size());
    St_Header header;
    St_Reader reader(nullptr, &in, &header);
    St_Repository repo;
    ASSERT_TRUE(repo.readDataSection(&reader));
    // Four records, four elements. The .CENTI. entity inside #10 has no id of its own and must not
    // be counted as a fifth.
    ASSERT_EQ(repo.elements().size(), 4u);
    auto* outer = dynamic_cast<TestNested*>(reader.getElement(10));
    auto* plain = dynamic_cast<TestNested*>(reader.getElement(11));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(plain, nullptr);
    // The embedded entity has no id to look up, so it is reached through the one that holds it.
    auto* inner = dynamic_cast<TestNested*>(outer->inner);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(outer->label.c_str(), "outer");
    EXPECT_EQ(outer->count, 3);
    EXPECT_EQ(outer->length.value, 5.);
    ASSERT_EQ(outer->refs.size(), 1u);
    // Compares pointers: the reference must lead to the very element the reader holds for #1, not
    // to an equal copy.
    EXPECT_EQ(outer->refs[0], reader.getElement(1));
    EXPECT_STREQ(inner->label.c_str(), "inner");
    EXPECT_EQ(inner->count, 7);
    ASSERT_EQ(inner->refs.size(), 1u);
    EXPECT_EQ(inner->refs[0], reader.getElement(2));
    ASSERT_EQ(plain->refs.size(), 2u);
    EXPECT_EQ(plain->refs[0], outer);

    TARVStringOutputStream out;
    {
        // The block ends the writer's life before the stream's text is looked at, so whatever it
        // does on destruction is included.
        St_Writer w(nullptr, out);
        ASSERT_TRUE(w.writeExchangeFile(repo, &header, true));
    }
    // The data section as written, one record per statement.
    const std::string& written = out.text();
    const size_t begin = written.find("DATA;");
    // The search starts at DATA; because the header section is closed by an ENDSEC; of its own
    // further up.
    const size_t end = written.find("ENDSEC;", begin);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string data;
    // The 5 skips the characters of "DATA;". Line breaks are dropped because the writer may place
    // them elsewhere than the input did; any other difference, blanks included, still fails.
    for (char c : written.substr(begin + 5, end - begin - 5))
        if (c != '\n' && c != '\r') data += c;
    std::string expected;
    for (const std::string& r : records) expected += r;
    EXPECT_EQ(data, expected) << written;
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
    TARVRecorder::clear();
}

// --- rows checked against their members -----------------------------------------

struct Probe : St_SupElement {
    using Self = Probe;
    // Rows are plain constant data.
    static constexpr auto rows() {
        // The order matters: the checks below address rows by position. Real is row 0, the select
        // list with parameter 10 is row 3, the placeholder row 4, the optional text row 5, and
        // St_EndRows closes the table with row 9. A new row in the middle shifts all those
        // indices.
        return St_EndRows(ST_ROW(St_Real, real), ST_ROW(St_Typed, length), ST_ROW_CHECK(St_RefList, refs, TestPointKind),
                          ST_ROW_SELECT(selects, 10), ST_ROW_PLACEHOLDER(St_Omitted), ST_OPT(St_String, text),
                          ST_ROW(St_Reference, axis), ST_ROW(St_RefList, points),
                          ST_ROW_CHECK(St_Reference, origin, TestPointKind));
    }
    // The members are not in row order, which shows that a row finds its member by name and not by
    // position. Several of them have no row at all and serve the St_RowFits checks only.
    Zr_String text;
    double real = 0.0;
    const double fixed = 0.0;
    int32_t count = 0;
    int64_t wide = 0;
    St_Enum code;
    St_DataElement* ref = nullptr;
    TestPoint* point = nullptr;
    St_LenMeasure length;
    TARVDynamicArray<double> reals;
    TARVDynamicArray<int32_t> ints;
    TARVDynamicArray<St_DataElement*> refs;
    TARVDynamicArray<TARVDynamicArray<double>> grid;
    TARVDynamicArray<Zr_String> texts;
    TARVDynamicArray<St_SubElement*> selects;
    St_Ref<TestDirectionKind> axis;
    St_Refs<TestPointKind> points;
    St_Ref<TestPointKind> origin;
};

struct NotAnElement {
    double real = 0.0;
};

// The rows assert St_RowFits (st_sublist.h), so each false answer below is a
// row that does not compile.
static_assert(!St_RowFits<St_Real, Probe, &Probe::text>::value, "a real row on a text member");
// Each refused pair below differs from an accepted one further down in a single point, either the
// row's code or the member's type, so a failing line tells which side of the rule gave way.
static_assert(!St_RowFits<St_String, Probe, &Probe::real>::value, "a text row on a real member");
static_assert(!St_RowFits<St_Real, Probe, &Probe::fixed>::value, "a row on a const member");
// The row is for integers of 32 bits, and a 64-bit member is refused although it could hold the
// value: the member's type has to match, not merely be wide enough.
static_assert(!St_RowFits<St_Integer, Probe, &Probe::wide>::value, "an integer row on a 64-bit member");
static_assert(!St_RowFits<St_Integer, Probe, &Probe::code>::value, "an integer row on an enumeration");
static_assert(!St_RowFits<St_Enumeration, Probe, &Probe::count>::value, "an enumeration row on an integer");
// A reference row takes a plain St_DataElement* member. A TestPoint* is refused because the row
// would put an element of unproved class behind it; St_Ref is the way to state a class.
static_assert(!St_RowFits<St_Reference, Probe, &Probe::point>::value, "a reference row on a typed pointer");
static_assert(!St_RowFits<St_Typed, Probe, &Probe::real>::value, "a typed row on a bare real");
static_assert(!St_RowFits<St_Real, Probe, &Probe::length>::value, "a real row on a typed value");
static_assert(!St_RowFits<St_RefList, Probe, &Probe::reals>::value, "a reference list on reals");
static_assert(!St_RowFits<St_RealList, Probe, &Probe::ints>::value, "a real list on integers");
static_assert(!St_RowFits<St_RealList, Probe, &Probe::grid>::value, "a real list on a grid");
static_assert(!St_RowFits<St_StringList, Probe, &Probe::refs>::value, "a string list on references");
static_assert(!St_RowFits<St_SelectList, Probe, &Probe::refs>::value, "a select list on references");
static_assert(!St_RowFits<St_Derived, Probe, &Probe::real>::value, "a placeholder fills no member");
static_assert(!St_RowFits<St_End, Probe, &Probe::real>::value, "the end row fills no member");
static_assert(!St_RowFits<St_Real, NotAnElement, &NotAnElement::real>::value, "a member of no element");
// St_Ref and St_Refs go with reference and reference list rows. Embedded entities and parts need
// the untyped members, even though the pointer stored is of the same type.
static_assert(!St_RowFits<St_Embedded, Probe, &Probe::axis>::value, "an embedded entity in a typed reference");
static_assert(!St_RowFits<St_RefList, Probe, &Probe::axis>::value, "a list in a typed reference");
static_assert(!St_RowFits<St_Reference, Probe, &Probe::points>::value, "a reference in a typed list");
static_assert(!St_RowFits<St_Parts, Probe, &Probe::points>::value, "parts in a typed list");

// The accepted pairs, so that a trait that answers false to everything cannot pass.
static_assert(St_RowFits<St_String, Probe, &Probe::text>::value, "");
static_assert(St_RowFits<St_Real, Probe, &Probe::real>::value, "");
static_assert(St_RowFits<St_Integer, Probe, &Probe::count>::value, "");
static_assert(St_RowFits<St_Enumeration, Probe, &Probe::code>::value, "");
// One member type can suit two row codes. The compiler cannot tell which was meant here, so the
// code chosen in the row decides whether a reference or an entity in place is read.
static_assert(St_RowFits<St_Reference, Probe, &Probe::ref>::value && St_RowFits<St_Embedded, Probe, &Probe::ref>::value, "");
static_assert(St_RowFits<St_Typed, Probe, &Probe::length>::value, "");
static_assert(St_RowFits<St_RefList, Probe, &Probe::refs>::value && St_RowFits<St_Parts, Probe, &Probe::refs>::value, "");
static_assert(St_RowFits<St_RealList2D, Probe, &Probe::grid>::value, "");
static_assert(St_RowFits<St_StringList, Probe, &Probe::texts>::value &&
                  St_RowFits<St_CharsList, Probe, &Probe::texts>::value,
              "");
static_assert(St_RowFits<St_SelectList, Probe, &Probe::selects>::value, "");
static_assert(St_RowFits<St_Reference, Probe, &Probe::axis>::value && St_RowFits<St_RefList, Probe, &Probe::points>::value,
              "");
// A typed reference is a St_DataElement* and nothing else.
static_assert(std::is_standard_layout<St_Ref<TestPointKind>>::value &&
                  sizeof(St_Ref<TestPointKind>) == sizeof(St_DataElement*),
              "");
// An inherited member fits as well (the measures' value).
static_assert(St_RowFits<St_Real, St_LenMeasure, &St_LenMeasure::value>::value, "");

// Built during compilation, which is what lets the static_asserts look into the rows.
constexpr auto kProbeTable = Probe::rows();
// A constexpr pointer may only point to an object of static storage. The table is at namespace
// scope for that reason; as a local automatic variable it would not compile.
constexpr const St_ParamRow* kProbeRows = kProbeTable.rows();
static_assert(kProbeRows[0].code == St_Real && kProbeRows[3].param == 10 && kProbeRows[4].field == nullptr, "");
// An OPTIONAL attribute's row is flagged; the others are not.
static_assert(kProbeRows[5].flags == St_RowOptional && kProbeRows[5].code == St_String, "");
static_assert(kProbeRows[0].flags == 0 && kProbeRows[2].flags == 0 && kProbeRows[3].flags == 0 &&
                  kProbeRows[4].flags == 0,
              "");
// A row on a typed member takes its kind's test; a row on an untyped one the
// test it states; other rows none.
static_assert(kProbeRows[2].check == &TestIsPoint && kProbeRows[6].check == &TestIsDirection &&
                  kProbeRows[7].check == &TestIsPoint && kProbeRows[8].check == &TestIsPoint,
              "");
// Real, typed and text rows hold no reference, so there is no target to test and the check stays
// null.
static_assert(kProbeRows[0].check == nullptr && kProbeRows[1].check == nullptr && kProbeRows[5].check == nullptr, "");

// A row's field is a function that takes the element and returns the address of the member to
// fill. The addresses are compared, as a wrong one would send a value into a neighbouring member.
TEST(ElementCoreRows, RowsReachTheirMembers) {
    Probe p;
    EXPECT_EQ(kProbeRows[0].field(&p), &p.real);
    // A typed value is handed out as its St_TypeElement part.
    EXPECT_EQ(kProbeRows[1].field(&p), static_cast<St_TypeElement*>(&p.length));
    EXPECT_EQ(kProbeRows[2].field(&p), &p.refs);
    EXPECT_EQ(kProbeRows[2].check, &TestIsPoint);
    EXPECT_EQ(kProbeRows[3].field(&p), &p.selects);
    EXPECT_EQ(kProbeRows[5].field(&p), &p.text);
    // Typed references hand the reader the St_DataElement* and the list
    // inside, as untyped members do.
    EXPECT_EQ(kProbeRows[6].field(&p), p.axis.slot());
    // The whole St_Ref and the pointer inside share one address, which follows from the layout
    // asserted above. Adding a member or a virtual function to St_Ref would break this.
    EXPECT_EQ(kProbeRows[6].field(&p), static_cast<void*>(&p.axis));
    EXPECT_EQ(kProbeRows[7].field(&p), static_cast<TARVDynamicArray<St_DataElement*>*>(&p.points));
    // The rows have no separate count here: nine rows stand at 0 to 8 and the end row follows
    // them.
    EXPECT_EQ(kProbeRows[9].code, static_cast<uint32_t>(St_End));
}

// The typed getters answer a target of the kind's class, and null for a
// target of another class, none, or an entry past the end.
TEST(ElementCoreRows, TypedReferencesAnswerTheirTargetsAsTheirClass) {
    St_Point point;
    St_Direction direction;
    St_Ref<St_DirectionKind> axis = &direction;
    EXPECT_EQ(axis.get(), &direction);
    // Storing a target of another class is allowed. The typed get() then answers null while ptr()
    // still returns the point, so a caller can tell a wrong target from a missing one.
    axis = &point;
    EXPECT_EQ(axis.get(), nullptr);
    EXPECT_EQ(axis.ptr(), &point);
    axis = nullptr;
    EXPECT_EQ(axis.get(), nullptr);
    St_Refs<St_DirectionKind> axes;
    axes.append(&point);
    axes.append(&direction);
    axes.append(nullptr);
    // The point stays in the list at its place and only the typed answer is null, so the direction
    // keeps index 1. With three entries, index 2 is a stored null and index 3 is past the end.
    EXPECT_EQ(axes.get(0), nullptr);
    EXPECT_EQ(axes.get(1), &direction);
    EXPECT_EQ(axes.get(2), nullptr);
    EXPECT_EQ(axes.get(3), nullptr);
}

// --- the class pattern, as written down in st_sublist.h ---------------------------

class TestVector : public St_SupElement {
    ST_ENTITY(TestVector, "VECTOR", "VECTOR")
    Zr_String label;
    // The kind given here supplies the row's test, so the table below can use plain ST_ROW and
    // still refuse a target that is no direction.
    St_Ref<TestDirectionKind> orientation;
    double magnitude = 0.0;
};
// The rows stand in the order of the record's parameters: 'v' goes to label, #3 to orientation and
// 2.5 to magnitude. Swapping two rows would change both what is read and what is written.
ST_TABLE(TestVector,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, orientation),
    ST_ROW(St_Real, magnitude));
using TestVectorCreator = St_Creator<TestVector>;

TEST_F(ElementCore, TheDocumentedPatternMakesACompleteEntityClass) {
    ASSERT_TRUE(wired.wire("VECTOR", TestVectorCreator::instance()));
    auto* d = owned.make<TestDirection>();
    TestReadRecord(reader, "#3=DIRECTION('',(0.,0.,1.))", d);
    // Creates the element by its entity name, so the wiring and the creator are tested along with
    // the class. Ownership is taken before the cast: if the cast gives null, the element is still
    // deleted.
    auto make = [&]() {
        St_DataElement* made = reader.createElement(Zr_String("VECTOR"), &reader, false);
        owned.all.emplace_back(made);
        return dynamic_cast<TestVector*>(made);
    };
    TestVector* v = make();
    ASSERT_NE(v, nullptr);
    TestReadRecord(reader, "#4=VECTOR('v',#3,2.5)", v);
    EXPECT_STREQ(v->label.c_str(), "v");
    EXPECT_EQ(v->orientation, d);
    EXPECT_EQ(v->magnitude, 2.5);
    EXPECT_EQ(TestWrite(v), "VECTOR('v',#3,2.5)");
    // The kind test of the row holds: a point is no orientation.
    TestVector* w = make();
    ASSERT_NE(w, nullptr);
    TestReadRecord(reader, "#5=VECTOR('w',#1,1.)", w);
    // Reference #1 exists but is a point, so it is left out with a single warning. Unlike a value
    // of the wrong kind, tested below, this does not cost the entity its type.
    EXPECT_EQ(w->orientation, nullptr);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 1u);
}

// --- values that are not of their slot's type ----------------------------------------

// A record with a value of another kind than its row's is not read typed: it
// is kept as read, as a generic element, and the warning names the record,
// the parameter (through entities written in place and list items) and the
// value. The records stand as the writer writes generic values.
TEST_F(ElementCore, MistypedValuesKeepTheRecordAsReadAndAreNamed) {
    const struct {
        const char* record;
        // Given without its ending "; the record is kept as read", which the check adds, as it is
        // the same for each case.
        const char* warning; // the first warning
        // True unless a case says otherwise; #29 is the one that does, since more than one warning
        // may come from it.
        bool alone = true;   // the only one
    } cases[] = {
        {"#20=SI_UNIT(#5,1.5,(1.,2.),$,'x',(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #20 (SI_UNIT), parameter 1: the value is not an enumeration literal (#5)"},
        {"#21=SI_UNIT(.MILLI.,#5,(1.,2.),$,'x',(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #21 (SI_UNIT), parameter 2: the value is not a real (#5)"},
        {"#22=SI_UNIT(.MILLI.,'1.5',(1.,2.),$,'x',(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #22 (SI_UNIT), parameter 2: the value is not a real ('1.5')"},
        {"#23=SI_UNIT(.MILLI.,1.5,(1.,#3),$,'x',(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #23 (SI_UNIT), parameter 3, item 2: the value is not a real (#3)"},
        {"#24=SI_UNIT(.MILLI.,1.5,(1.,2.),1.5,'x',(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #24 (SI_UNIT), parameter 4: the value is not an entity written in place (1.5)"},
        {"#25=SI_UNIT(.MILLI.,1.5,(1.,2.),$,2.,(#1,#2),3,LENGTH_MEASURE(2.5) )",
         "Entity #25 (SI_UNIT), parameter 5: the value is not a text (2.)"},
        {"#26=SI_UNIT(.MILLI.,1.5,(1.,2.),$,'x',(#1,2.5),3,LENGTH_MEASURE(2.5) )",
         "Entity #26 (SI_UNIT), parameter 6, item 2: the item is not an instance reference (2.5)"},
        {"#27=SI_UNIT(.MILLI.,1.5,(1.,2.),$,'x',(#1,#2),3.5,LENGTH_MEASURE(2.5) )",
         "Entity #27 (SI_UNIT), parameter 7: the value is not an integer of 32 bits (3.5)"},
        // A real of integral value is no integer either.
        {"#33=SI_UNIT(.MILLI.,1.5,(1.,2.),$,'x',(#1,#2),3.,LENGTH_MEASURE(2.5) )",
         "Entity #33 (SI_UNIT), parameter 7: the value is not an integer of 32 bits (3.)"},
        {"#28=SI_UNIT(.MILLI.,1.5,(1.,2.),$,'x',(#1,#2),3,LENGTH_MEASURE(#3) )",
         "Entity #28 (SI_UNIT), parameter 8: the value is not a real (#3)"},
        // Inside an entity of the same class written in place. The generic
        // reading of the record reads the entity in place again and reports
        // it once more, without its place: a fault left to the reading, not
        // pinned here.
        {"#29=SI_UNIT(.MILLI.,1.5,(1.,2.),SI_UNIT(.CENTI.,#5,(),$,'y',(),0,LENGTH_MEASURE(1.) ) ,'x',(#1,#2),3,"
         "LENGTH_MEASURE(2.5) )",
         "Entity #29 (SI_UNIT), parameter 4, SI_UNIT parameter 2: the value is not a real (#5)", false},
        // A real where a reference is due.
        {"#30=AXIS2_PLACEMENT_3D('a',1.5,$,$)",
         "Entity #30 (AXIS2_PLACEMENT_3D), parameter 2: the value is not an instance reference (1.5)"},
        // Items of lists of lists, of integers and of texts.
        {"#31=TEST_GRID(((1.,#2)),((#1,#2)),(4,1),('a','b'),*,$,3,LENGTH_MEASURE(1.) ,$)",
         "Entity #31 (TEST_GRID), parameter 1, item 1.2: the value is not a real (#2)"},
        {"#34=TEST_GRID(((1.,2.)),((#1,2.5)),(4,1),('a','b'),*,$,3,LENGTH_MEASURE(1.) ,$)",
         "Entity #34 (TEST_GRID), parameter 2, item 1.2: the item is not an instance reference (2.5)"},
        {"#35=TEST_GRID(((1.,2.)),((#1,#2)),(4,'x'),('a','b'),*,$,3,LENGTH_MEASURE(1.) ,$)",
         "Entity #35 (TEST_GRID), parameter 3, item 2: the item is not an integer of 32 bits ('x')"},
        {"#36=TEST_GRID(((1.,2.)),((#1,#2)),(4,1),('a',2),*,$,3,LENGTH_MEASURE(1.) ,$)",
         "Entity #36 (TEST_GRID), parameter 4, item 2: the item is not a text (2)"},
        // A trimming select that is neither a parameter nor a point.
        {"#32=TRIMMED_CURVE('',#1,('abc'),(PARAMETER_VALUE(0.5) ),.T.,.CARTESIAN.)",
         "Entity #32 (TRIMMED_CURVE), parameter 3, item 1: the item is of none of the select's types ('abc')"},
    };
    for (const auto& c : cases) {
        // Cleared per case, so that the first warning and the count belong to this record.
        TARVRecorder::clear();
        St_SupElement* e = nullptr;
        // Picks the class from the first letter of the entity name. In "#20=SI_UNIT" the
        // characters 0 to 3 are "#20=" and character 4 is the S, so the ids must have two digits.
        // Two names start with T, and character 5 tells them apart: E for TEST_GRID, otherwise
        // TRIMMED_CURVE. An unknown letter leaves e null and fails below.
        switch (c.record[4]) {
        case 'S': e = new TestNested(); break;
        case 'A': e = new TestAxis2(); break;
        case 'T': e = c.record[5] == 'E' ? static_cast<St_SupElement*>(new TestGridEntity())
                                         : static_cast<St_SupElement*>(new TestTrimmedCurve()); break;
        }
        ASSERT_NE(e, nullptr) << c.record;
        // Hands over the new element and gets back the one that stands for the record. That is not
        // the element passed in when the values do not fit, so e must not be used after this call.
        std::unique_ptr<St_DataElement> read = TestSettleRecord(reader, c.record, e);
        ASSERT_NE(read, nullptr) << c.record;
        EXPECT_TRUE(read->isGeneric()) << c.record;
        // Confirms that the result is no typed entity at all, besides calling itself generic.
        EXPECT_EQ(dynamic_cast<St_SupElement*>(read.get()), nullptr) << c.record;
        const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
        ASSERT_FALSE(w.empty()) << c.record;
        EXPECT_EQ(w.front(), std::string(c.warning) + "; the record is kept as read") << c.record;
        if (c.alone) {
            EXPECT_EQ(w.size(), 1u) << c.record;
        }
        const std::string record = c.record;
        // Keeping the record as read has to lose nothing: the value of the wrong kind is written
        // back in its place along with the others.
        EXPECT_EQ(TestWrite(read.get()), record.substr(record.find('=') + 1)) << c.record;
    }
}

// "$" where the row is optional, "*" and "$" in placeholder rows, integers
// where reals are due and well-typed values are read typed without a word.
TEST_F(ElementCore, UnsetDerivedAndWellTypedValuesAreReadWithoutAWord) {
    // #42 has integers for reals, signed integers and a bare 4. where LENGTH_MEASURE(4.) is usual.
    // #43 has three values for four rows: without its name the rest must move up by one row.
    const struct {
        const char* record;
        St_Fit fit;
    } records[] = {
        {"#40=SI_UNIT($,0.,(),$,'',(),0,LENGTH_MEASURE(0.))", St_Fit::Fits},
        {"#42=SI_UNIT(.MILLI.,-1.5E-3,(1,2.),SI_UNIT(.CENTI.,3,(),$,'',(),-7,4.),'x',(#1,#2),+3,LENGTH_MEASURE(2))",
         St_Fit::Fits},
        // The name left out: read with a repair, without a word.
        {"#43=AXIS2_PLACEMENT_3D(#1,$,$)", St_Fit::Repaired},
        {"#44=TEST_GRID(((1.,2.)),((#1,#2)),(4,1),('a','b'),*,$,3,0.5,$)", St_Fit::Fits},
        {"#45=TRIMMED_CURVE('',#1,(#2),(PARAMETER_VALUE(0.5),0.25),.T.,.CARTESIAN.)", St_Fit::Fits},
        {"#46=POLYLINE('',(#1,# 2))", St_Fit::Fits}, // blanks after "#", as the generic values read them
    };
    for (const auto& r : records) {
        St_SupElement* e = nullptr;
        switch (r.record[4]) {
        // Made through the fixture's owner, so the elements stay alive after the loop, where some
        // are looked up again by id.
        case 'S': e = owned.make<TestNested>(); break;
        case 'A': e = owned.make<TestAxis2>(); break;
        case 'P': e = owned.make<TestPolyline>(); break;
        case 'T': e = r.record[5] == 'E' ? static_cast<St_SupElement*>(owned.make<TestGridEntity>())
                                         : static_cast<St_SupElement*>(owned.make<TestTrimmedCurve>()); break;
        }
        ASSERT_NE(e, nullptr) << r.record;
        St_Fit fit = St_Fit::Misfit;
        TestReadRecord(reader, r.record, e, &fit);
        EXPECT_EQ(fit, r.fit) << r.record;
        // The recorder is not cleared between the records, so a warning from one of them also
        // fails the ones that follow; the first failure reported names the cause.
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u) << r.record;
    }
    auto* unset = dynamic_cast<TestNested*>(reader.getElement(40));
    ASSERT_NE(unset, nullptr);
    // An unset enumeration is not the same as one without a literal: it gives "$", where a plain
    // code 0 gives a blank.
    EXPECT_EQ(literal(unset->prefix), "$");
    EXPECT_EQ(unset->inner, nullptr);
    EXPECT_EQ(TestWrite(unset), "SI_UNIT($,0.,(),$,'',(),0,LENGTH_MEASURE(0.))");
    auto* axis = dynamic_cast<TestAxis2*>(reader.getElement(43));
    ASSERT_NE(axis, nullptr);
    // The repair put #1 in location and not in the missing name, and the "$" after it in axis.
    EXPECT_EQ(axis->location, p1);
    EXPECT_EQ(axis->axis, nullptr);
    // The blank in "# 2" belongs to the input alone and is gone when written.
    EXPECT_EQ(TestWrite(reader.getElement(46)), "POLYLINE('',(#1,#2))");
}

// Past the limit a report must still be counted, and the reading must come out the same as when
// reports are kept.
TEST_F(ElementCore, ReportsPastTheRecorderLimitAreCountedNotFormatted) {
    // Fills the recorder to the last place, so the two reports of the record below are the first
    // to find no room.
    for (size_t i = 0; i < TARVRecorder::kMaxKept; ++i) TARVWarning::Printf("filler %zu", i);
    ASSERT_FALSE(TARVRecorder::keeps(TARVRecordKind::Warning));
    // A repair (the text left out) and a misfit (no measure): two reports.
    const std::string record = "#50=SI_UNIT(.MILLI.,1.,(),$,$,(),1,#5)";
    std::unique_ptr<St_DataElement> e = TestSettleRecord(reader, record, new TestNested());
    // The count goes on past what is kept; the 2 stands for the repair and the misfit.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), TARVRecorder::kMaxKept + 2);
    const std::vector<std::string> kept = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(kept.size(), TARVRecorder::kMaxKept);
    // The last text kept is still a filler, so the new reports have not pushed out older ones. The
    // number 999 ties this line to a limit of 1000 and has to follow if kMaxKept changes.
    EXPECT_EQ(kept.back(), "filler 999");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isGeneric());
    // Skips the four characters of "#50=".
    EXPECT_EQ(TestWrite(e.get()), record.substr(4));
}

} // namespace
