// Typed records of integers, lists of integers, of reals and of lists of
// references (the B-spline records) read in one pass when written plainly.
// Each record must read to what the full reading of the same record with
// tabs between its values gives (the one pass takes no tabs): the same
// classes, warnings and rewrite; and a plain B-spline to the values worked
// out by hand.
#include "st_bspline.h"
#include "st_bsplinesurface.h"
#include "test_file_read.h"
#include "value_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testfile::Read;

// The records with a tab after every "(" and "," outside texts.
std::string tabbed(const std::string& records) {
    std::string out;
    bool quoted = false;
    for (char c : records) {
        out += c;
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == '(' || c == ',')) out += '\t';
    }
    return out;
}

// The warnings without the "?" that a value quoted in one shows for a tab.
std::vector<std::string> shown(std::vector<std::string> warnings) {
    for (std::string& w : warnings) w.erase(std::remove(w.begin(), w.end(), '?'), w.end());
    return warnings;
}

// Each element read: its number, whether it is generic, its name.
std::vector<std::string> kinds(const Read& r) {
    std::vector<std::string> out;
    for (St_DataElement* e : r.repo.elements())
        out.push_back("#" + std::to_string(e->getID()) + (e->isGeneric() ? " generic " : " ") +
                      (e->name() ? e->name() : ""));
    return out;
}

void expectReadAlike(const std::string& records, const std::string& other) {
    SCOPED_TRACE(records + "\nand\n" + other);
    Read a, b;
    testfile::readRecordsInto(records, a);
    testfile::readRecordsInto(other, b);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(shown(a.warnings), shown(b.warnings));
    EXPECT_EQ(a.errors, b.errors);
    EXPECT_EQ(kinds(a), kinds(b));
    const auto& x = a.repo.elements();
    for (size_t i = 0; i < x.size() && i < b.repo.elements().size(); ++i) {
        std::string why;
        EXPECT_TRUE(zunto_test::sameElement(x[i], b.repo.elements()[i], why, zunto_test::StringCompare::Exact))
            << "#" << x[i]->getID() << ": " << why;
    }
    EXPECT_EQ(testfile::writtenRecords(a.repo), testfile::writtenRecords(b.repo));
}

const std::string kPoints = "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));"
                            "#3=CARTESIAN_POINT('',(1.,1.,0.));#4=CARTESIAN_POINT('',(0.,1.,0.));"
                            "#5=DIRECTION('',(0.,0.,1.));";

std::vector<int32_t> ids(const TARVDynamicArray<St_DataElement*>& refs) {
    std::vector<int32_t> out;
    for (St_DataElement* e : refs) out.push_back(e ? e->getID() : 0);
    return out;
}
template <typename T>
std::vector<T> values(const TARVDynamicArray<T>& a) {
    return std::vector<T>(a.begin(), a.end());
}

// The plain forms, and those the one pass leaves to the full reading after
// some values: blanks, a comment, a doubled apostrophe, a value of another
// kind at each row, a list cut short, numbers out of range, records that
// need a repair.
TEST(PlainRows, RecordsReadAsTheirTabbedForms) {
    const char* cases[] = {
        "#10=B_SPLINE_CURVE_WITH_KNOTS('c',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2,#3),.POLYLINE_FORM.,.T.,.U.,(2,-1,+2),(-1.5,+0.,2.5E1),"
        ".PIECEWISE_BEZIER_KNOTS.);",
        "#10=B_SPLINE_SURFACE_WITH_KNOTS('s',1,1,((#1,#2),(#4,#3)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
        "(0.,1.),(0.,1.),.UNSPECIFIED.);",
        // A ragged grid, an empty line, empty lists.
        "#10=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1),(#2,#3),()),.UNSPECIFIED.,.F.,.F.,.F.,(),(+2,-0),(),(0.),"
        ".UNSPECIFIED.);",
        // Lists wrapped over lines, the spaces that begin the lines left.
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,\n    #3,#4),.UNSPECIFIED.,.F.,.F.,(4,\n  4),(0.,\n  1.),"
        ".UNSPECIFIED.);",
        "#10=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,(\n    (#1,#2)\n    ,(#4,#3)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
        "(0.,1.),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS ( 'c' , 3 , ( #1 , #2 , #3 , #4 ) , .UNSPECIFIED. , .F. , .F. , ( 4 , 4 ) , "
        "( 0. , 1. ) , .UNSPECIFIED. ) ;",
        // Blanks and comments the one pass does not take.
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4)\t,(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,/* m */4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('a''b',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        // A value of another kind at each row.
        "#10=B_SPLINE_CURVE_WITH_KNOTS(#1,3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3.,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),#5,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,'',.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,4,(4,4),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4.5),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,#1),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),(1));",
        "#10=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,(#1,(#2)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),(0.,1.),"
        ".UNSPECIFIED.);",
        "#10=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#2),(#4,'')),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),"
        "(0.,1.),.UNSPECIFIED.);",
        // Targets of another kind.
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#5,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);",
        // Lists cut short, items left out, a list too many.
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.));",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.,(1));",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.",
        // Numbers at the ends of their ranges and beyond them.
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',2147483647,(#1,#2),.UNSPECIFIED.,.F.,.F.,(-2147483648,2147483647),"
        "(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',2147483648,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(-2147483649,2),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(00000000002,2),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1E999),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,0.30000000000000004),"
        ".UNSPECIFIED.);",
        // Repairs: "$" in a required text, the name left out, an unset list.
        "#10=B_SPLINE_CURVE_WITH_KNOTS($,1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,$,(0.,1.),.UNSPECIFIED.);",
        // Rational parts in a complex instance.
        "#10=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#2),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),"
        ".UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.5))"
        "REPRESENTATION_ITEM(''));",
    };
    for (const char* c : cases) {
        const std::string records = kPoints + c;
        expectReadAlike(records, tabbed(records));
    }
}

// What the plain reading fills, by hand: the plain form, the same wrapped
// over lines and the same with spaces around its values.
TEST(PlainRows, PlainBSplinesHoldTheirValues) {
    const char* forms[] = {
        "#10=B_SPLINE_CURVE_WITH_KNOTS('c',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(4,4),(-0.5,2.5E1),.UNSPECIFIED.);"
        "#11=B_SPLINE_SURFACE_WITH_KNOTS('s',1,2,((#1,#2,#3),(#4,#3,#2)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(3,-3),"
        "(0.,1.),(0.,0.75),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS('c',3,(#1,#2,\n  #3,#4),.UNSPECIFIED.,.F.,.F.,(4,\n  4),(-0.5,\n  2.5E1),"
        ".UNSPECIFIED.);#11=B_SPLINE_SURFACE_WITH_KNOTS('s',1,2,(\n  (#1,#2,#3)\n  ,(#4,#3,#2)),.UNSPECIFIED.,.F.,.F.,"
        ".F.,(2,2),(3,-3),(0.,1.),(0.,0.75),.UNSPECIFIED.);",
        "#10=B_SPLINE_CURVE_WITH_KNOTS( 'c' , 3 , ( #1 , #2 , #3 , #4 ) , .UNSPECIFIED. , .F. , .F. , ( 4 , 4 ) , "
        "( -0.5 , 2.5E1 ) , .UNSPECIFIED. );#11=B_SPLINE_SURFACE_WITH_KNOTS( 's' , 1 , 2 , ( ( #1 , #2 , #3 ) , "
        "( #4 , #3 , #2 ) ) , .UNSPECIFIED. , .F. , .F. , .F. , ( 2 , 2 ) , ( 3 , -3 ) , ( 0. , 1. ) , ( 0. , 0.75 ) , "
        ".UNSPECIFIED. );",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        Read r;
        testfile::readRecordsInto(kPoints + form, r);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.warnings.empty());
        auto* curve = r.as<St_BSplineCurve>(10);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->degree, 3);
        EXPECT_EQ(ids(curve->controlPoints), (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(values(curve->knotMultiplicities), (std::vector<int32_t>{4, 4}));
        EXPECT_EQ(values(curve->knots), (std::vector<double>{-0.5, 25.0}));
        auto* surface = r.as<St_BSplineSurface>(11);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->uDegree, 1);
        EXPECT_EQ(surface->vDegree, 2);
        ASSERT_EQ(surface->controlPoints.size(), 2u);
        EXPECT_EQ(ids(surface->controlPoints[0]), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(ids(surface->controlPoints[1]), (std::vector<int32_t>{4, 3, 2}));
        EXPECT_EQ(values(surface->uMultiplicities), (std::vector<int32_t>{2, 2}));
        EXPECT_EQ(values(surface->vMultiplicities), (std::vector<int32_t>{3, -3}));
        EXPECT_EQ(values(surface->uKnots), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(values(surface->vKnots), (std::vector<double>{0.0, 0.75}));
    }
}

} // namespace
