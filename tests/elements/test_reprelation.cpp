// Representation relationships, context-dependent shape representations and
// item-defined transformations: side selection, the parts of read and
// written complex relationships, and the naming of the definitions of a
// written usage after its representations.
#include "product_fixture.h"
#include "st_assembly_usage.h"
#include "st_generic.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reprelation.h"
#include "st_shaperep.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>

using namespace productfx;

namespace {

// A null string is shown as a marker of its own, which keeps it distinct from an empty one in
// comparisons and avoids building a std::string from a null pointer.
std::string str(const Zr_String& s) { return s.isNull() ? std::string("<null>") : std::string(s.c_str()); }

// Relation #11 is #10 with its sides swapped and must give the same answers, since the choice goes
// by kind and not by position. Position decides only when both sides are alike: with two B-reps
// (#12) the second is returned, and with none (#13) the first is returned as the non-B-rep side.
TEST(RepRelation, SideSelectionByTheBRepTest) {
    EngineSession engine;
    // #14 and #15 name a representation that never comes.
    auto r = read("#1=SHAPE_REPRESENTATION('s',(),#9);\n"
                  "#2=ADVANCED_BREP_SHAPE_REPRESENTATION('b',(),#9);\n"
                  "#3=ADVANCED_BREP_REPRESENTATION('c',(),#9);\n"
                  "#4=SHAPE_REPRESENTATION('t',(),#9);\n"
                  "#9=REPRESENTATION_CONTEXT('','3D');\n"
                  "#10=SHAPE_REPRESENTATION_RELATIONSHIP('','',#1,#2);\n"
                  "#11=SHAPE_REPRESENTATION_RELATIONSHIP('','',#2,#1);\n"
                  "#12=SHAPE_REPRESENTATION_RELATIONSHIP('','',#2,#3);\n"
                  "#13=SHAPE_REPRESENTATION_RELATIONSHIP('','',#1,#4);\n"
                  "#14=SHAPE_REPRESENTATION_RELATIONSHIP('','',#99,#3);\n"
                  "#15=SHRPRL('','',#3,#99);");
    // A reference to a missing record does not fail the read; that side is simply null. In #14 and
    // #15 the null side must not be passed off as the non-B-rep one.
    ASSERT_TRUE(r->ok);
    const struct {
        int rel;
        int nonBRep, bRep;  // 0: null
    } cases[] = {
        {10, 1, 2}, {11, 1, 2},
        // Both B-rep: no side is the non-B-rep one.
        {12, 0, 3},
        // Neither: rep_1 is not a B-rep, and there is no B-rep side.
        {13, 1, 0},
        {14, 0, 3}, {15, 0, 3},
    };
    for (const auto& c : cases) {
        auto* rel = r->as<St_ShpRepRelation>(c.rel);
        ASSERT_NE(rel, nullptr) << c.rel;
        // Elements are compared by address, so the query must return the very object that was
        // read, not an equal one.
        EXPECT_EQ(rel->getNonBRepRep(), c.nonBRep ? r->at(c.nonBRep) : nullptr) << c.rel;
        EXPECT_EQ(rel->getBRepRep(), c.bRep ? r->at(c.bRep) : nullptr) << c.rel;
    }
    auto* rel = r->as<St_ShpRepRelation>(10);
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->getOtherRep(r->at(1)), r->at(2));
    EXPECT_EQ(rel->getOtherRep(r->at(2)), r->at(1));
    // A representation on neither side has no counterpart, and null must not match anything
    // either.
    EXPECT_EQ(rel->getOtherRep(r->at(3)), nullptr);
    EXPECT_EQ(rel->getOtherRep(nullptr), nullptr);
}

// #10 relates representations for a shape that is no usage's.
const std::string kComplex =
    "#1=SHAPE_REPRESENTATION('bolt''s',(),#12);\n"
    "#2=SHAPE_REPRESENTATION('plate',(),#12);\n"
    "#3=ITEM_DEFINED_TRANSFORMATION('','',#13,#13);\n"
    "#4=(REPRESENTATION_RELATIONSHIP('','',#1,#2)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#3)"
    "SHAPE_REPRESENTATION_RELATIONSHIP());\n"
    "#5=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#4,#6);\n"
    "#6=PRODUCT_DEFINITION_SHAPE('','',#7);\n"
    "#7=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','u','',#8,#9,$);\n"
    "#8=PRODUCT_DEFINITION('assembly','',#15,#19);\n"
    "#9=PRODUCT_DEFINITION('component','',#17,#19);\n"
    "#10=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#11,#21);\n"
    "#11=REPRESENTATION_RELATIONSHIP('','',#1,#2);\n"
    "#12=REPRESENTATION_CONTEXT('','3D');\n"
    "#13=AXIS2_PLACEMENT_3D('',#14,$,$);\n"
    "#14=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#15=PRODUCT_DEFINITION_FORMATION('','',#16);\n"
    "#16=PRODUCT('a','a','',());\n"
    "#17=PRODUCT_DEFINITION_FORMATION('','',#18);\n"
    "#18=PRODUCT('c','c','',());\n"
    "#19=PRODUCT_DEFINITION_CONTEXT('',#20,'design');\n"
    "#20=APPLICATION_CONTEXT('mechanical design');\n"
    "#21=PRODUCT_DEFINITION_SHAPE('','',#8);";

// Follows the links of one component placement in the read file: shape representation #5 leads to
// the complex relationship #4, and from its transformation part to #3.
TEST(RepRelation, ReadComplexRelationshipGivesItsPartsAndSides) {
    EngineSession engine;
    auto r = read(kComplex);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    auto* cdsr = r->as<St_CtxDpShpRep>(5);
    ASSERT_NE(cdsr, nullptr);
    // The representation comes before the shape it names.
    ASSERT_NE(r->as<St_ProductDefinitionShape>(6), nullptr);
    // Checks the link back from the shape to the representation that names it, which the file does
    // not state.
    EXPECT_EQ(r->as<St_ProductDefinitionShape>(6)->getCtxDpShpRep(), cdsr);
    St_RepRelWthTrns* rrwt = cdsr->findRepRelWthTrns();
    ASSERT_NE(rrwt, nullptr);
    EXPECT_EQ(rrwt->getTransformation(), r->at(3));
    ASSERT_NE(r->as<St_CtxDpShpRep>(10), nullptr);
    // Relation #11 is a plain relationship without a transformation part, so the search ends with
    // null.
    EXPECT_EQ(r->as<St_CtxDpShpRep>(10)->findRepRelWthTrns(), nullptr);
    St_DataElement *rep1 = nullptr, *rep2 = nullptr;
    // The REPRESENTATION_RELATIONSHIP part stays generic and still gives
    // its two sides.
    ASSERT_TRUE(St_RelationReps(r->at(4), rep1, rep2));
    EXPECT_EQ(rep1, r->at(1));
    EXPECT_EQ(rep2, r->at(2));
    // The same query must work for a simple record as well as for a complex one.
    ASSERT_TRUE(St_RelationReps(r->at(11), rep1, rep2));
    EXPECT_EQ(rep1, r->at(1));
    // A transformation also names two elements but is no relationship, so the answer is false. The
    // first output still held #1 from the call before, which shows that it is cleared on failure.
    EXPECT_FALSE(St_RelationReps(r->at(3), rep1, rep2));
    EXPECT_EQ(rep1, nullptr);
    // The doubled apostrophe of the file stands for a single one in the value.
    EXPECT_EQ(str(St_RepresentationName(r->at(1))), "bolt's");
    // Read and written back as it stands.
    const std::string once = writeText(*r);
    // Reads the written text and writes it again; equal texts mean that writing has settled after
    // one pass.
    EXPECT_EQ(rewriteOf(once), once);
}

// The names cross over: the first representation names the component #9, which the usage gives as
// its second definition, and the second names the assembly #8.
TEST(RepRelation, NamingAReadUsageReachesBothDefinitions) {
    EngineSession engine;
    auto r = read(kComplex);
    ASSERT_NE(r->as<St_CtxDpShpRep>(5), nullptr);
    ASSERT_NE(r->as<St_ProductDefinition>(8), nullptr);
    ASSERT_NE(r->as<St_ProductDefinition>(9), nullptr);
    r->as<St_CtxDpShpRep>(5)->updateProductNames();
    EXPECT_EQ(str(r->as<St_ProductDefinition>(9)->getId()), "bolt's");
    EXPECT_EQ(str(r->as<St_ProductDefinition>(8)->getId()), "plate");
    // The apostrophe in the new id must be doubled again on writing, or the record would end its
    // string too early.
    const std::string data = dataOf(writeText(*r));
    EXPECT_NE(data.find("#9=PRODUCT_DEFINITION('bolt''s','',#17,#19);"), std::string::npos) << data;
    // A representation relation without usage names nothing.
    ASSERT_NE(r->as<St_CtxDpShpRep>(10), nullptr);
    r->as<St_CtxDpShpRep>(10)->updateProductNames();
    EXPECT_NE(data.find("#8=PRODUCT_DEFINITION('plate','',#15,#19);"), std::string::npos) << data;
}

// The written entities of one component occurrence.
struct Written {
    // Members are built from top to bottom and each is handed the address of earlier ones, so the
    // order of declaration must be kept. It goes from product to formation to definition for both
    // sides, then usage, shape, and last the relationship that ties them together.
    St_Product assemblyProduct{Zr_String("a"), Zr_String("a"), Zr_String(""), nullptr};
    St_ProductDefForm assemblyFormation{Zr_String(""), Zr_String(""), &assemblyProduct};
    // The id and description start as NONE, so a test can tell a definition that was renamed from
    // one that was left alone.
    St_ProductDefinition assembly{Zr_String("NONE"), Zr_String("NONE"), &assemblyFormation, nullptr};
    St_Product componentProduct{Zr_String("c"), Zr_String("c"), Zr_String(""), nullptr};
    St_ProductDefForm componentFormation{Zr_String(""), Zr_String(""), &componentProduct};
    St_ProductDefinition component{Zr_String("NONE"), Zr_String("NONE"), &componentFormation, nullptr};
    St_NxtAssmUsage usage{&assembly, &component};
    St_ProductDefinitionShape shape{Zr_String("NAUO-PROD-DEF"), Zr_String("NAUO-PROD-DEF"), &usage};
    St_ItemDefTrns transformation{nullptr, nullptr};
    St_RepRelation relation;
    St_RepRelWthTrns withTransformation{&transformation};
    St_ShpRepRelForCompInst shapePart;
    // The parts are written in the order in which they are passed here.
    St_RepRelCompInst complex{&relation, &withTransformation, &shapePart};
    St_CtxDpShpRep cdsr{&complex, &shape};

    // The first representation is the component's and the second the assembly's. Both may be null,
    // in which case they are written as $.
    Written(St_DataElement* rep1, St_DataElement* rep2) : relation(rep1, rep2) {}
};

TEST(RepRelationWrite, ComplexInstanceIsWrittenAsItsParts) {
    EngineSession engine;
    Written w(nullptr, nullptr);
    // A null part is left out, not kept as a gap, so two of the three places give two parts.
    St_RepRelCompInst two(&w.relation, nullptr, &w.shapePart);
    EXPECT_EQ(two.getParts().size(), 2u);
    // A part can be found by its long or its short name, and the name not used is passed as null.
    // With both null nothing matches.
    EXPECT_EQ(w.complex.findPart("REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION", nullptr), &w.withTransformation);
    EXPECT_EQ(w.complex.findPart(nullptr, "SHRPRL"), &w.shapePart);
    EXPECT_EQ(w.complex.findPart(nullptr, nullptr), nullptr);
    EXPECT_EQ(w.cdsr.findRepRelWthTrns(), &w.withTransformation);
    // The position in this list gives the number in the output, so the shape, listed fourth, is
    // what the third record refers to as #4.
    const auto lines = writeRecords({&w.transformation, &w.complex, &w.cdsr, &w.shape});
    EXPECT_EQ(lines[0], "#1=ITEM_DEFINED_TRANSFORMATION('','',$,$);");
    EXPECT_EQ(lines[1], "#2=(REPRESENTATION_RELATIONSHIP('','',$,$)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#1)"
                        "SHAPE_REPRESENTATION_RELATIONSHIP());");
    EXPECT_EQ(lines[2], "#3=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#2,#4);");
    // Stays in force until the end of the test, so the checks of the long names have to come
    // before it.
    OptionScope shortNames(TARVOptionName::Zunto_WriteShortName, true);
    EXPECT_EQ(writeRecords({&w.transformation, &w.complex})[1], "#2=(RPRRLT('','',$,$)RRWT(#1)SHRPRL());");
}

// Each block builds fresh entities, because naming changes products and definitions in place and a
// second run would start from names already changed.
TEST(RepRelationWrite, UsageDefinitionsAreNamedAfterTheirRepresentations) {
    EngineSession engine;
    auto reps = read("#1=SHAPE_REPRESENTATION('',(),#4);\n#2=SHAPE_REPRESENTATION('Frame',(),#4);\n"
                     "#3=SHAPE_REPRESENTATION('Wheel',(),#4);\n#4=REPRESENTATION_CONTEXT('','3D');");
    for (int id : {1, 2, 3}) ASSERT_NE(reps->as<St_ShapeRepresentation>(id), nullptr) << id;
    {
        // rep_1 (the component's) without a name: only the assembly is named.
        Written w(reps->at(1), reps->at(2));
        // An empty name must not overwrite anything, so the component keeps its starting values
        // while the assembly is still named.
        w.cdsr.updateProductNames();
        EXPECT_EQ(str(w.component.getId()), "NONE");
        EXPECT_EQ(str(w.componentProduct.getName()), "c");
        // Only the id of the definition changes; its description stays. In the product behind it
        // the name is replaced and the description is built around the new name.
        EXPECT_EQ(str(w.assembly.getId()), "Frame");
        EXPECT_EQ(str(w.assembly.getDescription()), "NONE");
        EXPECT_EQ(str(w.assemblyProduct.getName()), "Frame");
        EXPECT_EQ(str(w.assemblyProduct.getDescription()), "PART-Frame-DESC");
    }
    {
        Written w(reps->at(3), reps->at(2));
        // With both names present, Wheel goes to the component and Frame to the assembly.
        w.cdsr.updateProductNames();
        EXPECT_EQ(str(w.componentProduct.getId()), "Wheel");
        EXPECT_EQ(str(w.assemblyProduct.getId()), "Frame");
    }
    {
        // Definitions that are not product definitions are left alone.
        St_ProductCatagory notADefinition(Zr_String(""), Zr_String(""));
        Written w(reps->at(3), reps->at(2));
        // Both ends of this usage are product categories, which have neither an id to set as a
        // definition nor a product behind them.
        St_NxtAssmUsage odd(&notADefinition, &notADefinition);
        St_ProductDefinitionShape oddShape(Zr_String(""), Zr_String(""), &odd);
        // Reuses the relationship with its two named representations, so there are names to give
        // and only the kind of the definitions stops them.
        St_CtxDpShpRep cdsr(&w.complex, &oddShape);
        cdsr.updateProductNames();
        EXPECT_EQ(str(w.componentProduct.getId()), "c");
    }
}

} // namespace

namespace {

// Each short keyword must yield the class of its long form, which shows in the output: the record
// comes back under the long name. The complex record is the exception, since its first part is
// kept generic and so keeps the keyword it was read with.
TEST(RepRelationRead, ShortNamesReadTheSameClasses) {
    EngineSession engine;
    // What the records name: two representations of a context.
    const std::string targets = "\n#7=SHAPE_REPRESENTATION('',(),#9);\n#8=SHAPE_REPRESENTATION('',(),#9);\n"
                                "#9=REPRESENTATION_CONTEXT('','3D');";
    const struct {
        const char* record;
        const char* written;
    } cases[] = {
        {"#1=RPRRLT('a','b',#7,#8);", "#1=REPRESENTATION_RELATIONSHIP('a','b',#7,#8);"},
        {"#1=SHRPRL('a','b',#7,#8);", "#1=SHAPE_REPRESENTATION_RELATIONSHIP('a','b',#7,#8);"},
        {"#1=CDSR(#7,#8);", "#1=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#7,#8);"},
        {"#1=ITDFTR('a','b',#7,#8);", "#1=ITEM_DEFINED_TRANSFORMATION('a','b',#7,#8);"},
        {"#1=NAUO('a','b','c',#7,#8,'R1');", "#1=NEXT_ASSEMBLY_USAGE_OCCURRENCE('a','b','c',#7,#8,'R1');"},
        {"#1=(RPRRLT('','',#7,#8)RRWT(#7)SHRPRL());",
         "#1=(RPRRLT('','',#7,#8) REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#7) SHAPE_REPRESENTATION_RELATIONSHIP() );"},
    };
    for (const auto& c : cases) {
        auto r = read(c.record + targets);
        ASSERT_TRUE(r->ok) << c.record;
        // The two target records are part of every input, so no reference is left open and a
        // warning can only come from the record under test.
        EXPECT_TRUE(r->warnings.empty()) << c.record;
        ASSERT_NE(r->at(1), nullptr) << c.record;
        // A complex instance is a generic element of typed parts.
        EXPECT_EQ(r->at(1)->isGeneric(), c.record[3] == '(') << c.record;
        // Compares the whole data section, so the two targets and the context must also come back
        // unchanged. A complex record that was read is written with blanks between its parts,
        // unlike one built from the classes directly.
        EXPECT_EQ(dataOf(writeText(*r)), c.written + targets) << c.record;
    }
    // A simple REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION record has no
    // class of its own.
    auto r = read("#1=REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION('','',$,$,$);");
    // Being generic means that the record is kept and can be written back, though no typed query
    // applies to it.
    EXPECT_TRUE(r->at(1)->isGeneric());
}

// Records whose references name elements of the wrong kind answer every
// query without harm; records that hold too few or mistyped values are kept
// as read, warned of by instance, and what names them answers without harm.
TEST(RepRelationRead, WrongKindsAndShortRecordsAreAnsweredWithoutHarm) {
    // Two kinds of damage are mixed here. Some records are well formed but point to the wrong kind
    // of element, such as a point in place of a product; others hold values that do not fit.
    // Record #7 also names itself as its own transformation.
    EngineSession engine;
    auto r = read("#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                  "#2=PRODUCT_DEFINITION('d','',#1,#1);\n"
                  "#3=PRODUCT_DEFINITION_FORMATION('f','',#2);\n"
                  "#4=PRODUCT_DEFINITION('e','',#3,#1);\n"
                  "#5=PRODUCT_DEFINITION_SHAPE('','',#1);\n"
                  "#6=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#1,#1);\n"
                  "#7=(REPRESENTATION_RELATIONSHIP('')REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#7)"
                  "SHAPE_REPRESENTATION_RELATIONSHIP());\n"
                  "#8=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','','',#1,#4,$);\n"
                  "#9=PRODUCT_DEFINITION_SHAPE('','',#8);\n"
                  "#10=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#7,#9);\n"
                  "#11=NEXT_ASSEMBLY_USAGE_OCCURRENCE('a','b','c','x',2.5,(1));\n"
                  "#12=SHAPE_REPRESENTATION_RELATIONSHIP('','',#1,#1);\n"
                  "#13=SHAPE_ASPECT('','',#1,'x');\n"
                  "#14=PRODUCT('a',$,'c',(#1,'s'));\n"
                  "#15=PROPERTY_DEFINITION('','',#13);");
    ASSERT_TRUE(r->ok);
    // Records that do not fit are warned of by instance and kept as read.
    EXPECT_FALSE(r->warnings.empty());
    // Four instances may be warned of and no others. A reference to the wrong kind is not reported
    // by the read, because the kind is looked at only when a query follows the reference.
    for (const std::string& w : r->warnings)
        EXPECT_TRUE(w.find("Entity #7") != std::string::npos || w.find("Entity #11") != std::string::npos ||
                    w.find("Entity #13") != std::string::npos || w.find("Entity #14") != std::string::npos)
            << w;
    for (int id : {11, 13, 14}) {
        ASSERT_NE(r->at(id), nullptr) << id;
        EXPECT_TRUE(r->at(id)->isGeneric()) << id;
    }
    // These fit their class by number and type of values, so they become typed elements even
    // though what they refer to is wrong.
    for (int id : {2, 4, 5, 6, 8, 9, 10, 12, 15}) ASSERT_NE(dynamic_cast<St_SupElement*>(r->at(id)), nullptr) << id;
    EXPECT_EQ(r->as<St_ProductDefinition>(2)->getProduct(), nullptr);
    EXPECT_EQ(r->as<St_ProductDefinition>(2)->getFormation(), nullptr);
    // The chain breaks one step further on: #4 has a real formation #3, but that names definition
    // #2 where a product belongs.
    EXPECT_EQ(r->as<St_ProductDefinition>(4)->getProduct(), nullptr);
    EXPECT_EQ(r->as<St_ProductDefinitionShape>(5)->getProductDefinition(), nullptr);
    EXPECT_EQ(r->as<St_ProductDefinitionShape>(5)->getNxtAssmUsage(), nullptr);
    auto* cdsr = r->as<St_CtxDpShpRep>(6);
    EXPECT_EQ(cdsr->findRepRelWthTrns(), nullptr);
    EXPECT_EQ(cdsr->getProdDefShape(), nullptr);
    // Both the relationship and the shape are a point here, so there is nothing to name and the
    // call must simply return.
    cdsr->updateProductNames();
    // Both outputs start out non-null, so the null checks below prove that the call cleared them.
    St_DataElement *rep1 = r->at(1), *rep2 = r->at(1);
    // Still recognised as a relationship by its part, although that part holds a single value. The
    // result is therefore true with both sides null, unlike the false given for an element of
    // another kind.
    EXPECT_TRUE(St_RelationReps(r->at(7), rep1, rep2));
    EXPECT_EQ(rep1, nullptr);
    EXPECT_EQ(rep2, nullptr);
    r->as<St_CtxDpShpRep>(10)->updateProductNames();
    // The usage does reach definition #4, but the relationship has no representations to take a
    // name from, so the id read from the file stays.
    EXPECT_EQ(str(r->as<St_ProductDefinition>(4)->getId()), "e");
    auto* u = r->as<St_NxtAssmUsage>(8);
    // The two ends are judged separately: the point is refused, while the valid definition on the
    // other end is still returned.
    EXPECT_EQ(u->getRelatingDefinition(), nullptr);
    EXPECT_EQ(u->getRelatedDefinition(), r->at(4));
    // Empties the recorder first, so that the single warning counted below belongs to the call
    // that follows.
    TARVRecorder::clear();
    TARVMorph3D m;
    u->getOccurrenceMorph(m);
    EXPECT_TRUE(m.isIdentity());
    // Fatal, because the next line indexes the first entry. The warning names the usage #8, for
    // which no placement could be worked out, and the morph is the identity.
    ASSERT_EQ(TARVRecorder::texts(TARVRecordKind::Warning).size(), 1u);
    EXPECT_NE(TARVRecorder::texts(TARVRecordKind::Warning)[0].find("Entity #8"), std::string::npos);
    TARVRecorder::clear();
    EXPECT_EQ(r->as<St_ShpRepRelation>(12)->getBRepRep(), nullptr);
    // A point is not a B-rep, so the first side is returned as it stands: the query tests only for
    // B-reps, not for being a representation.
    EXPECT_EQ(r->as<St_ShpRepRelation>(12)->getNonBRepRep(), r->at(1));
    // An aspect kept as read is no shape.
    EXPECT_EQ(r->as<St_PropertyDefinition>(15)->getProdDefShape(), nullptr);
    // The rewrite reads back to itself.
    const std::string once = writeText(*r);
    EXPECT_EQ(rewriteOf(once), once);
}

} // namespace
