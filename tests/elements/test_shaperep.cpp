// Shape representations and shape definition representations: the names
// each record reads into and is written under, the item and context links
// made while reading, the units handed to the process-wide unit data, the
// representation's transform, the parts and placements made for its bodies,
// the write-side constructors, and every representation record of the
// corpus.
#include "TARVOptions.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_contexts.h"
#include "st_optiondoc.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_presentationmgr.h"
#include "st_product.h"
#include "st_prodshape.h"
#include "st_reader.h"
#include "st_repitems.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "st_visitor.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <string>
#include <utility>
#include <vector>

namespace {

const double kDegree = 0.017453292519943295;

// Units, contexts and placements the cases below use: #100 in millimetres,
// #101 in inches and degrees, #102 without units.
const char kContexts[] =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
    "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#6=(CONVERSION_BASED_UNIT('INCH',#5) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#7=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#8=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#2);\n"
    "#9=(CONVERSION_BASED_UNIT('DEGREE',#8) NAMED_UNIT(#7) PLANE_ANGLE_UNIT());\n"
    "#22=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#1,'distance_accuracy_value','');\n"
    "#100=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#22)) "
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2)) REPRESENTATION_CONTEXT('mm','3D'));\n"
    "#101=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#22)) "
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#9)) REPRESENTATION_CONTEXT('inch','3D'));\n"
    "#102=REPRESENTATION_CONTEXT('none','3D');\n"
    "#40=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#41=DIRECTION('',(0.,0.,1.));\n"
    "#42=DIRECTION('',(1.,0.,0.));\n"
    "#43=CARTESIAN_POINT('',(10.,0.,0.));\n"
    "#44=CARTESIAN_POINT('',(0.,2.,0.));\n"
    "#45=AXIS2_PLACEMENT_3D('origin',#40,#41,#42);\n"
    "#46=AXIS2_PLACEMENT_3D('at 10,0,0',#43,#41,#42);\n"
    "#47=AXIS2_PLACEMENT_3D('at 0,2,0',#44,#41,#42);\n";

// The read scale pinned: translations come out in the unit data's factor
// times the scale.
class ReadScale {
public:
    explicit ReadScale(double scale) : saved_(St_System::unitData) { St_OptionDoc::ReadScaleFactor->SetValue(scale); }
    ~ReadScale() {
        St_OptionDoc::ReadScaleFactor->SetValue(-1.0);
        St_System::unitData = saved_;
    }
    ReadScale(const ReadScale&) = delete;
    ReadScale& operator=(const ReadScale&) = delete;

private:
    const St_UnitData saved_;
};

// A body element: a plain body with a name of its own.
class PlainBody : public St_BaseBRepBody {
public:
    const char* name() const override { return "TEST_BODY"; }
    const char* getName() const override { return "TEST_BODY"; }
};

// A body that hands itself over in member bodies.
class PlainCompoundBody : public PlainBody {
public:
    bool isCompound() const override { return true; }
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override { return members; }
    TARVDynamicArray<St_BodyTag*> members;
};

// The parts of a part map are its holder's.
struct PartMap {
    TARVHashMap<St_BRepItem*, St_PartTag*> map;
    PartMap() = default;
    PartMap(const PartMap&) = delete;
    PartMap& operator=(const PartMap&) = delete;
    ~PartMap() {
        std::vector<St_PartTag*> parts;
        map.forEach([&](St_BRepItem*, St_PartTag* p) {
            for (St_PartTag* q : parts)
                if (q == p) return;
            parts.push_back(p);
        });
        for (St_PartTag* p : parts) delete p;
    }
    TARVDynamicArray<St_BodyTag*> bodiesOf(St_PartTag* part) {
        TARVDynamicArray<St_BodyTag*> out;
        if (part) part->GetStepEntities(out);
        return out;
    }
};

std::string nameOf(const St_PartPlacementTag* p) {
    TARVString text;
    p->GetName(text);
    return text.toZrString().c_str();
}

} // namespace

// Every registered name makes its class, which answers and writes its own
// names; the faceted and edge-based names are read into the advanced and
// shell-based classes.
TEST(ShapeRepresentations, EveryNameReadsIntoItsClassAndWritesItsOwnName) {
    EngineSession engine;
    struct Case {
        const char* keyword;
        const char* longName;
        const char* shortName;
        bool (*isClass)(const St_DataElement*);
    };
    auto adv = [](const St_DataElement* e) { return dynamic_cast<const St_AdvBRepShape*>(e) != nullptr; };
    auto sr = [](const St_DataElement* e) { return dynamic_cast<const St_ShapeRepresentation*>(e) != nullptr; };
    auto mdgpr = [](const St_DataElement* e) {
        return dynamic_cast<const St_MechDesignGeomPresentRepresentation*>(e) != nullptr;
    };
    auto mssr = [](const St_DataElement* e) { return dynamic_cast<const St_ManiSurfShape*>(e) != nullptr; };
    auto nmssr = [](const St_DataElement* e) { return dynamic_cast<const St_NonManiSurfShape*>(e) != nullptr; };
    auto gbssr = [](const St_DataElement* e) {
        return dynamic_cast<const St_GeomBndedSrfShapeRepresentation*>(e) != nullptr;
    };
    auto gbwsr = [](const St_DataElement* e) {
        return dynamic_cast<const St_GeomBndedWirShapeRepresentation*>(e) != nullptr;
    };
    auto sbwsr = [](const St_DataElement* e) { return dynamic_cast<const St_ShellWireShape*>(e) != nullptr; };
    const Case cases[] = {
        {"ADVANCED_BREP_SHAPE_REPRESENTATION", "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", adv},
        {"ABSR", "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", adv},
        {"FACETED_BREP_SHAPE_REPRESENTATION", "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", adv},
        {"FBSR", "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", adv},
        {"SHAPE_REPRESENTATION", "SHAPE_REPRESENTATION", "SHPRPR", sr},
        {"SHPRPR", "SHAPE_REPRESENTATION", "SHPRPR", sr},
        {"MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION",
         "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MDGPR", mdgpr},
        {"MDGPR", "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MDGPR", mdgpr},
        {"MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR", mssr},
        {"MSSR", "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR", mssr},
        {"NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NMSSR", nmssr},
        {"NMSSR", "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NMSSR", nmssr},
        {"GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
         "GBSSR", gbssr},
        {"GBSSR", "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GBSSR", gbssr},
        {"GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION",
         "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR", gbwsr},
        {"GBWSR", "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR", gbwsr},
        {"SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", sbwsr},
        {"SBWSR", "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", sbwsr},
        {"EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", sbwsr},
        {"EBWSR", "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", sbwsr},
    };
    for (const Case& c : cases) {
        const std::string records = std::string(kContexts) + "#200=" + c.keyword + "('rep',(#45),#100);\n";
        auto r = testfile::readRecords(records);
        ASSERT_TRUE(r->ok) << c.keyword;
        St_DataElement* e = r->byId(200);
        ASSERT_NE(e, nullptr) << c.keyword;
        EXPECT_TRUE(c.isClass(e)) << c.keyword;
        EXPECT_STREQ(e->name(), c.longName) << c.keyword;
        EXPECT_STREQ(e->getShortName(), c.shortName) << c.keyword;
        auto* rep = dynamic_cast<St_BrepShapeRep*>(e);
        ASSERT_NE(rep, nullptr) << c.keyword;
        EXPECT_STREQ(rep->getNameStr(), "rep") << c.keyword;
        EXPECT_EQ(rep->getRepContext(), r->byId(100)) << c.keyword;
        ASSERT_EQ(rep->getNodeList().size(), 1u) << c.keyword;
        EXPECT_EQ(rep->getNodeList()[0], r->byId(45)) << c.keyword;
        EXPECT_EQ(rep->getDataType(), DataType_ShapeRep) << c.keyword;
        // The second base names the same entity.
        EXPECT_STREQ(static_cast<St_BaseShapeRepresentation*>(rep)->name(), c.longName) << c.keyword;
        const std::string written = testfile::writtenRecords(r->repo, &r->header);
        EXPECT_NE(written.find(std::string("#200=") + c.longName + "('rep',(#45),#100);"), std::string::npos)
            << c.keyword << "\n"
            << written;
    }
}

// ADVANCED_BREP_REPRESENTATION has no name: a leading string is no name,
// the items and context are read, and the string is kept for writing.
TEST(ShapeRepresentations, AdvancedBrepRepresentationHasNoName) {
    EngineSession engine;
    const std::string records = std::string(kContexts) + "#200=ADVANCED_BREP_REPRESENTATION((#45,#46),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* rep = r->as<St_BrepShapeRep>(200);
    ASSERT_NE(rep, nullptr);
    EXPECT_STREQ(rep->name(), "ADVANCED_BREP_REPRESENTATION");
    EXPECT_EQ(rep->getNameStr(), nullptr);
    EXPECT_EQ(rep->getLabel(), nullptr);
    EXPECT_EQ(rep->getNodeList().size(), 2u);
    EXPECT_EQ(rep->getRepContext(), r->byId(100));
    const std::string written = testfile::writtenRecords(r->repo, &r->header);
    EXPECT_NE(written.find("#200=ADVANCED_BREP_REPRESENTATION((#45,#46),#100);"), std::string::npos) << written;

    auto named = testfile::readRecords(std::string(kContexts) +
                                       "#201=ADVANCED_BREP_REPRESENTATION('lead',(#45,#46),#100);\n");
    ASSERT_TRUE(named->ok);
    for (const std::string& w : named->warnings) ADD_FAILURE() << w;
    auto* lead = named->as<St_BrepShapeRep>(201);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->getNameStr(), nullptr);
    EXPECT_EQ(lead->getNodeList().size(), 2u);
    EXPECT_EQ(lead->getRepContext(), named->byId(100));
    // The string is written back where it stood.
    const std::string leadWritten = testfile::writtenRecords(named->repo, &named->header);
    EXPECT_NE(leadWritten.find("#201=ADVANCED_BREP_REPRESENTATION('lead',(#45,#46),#100);"), std::string::npos)
        << leadWritten;
}

// Records as files hold them come back byte for byte: empty names and
// omitted optional parameters, empty item lists, forward references.
TEST(ShapeRepresentations, RecordsRoundTripAsRead) {
    EngineSession engine;
    const char* const lines[] = {
        "#200=SHAPE_REPRESENTATION('',(#45,#46),#100);",
        "#201=SHAPE_REPRESENTATION('',(),#102);",
        "#202=ADVANCED_BREP_SHAPE_REPRESENTATION('a b',(#45),#102);",
        "#203=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(),#100);",
        "#204=SHAPE_DEFINITION_REPRESENTATION(#205,#200);",
        "#205=PRODUCT_DEFINITION_SHAPE('',$,#209);",
        "#206=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('it''s',(#47,#45),#101);",
        "#207=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('',(#208),#100);",
        "#208=AXIS2_PLACEMENT_3D('',#40,#41,#42);",
        "#209=PRODUCT_DEFINITION('d',$,#210,#212);",
        "#210=PRODUCT_DEFINITION_FORMATION('',$,#211);",
        "#211=PRODUCT('p','p',$,());",
        "#212=PRODUCT_DEFINITION_CONTEXT('',#213,'design');",
        "#213=APPLICATION_CONTEXT('mechanical design');",
    };
    std::string records = kContexts;
    for (const char* l : lines) records += std::string(l) + "\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty()) << r->warnings.front();
    const std::string written = testfile::writtenRecords(r->repo, &r->header);
    for (const char* l : lines) EXPECT_NE(written.find(l), std::string::npos) << l << "\n" << written;
    auto again = testfile::readRecords(written);
    ASSERT_TRUE(again->ok);
    EXPECT_EQ(testfile::writtenRecords(again->repo, &again->header), written);
    // An unset name (a required label) reads as the empty one, as every
    // required text parameter does, with a warning; the record is kept as
    // read.
    auto unset = testfile::readRecords(std::string(kContexts) + "#201=SHAPE_REPRESENTATION($,(),#102);\n");
    ASSERT_TRUE(unset->ok);
    EXPECT_EQ(unset->warnings, std::vector<std::string>{"Entity #201 (SHAPE_REPRESENTATION), parameter 1: \"$\" stands "
                                                        "where a text is required; it is read as an empty text; the "
                                                        "record is kept as read"});
    ASSERT_NE(unset->as<St_ShapeRepresentation>(201), nullptr);
    EXPECT_EQ(unset->as<St_ShapeRepresentation>(201)->getNameStr(), nullptr);
    EXPECT_EQ(unset->as<St_ShapeRepresentation>(201)->getRepContext(), unset->byId(102));
    const std::string unsetWritten = testfile::writtenRecords(unset->repo, &unset->header);
    EXPECT_NE(unsetWritten.find("#201=SHAPE_REPRESENTATION($,(),#102);"), std::string::npos) << unsetWritten;
}

// Mapped items listed by a shape representation, the surface-model and
// wireframe classes included, lose their free flag and get the
// representation as parent. Forward references link as well.
TEST(ShapeRepresentations, ReadingLinksMappedItems) {
    EngineSession engine;
    const std::string records = std::string(kContexts) +
                                "#300=SHAPE_REPRESENTATION('inner',(#45),#100);\n"
                                "#301=REPRESENTATION_MAP(#45,#300);\n"
                                "#200=SHAPE_REPRESENTATION('outer',(#45,#302),#100);\n"
                                "#302=MAPPED_ITEM('m1',#301,#46);\n"
                                "#303=MAPPED_ITEM('m2',#301,#47);\n"
                                "#201=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('surf',(#303),#100);\n"
                                "#304=MAPPED_ITEM('m3',#301,#47);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* outer = r->as<St_ShapeRepresentation>(200);
    auto* surf = r->as<St_ManiSurfShape>(201);
    auto* m1 = r->as<St_MappedItem>(302);
    auto* m2 = r->as<St_MappedItem>(303);
    auto* m3 = r->as<St_MappedItem>(304);
    ASSERT_TRUE(outer && surf && m1 && m2 && m3);
    EXPECT_FALSE(m1->getFree());
    EXPECT_EQ(m1->getParentRep(), outer);
    EXPECT_FALSE(m2->getFree());
    EXPECT_EQ(m2->getParentRep(), surf);
    EXPECT_TRUE(m3->getFree());
    // The mapped representation is no free root; the representations that
    // list mapped items are free until an assembly takes them up.
    EXPECT_FALSE(r->as<St_ShapeRepresentation>(300)->getFree());
    EXPECT_TRUE(outer->isFree());
    // The placement item is no B-rep item: the coordinate system.
    EXPECT_EQ(outer->getCoordSystem(), r->byId(45));
    EXPECT_EQ(outer->Get1stMorph(), r->byId(45));
    EXPECT_EQ(outer->brepList().size(), 1u);
    EXPECT_TRUE(outer->isAssemNode());
    EXPECT_FALSE(r->as<St_ShapeRepresentation>(300)->isAssemNode());
}

// Bodies arriving by reference lose their free flag and get the
// representation as theirs; other targets and null change nothing.
TEST(ShapeRepresentations, ReferencesLinkBodies) {
    PlainBody body;
    St_Point point(0.0, 0.0, 0.0);
    St_AdvBRepShape rep;
    St_ManiSurfShape surf;
    rep.idCallback(nullptr, nullptr);
    rep.idCallback(nullptr, &point);
    EXPECT_TRUE(body.getFree());
    rep.idCallback(nullptr, &body);
    EXPECT_FALSE(body.getFree());
    EXPECT_EQ(body.getBrep(), &rep);
    PlainBody other;
    surf.idCallback(nullptr, &other);
    EXPECT_FALSE(other.getFree());
    EXPECT_EQ(other.getBrep(), &surf);
}

// The unit data receive the context's metres per unit and radians per
// plane-angle unit, the length with the reference unit given.
TEST(ShapeRepresentations, UnitsFromTheContext) {
    EngineSession engine;
    const St_UnitData saved = St_System::unitData;
    const std::string records = std::string(kContexts) +
                                "#200=SHAPE_REPRESENTATION('mm',(#45),#100);\n"
                                "#201=SHAPE_REPRESENTATION('inch',(#45),#101);\n"
                                "#202=SHAPE_REPRESENTATION('none',(#45),#102);\n"
                                "#203=SHAPE_REPRESENTATION('no context',(#45),#98);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    struct Case {
        int id;
        Zr_Unit unit;
        double length, angle, unitFactor;
    };
    const Case cases[] = {
        {200, Zr_Unit::meter, 0.001, 1.0, 0.001},
        {200, Zr_Unit::mm, 1.0, 1.0, 0.001},
        {201, Zr_Unit::meter, 0.0254, kDegree, 0.0254},
        {201, Zr_Unit::mm, 25.4, kDegree, 0.0254},
        {201, Zr_Unit::inch, 1.0, kDegree, 0.0254},
        {202, Zr_Unit::meter, 0.001, 1.0, 0.001},
    };
    for (const Case& c : cases) {
        auto* rep = r->as<St_BrepShapeRep>(c.id);
        ASSERT_NE(rep, nullptr);
        St_System::unitData.lengthFactor = -7.0;
        St_System::unitData.angleFactor = -7.0;
        rep->updateUnitData(c.unit);
        EXPECT_NEAR(St_System::unitData.lengthFactor, c.length, 1e-12 * c.length) << c.id;
        EXPECT_NEAR(St_System::unitData.angleFactor, c.angle, 1e-12) << c.id;
        EXPECT_NEAR(rep->getAngleFactor(), c.angle, 1e-12) << c.id;
        EXPECT_NEAR(rep->getUnitLengthFactor(), c.unitFactor, 1e-15) << c.id;
        EXPECT_EQ(rep->getLengthFactor(), 1.0) << c.id;
    }
    // Without a context (one that never comes) nothing changes.
    auto* bare = r->as<St_BrepShapeRep>(203);
    ASSERT_NE(bare, nullptr);
    St_System::unitData.lengthFactor = 3.0;
    St_System::unitData.angleFactor = 4.0;
    bare->updateUnitData(Zr_Unit::meter);
    EXPECT_EQ(St_System::unitData.lengthFactor, 3.0);
    EXPECT_EQ(St_System::unitData.angleFactor, 4.0);
    EXPECT_EQ(bare->getUnitLengthFactor(), 1.0);
    EXPECT_EQ(bare->getAngleFactor(), 1.0);
    St_System::unitData = saved;
}

// The transform scales the placement's location with this
// representation's own unit, whatever another set just before.
TEST(ShapeRepresentations, TransformUsesItsOwnUnit) {
    EngineSession engine;
    ReadScale scale(-1.0);
    const std::string records = std::string(kContexts) +
                                "#200=SHAPE_REPRESENTATION('mm',(#46,#47),#100);\n"
                                "#201=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('inch',(#46),#101);\n"
                                "#202=ADVANCED_BREP_REPRESENTATION((#46),#101);\n"
                                "#203=SHAPE_REPRESENTATION('none',(),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* mm = r->as<St_BrepShapeRep>(200);
    auto* inch = r->as<St_BrepShapeRep>(201);
    auto* abr = r->as<St_BrepShapeRep>(202);
    St_System::unitData.lengthFactor = 1.0;
    const double metresPerMm = 0.001;
    // The export scale counts host units per metre.
    const double exportScale = St_System::unitData.getLengthScale();
    // The first of two placements.
    TARVMorph3D m = inch->getMorph();
    m = mm->getMorph();
    EXPECT_TRUE(testfile::near(m.getTranslation(), TARVPoint3D(10.0 * metresPerMm * exportScale, 0.0, 0.0)));
    m = inch->getMorph();
    EXPECT_TRUE(testfile::near(m.getTranslation(), TARVPoint3D(10.0 * 0.0254 * exportScale, 0.0, 0.0)));
    EXPECT_TRUE(abr->getMorph().isEqual(inch->getMorph()));
    EXPECT_TRUE(r->as<St_BrepShapeRep>(203)->getMorph().isIdentity());
}

// A placement is added once, by addMorph or setDefaultCSys whichever comes
// first; setDefaultCSys makes it the origin of every mapped item's map.
TEST(ShapeRepresentations, CoordinateSystemAddedOnce) {
    EngineSession engine;
    {
        St_Repository repo;
        auto* rep = new St_AdvBRepShape();
        repo.append(rep);
        rep->addMorph(TARVMorph3D(TARVPoint3D(1.0, 2.0, 3.0)));
        rep->addMorph(TARVMorph3D(TARVPoint3D(4.0, 5.0, 6.0)));
        ASSERT_EQ(rep->getNodeList().size(), 1u);
        St_Axis2Placement3d* placement = rep->getCoordSystem();
        ASSERT_NE(placement, nullptr);
        St_Axis2Placement3d other{TARVMorph3D()};
        rep->setDefaultCSys(&other);
        EXPECT_EQ(rep->getNodeList().size(), 1u);
        delete other.location;
        delete other.refDirection;
        delete other.axis;
        // The new placement and its points are written with the
        // representation (and then belong to the repository).
        const std::string written = testfile::writtenRecords(repo);
        EXPECT_NE(written.find("CARTESIAN_POINT('',(1.,2.,3.))"), std::string::npos) << written;
        EXPECT_EQ(written.find("4.,5.,6."), std::string::npos) << written;
    }
    const std::string records = std::string(kContexts) +
                                "#300=SHAPE_REPRESENTATION('inner',(#45),#100);\n"
                                "#301=REPRESENTATION_MAP(#45,#300);\n"
                                "#302=MAPPED_ITEM('m1',#301,#46);\n"
                                "#305=REPRESENTATION_MAP(#45,#300);\n"
                                "#303=MAPPED_ITEM('m2',#305,#47);\n"
                                "#200=SHAPE_REPRESENTATION('outer',(#302,#303),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* outer = r->as<St_ShapeRepresentation>(200);
    auto* origin = r->as<St_Axis2Placement3d>(47);
    outer->setDefaultCSys(origin);
    EXPECT_EQ(r->as<St_RepMap>(301)->mappingOrigin, origin);
    EXPECT_EQ(r->as<St_RepMap>(305)->mappingOrigin, origin);
    ASSERT_EQ(outer->getNodeList().size(), 3u);
    EXPECT_EQ(outer->getNodeList()[2], origin);
    outer->addMorph(TARVMorph3D());
    outer->setDefaultCSys(r->as<St_Axis2Placement3d>(46));
    EXPECT_EQ(outer->getNodeList().size(), 3u);
    EXPECT_EQ(r->as<St_RepMap>(301)->mappingOrigin, origin);
}

// Assembly answers of a representation of bodies and mapped items.
TEST(ShapeRepresentations, AssemblyAnswers) {
    PlainBody a, b;
    St_ShapeRepresentation inner;
    inner.addToNodeList(&a);
    St_RepMap map(&inner);
    St_MappedItem mapped(&map, nullptr, Zr_String("m"));
    St_ShapeRepresentation rep;
    rep.addToNodeList(&a);
    rep.addToNodeList(&mapped);
    rep.addToNodeList(&b);

    bool holdsAssembly = false, holdsBodies = false;
    TARVDynamicArray<St_BRepItem*> bodies;
    rep.PreSyncAssemblyInfo(holdsAssembly, holdsBodies, bodies);
    EXPECT_TRUE(holdsAssembly);
    EXPECT_TRUE(holdsBodies);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], &a);
    // The mapped item's bodies count once in the bodies of the whole tree.
    TARVDynamicArray<St_BRepItem*> all;
    rep.getAllBodies(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &a);
    EXPECT_EQ(all[1], &b);
    EXPECT_EQ(rep.getBodies().size(), 2u);
    EXPECT_FALSE(rep.IsCompositeBody());
    EXPECT_FALSE(rep.singleBodyRecord());
    EXPECT_EQ(rep.getRefBody(), &a);
    EXPECT_EQ(rep.isAssembly(), 1);

    // Two bodies and nothing else: a composite body.
    St_AdvBRepShape two;
    two.addToNodeList(&a);
    two.addToNodeList(&b);
    EXPECT_TRUE(two.IsCompositeBody());
    EXPECT_FALSE(two.singleBodyRecord());
    St_AdvBRepShape one(&a);
    EXPECT_FALSE(one.IsCompositeBody());
    EXPECT_TRUE(one.singleBodyRecord());
    EXPECT_TRUE(one.GetSubReferences().isEmpty());
    St_Point point(0.0, 0.0, 0.0);
    two.addToNodeList(&point);
    EXPECT_TRUE(two.IsCompositeBody()); // the point is no B-rep item

    // A free representation of bodies alone hands its bodies over as free
    // bodies; one holding a mapped item stays a definition.
    a.setFree(false);
    one.syncAssemlyStructure();
    EXPECT_FALSE(one.isFree());
    EXPECT_TRUE(a.getFree());
    rep.syncAssemlyStructure();
    EXPECT_TRUE(rep.isFree());
    // A mapped item of a single-body representation places a part: it is
    // no sub-reference.
    EXPECT_FALSE(mapped.isSubAssm());
    EXPECT_TRUE(rep.GetSubReferences().isEmpty());
}

// Parts and placements: one part per body shared through the map, one
// placement per distinct transform, mapped items placed with their own
// transform and name; a second run does nothing.
TEST(ShapeRepresentations, PartsAndPlacementsOfBodies) {
    EngineSession engine;
    ReadScale scale(1.0);
    const std::string records = std::string(kContexts) +
                                "#300=SHAPE_REPRESENTATION('inner',(#45),#100);\n"
                                "#301=REPRESENTATION_MAP(#45,#300);\n"
                                "#302=MAPPED_ITEM('placed',#301,#46);\n"
                                "#200=SHAPE_REPRESENTATION('outer',(#302),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* inner = r->as<St_ShapeRepresentation>(300);
    auto* outer = r->as<St_ShapeRepresentation>(200);
    auto* mapped = r->as<St_MappedItem>(302);
    ASSERT_TRUE(inner && outer && mapped);
    PlainBody body, other;
    inner->addToNodeList(&body);
    body.setBrep(inner);

    PartMap parts;
    // Asked before the placements are made, the children are asked again.
    EXPECT_TRUE(outer->GetAllChild().isEmpty());
    inner->FixAssemblyStructure(parts.map);
    ASSERT_EQ(inner->GetPlacements().size(), 1u);
    St_PartTag** held = parts.map.get(&body);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(inner->GetPlacements()[0]->getSolid(), *held);
    EXPECT_TRUE(inner->GetPlacements()[0]->getMorph().isIdentity());
    EXPECT_EQ(nameOf(inner->GetPlacements()[0]), "");
    TARVString partName;
    (*held)->GetName(partName);
    EXPECT_TRUE(partName.toZrString().isEmpty());
    EXPECT_FALSE((*held)->isFreePart());
    inner->FixAssemblyStructure(parts.map);
    EXPECT_EQ(inner->GetPlacements().size(), 1u);

    // The mapped item stands for the inner body, at 10 mm along x.
    outer->FixAssemblyStructure(parts.map);
    ASSERT_EQ(outer->GetPlacements().size(), 1u);
    const St_PartPlacementTag* p = outer->GetPlacements()[0];
    EXPECT_EQ(p->getSolid(), *held);
    EXPECT_EQ(nameOf(p), "placed");
    EXPECT_TRUE(testfile::near(p->getMorph().getTranslation(), TARVPoint3D(10.0, 0.0, 0.0)));
    EXPECT_EQ(parts.map.size(), 1u);
    // The children the host sees: the placement.
    const TARVDynamicArray<St_BRepItem*> children = outer->GetAllChild();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], outer->GetPlacements()[0]);

    // A body listed twice is placed once; a second body gets a part of its
    // own; a body without representation gets a part but no placement.
    St_AdvBRepShape twice;
    twice.addToNodeList(&body);
    twice.addToNodeList(&body);
    twice.addToNodeList(&other);
    twice.FixAssemblyStructure(parts.map);
    EXPECT_EQ(twice.GetPlacements().size(), 1u);
    EXPECT_EQ(parts.map.size(), 2u);
    other.setBrep(&twice);
    St_AdvBRepShape again;
    again.addToNodeList(&other);
    again.FixAssemblyStructure(parts.map);
    ASSERT_EQ(again.GetPlacements().size(), 1u);
    EXPECT_EQ(again.GetPlacements()[0]->getSolid(), *parts.map.get(&other));
    EXPECT_EQ(parts.map.size(), 2u);
}

// A compound body gets a part of its members; the representation owns it.
TEST(ShapeRepresentations, CompoundBodyPartIsOwned) {
    PlainBody a, b;
    PlainCompoundBody compound;
    compound.members.append(&a);
    compound.members.append(&b);
    PartMap parts;
    {
        St_AdvBRepShape rep(&compound);
        compound.setBrep(&rep);
        rep.FixAssemblyStructure(parts.map);
        ASSERT_EQ(rep.GetPlacements().size(), 1u);
        EXPECT_EQ(parts.bodiesOf(rep.GetPlacements()[0]->getSolid()).size(), 2u);
        compound.setBrep(nullptr);
    }
    EXPECT_EQ(parts.map.size(), 1u);
}

// Two bodies in a mapped representation: the mapped item places one part of
// both, shared by a second mapped item of the same representation.
TEST(ShapeRepresentations, MappedCompositeBodiesShareOnePart) {
    EngineSession engine;
    const std::string records = std::string(kContexts) +
                                "#300=SHAPE_REPRESENTATION('inner',(),#100);\n"
                                "#301=REPRESENTATION_MAP(#45,#300);\n"
                                "#302=MAPPED_ITEM('first',#301,#46);\n"
                                "#303=MAPPED_ITEM('second',#301,#47);\n"
                                "#200=SHAPE_REPRESENTATION('outer',(#302,#303),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* inner = r->as<St_ShapeRepresentation>(300);
    auto* outer = r->as<St_ShapeRepresentation>(200);
    PlainBody a, b;
    inner->addToNodeList(&a);
    inner->addToNodeList(&b);
    a.setBrep(inner);
    b.setBrep(inner);
    PartMap parts;
    outer->FixAssemblyStructure(parts.map);
    ASSERT_EQ(outer->GetPlacements().size(), 2u);
    St_PartTag* part = outer->GetPlacements()[0]->getSolid();
    EXPECT_EQ(outer->GetPlacements()[1]->getSolid(), part);
    EXPECT_EQ(parts.bodiesOf(part).size(), 2u);
    TARVString partName;
    part->GetName(partName);
    EXPECT_EQ(std::string(partName.toZrString().c_str()), "first");
    EXPECT_EQ(nameOf(outer->GetPlacements()[1]), "second");
}

// The product of a written representation follows its product definition;
// item queries by kind.
TEST(ShapeRepresentations, ProductDefinitionAndItemQueries) {
    EngineSession engine;
    const std::string records = std::string(kContexts) +
                                "#11=PRODUCT_DEFINITION('d','',#12,#14);\n"
                                "#12=PRODUCT_DEFINITION_FORMATION('f','',#13);\n"
                                "#13=PRODUCT('p','part','',());\n"
                                "#14=PRODUCT_DEFINITION_CONTEXT('',#15,'design');\n"
                                "#15=APPLICATION_CONTEXT('mechanical design');\n"
                                "#200=SHAPE_REPRESENTATION('',(#45,#46,#47),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* rep = r->as<St_ShapeRepresentation>(200);
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->getProduct(), nullptr);
    ASSERT_NE(r->as<St_ProductDefinition>(11), nullptr);
    rep->setProductDef(r->as<St_ProductDefinition>(11));
    EXPECT_EQ(rep->getProductDef(), r->byId(11));
    EXPECT_EQ(rep->getProduct(), r->byId(13));
    rep->setProductDef(nullptr);
    EXPECT_EQ(rep->getProduct(), nullptr);
    // Three placements place no part.
    EXPECT_EQ(rep->isAssembly(), 0);
    EXPECT_EQ(rep->getRepItems("AXIS2_PLACEMENT_3D", nullptr).size(), 3u);
    EXPECT_EQ(rep->getRepItems(nullptr, "MAPPED_ITEM").size(), 0u);
    EXPECT_TRUE(rep->getBrepBodies().isEmpty());
    PlainBody body;
    rep->addToNodeList(&body);
    rep->addToNodeList(nullptr);
    ASSERT_EQ(rep->getBrepBodies().size(), 1u);
    EXPECT_EQ(rep->getBrepBodies()[0], &body);
    EXPECT_EQ(rep->getNodeList().size(), 4u);
}

namespace {

// Records the shape-representation visits.
class RepVisits : public St_DataCallBack {
public:
    void doShell(int, const St_BRepItem*) override {}
    void doShapeContainer(int, const St_BRepItem*) override {}
    void doCrvBndedSrf(int, const St_BRepItem*) override {}
    void doBrepShapeRep(int id, const St_BRepItem* rep) override { seen.emplace_back(id, rep); }
    void doRectTrimSrf(int, const St_BRepItem*) override {}
    void doFreeSurf(int, const St_BRepItem*) override {}
    void doFreeCurveEdge(int, const St_BRepItem*) override {}
    void doBody(int, const St_BRepItem*) override {}
    void doTrimCurve(int, const St_BRepItem*) override {}
    void doVertex(int, const St_BRepItem*) override {}
    void doFace(int, const St_BRepItem*) override {}
    void doEdge(int, const St_BRepItem*) override {}
    std::vector<std::pair<int, const St_BRepItem*>> seen;
};

} // namespace

// A visitor hears of the representation once, with its instance number.
TEST(ShapeRepresentations, VisitorHearsTheRepresentation) {
    St_ManiSurfShape rep;
    rep.setID(42);
    RepVisits visits;
    rep.traverse(&visits);
    rep.traverse(nullptr);
    ASSERT_EQ(visits.seen.size(), 1u);
    EXPECT_EQ(visits.seen[0].first, 42);
    EXPECT_EQ(visits.seen[0].second, &rep);
}

// Body colours go to every body below the representation, through mapped
// items; other colours and null do nothing.
TEST(ShapeRepresentations, BodyColourReachesBodies) {
    struct CountingBody : PlainBody {
        void useColorElm(St_ColElemType*) override { ++colours; }
        int colours = 0;
    };
    CountingBody a, b;
    St_ShapeRepresentation inner(&b);
    St_RepMap map(&inner);
    St_MappedItem mapped(&map, nullptr);
    St_AdvBRepShape rep(&a);
    rep.addToNodeList(&mapped);
    std::unique_ptr<St_ColElemType> curve(St_ColElemType::createOfKind(3));
    rep.useColorElm(curve.get());
    rep.useColorElm(nullptr);
    EXPECT_EQ(a.colours, 0);
    std::unique_ptr<St_ColElemType> body(St_ColElemType::createOfKind(1));
    rep.useColorElm(body.get());
    EXPECT_EQ(a.colours, 1);
    EXPECT_EQ(b.colours, 1);
}

// Names for writing: the name attribute of the representation, else that of
// its first item; the write-time name comes from the attribute only when the
// representation has none.
TEST(ShapeRepresentations, NamesForWriting) {
    PlainBody body;
    body.setNameStr("bolt");
    St_AdvBRepShape rep(&body);
    EXPECT_EQ(std::string(rep.getNameForWrite().c_str()), "bolt");
    EXPECT_EQ(std::string(rep.getProductIdStr().c_str()), " ");
    rep.setNameStr(nullptr);
    rep.setNameStr("first");
    rep.setNameStr("second");
    EXPECT_STREQ(rep.getLabel(), "first");
    EXPECT_EQ(std::string(rep.getProductIdStr().c_str()), "first");

    St_AdvBRepShape named;
    auto* attrib = new St_NameAttrib();
    attrib->setStr("from attribute");
    named.setAttrib(attrib);
    EXPECT_EQ(std::string(named.getNameForWrite().c_str()), "from attribute");
    named.useAttrib(nullptr);
    EXPECT_STREQ(named.getNameStr(), "from attribute");
    // A name already set is kept.
    St_AdvBRepShape kept;
    kept.setNameStr("kept");
    auto* second = new St_NameAttrib();
    second->setStr("other");
    kept.setAttrib(second);
    kept.useAttrib(nullptr);
    EXPECT_STREQ(kept.getNameStr(), "kept");
}

// A constructed solid representation and its shape definition
// representation are written with their names, items and context.
TEST(ShapeRepresentations, WritesConstructedRepresentations) {
    EngineSession engine;
    St_Repository repo;
    auto* context = new St_RepresentationContext(Zr_String("c"), Zr_String("3D"));
    auto* point = new St_Point(1.0, 2.0, 3.0);
    auto* shape = new St_ProductDefinitionShape(Zr_String(""), Zr_String(""), nullptr);
    auto* rep = new St_AdvBRepShape(point);
    rep->setUniversalRepContext(context);
    rep->setNameStr("solid");
    auto* sdr = new St_ShapeDefRepresentation(shape, rep);
    auto* sr = new St_ShapeRepresentation(Zr_String("plain"), nullptr, context);
    auto* mdgpr = new St_MechDesignGeomPresentRepresentation(Zr_String(" "), nullptr, context);
    mdgpr->setListItems(nullptr);
    for (St_DataElement* e : std::vector<St_DataElement*>{context, point, shape, rep, sdr, sr, mdgpr}) repo.append(e);
    EXPECT_EQ(sdr->getShapeRep(), rep);
    EXPECT_EQ(sdr->getProdDefShape(), shape);
    EXPECT_TRUE(sr->getNodeList().isEmpty());
    const std::string written = testfile::writtenRecords(repo);
    EXPECT_NE(written.find("#4=ADVANCED_BREP_SHAPE_REPRESENTATION('solid',(#2),#1);"), std::string::npos) << written;
    EXPECT_NE(written.find("#5=SHAPE_DEFINITION_REPRESENTATION(#3,#4);"), std::string::npos) << written;
    EXPECT_NE(written.find("#6=SHAPE_REPRESENTATION('plain',(),#1);"), std::string::npos) << written;
    EXPECT_NE(written.find("#7=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION(' ',(),#1);"),
              std::string::npos)
        << written;
}

// SHAPE_DEFINITION_REPRESENTATION: the shape records it, a property
// definition of an aspect gives the aspect's shape.
TEST(ShapeRepresentations, ShapeDefinitionRepresentationLinks) {
    EngineSession engine;
    const std::string records = std::string(kContexts) +
                                "#200=SHAPE_REPRESENTATION('',(#45),#100);\n"
                                "#210=SHAPE_DEFINITION_REPRESENTATION(#211,#200);\n"
                                "#211=PRODUCT_DEFINITION_SHAPE('','',#98);\n"
                                "#212=SHAPE_ASPECT('','',#211,.F.);\n"
                                "#213=PROPERTY_DEFINITION('','',#212);\n"
                                "#214=SHDFRP(#213,#200);\n"
                                "#215=SHAPE_DEFINITION_REPRESENTATION(#99,#45);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    auto* sdr = r->as<St_ShapeDefRepresentation>(210);
    auto* shape = r->as<St_ProductDefinitionShape>(211);
    ASSERT_TRUE(sdr && shape);
    EXPECT_EQ(shape->getShapeDefRep(), sdr);
    EXPECT_EQ(sdr->getProdDefShape(), shape);
    EXPECT_EQ(sdr->getShapeRep(), r->byId(200));
    auto* viaAspect = r->as<St_ShapeDefRepresentation>(214);
    ASSERT_NE(viaAspect, nullptr);
    EXPECT_EQ(viaAspect->getProdDefShape(), shape);
    // A definition that never comes and a placement for the representation.
    auto* none = r->as<St_ShapeDefRepresentation>(215);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getProdDefShape(), nullptr);
    EXPECT_EQ(none->getShapeRep(), nullptr);
}

// The presentation representations read are filed with the presentation
// manager, each once; styled items are told from the other items.
TEST(ShapeRepresentations, PresentationRepresentationsReachTheManager) {
    EngineSession engine;
    St_MechDesGeomPresRepMgr::instance().purge();
    const std::string records = std::string(kContexts) +
                                "#200=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#45),#100);\n"
                                "#201=MDGPR('',(),#100);\n"
                                "#202=SHAPE_REPRESENTATION('',(),#100);\n";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    const TARVDynamicArray<St_DataElement*>& reps = St_MechDesGeomPresRepMgr::instance().mechDesReps();
    ASSERT_EQ(reps.size(), 2u);
    EXPECT_EQ(reps[0], r->byId(200));
    EXPECT_EQ(reps[1], r->byId(201));
    EXPECT_TRUE(r->as<St_MechDesignGeomPresentRepresentation>(200)->GetAllStyledItems().isEmpty());
    St_MechDesGeomPresRepMgr::instance().purge();
}

// What the observer asks is done once the parameters are read, and not at
// all for an element it was told to forget (a record whose read failed).
TEST(ShapeRepresentations, FilingWaitsForTheRead) {
    EngineSession engine;
    St_MechDesGeomPresRepMgr::instance().purge();
    const std::string text = testfile::bareText("");
    TARVStringInputStream source(text.data(), text.size());
    St_Header header;
    St_Reader reader(nullptr, &source, &header);
    St_BrepShapeCreationObserver observer("ZUNTO_TEST_PRESENTATION");
    St_MechDesignGeomPresentRepresentation kept, forgotten, misfit;
    observer.notify(&reader, false, &kept);
    observer.notify(&reader, false, &forgotten);
    observer.notify(&reader, false, &misfit);
    EXPECT_TRUE(St_MechDesGeomPresRepMgr::instance().mechDesReps().isEmpty());
    observer.forget(&forgotten);
    const char params[] = "('',(),#9)";
    TARVStringInputStream in1(params, sizeof params - 1);
    kept.read(&in1, &reader);
    TARVStringInputStream in2(params, sizeof params - 1);
    forgotten.read(&in2, &reader);
    // A record without its context does not fit: the element goes, unfiled.
    const char noContext[] = "('',(),$)";
    TARVStringInputStream in3(noContext, sizeof noContext - 1);
    misfit.read(&in3, &reader);
    EXPECT_EQ(reader.takeFit(&misfit), St_Fit::Misfit);
    const TARVDynamicArray<St_DataElement*>& reps = St_MechDesGeomPresRepMgr::instance().mechDesReps();
    ASSERT_EQ(reps.size(), 1u);
    EXPECT_EQ(reps[0], &kept);
    St_MechDesGeomPresRepMgr::instance().purge();
}

// Every shape-representation record of the corpus (draughting models among
// them) reads into its class with a context.
TEST(ShapeRepresentations, CorpusRepresentationsReadWithContexts) {
    EngineSession engine;
    DIR* dir = opendir(ZUNTO_CORPUS_DIR);
    if (!dir) GTEST_SKIP() << "no corpus directory " << ZUNTO_CORPUS_DIR;
    std::vector<std::string> files;
    while (dirent* d = readdir(dir)) {
        const std::string n = d->d_name;
        const size_t dot = n.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string ext = n.substr(dot);
        if (ext == ".step" || ext == ".stp" || ext == ".STEP" || ext == ".STP") files.push_back(n);
    }
    closedir(dir);
    if (files.empty()) GTEST_SKIP() << "no exchange files in " << ZUNTO_CORPUS_DIR;
    const char* const names[] = {
        "ADVANCED_BREP_SHAPE_REPRESENTATION", "FACETED_BREP_SHAPE_REPRESENTATION", "SHAPE_REPRESENTATION",
        "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MANIFOLD_SURFACE_SHAPE_REPRESENTATION",
        "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
        "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION",
        "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "ADVANCED_BREP_REPRESENTATION", "DRAUGHTING_MODEL"};
    size_t total = 0;
    for (const std::string& f : files) {
        const std::string text = testfile::corpusText(f);
        size_t expected = 0;
        for (const char* n : names) expected += testfile::countRecords(text, n);
        auto r = testfile::readText(text);
        size_t typed = 0, withContext = 0;
        for (St_BrepShapeRep* rep : r->all<St_BrepShapeRep>()) {
            ++typed;
            if (rep->getRepContext()) ++withContext;
        }
        EXPECT_EQ(typed, expected) << f;
        EXPECT_EQ(withContext, expected) << f;
        EXPECT_EQ(r->all<St_ShapeDefRepresentation>().size(),
                  testfile::countRecords(text, "SHAPE_DEFINITION_REPRESENTATION"))
            << f;
        total += expected;
    }
    EXPECT_GT(total, 0u);
}
