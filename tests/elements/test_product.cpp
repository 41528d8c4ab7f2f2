// Products, formations, definitions, their shapes and contexts: read under
// every name, linked both ways whatever the record order, written back as
// read, and made by the writer with the texts of a written part in the
// AP203 and the AP214 form.
#include "product_fixture.h"
#include "st_appcontext.h"
#include "st_assembly_usage.h"
#include "st_generic.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reprelation.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace productfx;

namespace {

// A null string turns into the visible text <null>, so a comparison with "" fails for it. That
// keeps a missing string apart from an empty one, and a failed check prints which of the two it
// was.
std::string str(const Zr_String& s) { return s.isNull() ? std::string("<null>") : std::string(s.c_str()); }

// Several tests build on these seven records and rely on their numbers: #3 the product, #4 its
// formation, #6 the definition, #7 the shape. There is no line end after the last record, because
// the text is compared as a whole with dataOf(); a test that appends records puts in the "\n"
// itself.
const std::string kPart =
    "#1=APPLICATION_CONTEXT('configuration controlled 3d designs of mechanical parts and assemblies');\n"
    "#2=MECHANICAL_CONTEXT('',#1,'mechanical');\n"
    "#3=PRODUCT('P-1','Part one','the part',(#2));\n"
    "#4=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('A','first',#3,.MADE.);\n"
    "#5=DESIGN_CONTEXT('detailed design',#1,'design');\n"
    "#6=PRODUCT_DEFINITION('D-1','the view',#4,#5);\n"
    "#7=PRODUCT_DEFINITION_SHAPE('shape','of D-1',#6);";

TEST(ProductRead, ChainIsTypedLinkedAndWrittenBackAsRead) {
    // Declared first, so it is destroyed last: locals go in reverse order, and everything read
    // below is gone before the session ends. The other tests keep the same order.
    EngineSession engine;
    auto r = read(kPart);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    EXPECT_TRUE(r->at(1)->isGeneric()) << "the application context is read as a generic element";
    auto* product = r->as<St_Product>(3);
    auto* formation = r->as<St_ProductDefFormWthSpSrc>(4);
    auto* definition = r->as<St_ProductDefinition>(6);
    auto* shape = r->as<St_ProductDefinitionShape>(7);
    // Fatal, because the pointers are dereferenced below. as<>() gives null when the element is of
    // another class, so this line also checks the class of each record.
    ASSERT_TRUE(product && formation && definition && shape);
    ASSERT_NE(r->as<St_MechanicalContext>(2), nullptr);
    ASSERT_NE(r->as<St_DesignContext>(5), nullptr);
    EXPECT_EQ(str(product->getId()), "P-1");
    EXPECT_EQ(str(product->getName()), "Part one");
    ASSERT_EQ(product->getContexts().size(), 1u);
    EXPECT_EQ(product->getContexts()[0], r->at(2));
    EXPECT_EQ(formation->getProduct(), product);
    EXPECT_EQ(definition->getFormation(), formation);
    // Two references away: #6 names formation #4, and #4 names product #3. The definition record
    // itself holds no reference to the product.
    EXPECT_EQ(definition->getProduct(), product);
    // Record #6 says nothing of its shape. The link comes from the third attribute of #7 and is
    // followed here from the other end.
    EXPECT_EQ(definition->getProdDefShape(), shape);
    EXPECT_EQ(shape->getProductDefinition(), definition);
    // The definition of a shape may be a product definition or an assembly usage. Here it is #6, a
    // product definition, so the question for a usage has to give null.
    EXPECT_EQ(shape->getNxtAssmUsage(), nullptr);
    EXPECT_EQ(r->as<St_AppContextElement>(2), nullptr);
    // The AP203 names are written while no AP214 option is on; an unknown
    // make_or_buy literal is kept.
    EXPECT_EQ(dataOf(writeText(*r)), kPart);
}

// Each reference in this text points to a record further down, so none of the links can be made
// while the referring record is the last one known.
TEST(ProductRead, LinksDoNotDependOnRecordOrder) {
    EngineSession engine;
    // Shape before definition, definition before formation, formation
    // before product, definition before its context.
    auto r = read("#10=PRODUCT_DEFINITION_SHAPE('','',#11);\n"
                  "#11=PRODUCT_DEFINITION('d','',#12,#14);\n"
                  "#12=PRODUCT_DEFINITION_FORMATION('f','',#13);\n"
                  "#13=PRODUCT('p','p','',());\n"
                  "#14=PRODUCT_DEFINITION_CONTEXT('',#15,'design');\n"
                  "#15=APPLICATION_CONTEXT('mechanical design');");
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    auto* definition = r->as<St_ProductDefinition>(11);
    ASSERT_NE(definition, nullptr);
    // The back-link has to arrive although shape #10 was met before definition #11 existed.
    EXPECT_EQ(definition->getProdDefShape(), r->at(10));
    EXPECT_EQ(definition->getProduct(), r->at(13));
    ASSERT_NE(r->as<St_ProductDefinitionShape>(10), nullptr);
    EXPECT_EQ(r->as<St_ProductDefinitionShape>(10)->getProductDefinition(), definition);
}

TEST(ProductRead, ShortNamesReadTheSameClassesAndWriteTheLongNames) {
    EngineSession engine;
    // The references name records that never come: they keep their numbers.
    const struct {
        const char* record;
        const char* written;
    } cases[] = {
        {"#1=PRDCT('a','b','c',());", "#1=PRODUCT('a','b','c',());"},
        {"#1=PRDFFR('a','b',#9);", "#1=PRODUCT_DEFINITION_FORMATION('a','b',#9);"},
        {"#1=PDFWSS('a','b',#9,.BOUGHT.);", "#1=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('a','b',#9,.BOUGHT.);"},
        {"#1=PRDDFN('a','b',#8,#9);", "#1=PRODUCT_DEFINITION('a','b',#8,#9);"},
        {"#1=PDWAD('a','b',#8,#9,());", "#1=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('a','b',#8,#9,());"},
        {"#1=PRDFCN('a',#9,'c');", "#1=PRODUCT_DEFINITION_CONTEXT('a',#9,'c');"},
        {"#1=DSGCNT('a',#9,'c');", "#1=DESIGN_CONTEXT('a',#9,'c');"},
        {"#1=MCHCNT('a',#9,'c');", "#1=MECHANICAL_CONTEXT('a',#9,'c');"},
        {"#1=PRDCNT('a',#9,'c');", "#1=PRODUCT_CONTEXT('a',#9,'c');"},
        {"#1=PRDFSH('a','b',#9);", "#1=PRODUCT_DEFINITION_SHAPE('a','b',#9);"},
        {"#1=PRPDFN('a','b',#9);", "#1=PROPERTY_DEFINITION('a','b',#9);"},
        {"#1=SHPASP('a','b',#9,.F.);", "#1=SHAPE_ASPECT('a','b',#9,.F.);"},
        {"#1=PRDCTG('a','b');", "#1=PRODUCT_CATEGORY('a','b');"},
        {"#1=PRPC('a','b',());", "#1=PRODUCT_RELATED_PRODUCT_CATEGORY('a','b',());"},
        {"#1=PRCTRL('a','b',#8,#9);", "#1=PRODUCT_CATEGORY_RELATIONSHIP('a','b',#8,#9);"},
    };
    // Each record is read alone into its own result, so number 1 is free every time and one case
    // cannot help another.
    for (const auto& c : cases) {
        auto r = read(c.record);
        ASSERT_TRUE(r->ok) << c.record;
        ASSERT_NE(r->at(1), nullptr) << c.record;
        // Needed beside the text check, since a generic element is also written back. Only this
        // line shows that the short name led to a class of its own.
        EXPECT_FALSE(r->at(1)->isGeneric()) << c.record;
        // The long name is expected because the short-name option is off here; with
        // Zunto_WriteShortName on, the writer gives the short form.
        EXPECT_EQ(dataOf(writeText(*r)), c.written) << c.record;
    }
}

TEST(ProductRead, EachContextNameHasOneExplicitClass) {
    EngineSession engine;
    auto r = read("#1=PRODUCT_DEFINITION_CONTEXT('part definition',#9,'design');\n"
                  "#2=DESIGN_CONTEXT('',#9,'design');\n"
                  "#3=PRODUCT_CONTEXT('',#9,'mechanical');\n"
                  "#4=MECHANICAL_CONTEXT('',#9,'mechanical');\n"
                  "#9=APPLICATION_CONTEXT('core data for automotive mechanical design processes');");
    ASSERT_TRUE(r->ok);
    auto* pdc = r->as<St_ProductDefinitionContext>(1);
    ASSERT_NE(pdc, nullptr);
    // A design context is written as PRODUCT_DEFINITION_CONTEXT in the AP214 form, but a record
    // read under that name gets its own class and must not turn into a design context.
    EXPECT_EQ(r->as<St_DesignContext>(1), nullptr);
    EXPECT_EQ(str(pdc->getLifeCycleStage()), "design");
    EXPECT_EQ(pdc->getFrameOfReference(), r->at(9));
    EXPECT_TRUE(r->at(9)->isGeneric());
    EXPECT_NE(r->as<St_DesignContext>(2), nullptr);
    // Unlike the pair above, PRODUCT_CONTEXT and MECHANICAL_CONTEXT share one class. Which of the
    // two names was read is kept in the element's name form.
    EXPECT_NE(r->as<St_MechanicalContext>(3), nullptr);
    EXPECT_NE(r->as<St_MechanicalContext>(4), nullptr);
    // A product definition context keeps its name in every form.
    OptionScope ap214(TARVOptionName::Zunto_Export_FileProperties_StepAP214, true);
    EXPECT_STREQ(pdc->name(), "PRODUCT_DEFINITION_CONTEXT");
}

TEST(ProductRead, ReadContextsAreWrittenInTheFormTheyWereReadIn) {
    EngineSession engine;
    const std::string ap214 = "#1=APPLICATION_CONTEXT('automotive design');\n"
                              "#2=PRODUCT_CONTEXT('',#1,'mechanical');\n"
                              "#3=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');";
    const std::string ap203 = "#1=APPLICATION_CONTEXT('mechanical design');\n"
                              "#2=MECHANICAL_CONTEXT('',#1,'mechanical');\n"
                              "#3=DESIGN_CONTEXT('',#1,'design');";
    // Both texts are read and written under both option values, so in each round one of them
    // disagrees with the option: AP214 names with the option off, AP203 names with it on. The
    // scope object lives inside the loop body and ends before the next value is set.
    for (bool on : {false, true}) {
        // Whatever the write options say, a read file keeps its names.
        OptionScope a(TARVOptionName::Zunto_Export_FileProperties_StepAP214, on);
        auto r214 = read(ap214);
        EXPECT_EQ(dataOf(writeText(*r214)), ap214) << on;
        auto r203 = read(ap203);
        EXPECT_EQ(dataOf(writeText(*r203)), ap203) << on;
        // The form follows from the entity name that was read, not from the option:
        // PRODUCT_CONTEXT gives ReadAP214 and MECHANICAL_CONTEXT gives ReadAP203, in both rounds.
        EXPECT_EQ(r214->as<St_MechanicalContext>(2)->nameForm(), St_ContextNameForm::ReadAP214);
        EXPECT_EQ(r203->as<St_MechanicalContext>(2)->nameForm(), St_ContextNameForm::ReadAP203);
    }
    OptionScope s(TARVOptionName::Zunto_WriteShortName, true);
    // Here the input names are short as well, so the form has to be recognised from PRDCNT and
    // MCHCNT too. The option picks the short or long spelling; the form that was read picks which
    // of the two names it is.
    auto r = read("#2=PRDCNT('',#9,'mechanical');\n#3=MCHCNT('',#9,'mechanical');");
    // A generic element would be written back as read too, so without these two checks the text
    // comparison could pass with nothing typed.
    ASSERT_NE(r->as<St_MechanicalContext>(2), nullptr);
    ASSERT_NE(r->as<St_MechanicalContext>(3), nullptr);
    EXPECT_EQ(dataOf(writeText(*r)), "#2=PRDCNT('',#9,'mechanical');\n#3=MCHCNT('',#9,'mechanical');");
}

TEST(ProductRead, ShapeAspectKeepsItsFourthAttribute) {
    EngineSession engine;
    // Two aspects of the same shape that differ in the fourth attribute. The .U. is the third
    // value of a STEP logical, which a plain true or false could not carry through reading and
    // writing.
    const std::string records = kPart + "\n"
                                        "#8=SHAPE_ASPECT('face set','',#7,.T.);\n"
                                        "#9=SHAPE_ASPECT('','',#7,.U.);";
    auto r = read(records);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    ASSERT_NE(r->as<St_ShapeAspect>(8), nullptr);
    ASSERT_NE(r->as<St_ShapeAspect>(9), nullptr);
    EXPECT_EQ(r->as<St_ShapeAspect>(8)->getProductDefinitional().getEnum(), St_Enum::E_T);
    EXPECT_EQ(r->as<St_ShapeAspect>(9)->getProductDefinitional().getEnum(), St_Enum::E_U);
    const std::string once = writeText(*r);
    EXPECT_EQ(dataOf(once), records);
    // Compares the whole written text and not only its data part: reading the writer's own output
    // and writing it again must change nothing.
    EXPECT_EQ(rewriteOf(once), once);
}

TEST(ProductShape, PropertyDefinitionReachesOnlyShapes) {
    EngineSession engine;
    // #6 and #7 of the part: its definition and its shape; #19 names a
    // record that never comes.
    auto r = read(kPart + "\n"
                          "#13=SHAPE_ASPECT('','',#7,.T.);\n"
                          "#14=SHAPE_ASPECT('','',#6,.T.);\n"
                          "#15=PROPERTY_DEFINITION('','',#13);\n"
                          "#16=PROPERTY_DEFINITION('','',#14);\n"
                          "#17=PROPERTY_DEFINITION('','',#6);\n"
                          "#18=PROPERTY_DEFINITION('','',#7);\n"
                          "#19=PROPERTY_DEFINITION('','',#99);");
    ASSERT_TRUE(r->ok);
    auto* shape = r->as<St_ProductDefinitionShape>(7);
    ASSERT_NE(shape, nullptr);
    // The expected shape per property definition. #15 names aspect #13, which names #7, so the
    // shape is reached in two steps; #18 names #7 directly. #17 names definition #6, and although
    // #7 is the shape of #6, that back-link is not followed. #19 names a record that is not there
    // and gives null.
    const std::map<int, St_ProductDefinitionShape*> want = {
        {15, shape}, {16, nullptr}, {17, nullptr}, {18, shape}, {19, nullptr}};
    for (const auto& w : want) {
        auto* p = r->as<St_PropertyDefinition>(w.first);
        // Three of the five expected answers are null, so it must be certain that the record was
        // typed; otherwise a null would say nothing about the search.
        ASSERT_NE(p, nullptr) << w.first;
        // #16: an aspect of a product definition is no shape.
        EXPECT_EQ(p->getProdDefShape(), w.second) << w.first;
    }
}

TEST(ProductShape, TwoRepresentationsOfOneShapeKeepTheLowerWhateverTheOrder) {
    EngineSession engine;
    // The relationships and the definition are records that never come.
    const char* const orders[] = {
        "#20=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);\n#25=PRODUCT_DEFINITION_SHAPE('','',#99);\n"
        "#30=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);",
        "#30=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);\n#25=PRODUCT_DEFINITION_SHAPE('','',#99);\n"
        "#20=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);",
        "#25=PRODUCT_DEFINITION_SHAPE('','',#99);\n#30=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);\n"
        "#20=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#98,#25);",
    };
    // The three orders rule out simpler ways to choose. If the last one read won, the first text
    // would give #30; if the first one read won, the other two would. Only a comparison of the
    // numbers gives #20 in all three.
    for (const char* o : orders) {
        auto r = read(o);
        ASSERT_TRUE(r->ok) << o;
        auto* shape = r->as<St_ProductDefinitionShape>(25);
        ASSERT_NE(shape, nullptr) << o;
        // Checked before the link, so that a #20 read as some other class fails here and not as a
        // wrong link below.
        ASSERT_NE(r->as<St_CtxDpShpRep>(20), nullptr) << o;
        EXPECT_EQ(shape->getCtxDpShpRep(), r->at(20)) << o;
    }
}

TEST(ProductShape, TwoShapesOfOneDefinitionKeepTheLowerWhateverTheOrder) {
    EngineSession engine;
    // The formation, context and definitions named are records that never come.
    const char* const orders[] = {
        "#20=PRODUCT_DEFINITION_SHAPE('','',#25);\n#25=PRODUCT_DEFINITION('d','',#98,#99);\n"
        "#26=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','','',#98,#99,$);\n#30=PRODUCT_DEFINITION_SHAPE('','',#25);\n"
        "#31=PRODUCT_DEFINITION_SHAPE('','',#26);\n#21=PRODUCT_DEFINITION_SHAPE('','',#26);",
        "#30=PRODUCT_DEFINITION_SHAPE('','',#25);\n#31=PRODUCT_DEFINITION_SHAPE('','',#26);\n"
        "#25=PRODUCT_DEFINITION('d','',#98,#99);\n#26=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','','',#98,#99,$);\n"
        "#20=PRODUCT_DEFINITION_SHAPE('','',#25);\n#21=PRODUCT_DEFINITION_SHAPE('','',#26);",
    };
    // Two pairs compete in each text: shapes #20 and #30 for the product definition #25, and #21
    // and #31 for the usage #26. Some shapes stand before the element they name and some after it,
    // so the choice must hold for links made at once and for links made later.
    for (const char* o : orders) {
        auto r = read(o);
        ASSERT_TRUE(r->ok) << o;
        ASSERT_NE(r->as<St_ProductDefinition>(25), nullptr) << o;
        ASSERT_NE(r->as<St_NxtAssmUsage>(26), nullptr) << o;
        EXPECT_EQ(r->as<St_ProductDefinition>(25)->getProdDefShape(), r->at(20)) << o;
        // In both texts #31 comes before #21, so for the usage the lower number always has to win
        // over one met earlier.
        EXPECT_EQ(r->as<St_NxtAssmUsage>(26)->getProdDefShape(), r->at(21)) << o;
    }
}

TEST(ProductShape, WriteSideShapeFilesEveryKindOfDefinition) {
    EngineSession engine;
    // Built directly, without the reader. The definitions are declared before the shapes that
    // point to them and so outlive them.
    St_ProductDefinition plain(Zr_String("NONE"), Zr_String("NONE"), nullptr, nullptr);
    St_PrdDefWthAssocDoc withDocs;
    St_NxtAssmUsage usage(&plain, &withDocs);
    // A category is neither a product definition nor a usage. It stands for a definition of an
    // unfitting kind, for which both typed getters must give null.
    St_ProductCatagory other(Zr_String("part"), Zr_String(""));
    St_ProductDefinitionShape a(Zr_String("NONE"), Zr_String("NONE"), &plain);
    St_ProductDefinitionShape b(Zr_String("NONE"), Zr_String("NONE"), &withDocs);
    St_ProductDefinitionShape c(Zr_String("NAUO-PROD-DEF"), Zr_String("NAUO-PROD-DEF"), &usage);
    St_ProductDefinitionShape d(Zr_String(""), Zr_String(""), &other);
    St_ProductDefinitionShape e(Zr_String(""), Zr_String(""), nullptr);
    EXPECT_EQ(a.getProductDefinition(), &plain);
    // A definition with documents counts as a product definition: the getter returns it as one,
    // and the getter for usages stays null.
    EXPECT_EQ(b.getProductDefinition(), &withDocs);
    EXPECT_EQ(b.getNxtAssmUsage(), nullptr);
    EXPECT_EQ(c.getNxtAssmUsage(), &usage);
    EXPECT_EQ(c.getProductDefinition(), nullptr);
    // A shape of a usage has no product definition to take documents from, so the list is empty.
    EXPECT_TRUE(c.getDocuments().isEmpty());
    EXPECT_EQ(d.getProductDefinition(), nullptr);
    EXPECT_EQ(d.getNxtAssmUsage(), nullptr);
    // A shape without a definition is allowed, and it keeps the null it was given.
    EXPECT_EQ(e.getDefinition(), nullptr);
    // The constructor sets no back-link.
    EXPECT_EQ(plain.getProdDefShape(), nullptr);
    EXPECT_EQ(usage.getProdDefShape(), nullptr);
}

TEST(ProductShape, DocumentsOfADefinitionAreItsDocumentEntries) {
    EngineSession engine;
    auto r = read("#1=DOCUMENT_TYPE('geometry');\n"
                  "#2=DOCUMENT('D1','drawing','',#1);\n"
                  "#3=DOCUMENT_FILE('F','file','',#1,'',$);\n"
                  "#4=DOCUMENT('D2','drawing','',#1);\n"
                  "#5=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('d','',#97,#98,(#2,#3,#4,#2,#99));\n"
                  "#6=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
                  "#7=PRODUCT_DEFINITION_SHAPE('','',#8);\n"
                  "#8=PRODUCT_DEFINITION('d','',#97,#98);");
    ASSERT_TRUE(r->ok);
    auto* pdwad = r->as<St_PrdDefWthAssocDoc>(5);
    ASSERT_NE(pdwad, nullptr);
    ASSERT_FALSE(r->at(2)->isGeneric()) << "DOCUMENT is typed";
    // What remains of the list (#2,#3,#4,#2,#99): #3 is a DOCUMENT_FILE and not a DOCUMENT, and
    // #99 is not in the text, so both drop out. The order stays and the repeated #2 is kept, which
    // gives #2, #4, #2.
    const std::vector<St_DataElement*> want = {r->at(2), r->at(4), r->at(2)};
    auto docs = pdwad->getDocuments();
    EXPECT_EQ(std::vector<St_DataElement*>(docs.begin(), docs.end()), want);
    auto* shape = r->as<St_ProductDefinitionShape>(6);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(r->as<St_ProductDefinitionShape>(7), nullptr);
    EXPECT_EQ(shape->getProductDefinition(), pdwad);
    EXPECT_EQ(pdwad->getProdDefShape(), shape);
    // The shape has no document list in its record; it answers with that of the definition it
    // names, so both ways must give the same elements in the same order.
    auto viaShape = shape->getDocuments();
    EXPECT_EQ(std::vector<St_DataElement*>(viaShape.begin(), viaShape.end()), want);
    // Shape #7 names #8, a plain product definition without a document attribute, so there is
    // nothing to list.
    EXPECT_TRUE(r->as<St_ProductDefinitionShape>(7)->getDocuments().isEmpty());
}

TEST(ProductNaming, NamingADefinitionNamesItsProductAndKeepsItsDescription) {
    EngineSession engine;
    const struct {
        const char* text;  // null: no text
        bool withProduct;
        const char* defId;
        const char* productId;
        const char* productDescription;
    } cases[] = {
        {"Bolt", true, "Bolt", "Bolt", "PART-Bolt-DESC"},
        {"", true, "", "", "PART--DESC"},
        {"Nut", false, "Nut", "p", "the product"},
        {nullptr, true, "D-1", "p", "the product"},
    };
    // The rule behind the table: a text that is not null becomes the definition's id and, where a
    // product is reached through the formation, also its id and name, with the description built
    // as PART-<text>-DESC. An empty text counts as a text and gives PART--DESC; a null one changes
    // nothing.
    for (const auto& c : cases) {
        // New elements for each case, because naming overwrites the id, name and description that
        // the next case expects to find in their first state.
        St_Product product(Zr_String("p"), Zr_String("p"), Zr_String("the product"), nullptr);
        // With a null product the chain ends at the formation. The product above still exists but
        // is linked to nothing, so it must keep "p" and "the product".
        St_ProductDefFormWthSpSrc formation(Zr_String(" "), Zr_String("NONE"), c.withProduct ? &product : nullptr);
        St_ProductDefinition definition(Zr_String("D-1"), Zr_String("the view"), &formation, nullptr);
        definition.setNameStr(c.text);
        // The null case needs a label of its own, since a std::string must not be made from a null
        // pointer.
        const std::string label = c.text ? c.text : "null";
        EXPECT_EQ(str(definition.getId()), c.defId) << label;
        EXPECT_EQ(str(definition.getDescription()), "the view") << label;
        EXPECT_EQ(str(product.getId()), c.productId) << label;
        EXPECT_EQ(str(product.getName()), c.withProduct && c.text ? c.productId : "p") << label;
        EXPECT_EQ(str(product.getDescription()), c.productDescription) << label;
    }
    // Through the element interface, also for a definition with documents.
    auto r = read("#1=PRODUCT('p','p','',());\n#2=PRODUCT_DEFINITION_FORMATION('','',#1);\n"
                  "#3=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('x','read description',#2,#9,());");
    St_DataElement* pdwad = r->as<St_PrdDefWthAssocDoc>(3);
    ASSERT_NE(pdwad, nullptr);
    // Called through a St_DataElement pointer, so the call has to reach the behaviour of the
    // definition's own class.
    pdwad->setNameStr("Arm");
    // The product had an empty description and now gets the built one, while the definition keeps
    // "read description". The formation between them is passed through and stays as it was.
    EXPECT_EQ(dataOf(writeText(*r)), "#1=PRODUCT('Arm','Arm','PART-Arm-DESC',());\n"
                                     "#2=PRODUCT_DEFINITION_FORMATION('','',#1);\n"
                                     "#3=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('Arm','read description',#2,#9,());");
}

TEST(ProductWrite, FormationReadWithoutValuesWritesNotKnown) {
    EngineSession engine;
    St_ProductDefFormWthSpSrc f;
    // The element is default-made: its empty texts come out as '', the missing product as $ and
    // the source as .NOT_KNOWN., so the record still has all four attributes.
    EXPECT_EQ(writeRecords({&f})[0], "#1=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',$,.NOT_KNOWN.);");
}

TEST(ProductWrite, OneFormForTextsAndNames) {
    EngineSession engine;
    const struct {
        const char* label;
        bool ap214, colour, layers, shortNames;
        const char* design;
        const char* mechanical;
        const char* schema;
    } cases[] = {
        {"none", false, false, false, false, "DESIGN_CONTEXT", "MECHANICAL_CONTEXT", "config_control_design"},
        {"AP214", true, false, false, false, "PRODUCT_DEFINITION_CONTEXT", "PRODUCT_CONTEXT", "automotive_design"},
        {"colour", false, true, false, false, "PRODUCT_DEFINITION_CONTEXT", "PRODUCT_CONTEXT", "automotive_design"},
        // Layer transfer writes the AP214 form: its names agree with its
        // schema name.
        {"layers", false, false, true, false, "PRODUCT_DEFINITION_CONTEXT", "PRODUCT_CONTEXT", "automotive_design"},
        {"short AP203", false, false, false, true, "DSGCNT", "MCHCNT", "config_control_design"},
        {"short AP214", false, true, false, true, "PRDFCN", "PRDCNT", "automotive_design"},
    };
    // Made once, outside the loop, with no frame of reference, which is why the second attribute
    // is $ in each expected record.
    St_DesignContext design(nullptr, Zr_String("design"));
    St_MechanicalContext mechanical(nullptr, Zr_String("mechanical"));
    for (const auto& c : cases) {
        // All four options are set in each case, the false ones too, so that no case depends on a
        // default or on the case before. Any one of the first three brings the AP214 form; the
        // fourth changes only the spelling of the names.
        OptionScope a(TARVOptionName::Zunto_Export_FileProperties_StepAP214, c.ap214);
        OptionScope b(TARVOptionName::Zunto_Write_ColorTransfer, c.colour);
        OptionScope l(TARVOptionName::Zunto_Read_TransferLayerAttribs, c.layers);
        OptionScope s(TARVOptionName::Zunto_WriteShortName, c.shortNames);
        // The same two elements each time: the name is not stored.
        EXPECT_EQ(writeRecords({&design})[0], std::string("#1=") + c.design + "('',$,'design');") << c.label;
        EXPECT_EQ(writeRecords({&mechanical})[0], std::string("#1=") + c.mechanical + "('',$,'mechanical');") << c.label;
        // Asked while the options of this case still hold. The schema name and the entity names
        // above must come from the same decision, or a file would announce one schema and use the
        // names of the other.
        EXPECT_STREQ(St_AppContextTexts::schemaName(St_WritesAP214Form()), c.schema) << c.label;
    }
}

TEST(ProductList, EveryProductWithItsIdAndName) {
    EngineSession engine;
    // In the file text the name reads 'Caf\X\E9 ''deux'''. The doubled apostrophes stand for
    // single ones, and \X\E9 is the STEP escape for the character with code E9, an e with an acute
    // accent.
    auto r = read("#1=PRODUCT('A-1','Caf\\X\\E9 ''deux''','',());\n"
                  "#2=PRODUCT_DEFINITION('x','',#8,#9);\n"
                  "#3=PRDCT('','','',());");
    ASSERT_TRUE(r->ok);
    // A definition is no product.
    ASSERT_NE(r->as<St_ProductDefinition>(2), nullptr);
    // #3 uses the short name PRDCT and has to be listed as well, so the entries expected are the
    // instances 1 and 3, in that order.
    const std::vector<St_ProductListEntry> list = St_ListProducts(r->repo);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].instance, 1);
    EXPECT_EQ(str(list[0].id), "A-1");
    // Held as the typed string slot holds it: apostrophes single.
    EXPECT_EQ(str(list[0].name), "Caf\\X\\E9 'deux'");
    // nameText is the decoded form: the escape has become the character itself, while name above
    // still holds the escape as it was read.
    EXPECT_EQ(list[0].nameText, TARVString(u"Caf\u00e9 'deux'"));
    EXPECT_EQ(list[1].instance, 3);
    EXPECT_TRUE(list[1].nameText.isEmpty());
}

// The products of a real file, found by a pattern over the file text.
std::vector<std::pair<std::string, std::string>> productsInText(const std::string& text) {
    // An independent reading of the text to hold against St_ListProducts. It takes only the first
    // two attributes, id and name, and leaves the rest of each record alone.
    std::vector<std::pair<std::string, std::string>> out;
    auto blanks = [&](size_t k) {
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\r' || text[k] == '\n')) ++k;
        return k;
    };
    // A quoted string at k (doubled apostrophes kept): its text and the
    // position after it, or npos.
    auto quoted = [&](size_t k, std::string& s) {
        // Without an opening apostrophe at k, a $ for example, there is no string to read, and the
        // caller drops the record.
        if (k >= text.size() || text[k] != '\'') return std::string::npos;
        s.clear();
        for (++k; k < text.size(); ++k) {
            if (text[k] != '\'') {
                s += text[k];
            } else if (k + 1 < text.size() && text[k + 1] == '\'') {
                s += "''";
                ++k;
            } else {
                // An apostrophe not followed by another one closes the string. For 'P-1','Part
                // one' read from position 0, the closing one is at 4, so 5 is returned, the
                // position of the comma.
                return k + 1;
            }
        }
        // The text ended before a closing apostrophe, which counts as no string at all.
        return std::string::npos;
    };
    // The search goes on one character after the last # and not after the matched record, so each
    // # is tried whatever became of the one before.
    for (size_t i = text.find('#'); i != std::string::npos; i = text.find('#', i + 1)) {
        size_t k = recordHeadEnd(text, i, "PRODUCT");
        if (k == std::string::npos) continue;
        std::string id, name;
        k = quoted(blanks(k), id);
        if (k == std::string::npos) continue;
        k = blanks(k);
        if (k >= text.size() || text[k] != ',') continue;
        if (quoted(blanks(k + 1), name) == std::string::npos) continue;
        out.emplace_back(id, name);
    }
    return out;
}

TEST(ProductCorpus, AssembliesReadTheirProductsAndStructure) {
    const char* const files[] = {"pyocc__as1_pe_203.stp", "pyocc__as1-oc-214.stp", "m5__Base15_DB9_01.stp",
                                 "sfe__SOT-583-3.stp"};
    EngineSession engine;
    for (const char* name : files) {
        const std::string text = slurp(corpus(name));
        // A skip returns from the test, so one absent file ends the whole run over the list and
        // not just its own round.
        if (text.empty()) GTEST_SKIP() << "no corpus file " << name;
        auto r = readFile(corpus(name));
        ASSERT_TRUE(r && r->ok) << name;
        const auto want = productsInText(text);
        // Guards against a comparison of nothing: if the text scan found no product, an empty list
        // would match it.
        ASSERT_FALSE(want.empty()) << name;
        const auto list = St_ListProducts(r->repo);
        // Fatal, because the loop below uses one index for both lists. It also relies on the
        // products being listed in the order of their records in the text.
        ASSERT_EQ(list.size(), want.size()) << name;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(str(list[i].id), want[i].first) << name;
            EXPECT_EQ(str(list[i].name), want[i].second) << name;
        }
        // A definition with associated documents is also a St_ProductDefinition, so the count of
        // the elements has to equal the sum of both record names.
        EXPECT_EQ(r->all<St_ProductDefinition>().size(),
                  countRecords(text, "PRODUCT_DEFINITION") + countRecords(text, "PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS"))
            << name;
        EXPECT_EQ(r->all<St_ProductDefinitionShape>().size(), countRecords(text, "PRODUCT_DEFINITION_SHAPE")) << name;
        // Every definition reaches its product, and every product
        // definition is the definition of a shape.
        for (St_ProductDefinition* d : r->all<St_ProductDefinition>()) {
            EXPECT_NE(d->getProduct(), nullptr) << name << " #" << d->getID();
            EXPECT_NE(d->getProdDefShape(), nullptr) << name << " #" << d->getID();
        }
        const auto usages = r->all<St_NxtAssmUsage>();
        EXPECT_EQ(usages.size(), countRecords(text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE")) << name;
        // Follows the placement of a part in an assembly: from the usage to its shape, on to the
        // context dependent representation of that shape, and there to the relationship that
        // carries the transformation.
        for (St_NxtAssmUsage* u : usages) {
            EXPECT_NE(u->getRelatingDefinition(), nullptr) << name << " #" << u->getID();
            EXPECT_NE(u->getRelatedDefinition(), nullptr) << name << " #" << u->getID();
            // Fatal, since the checks that follow go on through this shape.
            ASSERT_NE(u->getProdDefShape(), nullptr) << name << " #" << u->getID();
            EXPECT_NE(u->getProdDefShape()->getCtxDpShpRep(), nullptr) << name << " #" << u->getID();
            EXPECT_NE(u->getProdDefShape()->getCtxDpShpRep()->findRepRelWthTrns(), nullptr) << name;
        }
    }
}


// Records by entity name in a file text: "#n = NAME (" outside strings,
// counted by a scan of the text independent of the reader.
std::map<std::string, size_t> recordNames(const std::string& t) {
    std::map<std::string, size_t> out;
    const size_t n = t.size();
    bool quoted = false;
    for (size_t i = 0; i < n; ++i) {
        const char c = t[i];
        // A doubled apostrophe inside a string switches the flag off and on again, so after the
        // pair the scan is back inside the string without a special case.
        if (c == '\'') quoted = !quoted;
        if (quoted || c != '#') continue;
        size_t k = i + 1;
        // The cast matters for bytes above 127: where char is signed they are negative, and the
        // character tests are undefined for such values.
        if (k >= n || !std::isdigit(static_cast<unsigned char>(t[k]))) continue;
        while (k < n && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
        while (k < n && std::isspace(static_cast<unsigned char>(t[k]))) ++k;
        // A # with digits but no = is a reference inside some record, not the start of one.
        if (k >= n || t[k] != '=') continue;
        ++k;
        while (k < n && std::isspace(static_cast<unsigned char>(t[k]))) ++k;
        const size_t a = k;
        while (k < n && (std::isalnum(static_cast<unsigned char>(t[k])) || t[k] == '_')) ++k;
        const size_t b = k;
        while (k < n && std::isspace(static_cast<unsigned char>(t[k]))) ++k;
        // For "#12 = PRODUCT ('a'" the name runs from 6 to 13 and the bracket is at 14, so PRODUCT
        // is counted. A complex record such as "#5=(A()B())" has no name before its bracket, so a
        // equals b and it is not counted.
        if (b > a && k < n && t[k] == '(') ++out[t.substr(a, b - a)];
        // Goes on behind the record head. The digits, blanks, equals sign and name passed over
        // contain no apostrophe, so the quoted flag is still right.
        i = k;
    }
    return out;
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    // Takes the first column of each catalogue row as the file name; rows with fewer than two
    // columns are left out.
    for (const std::vector<std::string>& row : testfile::catalogue())
        if (row.size() > 1) files.push_back(row[0]);
    return files;
}

TEST(ProductCorpus, EveryFileTypesItsRecordsAndWritesThemBackUnderTheirNames) {
    EngineSession engine;
    const std::vector<std::string> files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus catalogue in " << ZUNTO_CORPUS_DIR;
    // Entity names (long, short) of the classes here.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"PRODUCT", "PRDCT"},
        {"PRODUCT_DEFINITION_FORMATION", "PRDFFR"},
        {"PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE", "PDFWSS"},
        {"PRODUCT_DEFINITION", "PRDDFN"},
        {"PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS", "PDWAD"},
        {"PRODUCT_DEFINITION_CONTEXT", "PRDFCN"},
        {"DESIGN_CONTEXT", "DSGCNT"},
        {"MECHANICAL_CONTEXT", "MCHCNT"},
        {"PRODUCT_CONTEXT", "PRDCNT"},
        {"PRODUCT_DEFINITION_SHAPE", "PRDFSH"},
        {"PROPERTY_DEFINITION", "PRPDFN"},
        {"SHAPE_ASPECT", "SHPASP"},
        {"PRODUCT_CATEGORY", "PRDCTG"},
        {"PRODUCT_RELATED_PRODUCT_CATEGORY", "PRPC"},
        {"PRODUCT_CATEGORY_RELATIONSHIP", "PRCTRL"},
        {"NEXT_ASSEMBLY_USAGE_OCCURRENCE", "NAUO"},
        {"REPRESENTATION_RELATIONSHIP", "RPRRLT"},
        {"SHAPE_REPRESENTATION_RELATIONSHIP", "SHRPRL"},
        {"CONTEXT_DEPENDENT_SHAPE_REPRESENTATION", "CDSR"},
        {"ITEM_DEFINED_TRANSFORMATION", "ITDFTR"},
    };
    size_t total = 0;
    for (const std::string& f : files) {
        const std::string text = slurp(corpus(f));
        // A catalogue file that is not on disk is passed over, unlike in the test above, where it
        // ends the test. The check on total at the end makes sure that something was counted.
        if (text.empty()) continue;
        Read r;
        readText(text, r);
        ASSERT_TRUE(r.ok) << f;
        const auto inFile = recordNames(text);
        std::map<std::string, size_t> typed;
        // Counts the typed elements by the name they give themselves. The test for a null name
        // comes first because the name becomes a std::string key.
        for (St_DataElement* e : r.repo.elements())
            if (e && !e->isGeneric() && e->name()) ++typed[e->name()];
        const auto rewritten = recordNames(writeText(r));
        for (const auto& n : names) {
            // Adds up the long and the short name, since a file may use either and the writer
            // gives long names while the short-name option is off. The sums must agree even where
            // the spelling changes.
            const auto count = [&](const std::map<std::string, size_t>& m) {
                size_t c = 0;
                for (const char* k : {n.first, n.second}) {
                    auto it = m.find(k);
                    if (it != m.end()) c += it->second;
                }
                return c;
            };
            const size_t want = count(inFile);
            total += want;
            // Looked up by the long name alone, as an element read under a short name answers with
            // the long one. The two names that share St_MechanicalContext are still counted apart,
            // because each element keeps the name form it was read in.
            EXPECT_EQ(typed.count(n.first) ? typed[n.first] : 0u, want) << f << " " << n.first;
            EXPECT_EQ(count(rewritten), want) << f << " " << n.first;
        }
    }
    // Without this the test would pass if no file could be opened or none held any of these names.
    EXPECT_GT(total, 0u);
}

} // namespace
