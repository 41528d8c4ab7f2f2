// Representation items, maps and mapped items: the placement ISO 10303-43
// gives a mapped item (T * O^-1), checked by carrying points worked out by
// hand; the units of parent and mapped representation; bad origins and
// targets warned and placed by the identity; the body walk over shared and
// cyclic maps.
#include "TARVOptions.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_optiondoc.h"
#include "st_placement.h"
#include "st_repitems.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfile::takeWarnings;

// Placements the cases below use.
const char kFrames[] =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#2=DIRECTION('',(0.,0.,1.));\n"
    "#3=DIRECTION('',(1.,0.,0.));\n"
    "#4=DIRECTION('',(0.,1.,0.));\n"
    "#5=CARTESIAN_POINT('',(10.,0.,0.));\n"
    "#6=CARTESIAN_POINT('',(5.,0.,0.));\n"
    "#7=CARTESIAN_POINT('',(1.,1.,0.));\n"
    "#8=CARTESIAN_POINT('',(0.,0.,5.));\n"
    "#9=DIRECTION('',(0.,-1.,0.));\n"
    "#10=AXIS2_PLACEMENT_3D('identity',#1,#2,#3);\n"
    "#11=AXIS2_PLACEMENT_3D('at 10,0,0',#5,#2,#3);\n"
    "#12=AXIS2_PLACEMENT_3D('at 5,0,0',#6,#2,#3);\n"
    "#13=AXIS2_PLACEMENT_3D('at 1,1,0 turned 90 about z',#7,#2,#4);\n"
    "#14=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#3,#4,#8,2.,#2);\n"
    "#15=AXIS2_PLACEMENT_3D('at 0,0,5 with z along -y',#8,#9,#3);\n"
    "#16=AXIS2_PLACEMENT_2D('',#17,$);\n"
    "#17=CARTESIAN_POINT('',(1.,2.));\n"
    "#20=SHAPE_REPRESENTATION('part',(#10),#99);\n"
    "#99=REPRESENTATION_CONTEXT('c','3D');\n";

// A map of #20 from origin and an item of it placed at target; 0 stands for
// a record that never comes (#98).
std::string mapped(int origin, int target) {
    // Both records end in a newline so that a case can append more after them. mapped(12, 10), for
    // example, gives #30 as a map of #20 from origin #12 and #31 as an item of #30 placed at #10.
    // The tests fetch the item by its id 31.
    return "#30=REPRESENTATION_MAP(#" + std::to_string(origin ? origin : 98) + ",#20);\n#31=MAPPED_ITEM('m',#30,#" +
           std::to_string(target ? target : 98) + ");\n";
}

// What the read of mapped(origin, target) warns of.
std::vector<std::string> readWarnings(int origin, int target) {
    // The tests compare the whole list, so the order counts: the map #30 is reported before the
    // item #31. Only a reference to a missing record shows up here; an origin or target of the
    // wrong kind is reported later, when the morph is asked for.
    std::vector<std::string> w;
    if (!origin) w.push_back("#98 referenced by #30 is not in the file");
    if (!target) w.push_back("#98 referenced by #31 is not in the file");
    return w;
}

// The read scale pinned to 1: translations come out in file units.
class UnitScale {
public:
    // The initialiser list runs before the body, so the unit data is saved before the option is
    // touched.
    explicit UnitScale(double readScale) : saved_(St_System::unitData) {
        St_OptionDoc::ReadScaleFactor->SetValue(readScale);
    }
    // The unit data goes back last, so it ends as it was saved whatever the option change does to
    // it. The option itself is set to -1 and not to a remembered value, so two of these should not
    // be nested.
    ~UnitScale() {
        St_OptionDoc::ReadScaleFactor->SetValue(-1.0);
        St_System::unitData = saved_;
    }

private:
    St_UnitData saved_;
};

// The tolerance is absolute, which suits the small coordinates used here, and the checks are
// non-fatal, so one failing case reports all three coordinates.
void expectPoint(const TARVPoint3D& got, const TARVPoint3D& want, const std::string& what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-12) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-12) << what;
    EXPECT_NEAR(got.z(), want.z(), 1e-12) << what;
}

} // namespace

// Each case is read from text and the morph of item 31 is applied to a point whose image was
// worked out by hand. For "operator target, origin moved" the origin takes (5,0,0) off (6,1,0),
// leaving (1,1,0); the operator doubles that to (2,2,0) and adds (0,0,5), giving (2,2,5). Swapping
// the two steps or forgetting to invert the origin changes the result.
TEST(MappedItems, TheMorphCarriesTheOriginOntoTheTarget) {
    EngineSession engine;
    UnitScale scale(1.0);
    const struct {
        const char* what;
        int origin, target;
        TARVPoint3D point, image; // a point of the mapped representation and where it lands
    } cases[] = {
        {"identity origin and target", 10, 10, {1, 2, 3}, {1, 2, 3}},
        {"target moved", 10, 11, {1, 2, 3}, {11, 2, 3}},
        {"origin moved: it lands on the target", 12, 10, {5, 0, 0}, {0, 0, 0}},
        {"origin moved, another point", 12, 10, {6, 2, 3}, {1, 2, 3}},
        {"both moved", 12, 11, {5, 0, 0}, {10, 0, 0}},
        // O: (1,1,0) + R90 q. O^-1 (1,2,0) = R-90 (0,1,0) = (1,0,0); T adds (10,0,0).
        {"origin turned", 13, 11, {1, 2, 0}, {11, 0, 0}},
        {"origin turned, its own location", 13, 11, {1, 1, 0}, {10, 0, 0}},
        // T = (0,0,5) + 2 q.
        {"operator target with scale", 10, 14, {1, 0, 0}, {2, 0, 5}},
        {"operator target, origin moved", 12, 14, {6, 1, 0}, {2, 2, 5}},
        // z = (0,-1,0), x = (1,0,0), so y = z cross x = (0,0,1):
        // (0,0,5) + 1 x + 2 y + 3 z = (1,-3,7).
        {"target with z along -y", 10, 15, {1, 2, 3}, {1, -3, 7}},
        // A map without origin maps from the representation's own frame.
        {"no origin", 0, 11, {1, 2, 3}, {11, 2, 3}},
    };
    for (const auto& c : cases) {
        // The records are read afresh for each case. The result has to stay alive while the item
        // is used, since the item is looked up in it.
        auto r = testfile::readRecords(std::string(kFrames) + mapped(c.origin, c.target));
        ASSERT_TRUE(r->ok) << c.what;
        auto* item = dynamic_cast<St_MappedItem*>(r->byId(31));
        ASSERT_NE(item, nullptr) << c.what;
        // One morph serves for both the point check and the warning check below, so any warning
        // seen there comes from this single call.
        const TARVMorph3D m = item->getMorph();
        expectPoint(m.applyToPoint(c.point), c.image, c.what);
        // Warnings of the morph calculation are collected apart from those of the read. A missing
        // origin is legal for the morph and must stay silent here, although the read has already
        // reported the dangling reference.
        EXPECT_TRUE(takeWarnings().empty()) << c.what;
        EXPECT_EQ(r->warnings, readWarnings(c.origin, c.target)) << c.what;
    }
}

// One bad side is enough to drop the whole placement. With a point as origin and a good target at
// (10,0,0) the morph is still the identity, not a move by (10,0,0).
TEST(MappedItems, OriginsAndTargetsOfOtherKindsAreWarnedAndPlaceByTheIdentity) {
    EngineSession engine;
    UnitScale scale(1.0);
    const struct {
        const char* what;
        std::string records;
        // Null means that the morph calculation must stay silent, as for a target that is merely
        // absent.
        const char* warning; // part of the one warning
    } cases[] = {
        {"origin is a point", mapped(7, 11), "mapping origin #7 of #30 is a CARTESIAN_POINT"},
        {"origin is a 2D placement", mapped(16, 11), "mapping origin #16 of #30 is a AXIS2_PLACEMENT_2D"},
        {"target is a 2D placement", mapped(10, 16), "mapping target #16 is a AXIS2_PLACEMENT_2D"},
        {"target is a point", mapped(10, 5), "mapping target #5 is a CARTESIAN_POINT"},
        {"source is no map", "#31=MAPPED_ITEM('m',#11,#11);\n", "mapping source is no REPRESENTATION_MAP"},
        {"no target", mapped(10, 0), nullptr},
    };
    for (const auto& c : cases) {
        auto r = testfile::readRecords(std::string(kFrames) + c.records);
        ASSERT_TRUE(r->ok) << c.what;
        // Only the case without a target has a dangling reference, so it alone may warn during the
        // read. The wrong kinds pass the read unnoticed, because there the references resolve to
        // existing records.
        EXPECT_EQ(r->warnings, c.records == mapped(10, 0) ? readWarnings(10, 0) : std::vector<std::string>())
            << c.what;
        auto* item = dynamic_cast<St_MappedItem*>(r->byId(31));
        ASSERT_NE(item, nullptr) << c.what;
        // This call is the one that raises the warning, so it must come before the warnings are
        // taken.
        EXPECT_TRUE(item->getMorph().isIdentity()) << c.what;
        std::vector<std::string> w = takeWarnings();
        if (c.warning) {
            // The size check is fatal because the lines below index the first warning.
            ASSERT_EQ(w.size(), 1u) << c.what << ::testing::PrintToString(w);
            EXPECT_NE(w[0].find("Entity #31:"), std::string::npos) << w[0];
            EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
        } else {
            EXPECT_TRUE(w.empty()) << c.what;
        }
        // Once per item.
        EXPECT_TRUE(item->getMorph().isIdentity());
        // The second call gives the same identity but adds no warning, so code that asks for the
        // morph repeatedly does not flood the log.
        EXPECT_TRUE(takeWarnings().empty()) << c.what;
        // The references are kept and written back as read.
        const std::string text = testfile::writtenRecords(r->repo, &r->header);
        // Cuts the record of the item out of the input, from its id up to but not including the
        // semicolon, for example #31=MAPPED_ITEM('m',#30,#5). Without a target the reference #98
        // must also come back, though nothing in the file has that id.
        const size_t at = c.records.find("#31=");
        EXPECT_NE(text.find(c.records.substr(at, c.records.find(';', at) - at)), std::string::npos) << text;
    }
}

namespace {

// A body of a mapped representation, counting the colours it is given.
class FakeBody : public St_BRepItem {
public:
    const char* name() const override { return "FAKE_BODY"; }
    bool isBody() const override { return true; }
    // The element passed in is neither kept nor looked at; only the number of calls matters, which
    // shows a body reached twice as 2.
    void useColorElm(St_ColElemType*) override { ++colours; }
    int colours = 0;
};

// A shape representation: its items, and the unit its context is in.
class FakeRep : public St_AssemDefTag {
public:
    // The default of 0.001 metres per unit makes a representation in millimetres.
    explicit FakeRep(double metresPerUnit = 0.001) : metres(metresPerUnit) {}
    const char* name() const override { return "FAKE_REPRESENTATION"; }
    DataType getDataType() const override { return DataType_ShapeRep; }
    TARVMorph3D getMorph() const override { return TARVMorph3D(); }
    bool isFree() const override { return getFree(); }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override { return {}; }
    TARVDynamicArray<St_BRepItem*> GetAllChild() override { return items; }
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override { return {}; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) override {}
    void traverse(St_DataCallBack*) const override {}
    // Overwrites the global length factor, as a unit update is expected to do, so that the test
    // can see whether the caller puts it back. With a unit of 2 per metre, a representation in
    // centimetres sets 0.01 * 2 = 0.02.
    void updateUnitData(const Zr_Unit& unit) override {
        St_System::unitData.lengthFactor = metres * unit.mapTo(Zr_Unit::meter);
        ++updates;
    }
    // The flags are only ever raised here, so the caller must clear them first. The walk stops at
    // the first assembly item: for a body followed by a mapped item it reports both flags and the
    // one body, and looks at nothing after that.
    void PreSyncAssemblyInfo(bool& holdsAssembly, bool& holdsBodies, TARVDynamicArray<St_BRepItem*>& bodies) override {
        for (St_BRepItem* i : items) {
            // A mapped item counts as assembly whatever it maps, even when its own isSubAssm would
            // answer false because it maps a single body.
            if (dynamic_cast<St_MappedItem*>(i) || i->isSubAssm()) {
                holdsAssembly = true;
                return;
            }
            if (i->isBody()) {
                holdsBodies = true;
                bodies.append(i);
            }
        }
    }
    // Returns the first item without testing its kind, so a test that asks for the body must
    // append the body first.
    St_BRepItem* getBody() const override { return items.isEmpty() ? nullptr : items[0]; }
    // Looks at direct items only and keeps their order. Going down through nested mapped items is
    // left to the mapped item's own walk.
    TARVDynamicArray<St_BRepItem*> getBodies() const override {
        TARVDynamicArray<St_BRepItem*> out;
        for (St_BRepItem* i : items)
            if (i->isBody()) out.append(i);
        return out;
    }

    // Plain pointers to objects owned by the test, which must outlive their use here.
    TARVDynamicArray<St_BRepItem*> items;
    double metres;
    int updates = 0;
};

// A map of the representation with identity origin, and an item of it.
struct Mapping {
    // Members are built in this order, and the item is handed the address of the map, so the map
    // must be declared before it. The object also points into itself and must not be copied or
    // moved, which is why the deep test below keeps each one on the heap.
    St_Axis2Placement3d origin;
    St_RepMap map;
    St_MappedItem item;
    explicit Mapping(St_DataElement* rep, St_DataElement* target = nullptr) : map(rep), item(&map, target) {
        map.mappingOrigin = &origin;
    }
};

} // namespace

// The target is given in the unit of the parent and the origin in that of the mapped
// representation, so one factor for both would be wrong. Here 10 becomes 10 * 0.001 * 2 = 0.02 and
// 5 becomes 5 * 0.01 * 2 = 0.1.
TEST(MappedItems, TranslationsAreInTheUnitsOfEachContextAndTheUnitDataIsKept) {
    EngineSession engine;
    const St_UnitData saved = St_System::unitData;
    ASSERT_TRUE(St_OptionDoc::ExportScale->SetValue(2.0).IsSuccess());
    St_Point at10(10, 0, 0), at5(5, 0, 0);
    St_Direction z(0, 0, 1), x(1, 0, 0);
    St_Axis2Placement3d target(&at10, &x, &z), origin(&at5, &x, &z);
    FakeRep parent(0.001), child(0.01); // parent in mm, mapped representation in cm
    St_RepMap map(&child);
    map.mappingOrigin = &origin;
    St_MappedItem item(&map, &target);
    // Ties the item to the representation that holds it, whose unit applies to the target.
    item.setParentRep(&parent);
    // Neither value is one that the two contexts would set (0.002 and 0.02), so a factor left
    // behind by either of them would be noticed below.
    St_System::unitData.lengthFactor = 0.5;
    St_System::unitData.angleFactor = 0.25;
    const TARVMorph3D m = item.getMorph();
    // Target: 10 mm times 2 per metre; origin: 5 cm times 2 per metre.
    expectPoint(m.applyToPoint(TARVPoint3D(0.1, 0, 0)), TARVPoint3D(0.02, 0, 0), "origin location onto target");
    // Nothing is turned or scaled, so the translation is simply target minus origin: 0.02 - 0.1 =
    // -0.08.
    expectPoint(m.getTranslation(), TARVPoint3D(0.02 - 0.1, 0, 0), "translation");
    // Each context is consulted once for one morph: the parent for the target, the child for the
    // origin.
    EXPECT_EQ(parent.updates, 1);
    EXPECT_EQ(child.updates, 1);
    // Whatever the morph, the unit data is as it was.
    EXPECT_EQ(St_System::unitData.lengthFactor, 0.5);
    EXPECT_EQ(St_System::unitData.angleFactor, 0.25);
    // Without a map there is nothing to place, and the global factors must come through untouched
    // on this path too.
    St_MappedItem bare;
    EXPECT_TRUE(bare.getMorph().isIdentity());
    EXPECT_EQ(St_System::unitData.lengthFactor, 0.5);
    St_System::unitData = saved;
}

// The set-up nests two levels: one representation holds body b and an item that maps another,
// which holds only body a. The same item therefore stands for a plain body when asked directly and
// for a part of an assembly when seen from above.
TEST(MappedItems, BodiesAndSubAssembliesOfTheMappedRepresentation) {
    EngineSession engine;
    FakeBody a, b;
    FakeRep onlyBody, bodyAndItem, empty;
    onlyBody.items.append(&a);
    Mapping toOnlyBody(&onlyBody);
    bodyAndItem.items.append(&b);
    bodyAndItem.items.append(&toOnlyBody.item);
    Mapping toBodyAndItem(&bodyAndItem), toEmpty(&empty);

    // A representation holding nothing but bodies makes its item stand for those bodies.
    EXPECT_FALSE(toOnlyBody.item.isSubAssm());
    EXPECT_EQ(toOnlyBody.item.getBody(), &a);
    ASSERT_EQ(toOnlyBody.item.getBodies().size(), 1u);
    EXPECT_EQ(toOnlyBody.item.getBodies()[0], &a);
    EXPECT_EQ(toOnlyBody.item.getDefinition(), &onlyBody);
    EXPECT_TRUE(toBodyAndItem.item.isSubAssm());
    // An empty representation has no body to stand for, so its item is treated as a sub-assembly,
    // with an empty list of bodies.
    EXPECT_TRUE(toEmpty.item.isSubAssm());
    EXPECT_TRUE(toEmpty.item.getBodies().isEmpty());
    // An item without a map must answer every query with false or null instead of following the
    // missing reference.
    St_MappedItem none;
    EXPECT_FALSE(none.isSubAssm());
    EXPECT_EQ(none.getDefinition(), nullptr);
    EXPECT_EQ(none.getBody(), nullptr);
    EXPECT_FALSE(none.isBody());

    // Every body below, through nested items, in item order.
    TARVDynamicArray<St_BRepItem*> all;
    toBodyAndItem.item.getAllBodies(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &b);
    EXPECT_EQ(all[1], &a);

    // A body colour reaches them all, a curve colour none.
    std::unique_ptr<St_ColElemType> body(St_ColElemType::createOfKind(1)), curve(St_ColElemType::createOfKind(3));
    // The curve colour goes first, while both counters are still zero, so a wrong delivery cannot
    // be hidden by the body colour that follows.
    toBodyAndItem.item.useColorElm(curve.get());
    EXPECT_EQ(a.colours + b.colours, 0);
    toBodyAndItem.item.useColorElm(body.get());
    EXPECT_EQ(a.colours, 1);
    EXPECT_EQ(b.colours, 1);
}

// The walk has to remember where it has been. Without that the self-mapping representation would
// recurse for ever, and the forty shared levels would take time doubling with each level.
TEST(MappedItems, SharedAndCyclicMapsAreWalkedOnce) {
    EngineSession engine;
    // A representation that maps itself, besides its body.
    FakeBody a;
    FakeRep self;
    // The mapping takes only the address of the representation, so it can be made before the items
    // are added; its own item then closes the loop.
    Mapping loop(&self);
    self.items.append(&a);
    self.items.append(&loop.item);
    TARVDynamicArray<St_BRepItem*> all;
    loop.item.getAllBodies(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], &a);

    // Forty levels, each mapping the next twice: walked once per level.
    const int levels = 40;
    // Held through pointers so that the addresses stored in maps and item lists stay valid while
    // these vectors grow.
    std::vector<std::unique_ptr<FakeRep>> reps;
    std::vector<std::unique_ptr<Mapping>> maps;
    std::vector<std::unique_ptr<FakeBody>> bodies;
    // All representations must exist before the linking loop, because level i maps level i + 1.
    for (int i = 0; i < levels; ++i) reps.push_back(std::make_unique<FakeRep>());
    for (int i = 0; i < levels; ++i) {
        bodies.push_back(std::make_unique<FakeBody>());
        reps[static_cast<size_t>(i)]->items.append(bodies.back().get());
        // The last level has only its body, which ends the chain. Walking every path separately
        // would reach it 2^39 times.
        if (i + 1 < levels) {
            for (int k = 0; k < 2; ++k) {
                maps.push_back(std::make_unique<Mapping>(reps[static_cast<size_t>(i) + 1].get()));
                reps[static_cast<size_t>(i)]->items.append(&maps.back()->item);
            }
        }
    }
    Mapping top(reps[0].get());
    // The list still holds the body of the first part of the test, and the walk adds to what is
    // there.
    all.clear();
    top.item.getAllBodies(all);
    ASSERT_EQ(all.size(), static_cast<size_t>(levels));
    // Each level lists its body ahead of its two items, so going down the first item meets the
    // bodies in level order, and the second item adds nothing.
    for (int i = 0; i < levels; ++i) EXPECT_EQ(all[static_cast<size_t>(i)], bodies[static_cast<size_t>(i)].get());
    std::unique_ptr<St_ColElemType> colour(St_ColElemType::createOfKind(1));
    top.item.useColorElm(colour.get());
    // Colouring must follow the same rule as collecting: a body reached by many paths is coloured
    // once.
    for (const auto& body : bodies) EXPECT_EQ(body->colours, 1);
}

TEST(MappedItems, BodiesOfAShapeRepresentationAreItsBodyItems) {
    // A mapped SHAPE_REPRESENTATION gives the items that are bodies (data
    // type 1), through its nested mapped items too; its other items (a
    // placement, a representation used as an item) are no bodies.
    EngineSession engine;
    struct Body : FakeBody {
        // The real representation picks bodies by data type, whereas the fake one above asks
        // isBody, so this type has to answer both.
        DataType getDataType() const override { return DataType_Body; }
    } a, b;
    St_ShapeRepresentation inner, outer, usedAsItem;
    St_Axis2Placement3d frame;
    inner.addToNodeList(&frame);
    inner.addToNodeList(&a);
    Mapping toInner(&inner);
    outer.addToNodeList(&usedAsItem);
    outer.addToNodeList(&b);
    outer.addToNodeList(&toInner.item);
    // Body a is now reachable twice, through the nested item and directly. The walk yields b, then
    // a from the inner representation, and drops the repeat, hence two bodies and not three.
    outer.addToNodeList(&a);
    Mapping toOuter(&outer);
    TARVDynamicArray<St_BRepItem*> all;
    toOuter.item.getAllBodies(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &b);
    EXPECT_EQ(all[1], &a);
}

// Only resolving the reference to the mapped representation takes away its free state.
// Constructing the map with it does not, and neither does resolving the origin.
TEST(RepresentationMaps, TheMappedRepresentationIsNoFreeRootWhateverTheOrder) {
    EngineSession engine;
    FakeRep rep;
    St_Axis2Placement3d origin;
    St_RepMap map(&rep);
    EXPECT_TRUE(rep.getFree());
    map.idCallback(nullptr, &origin);
    EXPECT_TRUE(rep.getFree());
    map.idCallback(nullptr, &rep);
    EXPECT_FALSE(rep.getFree());

    // Read with the item before its map: the references resolve all the same.
    auto r = testfile::readRecords(std::string(kFrames) + "#31=MAPPED_ITEM('m',#30,#11);\n#30=REPRESENTATION_MAP(#12,#20);\n" +
                       "#32=MPPITM('',#33,#11);\n#33=RPRMP(#10,#20);\n");
    ASSERT_TRUE(r->ok);
    auto* item = dynamic_cast<St_MappedItem*>(r->byId(31));
    ASSERT_NE(item, nullptr);
    // The item's record stood before that of its map, so the reference can only be filled in once
    // the later record has been read.
    EXPECT_EQ(item->getRepMap(), r->byId(30));
    EXPECT_EQ(item->getMappedRep(), r->byId(20));
    EXPECT_STREQ(item->label.c_str(), "m");
    EXPECT_EQ(std::string(item->getName().toZrString().c_str()), "m");
    auto* shortItem = dynamic_cast<St_MappedItem*>(r->byId(32));
    ASSERT_NE(shortItem, nullptr);
    EXPECT_EQ(shortItem->getRepMap(), r->byId(33));
    const std::string w1 = testfile::writtenRecords(r->repo, &r->header);
    EXPECT_NE(w1.find("#31=MAPPED_ITEM('m',#30,#11);"), std::string::npos) << w1;
    EXPECT_NE(w1.find("#30=REPRESENTATION_MAP(#12,#20);"), std::string::npos) << w1;
    // The short keyword RPRMP was read, yet the record is written with its long name.
    EXPECT_NE(w1.find("#33=REPRESENTATION_MAP(#10,#20);"), std::string::npos) << w1;
    auto again = testfile::readRecords(w1);
    ASSERT_TRUE(again->ok);
    // A second round trip must give the same text, so nothing is lost or reordered by reading the
    // output.
    EXPECT_EQ(testfile::writtenRecords(again->repo, &again->header), w1);
}

// The context given to a mapped item becomes its mapped representation's and
// is written with it; a map of a representation kept generic, a source that
// is no map and an item without source change nothing.
TEST(MappedItems, TheMappedRepresentationTakesTheContextGiven) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kFrames) + mapped(10, 11) +
                                   "#40=REPRESENTATION_CONTEXT('written','3D');\n"
                                   "#41=REPRESENTATION_MAP(#10,#42);\n"
                                   "#42=UNKNOWN_REPRESENTATION('x',(#10),#99);\n"
                                   "#43=MAPPED_ITEM('',#41,#11);\n"
                                   "#44=MAPPED_ITEM('',#11,#11);\n");
    ASSERT_TRUE(r->ok);
    auto* item = r->as<St_MappedItem>(31);
    auto* rep = dynamic_cast<St_BaseShapeRepresentation*>(r->byId(20));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(rep, nullptr);
    // The starting point is the context named in the file; without this check the change below
    // could pass unnoticed.
    ASSERT_EQ(rep->getRepContext(), r->byId(99));
    St_DataElement* written = r->byId(40);
    item->setMappedRepContext(written);
    EXPECT_EQ(rep->getRepContext(), written);

    // Item 43 maps a representation that stays generic, and item 44 has a placement as its source.
    for (int32_t id : {43, 44}) {
        auto* other = r->as<St_MappedItem>(id);
        ASSERT_NE(other, nullptr) << id;
        // Passes the old context #99, so if either call reached #20 by mistake it would undo the
        // change to #40 and the check below would fail.
        other->setMappedRepContext(r->byId(99));
    }
    St_MappedItem().setMappedRepContext(written);
    EXPECT_EQ(rep->getRepContext(), written);
    const std::string text = testfile::writtenRecords(r->repo, &r->header);
    EXPECT_NE(text.find("#20=SHAPE_REPRESENTATION('part',(#10),#40);"), std::string::npos) << text;
    EXPECT_NE(text.find("#42=UNKNOWN_REPRESENTATION('x',(#10),#99);"), std::string::npos) << text;
}

// Copying must duplicate attributes, not share them, because each attribute refers back to the one
// element that carries it.
TEST(RepresentationItems, CopiesTakeTheirOwnAttributes) {
    St_RepItem item;
    item.label = Zr_String("edge");
    item.setID(7);
    auto* name = new St_NameAttrib();
    name->setStr("x");
    item.setAttrib(name);
    St_RepItem copy(item);
    EXPECT_EQ(copy.getID(), 7);
    EXPECT_STREQ(copy.label.c_str(), "edge");
    ASSERT_EQ(copy.attribs().size(), 1u);
    EXPECT_NE(copy.attribs()[0], item.attribs()[0]);
    // The duplicate has to name the copy as its element; still naming the source would tie it to
    // the wrong object.
    EXPECT_EQ(copy.attribs()[0]->getElm(), &copy);
    St_GeomRepItem g;
    g.setAttrib(new St_NameAttrib());
    St_GeomRepItem h;
    // Assignment must follow the same rule as copy construction, here into an element that had no
    // attributes before.
    h = g;
    ASSERT_EQ(h.attribs().size(), 1u);
    EXPECT_NE(h.attribs()[0], g.attribs()[0]);
    EXPECT_STREQ(item.name(), "REPRESENTATION_ITEM");
    EXPECT_STREQ(item.getShortName(), "RPRITM");
    EXPECT_STREQ(g.getShortName(), "GMRPIT");
}
