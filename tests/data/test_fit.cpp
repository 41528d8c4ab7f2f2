// How typed records fit their class: for a record of every kind of typed
// class, with a parameter too many or too few, "$" or "*" where a value is
// required, values of the wrong kind, enumerations that are no literal and
// numbers out of range. A record that does not fit is kept as read by a
// generic element and named in a warning; one read with a repair is typed
// and usable and keeps the record as read; both are written back byte for
// byte. And an entity written in place inside one of its own class reads at
// every depth.
#include "Zr_ErrMgr.h"
#include "st_assembly_usage.h"
#include "st_bspline.h"
#include "st_conics.h"
#include "st_contexts.h"
#include "st_curve.h"
#include "st_generic.h"
#include "st_management.h"
#include "st_measures.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_readcontext.h"
#include "st_shaperep.h"
#include "st_trimmed.h"
#include "st_units.h"
#include "test_entities.h"
#include "test_file_read.h"
#include "value_compare.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The records the cases name, as the writer writes them.
const char kFrame[] = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                      "#2=DIRECTION('',(0.,0.,1.));\n"
                      "#3=DIRECTION('',(1.,0.,0.));\n"
                      "#4=VECTOR('',#3,2.5);\n"
                      "#5=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
                      "#6=CARTESIAN_POINT('',(1.,0.,0.));\n"
                      "#7=CIRCLE('',#5,2.);\n"
                      "#10=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
                      "#11=APPLICATION_CONTEXT('mechanical design');\n"
                      "#12=PRODUCT_CONTEXT('',#11,'mechanical');\n"
                      "#13=PRODUCT('p','part',$,(#12));\n"
                      "#14=PRODUCT_DEFINITION_FORMATION('',$,#13);\n"
                      "#15=PRODUCT_DEFINITION_CONTEXT('',#11,'design');\n"
                      "#16=PRODUCT_DEFINITION('d',$,#14,#15);\n"
                      "#17=PRODUCT_DEFINITION('e',$,#14,#15);\n"
                      "#18=REPRESENTATION_CONTEXT('','3D');\n"
                      "#19=SHAPE_REPRESENTATION('s',(#5),#18);\n"
                      "#20=PRODUCT_DEFINITION_SHAPE('',$,#16);";

// A cast of a null pointer gives null, so an element that was not found is of no class and the
// caller's check fails instead of crashing. Objects of classes derived from T pass too.
template <class T>
bool is(const St_DataElement* e) {
    return dynamic_cast<const T*>(e) != nullptr;
}
// A cast to St_Point also takes whatever derives from it, so directions are ruled out by name.
// Without the second test a CARTESIAN_POINT record read as a St_Direction could pass as a point.
bool isPoint(const St_DataElement* e) { return is<St_Point>(e) && !is<St_Direction>(e); }

// One row of the tables: the text of #50 and what must come of it. expectFit() compares the class,
// the warnings in their order and the text written back, so a case that changes in one of these
// respects has to be changed in the matching field.
struct FitCase {
    const char* record; // #50, as the writer writes it: generic typed values and parts end with " )"
    // Fits and Repaired both ask for an element of the typed class; they differ in whether
    // asRead() gives a copy of the record. Misfit asks for a generic element that cannot be cast
    // to the class.
    St_Fit fit;
    std::string warning;           // the typed reading's warning; empty: none
    // Set where reading and writing settle on one spelling, as for the list "( 1. ,\n 2.,\t3. )",
    // which comes back as "(1.,2.,3.)", or where an empty parameter comes back as "$".
    const char* written = nullptr; // null: the record
    // Expected after the typed reading's warning, never before it, since the lists are compared in
    // order. It can stand alone too: a record that fits may still have had a doubled apostrophe
    // put in by the reading.
    const char* note = nullptr;    // the generic reading's report of a repair it makes
};

// The cases that share one class test. A plain function pointer is enough, as each instance of
// is<T>() and isPoint() have the same signature; a lambda with a capture would not convert to it.
struct ClassCases {
    const char* label;
    bool (*isClass)(const St_DataElement*);
    std::vector<FitCase> cases;
};

// What the case is about: #50, or the SI_UNIT part of the complex #50.
St_DataElement* subject(const testfile::Read& r) {
    // at(50) gives the whole instance. For a simple record that is what the case is about, whether
    // it was typed or kept generic, since a generic element of a simple record has a name of its
    // own.
    St_DataElement* e = r.at(50);
    auto* g = dynamic_cast<St_GenericDataElement*>(e);
    // A complex instance is told by a generic element whose name is there but has no characters;
    // the pointer is tested before it is read. The part found is a typed unit or, for a misfit, a
    // generic part. A part that is not found comes back as null and fails the first check of
    // expectFit().
    if (g && g->name() && !*g->name()) return g->findPart("SI_UNIT", nullptr);
    return e;
}

// The strings below are built from this one when the program starts, and within one source file
// that happens in the order of their definitions. It has to stay above them, or they would be put
// together from a string not yet constructed.
const std::string kKept = "; the record is kept as read";
// Good for one parameter too many. The number is part of the text, so a record with two too many
// needs its own wording, as the REPRESENTATION_CONTEXT case with "the last 2" has further down.
const std::string kRead = "; the record is read without the last 1 and kept as read";
// Together with the next string this goes with misfits: neither "$" nor "*" can stand in for a
// required number, reference or list, so the record does not become an object of its class.
const std::string unset = "\"$\" stands where a value is required" + kKept;
const std::string derived = "\"*\" stands where the value is not derived" + kKept;
// A missing text is milder than a missing number: an empty text takes its place and the record is
// typed. The ending is the same as for a misfit, but here it means the copy that asRead() returns,
// not a generic element in place of the typed one.
const std::string noText = "\"$\" stands where a text is required; it is read as an empty text" + kKept;
const std::string starText = "\"*\" stands where a text is required; it is read as an empty text" + kKept;

// Builds the whole table anew on each call and returns it by value. Labels and records are
// pointers to literals, which outlive the table. Every class starts with a record that fits, so a
// class that is not typed at all shows up in its first case and not only in the finer ones.
std::vector<ClassCases> allCases() {
    // Short names to keep the rows readable. Surplus parameters are a repair, since the ones
    // before them can still be read; too few are a misfit. For too few the warning names the
    // position after the last one given: CIRCLE('',#5) is reported at parameter 3, with "2
    // parameters where the entity has 3".
    const St_Fit F = St_Fit::Fits, R = St_Fit::Repaired, M = St_Fit::Misfit;
    // The heads of the expected warnings, to which a row adds the parameter, the item and the
    // reason. For the unit the name is that of the part, while the number is that of the complex
    // instance it belongs to.
    static const std::string p = "Entity #50 (CARTESIAN_POINT)", d = "Entity #50 (DIRECTION)",
                             v = "Entity #50 (VECTOR)", a = "Entity #50 (AXIS2_PLACEMENT_3D)", l = "Entity #50 (LINE)",
                             c = "Entity #50 (CIRCLE)", b = "Entity #50 (B_SPLINE_CURVE_WITH_KNOTS)",
                             t = "Entity #50 (TRIMMED_CURVE)", pr = "Entity #50 (PRODUCT)",
                             pd = "Entity #50 (PRODUCT_DEFINITION)", sr = "Entity #50 (SHAPE_REPRESENTATION)",
                             su = "Entity #50 (SI_UNIT)", mu = "Entity #50 (LENGTH_MEASURE_WITH_UNIT)",
                             u = "Entity #50 (NEXT_ASSEMBLY_USAGE_OCCURRENCE)";
    // Returns its argument unchanged, so the text a row expects is exactly what stands between the
    // parentheses.
    auto w = [](const std::string& s) { return s; };
    // The large integers sit at the edges of 32 bits. 2147483648 is 2^31, one above the largest
    // signed value. 4294967298 is 2^32 + 2: cut to 32 bits it would be 2, a multiplicity that
    // looks right in this curve, so the case fails if the range is not checked before the value is
    // narrowed. 1.E999 is beyond the largest double, about 1.8E308, and must be refused and not
    // read as infinity.
    return {
        {"point", isPoint,
         {{"CARTESIAN_POINT('',(1.,2.,3.))", F, ""},
          {"CARTESIAN_POINT('',(1.,2.,3.),4.)", R, w(p + ": 3 parameters where the entity has 2" + kRead)},
          {"CARTESIAN_POINT('')", M, w(p + ", parameter 2: 1 parameters where the entity has 2" + kKept)},
          {"CARTESIAN_POINT('',$)", M, w(p + ", parameter 2: " + unset)},
          {"CARTESIAN_POINT('',*)", M, w(p + ", parameter 2: " + derived)},
          {"CARTESIAN_POINT('',(1.,'2',3.))", M, w(p + ", parameter 2, item 2: the value is not a real ('2')" + kKept)},
          {"CARTESIAN_POINT('',(1.,,3.))", M, w(p + ", parameter 2, item 2: the item is empty" + kKept),
           "CARTESIAN_POINT('',(1.,$,3.))", "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"CARTESIAN_POINT('',(,2.,3.))", M, w(p + ", parameter 2, item 1: the item is empty" + kKept),
           "CARTESIAN_POINT('',($,2.,3.))", "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"CARTESIAN_POINT('',(1.,2.,))", M, w(p + ", parameter 2, item 3: the item is empty" + kKept),
           "CARTESIAN_POINT('',(1.,2.,$))", "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"CARTESIAN_POINT('',(1.,2.5x,3.))", M, w(p + ", parameter 2, item 2: the value is not a real (2.5x)" + kKept),
           nullptr, "Entity #50, parameter 2: 2.5x is no value of the format; it is kept as written"},
          // Blanks and line ends around the numbers.
          {"CARTESIAN_POINT('',( 1. ,\n 2.,\t3. ))", F, "", "CARTESIAN_POINT('',(1.,2.,3.))"},
          {"CARTESIAN_POINT('',(1.,1.E999,3.))", M,
           w(p + ", parameter 2, item 2: the number is out of range for a real (1.E999)" + kKept)},
          {"CARTESIAN_POINT($,(1.,2.,3.))", R, w(p + ", parameter 1: " + noText)}}},
        {"direction", is<St_Direction>,
         {{"DIRECTION('',(0.,1.,0.))", F, ""},
          {"DIRECTION('',(0.,\r\n1.,0.))", F, "", "DIRECTION('',(0.,1.,0.))"},
          {"DIRECTION('',(0.,1.,0.),$)", R, w(d + ": 3 parameters where the entity has 2" + kRead)},
          {"DIRECTION('')", M, w(d + ", parameter 2: 1 parameters where the entity has 2" + kKept)},
          {"DIRECTION('',(0.,#1,0.))", M, w(d + ", parameter 2, item 2: the value is not a real (#1)" + kKept)},
          {"DIRECTION('',(0.,-1.E999))", M,
           w(d + ", parameter 2, item 2: the number is out of range for a real (-1.E999)" + kKept)},
          {"DIRECTION(*,(0.,1.,0.))", R, w(d + ", parameter 1: " + starText)}}},
        {"vector", is<St_Vector>,
         {{"VECTOR('',#3,2.5)", F, ""},
          {"VECTOR('',#3,2.5,#2)", R, w(v + ": 4 parameters where the entity has 3" + kRead)},
          {"VECTOR('',#3)", M, w(v + ", parameter 3: 2 parameters where the entity has 3" + kKept)},
          {"VECTOR('',#3,$)", M, w(v + ", parameter 3: " + unset)},
          // An empty parameter, which the generic values read as "$".
          {"VECTOR('',,2.5)", M, w(v + ", parameter 2: the parameter is empty" + kKept), "VECTOR('',$,2.5)",
           "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"VECTOR('',*,2.5)", M, w(v + ", parameter 2: " + derived)},
          {"VECTOR('',#3,'2.5')", M, w(v + ", parameter 3: the value is not a real ('2.5')" + kKept)},
          {"VECTOR('',#3,1.E999)", M, w(v + ", parameter 3: the number is out of range for a real (1.E999)" + kKept)},
          // The name left out.
          {"VECTOR(#3,2.5)", R, ""},
          // Leading zeros; 0 and numbers beyond the signed 32-bit range name
          // no instance.
          {"VECTOR('',#00000000003,2.5)", F, "", "VECTOR('',#3,2.5)"},
          {"VECTOR('',#0,2.5)", M, w(v + ", parameter 2: the value is not an instance reference (#0)" + kKept), nullptr,
           "Entity #50, parameter 2: #0 is no value of the format; it is kept as written"},
          {"VECTOR('',#2147483648,2.5)", M,
           w(v + ", parameter 2: the value is not an instance reference (#2147483648)" + kKept), nullptr,
           "Entity #50, parameter 2: #2147483648 is no value of the format; it is kept as written"}}},
        {"placement", is<St_Axis2Placement3d>,
         {{"AXIS2_PLACEMENT_3D('',#1,#2,#3)", F, ""},
          // "$" where the row is optional.
          {"AXIS2_PLACEMENT_3D('',#1,$,$)", F, ""},
          {"AXIS2_PLACEMENT_3D('',#1,#2,#3,#3)", R, w(a + ": 5 parameters where the entity has 4" + kRead)},
          {"AXIS2_PLACEMENT_3D('',#1,#2)", M, w(a + ", parameter 4: 3 parameters where the entity has 4" + kKept)},
          {"AXIS2_PLACEMENT_3D('',$,#2,#3)", M, w(a + ", parameter 2: " + unset)},
          {"AXIS2_PLACEMENT_3D('',#1,*,#3)", M, w(a + ", parameter 3: " + derived)},
          {"AXIS2_PLACEMENT_3D('',2.5,#2,#3)", M,
           w(a + ", parameter 2: the value is not an instance reference (2.5)" + kKept)},
          {"AXIS2_PLACEMENT_3D(#1,#2,#3)", R, ""}}},
        {"line", is<St_Line>,
         {{"LINE('',#1,#4)", F, ""},
          {"LINE('',#1,#4,'x')", R, w(l + ": 4 parameters where the entity has 3" + kRead)},
          {"LINE('',#1)", M, w(l + ", parameter 3: 2 parameters where the entity has 3" + kKept)},
          {"LINE('',#1,$)", M, w(l + ", parameter 3: " + unset)},
          {"LINE('',*,#4)", M, w(l + ", parameter 2: " + derived)},
          {"LINE('',#1,.T.)", M, w(l + ", parameter 3: the value is not an instance reference (.T.)" + kKept)}}},
        {"circle", is<St_Circle>,
         {{"CIRCLE('',#5,2.)", F, ""},
          {"CIRCLE('',#5,2.,3.)", R, w(c + ": 4 parameters where the entity has 3" + kRead)},
          {"CIRCLE('',#5)", M, w(c + ", parameter 3: 2 parameters where the entity has 3" + kKept)},
          {"CIRCLE('',$,2.)", M, w(c + ", parameter 2: " + unset)},
          {"CIRCLE('',#5,*)", M, w(c + ", parameter 3: " + derived)},
          {"CIRCLE('',#5,'r')", M, w(c + ", parameter 3: the value is not a real ('r')" + kKept)},
          {"CIRCLE('',#5,1.E999)", M, w(c + ", parameter 3: the number is out of range for a real (1.E999)" + kKept)}}},
        {"B-spline curve with knots", is<St_BSplineCurve>,
         {{"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", F, ""},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.,.F.)", R,
           w(b + ": 10 parameters where the entity has 9" + kRead)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.))", M,
           w(b + ", parameter 9: 8 parameters where the entity has 9" + kKept)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',$,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 2: " + unset)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,$),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 3, item 2: the item is not an instance reference" + kKept)},
          // An item left out of each kind of list.
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 3, item 2: the item is empty" + kKept),
           "B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,$),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)",
           "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 7, item 1: the item is empty" + kKept),
           "B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,($,2),(0.,1.),.UNSPECIFIED.)",
           "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,),.UNSPECIFIED.)", M,
           w(b + ", parameter 8, item 2: the item is empty" + kKept),
           "B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,$),.UNSPECIFIED.)",
           "Entity #50 is read with repairs: an empty parameter is read as $"},
          // Integers with leading zeros and a sign.
          {"B_SPLINE_CURVE_WITH_KNOTS('',00000000001,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,+00000000002),(0.,1.),.UNSPECIFIED.)",
           F, "", "B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)"},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),*)", M,
           w(b + ", parameter 9: " + derived)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),'UNSPECIFIED',.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 4: the value is not an enumeration literal ('UNSPECIFIED')" + kKept)},
          // An integral real is no integer.
          {"B_SPLINE_CURVE_WITH_KNOTS('',1.,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 2: the value is not an integer of 32 bits (1.)" + kKept)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',2147483648,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 2: the value is not an integer of 32 bits (2147483648)" + kKept)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,4294967298),(0.,1.),.UNSPECIFIED.)", M,
           w(b + ", parameter 7, item 2: the item is not an integer of 32 bits (4294967298)" + kKept)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,#1),.UNSPECIFIED.)", M,
           w(b + ", parameter 8, item 2: the value is not a real (#1)" + kKept)},
          {"B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.E999),.UNSPECIFIED.)", M,
           w(b + ", parameter 8, item 2: the number is out of range for a real (1.E999)" + kKept)}}},
        {"trimmed curve", is<St_TrimCurve>,
         {{"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.)", F, ""},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.,.F.)", R,
           w(t + ": 7 parameters where the entity has 6" + kRead)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),.T.)", M,
           w(t + ", parameter 6: 5 parameters where the entity has 6" + kKept)},
          {"TRIMMED_CURVE('',$,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.)", M,
           w(t + ", parameter 2: " + unset)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),.T.,*)", M, w(t + ", parameter 6: " + derived)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.),),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.)", M,
           w(t + ", parameter 3, item 2: the item is empty" + kKept),
           "TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ,$),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.)",
           "Entity #50 is read with repairs: an empty parameter is read as $"},
          {"TRIMMED_CURVE('',#7,('a'),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.)", M,
           w(t + ", parameter 3, item 1: the item is of none of the select's types ('a')" + kKept)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE('a') ),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.)", M,
           w(t + ", parameter 3, item 1: the value is not a real ('a')" + kKept)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),'T',.PARAMETER.)", M,
           w(t + ", parameter 5: the value is not an enumeration literal ('T')" + kKept)},
          {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.E999) ),.T.,.PARAMETER.)", M,
           w(t + ", parameter 4, item 1: the number is out of range for a real (1.E999)" + kKept)}}},
        {"product", is<St_Product>,
         {{"PRODUCT('q','other',$,(#12))", F, ""},
          {"PRODUCT('q','other',$,(#12),'x')", R, w(pr + ": 5 parameters where the entity has 4" + kRead)},
          {"PRODUCT('q','other',$)", M, w(pr + ", parameter 4: 3 parameters where the entity has 4" + kKept)},
          {"PRODUCT('q','other',$,$)", M, w(pr + ", parameter 4: " + unset)},
          {"PRODUCT($,'other',$,(#12))", R, w(pr + ", parameter 1: " + noText)},
          {"PRODUCT('q',*,$,(#12))", R, w(pr + ", parameter 2: " + starText)},
          {"PRODUCT('q','other',1.5,(#12))", M, w(pr + ", parameter 3: the value is not a text (1.5)" + kKept)},
          {"PRODUCT('q','other',$,(#12,'c'))", M,
           w(pr + ", parameter 4, item 2: the item is not an instance reference ('c')" + kKept)},
          // A lone apostrophe inside a text, kept as the token scanner keeps
          // it and written as the writer writes the text.
          {"PRODUCT('q','it's',$,(#12))", F, "", "PRODUCT('q','it''s',$,(#12))",
           "Entity #50 is read with repairs: an apostrophe inside a string is not doubled, it is kept as text with what "
           "follows it"}}},
        {"product definition", is<St_ProductDefinition>,
         {{"PRODUCT_DEFINITION('f',$,#14,#15)", F, ""},
          {"PRODUCT_DEFINITION('f',$,#14,#15,#16)", R, w(pd + ": 5 parameters where the entity has 4" + kRead)},
          {"PRODUCT_DEFINITION('f',$,#14)", M, w(pd + ", parameter 4: 3 parameters where the entity has 4" + kKept)},
          {"PRODUCT_DEFINITION('f',$,$,#15)", M, w(pd + ", parameter 3: " + unset)},
          {"PRODUCT_DEFINITION('f',$,#14,*)", M, w(pd + ", parameter 4: " + derived)},
          {"PRODUCT_DEFINITION('f',$,#14,1.5)", M,
           w(pd + ", parameter 4: the value is not an instance reference (1.5)" + kKept)}}},
        {"shape representation", is<St_ShapeRepresentation>,
         {{"SHAPE_REPRESENTATION('s',(#5),#18)", F, ""},
          {"SHAPE_REPRESENTATION('s',(#5),#18,#18)", R, w(sr + ": 4 parameters where the entity has 3" + kRead)},
          {"SHAPE_REPRESENTATION('s',(#5))", M, w(sr + ", parameter 3: 2 parameters where the entity has 3" + kKept)},
          {"SHAPE_REPRESENTATION('s',(#5),$)", M, w(sr + ", parameter 3: " + unset)},
          {"SHAPE_REPRESENTATION('s',*,#18)", M, w(sr + ", parameter 2: " + derived)},
          {"SHAPE_REPRESENTATION('s',(#5,1.),#18)", M,
           w(sr + ", parameter 2, item 2: the item is not an instance reference (1.)" + kKept)}}},
        {"SI unit of a complex instance", is<St_SIUnit>,
         {{"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.) )", F, ""},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.) )", F, ""},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.,2.) )", R,
           w(su + ": 3 parameters where the entity has 2" + kRead)},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.) )", M,
           w(su + ", parameter 2: 1 parameters where the entity has 2" + kKept)},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,$) )", M, w(su + ", parameter 2: " + unset)},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(*,.METRE.) )", M, w(su + ", parameter 1: " + derived)},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,'METRE') )", M,
           w(su + ", parameter 2: the value is not an enumeration literal ('METRE')" + kKept)},
          {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(3,.METRE.) )", M,
           w(su + ", parameter 1: the value is not an enumeration literal (3)" + kKept)}}},
        {"measure with unit", is<St_LenMeasureWUnit>,
         {{"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5),#10)", F, ""},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5) ,#10,#10)", R,
           w(mu + ": 3 parameters where the entity has 2" + kRead)},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5) )", M,
           w(mu + ", parameter 2: 1 parameters where the entity has 2" + kKept)},
          {"LENGTH_MEASURE_WITH_UNIT($,#10)", M, w(mu + ", parameter 1: " + unset)},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5) ,*)", M, w(mu + ", parameter 2: " + derived)},
          // A value of another measure type is kept with its type.
          {"LENGTH_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(2.5),#10)", F, ""},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5) ,#10)", F, "", "LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5),#10)"},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE('a') ,#10)", M,
           w(mu + ", parameter 1: the value is not a real ('a')" + kKept)},
          {"LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E999) ,#10)", M,
           w(mu + ", parameter 1: the number is out of range for a real (1.E999)" + kKept)}}},
        {"next assembly usage occurrence", is<St_NxtAssmUsage>,
         {{"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,#17,$)", F, ""},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,#17,'A1')", F, ""},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,#17,$,$)", R,
           w(u + ": 7 parameters where the entity has 6" + kRead)},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,#17)", M,
           w(u + ", parameter 6: 5 parameters where the entity has 6" + kKept)},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,$,#17,$)", M, w(u + ", parameter 4: " + unset)},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,*,$)", M, w(u + ", parameter 5: " + derived)},
          // "*" in an optional text.
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',*,#16,#17,$)", M, w(u + ", parameter 3: " + derived)},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',.T.,#16,#17,$)", M,
           w(u + ", parameter 3: the value is not a text (.T.)" + kKept)},
          {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','n',$,#16,#17,5)", M,
           w(u + ", parameter 6: the value is not a text (5)" + kKept)}}},
        // Texts before the first value of an entity whose first row takes none.
        {"shape definition representation", is<St_ShapeDefRepresentation>,
         {{"SHAPE_DEFINITION_REPRESENTATION(#20,#19)", F, ""},
          {"SHAPE_DEFINITION_REPRESENTATION('x',#20,#19)", R, ""},
          {"SHAPE_DEFINITION_REPRESENTATION(#20,'x')", M,
           w("Entity #50 (SHAPE_DEFINITION_REPRESENTATION), parameter 2: the value is not an instance reference ('x')" +
             kKept)}}},
    };
}

// The warnings of the read but those the generic reading of a record kept
// as read adds about a number it keeps as written.
std::vector<std::string> typedWarnings(const std::vector<std::string>& all) {
    // Keeps the order of what is left, because expectFit() compares the lists element by element.
    // The phrase looked for does not occur in the typed reading's own message, which says "out of
    // range for a real", so that one stays in.
    std::vector<std::string> out;
    for (const std::string& w : all)
        if (w.find("is beyond the range of a double") == std::string::npos) out.push_back(w);
    return out;
}

// The element read from the case's record, what the read warned of and what
// the element writes.
void expectFit(const FitCase& c, bool (*isClass)(const St_DataElement*), const St_DataElement* e,
               const std::vector<std::string>& warnings, const std::string& written) {
    // A failed ASSERT returns from this function only. The loops that call it go on with the next
    // case, so one run shows every case that fails here.
    ASSERT_NE(e, nullptr);
    if (c.fit == St_Fit::Misfit) {
        // Nothing of it is usable as its class.
        EXPECT_TRUE(e->isGeneric());
        // Checked apart from isGeneric(), so that an element which calls itself generic but is
        // still an object of the typed class is caught as well.
        EXPECT_FALSE(isClass(e));
    } else {
        // Has to stop here on failure: the static_cast that follows is not checked at run time and
        // relies on the element being of the typed class. The copy must be there for a repair and
        // must be absent for a record that fits, so a needless copy fails too.
        ASSERT_TRUE(isClass(e));
        // A record read with a repair keeps a copy of it as read.
        EXPECT_EQ(static_cast<const St_SupElement*>(e)->asRead() != nullptr, c.fit == St_Fit::Repaired);
    }
    // The list is compared whole. A warning nobody expected, one given twice or two in the wrong
    // order fail just as a missing one does.
    std::vector<std::string> want;
    if (!c.warning.empty()) want.push_back(c.warning);
    if (c.note) want.push_back(c.note);
    EXPECT_EQ(typedWarnings(warnings), want);
    // One side is a std::string, so the characters are compared and not the pointers. Unless the
    // row says otherwise the record itself is the expected text, for generic elements as well as
    // typed ones.
    EXPECT_EQ(written, c.written ? c.written : c.record);
}

// Each case is a full round trip: the text is read together with the frame records, the element
// for #50 is checked, and the data is written again and compared. Reading anew for each case keeps
// the warnings of one out of the next.
TEST(Fit, EveryTypedClassKeepsWhatDoesNotFitAsReadAndNamesIt) {
    EngineSession engine;
    size_t checked = 0;
    for (const ClassCases& cls : allCases()) {
        for (const FitCase& c : cls.cases) {
            SCOPED_TRACE(std::string(cls.label) + ": " + c.record);
            // The rows leave out the number and the closing ";", which are added here and taken
            // off again from the written text below.
            const std::string record = std::string("#50=") + c.record + ";";
            // The frame text ends without a line end, so one is put between it and the record. It
            // defines the instances that the rows refer to, such as #5 for the circles and #12 for
            // the products.
            auto r = testfile::readRecords(std::string(kFrame) + "\n" + record);
            // Holds for misfits too: a record that does not fit its class is a matter of a warning
            // and does not make the read fail.
            ASSERT_TRUE(r->ok);
            // Written back byte for byte, with the records it names.
            const std::string data =
                testfile::dataOf(testfile::writeText(r->repo, &r->header), testfile::LineEnds::TrimAll);
            // What must come before the text of #50. Comparing it as well shows that the other
            // records are written unchanged, whatever became of #50.
            const std::string frame = std::string(kFrame) + "\n#50=";
            // Ends the test on failure, since the next line cuts the text at this length and would
            // hand on nonsense if the start differed.
            ASSERT_EQ(data.compare(0, frame.size(), frame), 0) << data;
            // Cuts off the frame in front and the one ";" at the end, which relies on #50 being
            // the last record: "#50=CIRCLE('',#5,2.);" leaves "CIRCLE('',#5,2.)", the form the
            // rows are written in.
            expectFit(c, cls.isClass, subject(*r), r->warnings, data.substr(frame.size(), data.size() - frame.size() - 1));
            ++checked;
        }
    }
    // Guards against a table that has come out empty or much shorter, with which the loops above
    // would pass without checking anything.
    EXPECT_GT(checked, 100u);
}

// The file reader makes no class of its own for a person or a local time;
// read by their classes the records fit their tables as the others do. "$"
// in an optional number, which a plain number cannot hold, is a repair.
TEST(Fit, ClassesOfWrittenRecordsKeepWhatDoesNotFitAsRead) {
    EngineSession engine;
    // The heads of the warnings, as in allCases(), for the two classes read here through
    // TestSettleRecord() instead of a whole file.
    const std::string pe = "Entity #50 (PERSON)", lt = "Entity #50 (LOCAL_TIME)";
    // The flag picks both the object to read into and the class to test for, so it must agree with
    // the record's keyword. -2147483649 is one below the smallest signed 32-bit integer, the
    // counterpart of the upper edge tested for the curves.
    const struct {
        FitCase c;
        bool time;
    } cases[] = {
        {{"PERSON('1','Last',$,$,$,$)", St_Fit::Fits, ""}, false},
        // Values where the class keeps none.
        {{"PERSON('1','Last','First',$,$,$)", St_Fit::Repaired, ""}, false},
        {{"PERSON('1','Last',*,$,$,$)", St_Fit::Repaired, ""}, false},
        {{"PERSON('1','Last',$,$,$,$,$)", St_Fit::Repaired, pe + ": 7 parameters where the entity has 6" + kRead}, false},
        {{"PERSON('1','Last',$,$,$)", St_Fit::Misfit, pe + ", parameter 6: 5 parameters where the entity has 6" + kKept},
         false},
        {{"PERSON($,'Last',$,$,$,$)", St_Fit::Repaired, pe + ", parameter 1: " + noText}, false},
        // "*" in an optional text is no repair.
        {{"PERSON('1',*,$,$,$,$)", St_Fit::Misfit, pe + ", parameter 2: " + derived}, false},
        {{"PERSON('1',2.,$,$,$,$)", St_Fit::Misfit, pe + ", parameter 2: the value is not a text (2.)" + kKept}, false},
        {{"LOCAL_TIME(12,30,15.5,#9)", St_Fit::Fits, ""}, true},
        {{"LOCAL_TIME(12,$,$,#9)", St_Fit::Repaired, ""}, true},
        {{"LOCAL_TIME($,30,15.5,#9)", St_Fit::Misfit, lt + ", parameter 1: " + unset}, true},
        {{"LOCAL_TIME(12,30,15.5,$)", St_Fit::Misfit, lt + ", parameter 4: " + unset}, true},
        {{"LOCAL_TIME(12.,30,15.5,#9)", St_Fit::Misfit,
          lt + ", parameter 1: the value is not an integer of 32 bits (12.)" + kKept},
         true},
        {{"LOCAL_TIME(12,-2147483649,15.5,#9)", St_Fit::Misfit,
          lt + ", parameter 2: the value is not an integer of 32 bits (-2147483649)" + kKept},
         true},
        {{"LOCAL_TIME(12,30,-1.E999,#9)", St_Fit::Misfit,
          lt + ", parameter 3: the number is out of range for a real (-1.E999)" + kKept},
         true},
    };
    for (const auto& t : cases) {
        const FitCase& c = t.c;
        SCOPED_TRACE(c.record);
        // New for each case, since every case defines #9 and #50 again. The objects declared after
        // it are destroyed in reverse order: the element first, then the zone it may point to,
        // then the reader.
        St_Reader reader;
        // The zone the times name.
        std::unique_ptr<St_DataElement> zone(TestReadRecord(reader, "#9=COORDINATED_UNIVERSAL_TIME_OFFSET(5,0,.BEHIND.)"));
        // Comes after the zone is read, so that what is compared below stems from the record of
        // the case alone and not from the zone or the case before.
        TARVRecorder::clear();
        // The values given to the constructors only make an object to read into. Both branches are
        // cast to the base class because the conditional operator needs one common type.
        St_DataElement* made = t.time ? static_cast<St_DataElement*>(new St_LocalTime(TARVDateTime(), nullptr))
                                      : static_cast<St_DataElement*>(new St_Person(Zr_String("")));
        // The result may be a different object from the one passed in, as a misfit must come back
        // generic. Only the returned pointer is used and owned from here on.
        std::unique_ptr<St_DataElement> e = TestSettleRecord(reader, std::string("#50=") + c.record, made);
        expectFit(c, t.time ? is<St_LocalTime> : is<St_Person>, e.get(), TARVRecorder::texts(TARVRecordKind::Warning),
                  TestWrite(e.get()));
    }
    // The recorder outlives the test, so the last case's warnings are removed before another test
    // counts them.
    TARVRecorder::clear();
}

// The records repaired are typed and usable: what was read of them is there.
TEST(Fit, RecordsReadWithARepairHoldTheirValues) {
    EngineSession engine;
    // Four kinds of leniency in one read: a name left out, an apostrophe not doubled, a parameter
    // too many and a text in front of an entity that takes none. The checks below look at values,
    // because a typed element alone does not show that they landed in the right members.
    auto r = testfile::readRecords(std::string(kFrame) +
                                   "\n#50=VECTOR(#3,2.5);\n#51=PRODUCT('q','it's',$,(#12));\n"
                                   "#52=CIRCLE('',#5,2.,3.);\n#53=SHAPE_DEFINITION_REPRESENTATION('x',#20,#19);");
    ASSERT_TRUE(r->ok);
    auto* v = r->as<St_Vector>(50);
    ASSERT_NE(v, nullptr);
    // With the name left out the remaining parameters must still reach their own members: #3 is
    // the orientation and 2.5 the magnitude, not each one place further on.
    EXPECT_EQ(v->orientation, r->at(3));
    EXPECT_EQ(v->magnitude, 2.5);
    auto* product = r->as<St_Product>(51);
    ASSERT_NE(product, nullptr);
    // The doubling of the apostrophe belongs to the file's notation. The text in memory has a
    // single one, while the writer puts out 'it''s'.
    EXPECT_STREQ(product->getName().c_str(), "it's");
    // Stops the test if the list is empty, since the next line reads its first item.
    ASSERT_EQ(product->getContexts().size(), 1u);
    EXPECT_EQ(product->getContexts()[0], r->at(12));
    auto* circle = r->as<St_Circle>(52);
    ASSERT_NE(circle, nullptr);
    // Asks for the geometry as well, which shows that the dropped fourth parameter does not keep
    // the circle from being turned into a curve.
    EXPECT_TRUE(St_Curve::fetchCurve(circle).IsValid());
    auto* sdr = r->as<St_ShapeDefRepresentation>(53);
    ASSERT_NE(sdr, nullptr);
    // The extra text 'x' shifts the references by one place. If it were taken for the first
    // parameter, #20 would end up here instead of #19. The cast to the base class gives both sides
    // of the comparison the same pointer type.
    EXPECT_EQ(static_cast<St_DataElement*>(sdr->getShapeRep()), r->at(19));
    EXPECT_EQ(static_cast<St_DataElement*>(sdr->getProdDefShape()), r->at(20));
}

// A record the token scanner repairs (an empty parameter, a record the end
// cuts off, the commas before that end, a lone apostrophe, a control
// character outside strings) is read by the rows as the scanner repairs it:
// to the class, the values and the warnings its rewrite reads to, and the
// rewrite of that rewrite is the same bytes.
TEST(Fit, ARepairedRecordReadsAsItsRewriteReads) {
    // Every case is read twice. The first reading meets the damaged record and must give the
    // listed warnings and rewrite; the second reads that rewrite and must find equal elements,
    // only the warnings of the typed reading, and the same bytes when written once more.
    EngineSession engine;
    const St_Fit F = St_Fit::Fits, R = St_Fit::Repaired;
    // All repairs of one record are reported in a single warning, joined with "; ". That is why
    // some rows below append a second reason to one of these strings instead of listing two
    // warnings.
    const std::string cut = "Entity #50 is read with repairs: the record ends inside a string or a list, which is closed there";
    const std::string empty = "Entity #50 is read with repairs: an empty parameter is read as $";
    const std::string quote =
        "Entity #50 is read with repairs: an apostrophe inside a string is not doubled, it is kept as text with what follows it";
    const std::string control = "Entity #50 is read with repairs: a control character outside a string is read as a blank";
    const std::string joined = "Entity #50 is read with repairs: two strings without a comma between them are read as one";
    // Tied to parameter 4, as the rows that use it are circles, which have three parameters, with
    // a control character in a fourth.
    const std::string dollar =
        "Entity #50, parameter 4: a token is cut off or holds characters the format does not allow; it is read as $";
    const struct {
        // Taken as a C string, so a record cannot hold a null byte. A hex escape swallows every
        // hex digit after it, which is why "\x7F" and "2.,3.))" are two literals: written as one,
        // the 2 would become part of the escape.
        const char* record; // after "#50=", up to the ";" that ends it
        bool (*isClass)(const St_DataElement*);
        // Complex instances stay a generic element with parts, so the class test has to be applied
        // to the named part and not to #50 itself.
        const char* part; // the part of the complex #50 the case is about; null: #50
        St_Fit fit;
        // Where the damage sits decides the result. An empty parameter before a closing
        // parenthesis becomes "$", as in "#2,)" to "#2,$)". Commas just before the point where the
        // record is cut off are dropped and the open lists are closed: "(1.,2.,," becomes
        // "(1.,2.))" with the parenthesis of the entity.
        const char* rewrite;
        // Must come up in both readings, so the texts have to match the rewrite as well. The first
        // row's warning quotes its text with the apostrophes already doubled.
        std::vector<std::string> typed; // the warnings the rewrite's reading gives too
        std::string note;               // the scanner's, of its repair
        // Given by the first reading alone. The rewrite has a plain "$" in that place, so there is
        // nothing left to warn about when it is read. The default lets the other rows leave the
        // field out.
        std::vector<std::string> copy = {}; // the first reading's of the record it keeps as read
    } cases[] = {
        // The part of a complex instance cut off after parameters too many,
        // in a string that holds the records after it.
        {"(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',''2);#51=PRODUCT('p','n',(#''12));"
         "#52=APPLICATION_CONTEXT('design')",
         is<St_RepresentationContext>, "REPRESENTATION_CONTEXT", R,
         "(GEOMETRIC_REPRESENTATION_CONTEXT(3) REPRESENTATION_CONTEXT('','''2);#51=PRODUCT(''p','n',"
         "(#'''12));#52=APPLICATION_CONTEXT(''design')) )",
         {"Entity #50 (REPRESENTATION_CONTEXT): 4 parameters where the entity has 2; the record is read without the "
          "last 2 and kept as read",
          "Entity #50, parameter 1: #'''12));#52=APPLICATION_CONTEXT(''design' is no value of the format; it is kept as "
          "written"},
         quote + "; the record ends inside a string or a list, which is closed there"},
        {"(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',))", is<St_RepresentationContext>,
         "REPRESENTATION_CONTEXT", R, "(GEOMETRIC_REPRESENTATION_CONTEXT(3) REPRESENTATION_CONTEXT('',$) )",
         {"Entity #50 (REPRESENTATION_CONTEXT), parameter 2: " + noText}, empty},
        {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.,)", is<St_SIUnit>, "SI_UNIT", R,
         "(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.,$) )",
         {"Entity #50 (SI_UNIT): 3 parameters where the entity has 2" + kRead},
         empty + "; the record ends inside a string or a list, which is closed there"},
        // An empty last parameter, in a row and beyond the rows.
        {"AXIS2_PLACEMENT_3D('',#1,#2,)", is<St_Axis2Placement3d>, nullptr, F, "AXIS2_PLACEMENT_3D('',#1,#2,$)", {}, empty},
        {"CIRCLE('',#5,2.,)", is<St_Circle>, nullptr, R, "CIRCLE('',#5,2.,$)",
         {"Entity #50 (CIRCLE): 4 parameters where the entity has 3" + kRead}, empty},
        // Cut off after a comma, inside a list, after commas.
        {"CARTESIAN_POINT('',(1.,2.,3.),", isPoint, nullptr, F, "CARTESIAN_POINT('',(1.,2.,3.))", {}, cut},
        {"CARTESIAN_POINT('',(1.,2.,,", isPoint, nullptr, F, "CARTESIAN_POINT('',(1.,2.))", {}, cut},
        {"PRODUCT('q','other',$,(#12,,", is<St_Product>, nullptr, F, "PRODUCT('q','other',$,(#12))", {}, cut},
        // Cut off in or after a parameter too many.
        {"CARTESIAN_POINT('',(1.,2.,3.),(4.,", isPoint, nullptr, R, "CARTESIAN_POINT('',(1.,2.,3.),(4.))",
         {"Entity #50 (CARTESIAN_POINT): 3 parameters where the entity has 2" + kRead}, cut},
        {"CARTESIAN_POINT('',(1.,2.,3.),$", isPoint, nullptr, R, "CARTESIAN_POINT('',(1.,2.,3.),$)",
         {"Entity #50 (CARTESIAN_POINT): 3 parameters where the entity has 2" + kRead}, cut},
        {"TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.,(PARAMETER_VALUE(1.,",
         is<St_TrimCurve>, nullptr, R,
         "TRIMMED_CURVE('',#7,(PARAMETER_VALUE(0.) ),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.,(PARAMETER_VALUE(1.) ))",
         {"Entity #50 (TRIMMED_CURVE): 7 parameters where the entity has 6" + kRead}, cut},
        // A lone apostrophe in a parameter too many.
        {"CIRCLE('',#5,2.,'it's')", is<St_Circle>, nullptr, R, "CIRCLE('',#5,2.,'it''s')",
         {"Entity #50 (CIRCLE): 4 parameters where the entity has 3" + kRead}, quote},
        // A control character outside strings (DEL too) is a blank; right
        // after an apostrophe it keeps the text open.
        {"DIRECTION('',(0.,0.,1\x19 ))", is<St_Direction>, nullptr, F, "DIRECTION('',(0.,0.,1.))", {}, control},
        {"CARTESIAN_POINT('',(1.,\x7F" "2.,3.))", isPoint, nullptr, F, "CARTESIAN_POINT('',(1.,2.,3.))", {}, control},
        {"(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,\x0B.METRE.) )", is<St_SIUnit>, "SI_UNIT", F,
         "(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.) )", {}, control},
        {"PRODUCT('q','it'\x01s',$,(#12))", is<St_Product>, nullptr, F, "PRODUCT('q','it''\\X\\01s',$,(#12))", {}, quote},
        // A parameter of control characters only is "$", cut off or not.
        {"CIRCLE('',#5,2.,\x19)", is<St_Circle>, nullptr, R, "CIRCLE('',#5,2.,$)",
         {"Entity #50 (CIRCLE): 4 parameters where the entity has 3" + kRead}, control, {dollar}},
        {"CIRCLE('',#5,2.,\x19", is<St_Circle>, nullptr, R, "CIRCLE('',#5,2.,$)",
         {"Entity #50 (CIRCLE): 4 parameters where the entity has 3" + kRead},
         cut + "; a control character outside a string is read as a blank", {dollar}},
        // Two texts without a comma between them are one, a line end
        // between them too.
        {"CIRCLE(''\n'',#5,2.)", is<St_Circle>, nullptr, F, "CIRCLE('''',#5,2.)", {}, joined},
    };
    const std::string frame = std::string(kFrame) + "\n#50=";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The ";" is added even to records that are cut off; it ends the record although lists or
        // strings in it are still open.
        auto first = testfile::readRecords(frame + c.record + ";");
        ASSERT_TRUE(first->ok);
        // Null when #50 became a typed element, which is what the rows without a part expect. If a
        // row names a part and #50 is not complex, the element below is null and the next check
        // stops the test.
        auto* complex = dynamic_cast<St_GenericDataElement*>(first->at(50));
        const St_DataElement* e = c.part ? (complex ? complex->findPart(c.part, nullptr) : nullptr) : first->at(50);
        // No row here expects a misfit: each record must come out typed after the scanner's
        // repair. The static_cast on the next line depends on this check.
        ASSERT_TRUE(e && c.isClass(e));
        EXPECT_EQ(static_cast<const St_SupElement*>(e)->asRead() != nullptr, c.fit == St_Fit::Repaired);
        // Puts the list together in the order in which the reading reports: the typed reading
        // first, then the copy kept as read, and last the scanner's note on its repair.
        std::vector<std::string> warnings = c.typed;
        warnings.insert(warnings.end(), c.copy.begin(), c.copy.end());
        warnings.push_back(c.note);
        // Compared without typedWarnings(), so a remark of the generic reading has to be listed in
        // its row and is not passed over.
        EXPECT_EQ(first->warnings, warnings);
        const std::string w1 = testfile::writeText(first->repo, &first->header);
        // The whole data section is compared, frame included. This also proves that text swallowed
        // by an open string, such as the #51 and #52 of the first row, is not written as records
        // of its own.
        EXPECT_EQ(testfile::dataOf(w1, testfile::LineEnds::TrimAll), frame + c.rewrite + ";");

        // The rewrite reads to the same records, without the scanner's repair.
        auto second = testfile::readText(w1);
        ASSERT_TRUE(second->ok);
        // Neither the scanner's note nor the warnings about the copy may return, or the rewrite
        // would itself still need a repair.
        EXPECT_EQ(second->warnings, c.typed);
        // Stops the test if the numbers of elements differ, because the loop reads both lists with
        // the same index.
        ASSERT_EQ(second->repo.elements().size(), first->repo.elements().size());
        for (size_t i = 0; i < first->repo.elements().size(); ++i) {
            std::string why;
            EXPECT_TRUE(zunto_test::sameElement(first->repo.elements()[i], second->repo.elements()[i], why,
                                                zunto_test::StringCompare::Meaning))
                << why;
        }
        // Writing has reached a fixed point: another reading and writing changes no byte, in the
        // header either.
        EXPECT_EQ(testfile::writeText(second->repo, &second->header), w1);
    }
}

// The coordinates of a point are the values of its text whatever the shape
// of its list: plain numbers, blanks and line ends between them, a number
// the plain reading leaves to the full one, more than three.
TEST(Fit, PointsHoldTheValuesOfTheirText) {
    EngineSession engine;
    // 9007199254740993 lies exactly halfway between the doubles 2^53 and 2^53 + 2, and the tie
    // goes to the even one, 2^53. That case and "(7)" also show that integers without a decimal
    // point are taken as reals. The lists of none, one and five numbers show that the count is not
    // forced to three.
    const struct {
        const char* list;
        std::vector<double> values;
    } cases[] = {
        {"(1.,-2.5,3.E-1)", {1.0, -2.5, 0.3}},
        {"( 0.5 ,\n\t-0. ,1.E2 )", {0.5, -0.0, 100.0}},
        // 2^53 + 1, which no double holds: the nearest one, 2^53.
        {"(1.,9007199254740993,3.)", {1.0, 9007199254740992.0, 3.0}},
        {"(1.,2.,3.,4.,5.)", {1.0, 2.0, 3.0, 4.0, 5.0}},
        {"(7)", {7.0}},
        {"()", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto r = testfile::readRecords(std::string("#50=CARTESIAN_POINT('',") + c.list + ");");
        ASSERT_TRUE(r->ok);
        // None of these spellings is a repair, so not one warning is allowed, not even for the
        // empty list.
        EXPECT_EQ(r->warnings, std::vector<std::string>());
        auto* point = r->as<St_Point>(50);
        ASSERT_NE(point, nullptr);
        ASSERT_EQ(point->coordinates.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Exact equality on purpose: the text must read to the very double the compiler makes
            // of the literal, so a sum of rounded steps for 3.E-1 that misses 0.3 by one bit
            // fails.
            EXPECT_EQ(point->coordinates[i], c.values[i]) << i;
            // -0.0 and 0.0 compare equal, so the line above cannot tell them apart. Without this
            // check the sign of "-0." could be lost unseen.
            EXPECT_EQ(std::signbit(point->coordinates[i]), std::signbit(c.values[i])) << i;
        }
    }
}

// --- an entity in place inside one of its own class -----------------------------

// A record of TestNested levels deep, level k holding k in every number and
// "Lk" as its text, the innermost without an entity in place; bad, when
// given, stands for the innermost level's real.
std::string nested(int levels, const char* bad = nullptr) {
    // Built from the inside out: it starts with the "$" of the innermost level, and each pass
    // wraps what is there into the next outer record. nested(2) first makes the record with 2. and
    // 'L2' around "$", then the one with 1. and 'L1' around that.
    std::string s = "$";
    for (int k = levels; k >= 1; --k) {
        const std::string n = std::to_string(k);
        // Only the first pass, the innermost level, takes the bad text. The levels around it stay
        // correct, so a warning must come from the deepest record.
        const std::string real = bad && k == levels ? std::string(bad) : n + ".";
        // The inner record is parameter 4 and the real that can be bad is parameter 2. The paths
        // expected in the misfit test are spelled with these positions and change with them.
        s = "SI_UNIT(.MILLI.," + real + ",(" + n + ".)," + s + ",'L" + n + "',(#1)," + n + ",LENGTH_MEASURE(" + n + ".))";
    }
    return s;
}

// Gives each test its own wiring, reader and point. The members are destroyed in reverse order, so
// the wiring, declared first, stays in place until the reader is gone.
class FitNested : public ::testing::Test {
protected:
    void SetUp() override {
        TARVRecorder::clear();
        // An entity in place named SI_UNIT is a TestNested.
        ASSERT_TRUE(wired.wire("SI_UNITcompound_data", St_Creator<TestNested>::instance()));
        // Read through the same reader as the nested records, so that their "(#1)" leads to this
        // very object; the depth test compares the addresses.
        TestReadRecord(reader, "#1=CARTESIAN_POINT('',(0.,0.,0.))", &point);
    }
    void TearDown() override { TARVRecorder::clear(); }

    TestWiredCreators wired;
    St_Reader reader;
    // A member and not a local of a test, since the nested records made in the tests keep pointers
    // to it and are gone before it.
    TestPoint point;
};

// The deepest nesting the reading takes, every level holding a list.
constexpr int kDeepest = St_ReadContext::kMaxDepth;

TEST_F(FitNested, AnEntityInsideOneOfItsOwnClassReadsAtEveryDepth) {
    // Runs up to the bound and includes it. The last test of the fixture takes one level more and
    // expects an exception, so the two together pin the limit from both sides.
    for (int levels = 1; levels <= kDeepest; ++levels) {
        SCOPED_TRACE(levels);
        const std::string record = nested(levels);
        TestNested outer;
        // Starts as the opposite of what is expected, so a reading that never sets it fails. The
        // other tests do the same with Fits.
        St_Fit fit = St_Fit::Misfit;
        TestReadRecord(reader, "#" + std::to_string(100 + levels) + "=" + record, &outer, &fit);
        EXPECT_EQ(fit, St_Fit::Fits);
        // Walks from the outermost record inward. At step k every member must hold k, so a list or
        // text that one level overwrote or shared with the level around it shows up with its depth
        // in the message.
        const TestNested* e = &outer;
        for (int k = 1; k <= levels; ++k) {
            ASSERT_NE(e, nullptr) << k;
            EXPECT_EQ(St_Enum::fetchString(e->prefix), std::string(".MILLI.")) << k;
            EXPECT_EQ(e->factor, k) << k;
            // Checks the size before the item is read. A size other than one would mean that items
            // of an inner record of the same class had been added to an outer one.
            ASSERT_EQ(e->before.size(), 1u) << k;
            EXPECT_EQ(e->before[0], k) << k;
            EXPECT_EQ(e->label, Zr_String(("L" + std::to_string(k)).c_str())) << k;
            ASSERT_EQ(e->refs.size(), 1u) << k;
            EXPECT_EQ(e->refs[0], &point) << k;
            EXPECT_EQ(e->count, k) << k;
            EXPECT_EQ(e->length.value, k) << k;
            // The innermost level has "$" here, which leaves a null pointer, and casting that
            // gives null again. This is why the check below is made only while a further level is
            // due.
            e = dynamic_cast<const TestNested*>(e->inner);
            if (k < levels) {
                ASSERT_NE(e, nullptr) << k;
            }
        }
        // The chain must end exactly after the last level, so an element too many is noticed as
        // well.
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(TestWrite(&outer), record);
    }
    // Counted once for all depths together, as nothing clears the recorder between them.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

TEST_F(FitNested, AMisfitAtAnyDepthIsNamedThroughEveryLevel) {
    for (int levels : {1, 2, 5, kDeepest}) {
        SCOPED_TRACE(levels);
        // Needed in each pass: the comparison below wants one warning and no more, so that of the
        // previous depth has to be gone.
        TARVRecorder::clear();
        TestNested outer;
        St_Fit fit = St_Fit::Fits;
        TestReadRecord(reader, "#9=" + nested(levels, "'x'"), &outer, &fit);
        EXPECT_EQ(fit, St_Fit::Misfit);
        // The path names each level passed through, with the entity found there. For two levels
        // the warning begins "Entity #9 (SI_UNIT), parameter 4, SI_UNIT parameter 2:"; for one
        // level the loop adds nothing. The fault is reported once and not again by each record
        // around it.
        std::string where = "Entity #9 (SI_UNIT),";
        for (int k = 1; k < levels; ++k) where += " parameter 4, SI_UNIT";
        EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
                  std::vector<std::string>{where + " parameter 2: the value is not a real ('x')" + kKept});
    }
}

TEST_F(FitNested, NestingBeyondTheBoundIsBadDataAndAnEntityInPlaceMustBeTyped) {
    TestNested tooDeep;
    // Too deep a nesting is not a misfit that keeps the record but ends its reading with an
    // exception. FAIL is reached only if none is thrown, and another type of exception is not
    // caught here and fails the test.
    try {
        TestReadRecord(reader, "#7=" + nested(kDeepest + 1), &tooDeep);
        FAIL() << "no exception";
    } catch (const Zr_Exception& x) {
        EXPECT_STREQ(x.what(), "STEP_DEEP_NESTING");
    }
    // A point has no class of its own as an entity in place.
    TARVRecorder::clear();
    TestNested outer;
    St_Fit fit = St_Fit::Fits;
    // Apart from parameter 4 the record is in order, with empty lists and an empty text where
    // these are allowed, so the single warning can only be about the entity in place.
    TestReadRecord(reader, "#8=SI_UNIT(.MILLI.,1.,(),CARTESIAN_POINT('',(0.,0.,0.)),'',(),0,LENGTH_MEASURE(1.))", &outer,
                   &fit);
    EXPECT_EQ(fit, St_Fit::Misfit);
    // The message quotes the whole entity as it stands in the record, which is why the text ends
    // in several closing parentheses.
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
              std::vector<std::string>{"Entity #8 (SI_UNIT), parameter 4: the entity written in place is not one of a "
                                       "typed class (CARTESIAN_POINT('',(0.,0.,0.)))" +
                                       kKept});
}

} // namespace
