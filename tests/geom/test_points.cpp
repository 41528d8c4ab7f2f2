// CARTESIAN_POINT, DIRECTION and VECTOR: values as read, the short names,
// two-dimensional and missing data, the write-side constructors and the
// name attribute, and a real file read and rewritten.
#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_header.h"
#include "st_point.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_rowcodec.h"
#include "st_writer.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace testfile;

std::vector<std::string> warnings() { return TARVRecorder::texts(TARVRecordKind::Warning); }

void expectPoint(const TARVPoint3D& p, double x, double y, double z) {
    // EXPECT_DOUBLE_EQ allows a few units in the last place and treats -0 and 0 as equal. Tests
    // that need the exact bits compare them in another way.
    EXPECT_DOUBLE_EQ(p.x(), x);
    EXPECT_DOUBLE_EQ(p.y(), y);
    EXPECT_DOUBLE_EQ(p.z(), z);
}

class Points : public testfile::EngineTest {};

// Records that read into the typed classes and are written back unchanged.
struct RoundTrip {
    const char* record;
    // Differs from the record where a short name or a number is respelled: CRTPNT becomes
    // CARTESIAN_POINT, and 2.5E3 becomes 2500.
    const char* written;
    const char* entity;
    double x, y, z;
};

TEST_F(Points, ReadValuesAreKeptAndWrittenBackUnderTheLongName) {
    const RoundTrip cases[] = {
        {"#1=CARTESIAN_POINT('',(1.,2.,3.));", "#1=CARTESIAN_POINT('',(1.,2.,3.));", "CARTESIAN_POINT", 1, 2, 3},
        {"#1=CARTESIAN_POINT('p',(-0.5,1.E-12,2.5E3));", "#1=CARTESIAN_POINT('p',(-0.5,1.E-12,2500.));", "CARTESIAN_POINT", -0.5,
         1e-12, 2500},
        {"#1=CRTPNT('',(4.,5.,6.));", "#1=CARTESIAN_POINT('',(4.,5.,6.));", "CARTESIAN_POINT", 4, 5, 6},
        // A direction is not normalised.
        {"#1=DIRECTION('',(0.,0.,2.));", "#1=DIRECTION('',(0.,0.,2.));", "DIRECTION", 0, 0, 2},
        {"#1=DRCTN('',(3.,4.,0.));", "#1=DIRECTION('',(3.,4.,0.));", "DIRECTION", 3, 4, 0},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.record);
        Parsed p(c.record);
        ASSERT_TRUE(p.ok);
        // St_Direction derives from St_Point, so this lookup finds both kinds, and the cast below
        // tells them apart.
        auto* pt = p.get<St_Point>(1);
        ASSERT_NE(pt, nullptr);
        EXPECT_STREQ(pt->name(), c.entity);
        EXPECT_EQ(std::string(c.entity) == "DIRECTION", dynamic_cast<St_Direction*>(pt) != nullptr);
        // A direction answers the same data type as a point, so this value cannot be used to
        // separate the two.
        EXPECT_EQ(pt->getDataType(), DataType_Point);
        expectPoint(pt->coords(), c.x, c.y, c.z);
        EXPECT_EQ(dataSection(p.repo()), c.written);
        EXPECT_TRUE(warnings().empty());
    }
}

// The plain form is read at once, every other by the rows: a plain list and
// the same list with a blank that sends it to the rows read alike, bit for
// bit, and are written alike.
TEST_F(Points, PlainListsReadAsTheRowsReadThem) {
    const char* const lists[] = {
        "'',(1.,2.,3.)",
        "'corner',(-0.5,1.E-12,2.5E3)",
        "'a b\tc',(0.1,0.2,0.3)",
        "'',(-0.,+1.,123456789012345678.)",
        "'',(1.7976931348623157E308,4.9E-324,2.2250738585072014E-308)",
        "'',(0.30000000000000004,1.0000000000000002,.5)",
        "'',(7.)",
        "'',(1.,2.,3.,4.,5.)",
        "'\\X2\\00E9\\X0\\',(1,2,3)",
        " 'NONE' , ( -0.5 , 1.E-12 , 2.5E3 ) ",
        "'',(  1.5,2.25  ,-3. )",
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        // Each list is read both as a point and as a direction, since both take the same
        // parameters.
        const std::string plain = std::string("#1=CARTESIAN_POINT(") + list + ");#2=DIRECTION(" + list + ");";
        // A tab before the closing parenthesis: no longer plain.
        const std::string spaced = std::string("#1=CARTESIAN_POINT(") + list + "\t);#2=DIRECTION(" + list + "\t);";
        // The recorder is not cleared between lists, so warnings are compared with the count on
        // entry.
        const size_t before = TARVRecorder::count(TARVRecordKind::Warning);
        Parsed a(plain.c_str());
        Parsed b(spaced.c_str());
        ASSERT_TRUE(a.ok);
        ASSERT_TRUE(b.ok);
        for (uint32_t n : {1u, 2u}) {
            const St_Point* pa = a.get<St_Point>(n);
            const St_Point* pb = b.get<St_Point>(n);
            ASSERT_NE(pa, nullptr);
            ASSERT_NE(pb, nullptr);
            EXPECT_EQ(pa->label, pb->label);
            // Has to stop the test on a mismatch, because the loop below indexes both lists by the
            // first one's count.
            ASSERT_EQ(pa->coordCount(), pb->coordCount());
            for (int i = 0; i < pa->coordCount(); ++i) {
                const double x = pa->coordinates[static_cast<size_t>(i)], y = pb->coordinates[static_cast<size_t>(i)];
                // Bytes are compared because == would let -0. pass for 0. and so miss a lost sign;
                // a difference in the last bit shows as well.
                EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
            }
        }
        EXPECT_EQ(dataSection(a.repo()), dataSection(b.repo()));
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), before) << "neither form is warned of";
    }
}

// What the plain reading takes, and what it leaves to the rows untouched.
TEST(PlainPoint, TakesOnlyThePlainFormAndLeavesTheRestAlone) {
    struct Case {
        const char* text;
        bool taken;
        // Characters used up to and including the closing parenthesis of the record. For
        // "('p',(1.,2.));#2=X()" that is 13, leaving the stream at the semicolon. A refusal must
        // report 0, so that the rows can start from the same place.
        size_t consumed;
        int count;
    } cases[] = {
        {"('',(1.,2.,3.))", true, 15, 3},
        {"('p',(1.,2.));#2=X()", true, 13, 2},
        {"('',(1.))", true, 9, 1},
        {"('',())", false, 0, 0},
        {"( '' , ( 1. , 2. ) ) ", true, 20, 2},
        {"('',(1.) ),", true, 10, 1},
        {"(\t'',(1.))", false, 0, 0},
        {"('',(1.\n))", false, 0, 0},
        {"('',(1.)\r)", false, 0, 0},
        {"('' 'x',(1.))", false, 0, 0},
        {"('',(1.,))", false, 0, 0},
        {"('',(1.,2.)", false, 0, 0},
        {"('',(1.,2.", false, 0, 0},
        {"('it''s',(1.))", false, 0, 0},
        {"('a\nb',(1.))", false, 0, 0},
        {"('',(1.E400))", false, 0, 0},
        {"('',(1.,$))", false, 0, 0},
        {"($,(1.))", false, 0, 0},
        {"('',#5)", false, 0, 0},
        {"('',(1.)),", true, 9, 1},
        {"('", false, 0, 0},
        {"", false, 0, 0},
    };
    // The cases mark the border of the plain form. Blanks between tokens pass, but tabs and line
    // ends do not, nor does a doubled quote in the name. An empty list, a missing value, a
    // reference and a number too large for a double (1.E400) are refused too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        TARVStringInputStream in(text.data(), text.size());
        // A recognisable value, to show that a refusal leaves the caller's label alone.
        St_Label label("kept");
        St_SmallReals coords;
        EXPECT_EQ(St_ReadPlainPoint(in, label, coords), c.taken);
        // The subtraction has a meaning only because the stream's window lies in text itself, so
        // text must outlive the stream.
        EXPECT_EQ(static_cast<size_t>(in.windowBegin() - text.data()), c.consumed);
        // A refusal in the middle, as in (1.,$), must not leave the coordinates read so far
        // behind.
        EXPECT_EQ(static_cast<int>(coords.size()), c.count);
        if (!c.taken) {
            EXPECT_EQ(label, Zr_String("kept"));
        }
    }
}

TEST_F(Points, TheLabelIsTheNameOrNull) {
    Parsed p("#1=CARTESIAN_POINT('',(1.,2.,3.));#2=CARTESIAN_POINT('corner',(1.,2.,3.));");
    ASSERT_TRUE(p.ok);
    // An empty name comes back as null, not as an empty string, so callers must test the pointer
    // before using it.
    EXPECT_EQ(p.get<St_Point>(1)->getLabel(), nullptr);
    EXPECT_STREQ(p.get<St_Point>(2)->getLabel(), "corner");
}

TEST_F(Points, TwoDimensionalAndLongerListsAreReadSafelyAndKept) {
    Parsed p("#1=CARTESIAN_POINT('',(1.,2.));#2=CARTESIAN_POINT('',(7.));#3=CARTESIAN_POINT('',());"
             "#4=CARTESIAN_POINT('',(1.,2.,3.,4.));#5=DIRECTION('',(0.,1.));");
    ASSERT_TRUE(p.ok);
    struct Case {
        uint32_t n;
        int count;
        // Coordinates the list lacks are expected as 0, and those past the third do not show: (7.)
        // gives (7,0,0), and (1.,2.,3.,4.) gives (1,2,3).
        double x, y, z;
    } cases[] = {{1, 2, 1, 2, 0}, {2, 1, 7, 0, 0}, {3, 0, 0, 0, 0}, {4, 4, 1, 2, 3}, {5, 2, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        auto* pt = p.get<St_Point>(c.n);
        ASSERT_NE(pt, nullptr);
        // The count is the only way to tell an empty list from a true origin, since coords() gives
        // (0,0,0) for both.
        EXPECT_EQ(pt->coordCount(), c.count);
        EXPECT_EQ(pt->has3Coords(), c.count >= 3);
        expectPoint(pt->coords(), c.x, c.y, c.z);
    }
    // The lists are written back as read.
    EXPECT_EQ(dataSection(p.repo()), "#1=CARTESIAN_POINT('',(1.,2.));#2=CARTESIAN_POINT('',(7.));#3=CARTESIAN_POINT('',());"
                                     "#4=CARTESIAN_POINT('',(1.,2.,3.,4.));#5=DIRECTION('',(0.,1.));");
}

TEST_F(Points, SetCoordsOverwritesTheFirstThreeAndGrowsAShortList) {
    Parsed p("#1=CARTESIAN_POINT('',(1.,2.,3.,4.));#2=CARTESIAN_POINT('',(1.,2.));");
    ASSERT_TRUE(p.ok);
    // The fourth value is not part of the point and stays in the list.
    p.get<St_Point>(1)->setCoords(TARVPoint3D(7, 8, 9));
    p.get<St_Point>(2)->setCoords(TARVPoint3D(5, 6, 7));
    EXPECT_EQ(dataSection(p.repo()), "#1=CARTESIAN_POINT('',(7.,8.,9.,4.));#2=CARTESIAN_POINT('',(5.,6.,7.));");
}

TEST_F(Points, AVectorIsItsUnitOrientationTimesItsMagnitude) {
    Parsed p("#1=DIRECTION('',(0.,0.,2.));#2=VECTOR('',#1,5.);#3=VECTOR('',#4,2.);#4=DIRECTION('',(3.,0.,4.));");
    ASSERT_TRUE(p.ok);
    auto* v = p.get<St_Vector>(2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getOrientation(), p.get<St_Direction>(1));
    // The direction's own length of 2 drops out: (0,0,2) becomes (0,0,1), and times 5 that is
    // (0,0,5).
    expectPoint(v->getVector(), 0, 0, 5);
    // A forward reference: (3, 0, 4) / 5 * 2.
    expectPoint(p.get<St_Vector>(3)->getVector(), 1.2, 0, 1.6);
    EXPECT_EQ(v->getDataType(), DataType_Other);
    EXPECT_EQ(dataSection(p.repo()), "#1=DIRECTION('',(0.,0.,2.));#2=VECTOR('',#1,5.);#3=VECTOR('',#4,2.);#4=DIRECTION('',(3.,0.,4.));");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(Points, AVectorWithoutAUsableOrientationIsZeroAndNamed) {
    // No orientation (a record that never comes), a zero direction, and a
    // point where a direction is due.
    Parsed p("#1=DIRECTION('',(0.,0.,0.));#2=VECTOR('',#98,5.);#3=VECTOR('',#1,5.);#4=CARTESIAN_POINT('',(1.,0.,0.));"
             "#5=VECTOR('',#4,5.);");
    ASSERT_TRUE(p.ok);
    for (uint32_t n : {2u, 3u, 5u}) {
        SCOPED_TRACE(n);
        auto* v = p.get<St_Vector>(n);
        ASSERT_NE(v, nullptr);
        const TARVPoint3D r = v->getVector();
        // Dividing a zero direction by its length would give NaN, which would spread into each
        // point computed from it.
        EXPECT_FALSE(std::isnan(r.x()) || std::isnan(r.y()) || std::isnan(r.z()));
        expectPoint(r, 0, 0, 0);
        // The number in the warning lets a user find the vector in the file, so each of the three
        // must be named by its own.
        EXPECT_TRUE(anyWarningHas("#" + std::to_string(n), "VECTOR")) << n;
    }
    ASSERT_NE(p.get<St_Vector>(5), nullptr);
    // The point #4 was dropped as a wrong kind, so this vector is handled like one with no
    // orientation.
    EXPECT_EQ(p.get<St_Vector>(5)->getOrientation(), nullptr);
    // Asked again, the element is not reported again.
    const size_t seen = TARVRecorder::count(TARVRecordKind::Warning);
    p.get<St_Vector>(2)->getVector();
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), seen);
}

// The vector's warning is given once per element whatever else the element
// holds (attributes, kept apart as the mark is), once for the element and
// its copies, and again for a new element made in its place.
TEST_F(Points, AVectorIsWarnedOnceWhateverElseItHolds) {
    // Runs once without and once with an attribute, since both are kept apart from the element and
    // one must not disturb the other.
    for (bool attributed : {false, true}) {
        SCOPED_TRACE(attributed);
        const size_t before = TARVRecorder::count(TARVRecordKind::Warning);
        // The null orientation makes getVector fall back to zero and warn.
        auto v = std::make_unique<St_Vector>(nullptr, 2.0);
        if (attributed) {
            auto* a = new St_NameAttrib();
            a->setStr("held");
            v->setAttrib(a);
        }
        expectPoint(v->getVector(), 0, 0, 0);
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), before + 1);
        v->getVector();
        // Copied after the warning, so the copy must carry the mark along with the attributes and
        // stay silent.
        St_Vector copy(*v);
        copy.getVector();
        St_Vector target;
        // Moves the attributes but not the mark: v has none left afterwards and must still not
        // warn again.
        v->moveAttribsTo(target);
        v->getVector();
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), before + 1);
        EXPECT_EQ(copy.attribs().GetSize(), attributed ? 1 : 0);
        EXPECT_EQ(target.attribs().GetSize(), attributed ? 1 : 0);
        EXPECT_TRUE(v->attribs().isEmpty());
        // Deleted before the next one is made, so the new element may get the same address. A mark
        // that outlived its element would then silence the new one.
        v.reset();
        auto next = std::make_unique<St_Vector>(nullptr, 2.0);
        next->getVector();
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), before + 2);
    }
}

TEST_F(Points, ADirectionOfNoLengthHasNoUnit) {
    TARVPoint3D u(9, 9, 9);
    EXPECT_FALSE(St_Direction(0, 0, 0).unit(u));
    // On failure the output is overwritten with zeros, not left at (9,9,9).
    expectPoint(u, 0, 0, 0);
    EXPECT_TRUE(St_Direction(0, 3, 4).unit(u));
    expectPoint(u, 0, 0.6, 0.8);
}

TEST_F(Points, WriteSideConstructorsGiveTheEntityTexts) {
    St_Repository repo;
    auto* pt = new St_Point(1, 2.5, -3);
    auto* dir = new St_Direction(0, 0, 1);
    auto* vec = new St_Vector(dir, 2.5);
    // Only the point and the vector are appended; the direction is reached through the vector.
    repo.append(pt);
    repo.append(vec);
    // The direction is numbered on first use and written after the vector.
    EXPECT_EQ(dataSection(repo), "#1=CARTESIAN_POINT('',(1.,2.5,-3.));#2=VECTOR('',#3,2.5);#3=DIRECTION('',(0.,0.,1.));");
    St_Point origin;
    expectPoint(origin.coords(), 0, 0, 0);
    // A default point has three zero coordinates, unlike one read from an empty list, which has
    // none.
    EXPECT_EQ(origin.coordCount(), 3);
    St_Vector empty;
    EXPECT_EQ(empty.getOrientation(), nullptr);
    EXPECT_EQ(empty.magnitude, 0.0);
}

TEST_F(Points, TheNameAttributeNamesTheWrittenPoint) {
    struct Case {
        const char* text;
        // The label the point has before the attribute is set.
        const char* before;
        const char* written;
    } cases[] = {
        {"hole centre", "", "#1=CARTESIAN_POINT('hole centre',(1.,2.,3.));"},
        {"", "kept", "#1=CARTESIAN_POINT('kept',(1.,2.,3.));"},
    };
    // A non-empty attribute text becomes the written name. An empty one counts as no name, so the
    // label 'kept' survives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        St_Repository repo;
        auto* pt = new St_Point(1, 2, 3);
        pt->label = Zr_String(c.before);
        auto* a = new St_NameAttrib();
        a->setStr(c.text);
        pt->setAttrib(a);
        repo.append(pt);
        EXPECT_EQ(dataSection(repo), c.written);
    }
}

// --- a real file --------------------------------------------------------------

std::string rewriteText(const std::string& text, size_t& points, size_t& directions, size_t& vectors) {
    const auto file = readText(text);
    EXPECT_TRUE(file->ok);
    St_Repository& repo = file->repo;
    // Set to zero here, so callers need not clear the counters they pass.
    points = directions = vectors = 0;
    for (St_DataElement* e : repo.elements()) {
        // The direction has to be tested first: it is also an St_Point, and the other order would
        // count it among the points.
        if (dynamic_cast<St_Direction*>(e)) ++directions;
        else if (dynamic_cast<St_Point*>(e)) ++points;
        else if (dynamic_cast<St_Vector*>(e)) ++vectors;
    }
    bool written = false;
    const std::string out = writeText(repo, &file->header, &written);
    EXPECT_TRUE(written);
    return out;
}

TEST_F(Points, ARealFileReadsItsPointsAndRewritesAsAFixedPoint) {
    const std::string text = corpusText("cq__red_cube_blue_cylinder.step");
    if (text.empty()) GTEST_SKIP() << skipReason("cq__red_cube_blue_cylinder.step");
    size_t points = 0, directions = 0, vectors = 0;
    const std::string once = rewriteText(text, points, directions, vectors);
    // countRecords works on the text and the left side on typed elements, so a record that was not
    // read into its class makes the two differ.
    EXPECT_EQ(points, countRecords(text, "CARTESIAN_POINT"));
    EXPECT_EQ(directions, countRecords(text, "DIRECTION"));
    EXPECT_EQ(vectors, countRecords(text, "VECTOR"));
    // Without these three checks a file with none of the records would pass with counts of 0.
    EXPECT_GT(points, 0u);
    EXPECT_GT(directions, 0u);
    EXPECT_GT(vectors, 0u);
    size_t p2 = 0, d2 = 0, v2 = 0;
    const std::string twice = rewriteText(once, p2, d2, v2);
    // The text must be stable from the first rewriting on; it need not equal the original file.
    EXPECT_EQ(once, twice);
    EXPECT_EQ(p2, points);
    EXPECT_EQ(d2, directions);
    EXPECT_EQ(v2, vectors);
}

} // namespace
