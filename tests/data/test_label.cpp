// St_Label, the one-word name text of the entity elements: it must hold
// what Zr_String holds (null, empty, any bytes) on both sides of the six
// bytes it keeps in place, and a name row must read and write it as it reads
// and writes a Zr_String, in the one pass and through the slots.
#include "st_label.h"
#include "st_point.h"
#include "test_entities.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Texts around the place held in the word, one with a NUL inside.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = {"",       "a",       "NONE",  "abcdef", "abcdefg", "abcdefgh",
                                               std::string("ab\0cdefgh", 9), std::string(15, 'x'),
                                               std::string(16, 'y'), std::string(300, 'z')};
    return t;
}

void expectHolds(const St_Label& l, const std::string& t) {
    ASSERT_EQ(l.length(), t.size());
    EXPECT_EQ(std::string(l.c_str(), l.length()), t);
    EXPECT_EQ(l.c_str()[t.size()], '\0');
    EXPECT_EQ(l.isEmpty(), t.empty());
    EXPECT_FALSE(l.isNull());
    const Zr_String z = l;
    EXPECT_FALSE(z.isNull());
    EXPECT_EQ(z.str(), t);
    EXPECT_TRUE(l == Zr_String(t));
}

TEST(Label, HoldsEveryTextAcrossEveryChangeOfPlace) {
    for (const std::string& from : texts()) {
        for (const std::string& to : texts()) {
            SCOPED_TRACE(std::to_string(from.size()) + " -> " + std::to_string(to.size()));
            St_Label l(from.data(), from.size());
            expectHolds(l, from);
            St_Label copy = l;
            l.assign(to.data(), to.size());
            expectHolds(l, to);
            expectHolds(copy, from);
            copy = l;
            expectHolds(copy, to);
            St_Label moved = std::move(copy);
            expectHolds(moved, to);
            moved = St_Label(from.data(), from.size());
            expectHolds(moved, from);
            moved = Zr_String(to);
            expectHolds(moved, to);
            St_Label& self = moved;
            moved = self;
            expectHolds(moved, to);
            EXPECT_EQ(from == to, St_Label(from.data(), from.size()) == St_Label(to.data(), to.size()));
        }
    }
}

TEST(Label, NullAndEmptyAreTwoStatesThatCompareEqual) {
    St_Label empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_FALSE(static_cast<Zr_String>(empty).isNull());

    St_Label null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_STREQ(null.c_str(), "");
    EXPECT_TRUE(static_cast<Zr_String>(null).isNull());
    EXPECT_TRUE(St_Label(Zr_String()).isNull());
    EXPECT_TRUE(null == empty);
    EXPECT_TRUE(null == "");

    St_Label long_(std::string(40, 'q').c_str());
    long_.setNull();
    EXPECT_TRUE(long_.isNull());
    St_Label copy = null;
    EXPECT_TRUE(copy.isNull());
    copy.clear();
    EXPECT_FALSE(copy.isNull());
}

class LabelRows : public testfile::EngineTest {};

TEST_F(LabelRows, ReadAndWriteEveryLengthAsWritten) {
    // The plain point reading, the rows' one pass, and the slow text (a
    // doubled apostrophe, a line end inside) on both sides of six bytes.
    struct Case {
        const char* record;
        const char* written;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"#1=CARTESIAN_POINT('',(1.,2.,3.));", "CARTESIAN_POINT('',(1.,2.,3.))", ""},
        {"#1=CARTESIAN_POINT('abcdef',(1.,2.,3.));", "CARTESIAN_POINT('abcdef',(1.,2.,3.))", "abcdef"},
        {"#1=CARTESIAN_POINT('abcdefg',(1.,2.,3.));", "CARTESIAN_POINT('abcdefg',(1.,2.,3.))", "abcdefg"},
        {"#1=CARTESIAN_POINT('a corner of the outer wall',(1.,2.));", "CARTESIAN_POINT('a corner of the outer wall',(1.,2.))",
         "a corner of the outer wall"},
        {"#1=CARTESIAN_POINT( 'it''s' ,(1.));", "CARTESIAN_POINT('it''s',(1.))", "it's"},
        {"#1=CARTESIAN_POINT('it''s a long one',(1.));", "CARTESIAN_POINT('it''s a long one',(1.))", "it's a long one"},
        {"#1=CARTESIAN_POINT('two\nlines here',(1.));", "CARTESIAN_POINT('twolines here',(1.))", "twolines here"},
        {"#1=CARTESIAN_POINT($,(1.));", "CARTESIAN_POINT($,(1.))", ""},
        {"#1=DIRECTION('axis of the bore',(0.,0.,1.));", "DIRECTION('axis of the bore',(0.,0.,1.))", "axis of the bore"},
        {"#1=VERTEX_POINT('vertex number one',#2);#2=CARTESIAN_POINT('',(0.,0.,0.));",
         "VERTEX_POINT('vertex number one',#2)", "vertex number one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        testfile::Parsed p(c.record);
        ASSERT_TRUE(p.ok);
        St_DataElement* e = p.element(1);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isGeneric());
        const char* label = e->getLabel();
        EXPECT_EQ(std::string(label ? label : ""), c.label);
        EXPECT_EQ(TestWrite(e), c.written);
    }
}

} // namespace
