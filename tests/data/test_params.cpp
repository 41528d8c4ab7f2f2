/*
 * Exercises reading and writing of STEP records through an St_Reader, typed and generic, by
 * parsing short record texts and comparing fields, targets, warnings and the text written back.
 * Most tests share one pattern: create an element, read a record into it, let records it refers to
 * arrive before or after, then check pointers and round-trip text. References to unread records
 * wait in the reader and are filled in when the target's record is read, so the order of the reads
 * is part of what each test checks. The last tests read the same generic records with the one-pass
 * reading on and off and expect equal results.
 */
#include "Zr_ErrMgr.h"
#include "st_enum.h"
#include "st_generic.h"
#include "st_reader.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the elements of one test. The vector stores unique_ptrs, so when it grows only the
// pointers move, and the raw pointers handed out by make and keep stay valid until the Owned
// object dies.
struct Owned {
    std::vector<std::unique_ptr<St_DataElement>> all;
    // T must derive from St_DataElement and be default constructible. The static_cast back to T is
    // sound because the element was created as a T on the line before.
    template <typename T>
    T* make() {
        all.emplace_back(new T());
        return static_cast<T*>(all.back().get());
    }
    // Takes ownership of an element that a read returned and passes the pointer through, so a call
    // can wrap the read directly. The same pointer must not be given twice, or it would be deleted
    // twice.
    St_DataElement* keep(St_DataElement* e) {
        all.emplace_back(e);
        return e;
    }
};

// Gives each test a fresh reader and a fresh set of elements. Members are destroyed in reverse
// order of declaration, so the elements go first, while the reader still exists.
class Params : public ::testing::Test {
protected:
    // The recorder is reached through static calls and outlives the fixture, so it is cleared on
    // both sides of a test; otherwise warnings from one test would add to the counts expected in
    // another.
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    St_Reader reader;
    Owned owned;
};

TEST_F(Params, Axis2PlacementFillsFieldsInRecordOrder) {
    auto* p = owned.make<TestPoint>();
    auto* d1 = owned.make<TestDirection>();
    auto* d2 = owned.make<TestDirection>();
    // All three targets are read before the placements, so here the references find their
    // instances at once and nothing has to wait.
    TestReadRecord(reader, "#13=CARTESIAN_POINT('',(1.,2.,3.))", p);
    TestReadRecord(reader, "#14=DIRECTION('',(0.,0.,1.))", d1);
    TestReadRecord(reader, "#15=DIRECTION('',(1.,0.,0.))", d2);

    struct {
        const char* record;
        const char* label;
    } cases[] = {{"#12=AXIS2_PLACEMENT_3D('frame',#13,#14,#15)", "frame"},
                 {"#16=AXIS2_PLACEMENT_3D(#13,#14,#15)", ""},      // name left out
                 {"#17=AXIS2_PLACEMENT_3D($,#13,#14,#15)", ""}};   // name unset
    for (auto& c : cases) {
        auto* a = owned.make<TestAxis2>();
        TestReadRecord(reader, c.record, a);
        EXPECT_STREQ(a->label.c_str(), c.label) << c.record;
        EXPECT_EQ(a->location, p) << c.record;
        EXPECT_EQ(a->axis, d1) << c.record;
        EXPECT_EQ(a->refDirection, d2) << c.record;
        // One callback per reference that found its target: location, axis and refDirection make
        // three.
        EXPECT_EQ(a->callbacks, 3) << c.record;
    }
    // Fetches the first case by its instance number, which also shows that reading a record
    // registers its element under that number.
    auto* a = static_cast<TestAxis2*>(reader.getElement(12));
    EXPECT_EQ(TestWrite(a), "AXIS2_PLACEMENT_3D('frame',#13,#14,#15)");
}

TEST_F(Params, ForwardReferencesArePatchedInOrderAlsoIntoLists) {
    auto* a = owned.make<TestAxis2>();
    auto* line = owned.make<TestPolyline>();
    auto* other = owned.make<TestAxis2>();
    // #50 has not been read yet, so location stays null and the reader notes that this field waits
    // for it. The two $ parameters leave nothing waiting.
    TestReadRecord(reader, "#1=AXIS2_PLACEMENT_3D('',#50,$,$)", a);
    TestReadRecord(reader, "#2=POLYLINE('',(#50,#51,#50))", line);
    TestReadRecord(reader, "#3=AXIS2_PLACEMENT_3D('',#50,$,$)", other);
    EXPECT_EQ(a->location, nullptr);
    // The list already has its full length, with null entries holding the places of the unread
    // targets, so each later target can go to its own index.
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_EQ(line->points[0], nullptr);
    // The array may move before the targets arrive.
    line->points.reserve(1000);
    auto* p50 = owned.make<TestPoint>();
    auto* p51 = owned.make<TestPoint>();
    TestReadRecord(reader, "#50=CARTESIAN_POINT('',(0.,0.,0.))", p50);
    EXPECT_EQ(a->location, p50);
    EXPECT_EQ(other->location, p50);
    // Of the three reference fields only location named an instance; the $ fields cause no
    // callback, hence one.
    EXPECT_EQ(a->callbacks, 1);
    EXPECT_EQ(a->lastTarget, p50);
    // #50 stands at indexes 0 and 2 of the list, which gives two callbacks; index 1 still waits
    // for #51.
    EXPECT_EQ(line->callbacks, 2);
    TestReadRecord(reader, "#51=CARTESIAN_POINT('',(0.,0.,0.))", p51);
    EXPECT_EQ(line->points[0], p50);
    EXPECT_EQ(line->points[1], p51);
    EXPECT_EQ(line->points[2], p50);
    EXPECT_EQ(reader.pendingCount(), 0u);
    EXPECT_EQ(TestWrite(line), "POLYLINE('',(#50,#51,#50))");
}

TEST_F(Params, ReferencesThatEndTheListKeepEveryDigit) {
    // The last number of a list stands within eight bytes of the end of the
    // text: numbers of one to ten digits there, in a field and in a list,
    // plain and spaced, and texts shorter than eight bytes.
    const uint32_t numbers[] = {7u, 42u, 305u, 6001u, 70003u, 800004u, 9000005u, 12345678u, 2147483647u};
    std::vector<TestPoint*> points;
    for (uint32_t n : numbers) {
        points.push_back(owned.make<TestPoint>());
        // Registers the points under their numbers without reading any record, so the references
        // below resolve immediately.
        ASSERT_TRUE(reader.addElement(n, points.back()));
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string n = std::to_string(numbers[i]);
        SCOPED_TRACE(n);
        // The next number in the array, wrapping at the end: for i = 8 the index is 9 % 9 = 0, so
        // 2147483647 is paired with 7. The two references of a list therefore differ in most
        // rounds by their digit count too.
        const std::string other = std::to_string(numbers[(i + 1) % points.size()]);
        auto* a = owned.make<TestAxis2>();
        // The record numbers #1 to #4 come back in every round, so the checks go through the local
        // pointers and not through getElement, which keeps the first instance added under a
        // number.
        TestReadRecord(reader, "#1=AXIS2_PLACEMENT_3D('',#" + n + ",$,$)", a);
        EXPECT_EQ(a->location, points[i]);
        auto* line = owned.make<TestPolyline>();
        TestReadRecord(reader, "#2=POLYLINE('',(#" + other + ",#" + n + "))", line);
        ASSERT_EQ(line->points.size(), 2u);
        EXPECT_EQ(line->points[0], points[(i + 1) % points.size()]);
        EXPECT_EQ(line->points[1], points[i]);
        auto* spaced = owned.make<TestPolyline>();
        TestReadRecord(reader, "#3=POLYLINE( '', ( #" + n + " ) )", spaced);
        ASSERT_EQ(spaced->points.size(), 1u);
        EXPECT_EQ(spaced->points[0], points[i]);
        auto* bare = owned.make<TestPolyline>();
        TestReadRecord(reader, "#4=POLYLINE((#" + n + "))", bare);
        ASSERT_EQ(bare->points.size(), 1u);
        EXPECT_EQ(bare->points[0], points[i]);
    }
    // Digits that run to the end of the text, or are followed by a letter,
    // end no plain number: the record is read as the rows read it.
    const struct {
        const char* record;
        bool fits;
    } ends[] = {{"#5=POLYLINE('',(#7,#42", true}, {"#6=POLYLINE('',(#7,#42x))", false}, {"#7=POLYLINE((#42", true}};
    for (const auto& c : ends) {
        SCOPED_TRACE(c.record);
        auto* line = owned.make<TestPolyline>();
        // Starts from Fits, so a Misfit seen below can only have been set by the read.
        St_Fit fit = St_Fit::Fits;
        TestReadRecord(reader, c.record, line, &fit);
        // Only Misfit counts as a failure to fit; a record reported as Repaired would pass as
        // fitting.
        EXPECT_EQ(fit == St_Fit::Misfit, !c.fits);
        if (!c.fits) continue;
        ASSERT_FALSE(line->points.isEmpty());
        // points[1] is the instance registered as #42, so the last reference was read with both
        // digits although no bracket closes the list.
        EXPECT_EQ(line->points[line->points.size() - 1], points[1]);
    }
}

TEST_F(Params, ReferenceOfTheWrongKindIsReportedAndDropped) {
    auto* d = owned.make<TestDirection>();
    TestReadRecord(reader, "#5=DIRECTION('',(0.,0.,1.))", d);
    auto* a = owned.make<TestAxis2>();
    // Covers both moments at which a kind is checked: #5 is known already and is refused during
    // this read, while #7 is unknown and is refused when its record arrives on the next line. Each
    // gives one warning, two in total.
    TestReadRecord(reader, "#6=AXIS2_PLACEMENT_3D('',#5,#7,$)", a);  // #5 is no point
    owned.keep(TestReadRecord(reader, "#7=SOMETHING_ELSE(1)"));            // #7 is no direction
    EXPECT_EQ(a->location, nullptr);
    EXPECT_EQ(a->axis, nullptr);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 2u);
    // A dropped reference leaves a null field, which is written as $; the number that was read is
    // not kept in a typed element.
    EXPECT_EQ(TestWrite(a), "AXIS2_PLACEMENT_3D('',$,$,$)");
}

TEST_F(Params, AddingAnInstanceTwiceKeepsTheFirst) {
    auto* p = owned.make<TestPoint>();
    auto* q = owned.make<TestPoint>();
    EXPECT_TRUE(reader.addElement(7, p));
    // The second add under the same number returns false and leaves the first entry in place. The
    // caller still has to look after q, which is held by owned here.
    EXPECT_FALSE(reader.addElement(7, q));
    EXPECT_EQ(reader.getElement(7), p);
}

TEST_F(Params, PointCoordinatesFillAPresizedArray) {
    auto* p = owned.make<TestPoint>();
    TestReadRecord(reader, "#1=CARTESIAN_POINT('',(1.,2.))", p);
    EXPECT_EQ(p->coords[0], 1.0);
    EXPECT_EQ(p->coords[1], 2.0);
    // Two values for three slots: the third keeps its initial zero, because the array has a fixed
    // size and is not shortened to the list.
    EXPECT_EQ(p->coords[2], 0.0);
    // More values than the array holds: the record does not fit.
    const std::string longer = "#2=CARTESIAN_POINT('',(1.,2.,3.,4.))";
    // The element to use afterwards is the returned one, not the pointer passed in: four values do
    // not fit three slots, so a generic element comes back in place of the point.
    std::unique_ptr<St_DataElement> q = TestSettleRecord(reader, longer, new TestPoint());
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isGeneric());
    // Drops the first three characters, "#2=", because the written text does not include the
    // instance number.
    EXPECT_EQ(TestWrite(q.get()), longer.substr(3));
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
              std::vector<std::string>{"Entity #2 (CARTESIAN_POINT), parameter 2: the list holds more values than its "
                                       "fixed size ((1.,2.,3.,4.)); the record is kept as read"});
    // The read that ended in a misfit must have given back every context it took, or the count
    // would stay above zero.
    EXPECT_EQ(reader.contextsInUse(), 0);
    auto* d = owned.make<TestDirection>();
    TestReadRecord(reader, "#3=DIRECTION('',(0.,0.5,1.))", d);
    // Unlike the fixed coordinates, this array takes its size from the list that was read.
    EXPECT_EQ(d->ratios.size(), 3u);
    EXPECT_EQ(d->ratios[1], 0.5);
}

TEST_F(Params, LeadingStringRuleAndEmptyParameters) {
    struct {
        const char* record;
        bool generic;
        const char* written;
    } cases[] = {
        // 'b' is no reference: not read typed.
        {"#1=AXIS2_PLACEMENT_3D('a','b',#9)", true, "AXIS2_PLACEMENT_3D('a','b',#9)"},
        // A parameter too many: read, and kept as read.
        {"#2=POLYLINE('x',(#9),#9)", false, "POLYLINE('x',(#9),#9)"},
        // An empty parameter: not read typed; the generic values read it as $.
        {"#3=POLYLINE('x',,(#9))", true, "POLYLINE('x',$,(#9))"},
        {"#4=POLYLINE()", true, "POLYLINE()"},
    };
    auto* target = owned.make<TestPoint>();
    TestReadRecord(reader, "#9=CARTESIAN_POINT('',(0.,0.,0.))", target);
    for (auto& c : cases) {
        // Index 3 is the first letter after "#n=", so the choice of class works as long as the
        // record numbers in the table have one digit.
        St_DataElement* e = (c.record[3] == 'A') ? static_cast<St_DataElement*>(new TestAxis2())
                                                 : static_cast<St_DataElement*>(new TestPolyline());
        // Ownership passes from the returned unique_ptr to owned; the element may be typed or
        // generic, so the code below asks isGeneric instead of assuming the class of e.
        St_DataElement* read = owned.keep(TestSettleRecord(reader, c.record, e).release());
        ASSERT_NE(read, nullptr) << c.record;
        EXPECT_EQ(read->isGeneric(), c.generic) << c.record;
        EXPECT_EQ(TestWrite(read), c.written) << c.record;
    }
    // The record with the surplus parameter must still be a TestPolyline, with its point list
    // filled. The dynamic_cast gives null if a generic element had been registered under #2.
    auto* line = dynamic_cast<TestPolyline*>(reader.getElement(2));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 1u);
    EXPECT_EQ(line->points[0], target);
}

TEST_F(Params, QuotedTokensBeforeAReferenceAreDropped) {
    // A type whose only row is a reference, with no string row ahead of it, so both quoted tokens
    // of the record have no field to go to.
    class RefFirst : public TestEntity {
    public:
        const char* name() const override { return "REF_FIRST"; }
        const St_ParamRow* getRows() const override { return paramTable().rows(); }
        using Self = RefFirst;
        static St_Table paramTable() ST_TABLE_ROWS(ST_ROW(St_Reference, ref))
        St_DataElement* ref = nullptr;
    };
    auto* t = owned.make<TestPoint>();
    TestReadRecord(reader, "#5=CARTESIAN_POINT('',(0.,0.,0.))", t);
    auto* r = owned.make<RefFirst>();
    St_Fit fit = St_Fit::Fits;
    TestReadRecord(reader, "#6=REF_FIRST('a','b',#5)", r, &fit);
    EXPECT_EQ(r->ref, t);
    // The record was usable after 'a' and 'b' were skipped, which is reported as Repaired,
    // distinct from both Fits and Misfit.
    EXPECT_EQ(fit, St_Fit::Repaired);
}

TEST_F(Params, StringsAreDecodedOnceAndEncodedOnWrite) {
    // Each row gives the record, the text held in memory and the text written back. An empty
    // coordinate list leaves the zeros in place, and an unset name is written as ''. In row #6 the
    // apostrophe inside it's does not end the string, and it is doubled on writing.
    struct {
        const char* record;
        const char* label;
        const char* written;
    } cases[] = {
        {"#1=CARTESIAN_POINT('O''Neil',())", "O'Neil", "CARTESIAN_POINT('O''Neil',(0.,0.,0.))"},
        {"#2=CARTESIAN_POINT('',())", "", "CARTESIAN_POINT('',(0.,0.,0.))"},
        {"#3=CARTESIAN_POINT($,())", "", "CARTESIAN_POINT('',(0.,0.,0.))"},
        {"#4=CARTESIAN_POINT('a, b ( c',())", "a, b ( c", "CARTESIAN_POINT('a, b ( c',(0.,0.,0.))"},
        {"#5=CARTESIAN_POINT('\\X2\\00E9\\X0\\ \\\\',())", "\\X2\\00E9\\X0\\ \\\\", "CARTESIAN_POINT('\\X2\\00E9\\X0\\ \\\\',(0.,0.,0.))"},
        {"#6=CARTESIAN_POINT('it's',())", "it's", "CARTESIAN_POINT('it''s',(0.,0.,0.))"},
    };
    for (auto& c : cases) {
        auto* p = owned.make<TestPoint>();
        TestReadRecord(reader, c.record, p);
        // In row #5 the label keeps the backslash directives as they stood in the record, and
        // writing does not double their backslashes. This differs from text assigned in memory,
        // tested after the loop.
        EXPECT_STREQ(p->label.c_str(), c.label) << c.record;
        EXPECT_EQ(TestWrite(p), c.written) << c.record;
    }
    // Text set by the write side: backslashes and bytes outside printable
    // ASCII take the exchange-file encoding.
    auto* p = owned.make<TestPoint>();
    // Traced through the write: each backslash is doubled, byte E9 becomes \X\E9 and the tab, byte
    // 09, becomes \X\09. Plain letters and the colon pass unchanged.
    p->label = Zr_String("C:\\dir\\caf\xE9\t");
    EXPECT_EQ(TestWrite(p), "CARTESIAN_POINT('C:\\\\dir\\\\caf\\X\\E9\\X\\09',(0.,0.,0.))");
}

TEST_F(Params, ListsOfListsIntegersStringsTypedAndEmbedded) {
    auto* t1 = owned.make<TestPoint>();
    auto* t2 = owned.make<TestPoint>();
    TestReadRecord(reader, "#1=CARTESIAN_POINT('',())", t1);
    auto* g = owned.make<TestGridEntity>();
    // Only #1 is known here. #2 is read afterwards, so two cells of the nested list must be
    // patched at the right row and column: grid[0][1] and grid[1][0].
    TestReadRecord(reader,
                   "#10=TEST_GRID(((1.,2.),(3.,4.5E-07)),((#1,#2),(#2,#1)),(4,1,4),('author 1','it''s'),*,$,3,"
                   "LENGTH_MEASURE(2.5),SI_UNIT(.MILLI.,.METRE.))",
                   g);
    TestReadRecord(reader, "#2=CARTESIAN_POINT('',())", t2);
    ASSERT_EQ(g->weights.size(), 2u);
    EXPECT_EQ(g->weights[1][1], 4.5e-7);
    ASSERT_EQ(g->grid.size(), 2u);
    EXPECT_EQ(g->grid[0][1], t2);
    EXPECT_EQ(g->grid[1][0], t2);
    EXPECT_EQ(g->grid[1][1], t1);
    EXPECT_EQ(g->mults.size(), 3u);
    ASSERT_EQ(g->names.size(), 2u);
    EXPECT_STREQ(g->names[1].c_str(), "it's");
    EXPECT_EQ(g->degree, 3);
    EXPECT_EQ(g->length.value, 2.5);
    // The entity in place is of the typed class of its name as a part.
    ASSERT_NE(g->embedded, nullptr);
    EXPECT_FALSE(g->embedded->isGeneric());
    EXPECT_STREQ(g->embedded->name(), "SI_UNIT");
    // The * and $ parameters must come back as themselves, and the real 4.5E-07 in the same form,
    // for the text to match.
    EXPECT_EQ(TestWrite(g),
              "TEST_GRID(((1.,2.),(3.,4.5E-07)),((#1,#2),(#2,#1)),(4,1,4),('author 1','it''s'),*,$,3,"
              "LENGTH_MEASURE(2.5),SI_UNIT(.MILLI.,.METRE.))");
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);

    // A bare real reads into a typed value as well; a null embedded entity writes "$".
    auto* h = owned.make<TestGridEntity>();
    // With the type name left out, 0.75 still lands in the typed field, and the write adds the
    // name: 0.75 comes back as LENGTH_MEASURE(0.75). The empty lists stay empty and are written as
    // ().
    TestReadRecord(reader, "#11=TEST_GRID((),(),(),(),*,$,0,0.75,$)", h);
    EXPECT_EQ(h->length.value, 0.75);
    EXPECT_EQ(TestWrite(h), "TEST_GRID((),(),(),(),*,$,0,LENGTH_MEASURE(0.75),$)");
}

TEST_F(Params, StringListInATypedRecordUndoublesApostrophesOnce) {
    // Rows mix doubled apostrophes with the characters that could be taken for the end of a
    // string. In 'a'', b' the comma follows a doubled apostrophe and so belongs to the text; the
    // list has two strings, not three. The lone apostrophe in 'it's' is kept as text too.
    const struct {
        const char* names;
        std::vector<std::string> texts;
        const char* written;
    } cases[] = {
        {"('a'', b','x''y')", {"a', b", "x'y"}, "('a'', b','x''y')"},
        {"('a ''quoted'' desc','''')", {"a 'quoted' desc", "'"}, "('a ''quoted'' desc','''')"},
        {"('it's','(x'')')", {"it's", "(x')"}, "('it''s','(x'')')"},
    };
    for (const auto& c : cases) {
        auto* g = owned.make<TestGridEntity>();
        TestReadRecord(reader, std::string("#1=TEST_GRID((),(),(),") + c.names + ",*,$,0,LENGTH_MEASURE(1.),$)", g);
        std::vector<std::string> got;
        for (const Zr_String& n : g->names) got.emplace_back(n.c_str());
        EXPECT_EQ(got, c.texts) << c.names;
        EXPECT_EQ(TestWrite(g), std::string("TEST_GRID((),(),(),") + c.written + ",*,$,0,LENGTH_MEASURE(1.),$)") << c.names;
    }
}

TEST_F(Params, TrimmingSelectsFromARealFile) {
    // Records as one exporter writes them.
    owned.keep(TestReadRecord(reader, "#58=CIRCLE('',#171,10.)"));
    auto* tc = owned.make<TestTrimmedCurve>();
    TestReadRecord(reader, "#56=TRIMMED_CURVE($,#58,(#228),(PARAMETER_VALUE(0.25),#229),.T.,.CARTESIAN.)", tc);
    auto* p228 = owned.make<TestPoint>();
    auto* p229 = owned.make<TestPoint>();
    TestReadRecord(reader, "#228=CARTESIAN_POINT('',(10.,0.,0.))", p228);
    TestReadRecord(reader, "#229=CARTESIAN_POINT('',(3.30170766816936E-17,10.,3.5527136788005E-16))", p229);
    ASSERT_EQ(tc->trim1.size(), 1u);
    ASSERT_EQ(tc->trim2.size(), 2u);
    // Trim lists hold select objects, each with either a point or a parameter value, so a
    // reference resolves inside the select and not in the list cell itself. The sizes are asserted
    // first because the indexes below depend on them.
    auto* s1 = static_cast<St_TrimSelect*>(tc->trim1[0]);
    auto* s2 = static_cast<St_TrimSelect*>(tc->trim2[0]);
    auto* s3 = static_cast<St_TrimSelect*>(tc->trim2[1]);
    EXPECT_TRUE(s1->hasPoint());
    EXPECT_EQ(s1->getPoint(), p228);
    EXPECT_TRUE(s2->hasParameter());
    EXPECT_EQ(s2->getParameter(), 0.25);
    EXPECT_EQ(s3->getPoint(), p229);
    EXPECT_EQ(tc->sense.getEnum(), 1);
    // The name was read as $ and is written as '', while everything else returns as read,
    // including the order of the parameter value and the point in the second trim list.
    EXPECT_EQ(TestWrite(tc),
              "TRIMMED_CURVE('',#58,(#228),(PARAMETER_VALUE(0.25),#229),.T.,.CARTESIAN.)");
    EXPECT_EQ(TestWrite(p229), "CARTESIAN_POINT('',(3.30170766816936E-17,10.,3.5527136788005E-16))");
}

TEST_F(Params, GenericValuesKeepWhatWasRead) {
    auto* t = owned.make<TestPoint>();
    TestReadRecord(reader, "#5=CARTESIAN_POINT('',())", t);
    // Rows where the two texts differ show the normal form. Reals lose needless digits: 1.0
    // becomes 1. and -2.5E-3 becomes -0.0025, while 1.00000000000000001 has more digits than a
    // double holds and becomes 1. as well. In row #30, 4294967301 is 2^32 + 5: cut to 32 bits it
    // would be 5 and would point at the existing #5.
    struct {
        const char* record;
        const char* written;
    } cases[] = {
        {"#20=UNKNOWN(1,'a''b',#5,.T.,*,$,(3,4))", "UNKNOWN(1,'a''b',#5,.T.,*,$,(3,4))"},
        {"#21=UNKNOWN(1.0,1.,-2.5E-3,0.1,123456789012,1.00000000000000001)", "UNKNOWN(1.,1.,-0.0025,0.1,123456789012,1.)"},
        {"#22=UNKNOWN(('ab' ,2),( ))", "UNKNOWN(('ab',2),())"},
        {"#23=UNKNOWN(LENGTH_MEASURE(2.5),#5)", "UNKNOWN(LENGTH_MEASURE(2.5) ,#5)"},
        {"#24=UNKNOWN(.MADE.,.BOUGHT.)", "UNKNOWN(.MADE.,.BOUGHT.)"},
        {"#25=UNKNOWN('it's')", "UNKNOWN('it''s')"},
        {"#26=UNKNOWN(!USER_TYPE(1))", "UNKNOWN(!USER_TYPE(1) )"},
        {"#27=UNKNOWN(#99)", "UNKNOWN(#99)"}, // a reference that never arrives keeps its number
        {"#30=UNKNOWN(#5,#4294967301,#99999999999)", "UNKNOWN(#5,#4294967301,#99999999999)"}, // kept, with a warning
        {"#28=UNKNOWN(0.30000000000000004,1.E300)", "UNKNOWN(0.30000000000000004,1.E+300)"},
        {"#29=UNKNOWN(\"0FF\",(\"1\",2),'a\"b')", "UNKNOWN(\"0FF\",(\"1\",2),'a\"b')"},
    };
    for (auto& c : cases) {
        St_DataElement* e = owned.keep(TestReadRecord(reader, c.record));
        EXPECT_TRUE(e->isGeneric());
        EXPECT_EQ(TestWrite(e), c.written) << c.record;
    }
    auto* g = static_cast<St_GenericDataElement*>(reader.getElement(20));
    const St_Value& list = g->values();
    ASSERT_EQ(list.size(), 7u);
    // Index 2 of #20 is the #5 cell; a generic value exposes the resolved instance through
    // target().
    EXPECT_EQ(list[2].target(), t);
}

TEST_F(Params, GenericEnumerationsKeepTheirTextOutsideThePool) {
    const std::string longLiteral = "." + std::string(300, 'L') + ".";
    // The pool size is taken before any of the records is read, so the comparison at the end
    // counts what these reads added.
    const uint32_t pooled = reader.arena().literals().size();
    const struct {
        std::string record;
        std::string written;
    } cases[] = {
        {"#30=UNKNOWN(.A-B.,.T.,.UNSPECIFIED.)", "UNKNOWN(.A-B.,.T.,.UNSPECIFIED.)"},
        {"#31=UNKNOWN((.GENERIC_ONLY_LITERAL.,.x y.),..)", "UNKNOWN((.GENERIC_ONLY_LITERAL.,.x y.),..)"},
        {"#32=UNKNOWN(" + longLiteral + ")", "UNKNOWN(" + longLiteral + ")"},
    };
    for (const auto& c : cases) {
        St_DataElement* e = owned.keep(TestReadRecord(reader, c.record));
        EXPECT_EQ(TestWrite(e), c.written) << c.record;
    }
    // Known literals still take their codes; the others no pool slot.
    const St_Value& list = static_cast<St_GenericDataElement*>(reader.getElement(30))->values();
    ASSERT_EQ(list.size(), 3u);
    // An unknown literal is held as text with the code E_NONE, while .T. beside it has its code,
    // so kind() must be looked at before the code is relied on.
    EXPECT_EQ(list[0].kind(), St_Value::EnumText);
    EXPECT_EQ(list[0].enumCode().getEnum(), St_Enum::E_NONE);
    EXPECT_EQ(list[1].enumCode().getEnum(), St_Enum::E_T);
    EXPECT_EQ(reader.arena().literals().size(), pooled);
    // .A-B., .x y. and .. are no literals of the format: kept, each with a warning.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 3u);
}

TEST_F(Params, ComplexInstanceIsOneCompoundValue) {
    // Control points the parts can refer to.
    owned.keep(TestReadRecord(reader, "#1=CARTESIAN_POINT('',(0.,0.,0.))"));
    owned.keep(TestReadRecord(reader, "#2=CARTESIAN_POINT('',(1.,0.,0.))"));
    // The parts of the instance stand side by side in one pair of brackets. They become a single
    // value with seven parts, so the list of the element has size one.
    St_DataElement* e = owned.keep(TestReadRecord(
        reader, "#30=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#2),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,1.))REPRESENTATION_ITEM(''))"));
    auto* g = static_cast<St_GenericDataElement*>(e);
    EXPECT_STREQ(g->name(), "");
    EXPECT_EQ(g->getLabel(), nullptr);
    // The data type comes from the parts, as the element itself has an empty name: this set gives
    // a curve, and the one at the end of the test gives a surface.
    EXPECT_EQ(g->getDataType(), DataType_Curve);
    const St_Value& list = g->values();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].partCount(), 7u);
    // findPart returns null for a part the instance does not have, so callers need to test the
    // result.
    EXPECT_NE(g->findPart("B_SPLINE_CURVE_WITH_KNOTS", nullptr), nullptr);
    EXPECT_EQ(g->findPart("B_SPLINE_SURFACE", "BSPSR"), nullptr);
    EXPECT_EQ(TestWrite(e),
              "(BOUNDED_CURVE() B_SPLINE_CURVE(1,(#1,#2),.UNSPECIFIED.,.F.,.F.) B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.) CURVE() "
              "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE((1.,1.)) REPRESENTATION_ITEM('') )");
    St_DataElement* s = owned.keep(TestReadRecord(reader, "#31=(B_SPLINE_SURFACE(1,1,((#1)),.UNSPECIFIED.,.F.,.F.,.F.)SURFACE())"));
    EXPECT_EQ(static_cast<St_GenericDataElement*>(s)->getDataType(), DataType_Surface);
}

TEST_F(Params, DeepNestingIsBadDataNotACrash) {
    // 100000 levels would exhaust the stack if every level recursed without a limit. The read has
    // to stop with an exception instead.
    std::string deep = "#40=UNKNOWN(";
    for (int i = 0; i < 100000; ++i) deep += '(';
    for (int i = 0; i < 100000; ++i) deep += ')';
    deep += ')';
    try {
        owned.keep(TestReadRecord(reader, deep));
        FAIL() << "no exception";
    } catch (const Zr_Exception& e) {
        EXPECT_STREQ(e.what(), "STEP_DEEP_NESTING");
    }
    // The exception leaves the read from deep inside the nesting; the contexts must have been
    // released on the way out, and the same reader is used again just below.
    EXPECT_EQ(reader.contextsInUse(), 0);
    // Nesting within the bound reads and writes back.
    std::string ok = "#41=UNKNOWN(";
    for (int i = 0; i < 20; ++i) ok += '(';
    ok += '1';
    for (int i = 0; i < 20; ++i) ok += ')';
    ok += ')';
    St_DataElement* e = owned.keep(TestReadRecord(reader, ok));
    // The number is put back in front because the written text starts at the type name.
    EXPECT_EQ("#41=" + TestWrite(e), ok);
}

TEST_F(Params, TruncatedInputEndsTheListWithoutError) {
    // The texts stop inside an open string, right after an opening bracket, inside nested lists
    // and inside a typed parameter, so each way of running out of input has a case.
    const char* cases[] = {"#1=UNKNOWN(1,(2,'abc", "#2=UNKNOWN(", "#3=UNKNOWN('", "#4=UNKNOWN((((", "#5=UNKNOWN(LENGTH_MEASURE(2"};
    for (const char* c : cases) EXPECT_NO_THROW(owned.keep(TestReadRecord(reader, c))) << c;
    EXPECT_EQ(reader.contextsInUse(), 0);
}

} // namespace

namespace {

TEST(ParamsLifetime, ForgottenRecordsReceiveNoLaterTargets) {
    // A record deleted after its read (as a failed instance is) must not be
    // patched when a target it waited for arrives, also through nested values.
    St_Reader reader;
    // Held by unique_ptrs of its own and not by the fixture, as the test must delete the element
    // while the reader lives on.
    std::unique_ptr<St_DataElement> e(TestReadRecord(reader, "#1=UNKNOWN((#9,(#9)),CARTESIAN_POINT(#9))"));
    auto* line = new TestPolyline();
    TestReadRecord(reader, "#2=POLYLINE('',(#9))", line);
    // Three references wait in #1, one directly in the list, one in the inner list and one in the
    // typed value, and one waits in #2, which makes four.
    EXPECT_EQ(reader.pendingCount(), 4u);
    // Must come before the element is deleted: the waiting entries refer to places inside it, and
    // the arrival of #9 would write into freed memory. One call covers the nested values as well,
    // since the count drops to zero after the two owners.
    reader.forgetOwner(e.get());
    reader.forgetOwner(line);
    e.reset();
    delete line;
    EXPECT_EQ(reader.pendingCount(), 0u);
    // With nothing waiting, #9 is simply registered. The pointer is declared after the reader, so
    // the target is destroyed before it.
    std::unique_ptr<St_DataElement> target(TestReadRecord(reader, "#9=CARTESIAN_POINT('',(0.,0.,0.))", new TestPoint()));
    EXPECT_EQ(reader.getElement(9), target.get());
}

} // namespace

namespace {

// The numbers of the references in a record's text, in the order written.
std::vector<uint32_t> referencesInText(const std::string& record) {
    std::vector<uint32_t> out;
    // Starts behind the '=', which leaves out the record's own number. Quoted text is not
    // recognised, so the records given to this function must have no # inside a string.
    for (size_t i = record.find('=') + 1; i < record.size(); ++i) {
        if (record[i] != '#') continue;
        // Leading zeros vanish in the sum: #0000000000007 gives 7. The value must fit 32 bits, as
        // there is no overflow check; the largest used here is 2147483647.
        uint32_t v = 0;
        while (i + 1 < record.size() && record[i + 1] >= '0' && record[i + 1] <= '9') v = v * 10 + static_cast<uint32_t>(record[++i] - '0');
        out.push_back(v);
    }
    return out;
}

// The reference cells of a value tree, depth first.
void referenceCells(const St_Value& v, std::vector<const St_Value*>& out) {
    // A cell is noted before its items are visited, and items go in order, so the output follows
    // the order of the text.
    if (v.kind() == St_Value::Reference) out.push_back(&v);
    for (const St_Value& item : v) referenceCells(item, out);
}

// Builds count items with rising numbers and a separator between them: numbered("#", 100, 3) gives
// "#100,#101,#102". A count of zero gives an empty string.
std::string numbered(const char* prefix, int from, int count, const char* separator = ",") {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? separator : "") + std::string(prefix) + std::to_string(from + i);
    return s;
}

// What one read of a record produced, so that the one-pass read and the scanner's read can be
// compared field by field.
struct GenericRead {
    std::string written;
    std::vector<uint32_t> order; // of the references waiting, as the manager met them
    bool onePass = false;
    bool targetsFound = true;
};

// Reads the record (its references all forward) into a fresh reader, then
// the records they name, and checks that every reference cell got the
// instance of its own number.
GenericRead readGeneric(const std::string& record, bool onePass) {
    GenericRead r;
    St_Reader reader;
    // The mode has to be chosen before the record is read, because the reader decides then how to
    // go through the text.
    reader.setOnePass(onePass);
    std::unique_ptr<St_DataElement> e(TestReadRecord(reader, record));
    // Taken before the targets are read: their records are generic too and could raise the count
    // above one.
    r.onePass = reader.onePassRecords() == 1;
    // The waiting references must be copied now, as they leave the reader's list once their
    // targets arrive.
    for (const auto& u : reader.unresolvedReferences()) r.order.push_back(u.number);
    std::vector<std::unique_ptr<St_DataElement>> targets;
    std::vector<uint32_t> numbers = r.order;
    // std::unique removes neighbours only, so the numbers are sorted first. For #5,#5,#5,#6,#5
    // this leaves 5 and 6, and each target record is read once.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (uint32_t n : numbers) targets.emplace_back(TestReadRecord(reader, "#" + std::to_string(n) + "=TARGET(1)"));
    std::vector<const St_Value*> cells;
    referenceCells(static_cast<St_GenericDataElement*>(e.get())->values(), cells);
    // A missing target and a target with another ID both count as a failure, so two references
    // that swapped their instances would be noticed.
    for (const St_Value* c : cells)
        if (!c->target() || c->target()->getID() != c->number()) r.targetsFound = false;
    r.written = TestWrite(e.get());
    return r;
}

TEST(GenericOnePass, ReferencesReachTheManagerInTheOrderOfTheFile) {
    // Lists nested around and between references, lists longer than the
    // references the one pass notes on its way (those are registered by a
    // second walk) and than its first scratch, with a list after the
    // scratch grew.
    const std::string cases[] = {
        "#1=HOLDER(#5,(#6,(#7,#8),#9),#10)",
        "#1=HOLDER('',(#6),(),((#7)),*,$,.T.)",
        "#1=HOLDER(((((#11))),#12),#13)",
        "#1=HOLDER((" + numbered("#", 100, 64) + "))",
        "#1=HOLDER((" + numbered("#", 100, 65) + "))",
        "#1=HOLDER(#7,(" + numbered("#", 100, 40) + "),(" + numbered("#", 200, 40) + "),#8)",
        "#1=HOLDER((" + numbered("", 1, 300) + "),(#7,#8),#9)",
        "#1=HOLDER((" + numbered("#", 1000, 300) + "),((#7,#8)),#9)",
        "#1=HOLDER(#5,#5,(#5,#6),#5)",
        "#1=HOLDER(#0000000000007,#2147483647)",
    };
    for (const std::string& record : cases) {
        SCOPED_TRACE(record.substr(0, 80));
        const GenericRead fast = readGeneric(record, true);
        const GenericRead scanned = readGeneric(record, false);
        // Without this check the comparison could pass although both reads had taken the same
        // path.
        EXPECT_TRUE(fast.onePass);
        EXPECT_FALSE(scanned.onePass);
        // The order is compared with the text itself as well as with the scanner's result, so an
        // error common to both readings still shows. Repeated numbers must appear as often as they
        // are written.
        EXPECT_EQ(fast.order, referencesInText(record));
        EXPECT_EQ(fast.order, scanned.order);
        EXPECT_TRUE(fast.targetsFound);
        EXPECT_TRUE(scanned.targetsFound);
        EXPECT_EQ(fast.written, scanned.written);
        // The written text equals the record in every case but the last, whose leading zeros are
        // dropped, so that one needs an expected text of its own.
        EXPECT_EQ("#1=" + fast.written, record.find("#0000") == std::string::npos ? record : "#1=HOLDER(#7,#2147483647)");
    }
}

TEST(GenericOnePass, EnumerationsTakeTheCodesOfTheCodeTable) {
    // Every literal of the table, as the table's own lookup answers it
    // (".UNSPECIFIED." stands for several codes and reads as the curve form).
    for (int32_t c = 1; c <= St_Enum::kLastCode; ++c) {
        const std::string literal = St_Enum::fetchString(St_Enum(c));
        // Table entries that are not a dotted literal with at least one character between the dots
        // cannot stand in a record and are skipped.
        if (literal.size() < 3 || literal.front() != '.' || literal.back() != '.') continue;
        SCOPED_TRACE(literal);
        St_Reader reader;
        // The literal is placed once directly and once inside a list, so both positions are
        // checked to yield the same code.
        std::unique_ptr<St_DataElement> e(TestReadRecord(reader, "#1=HOLDER(" + literal + ",(" + literal + "))"));
        EXPECT_EQ(reader.onePassRecords(), 1u);
        const St_Value& list = static_cast<St_GenericDataElement*>(e.get())->values();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].kind(), St_Value::Enum);
        // Compared with fetchCode and not with c, because codes that share a spelling cannot be
        // told apart from the text.
        EXPECT_EQ(list[0].enumCode().getEnum(), St_Enum::fetchCode(literal.data(), literal.size()).getEnum());
        EXPECT_EQ(list[1][0].enumCode().getEnum(), list[0].enumCode().getEnum());
        EXPECT_EQ(TestWrite(e.get()), "HOLDER(" + literal + ",(" + literal + "))");
    }
    {
        St_Reader reader;
        // Pins three literals to named codes. The loop above compares the read with the table's
        // own lookup, so it would not notice if both changed together.
        std::unique_ptr<St_DataElement> e(TestReadRecord(reader, "#1=HOLDER(.UNSPECIFIED.,.METRE.,.T.)"));
        const St_Value& list = static_cast<St_GenericDataElement*>(e.get())->values();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].enumCode().getEnum(), St_Enum::E_UNSPECIFIED_CURVE_FORM);
        EXPECT_EQ(list[1].enumCode().getEnum(), St_Enum::E_METRE);
        EXPECT_EQ(list[2].enumCode().getEnum(), St_Enum::E_T);
    }
    // Near misses keep their text, read in one pass or by the scanner alike.
    const std::string others[] = {".t.",       ".TT.",           ".T1.",           ".UNSPECIFIE.", ".UNSPECIFIED_.",
                                  ".INVALID.", ".METRES.",       ".METR.",         ".X.",          ".CIRCULAR_ARCS.",
                                  ".A_.",      "." + std::string(300, 'T') + ".", ".POSITIVE_SIDE."};
    for (const std::string& literal : others) {
        SCOPED_TRACE(literal.substr(0, 40));
        for (bool onePass : {true, false}) {
            St_Reader reader;
            reader.setOnePass(onePass);
            std::unique_ptr<St_DataElement> e(TestReadRecord(reader, "#1=HOLDER(" + literal + ")"));
            // An unknown literal must not make the one pass give up the record: the count is one
            // with the mode on and zero with it off, and the value and written text are the same
            // in both.
            EXPECT_EQ(reader.onePassRecords(), onePass ? 1u : 0u);
            const St_Value& list = static_cast<St_GenericDataElement*>(e.get())->values();
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].kind(), St_Value::EnumText);
            EXPECT_EQ(std::string(list[0].text()), literal);
            EXPECT_EQ(TestWrite(e.get()), "HOLDER(" + literal + ")");
        }
    }
}

} // namespace
