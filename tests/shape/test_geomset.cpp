// Geometric sets and curve sets as the host receives them: the bodies the
// reader document hands out (one per wire edge when exploding, one for all
// wires otherwise, one for the faces, one for the points), with the counts
// of edges and vertices worked out by hand from the records, the curves
// that give no wire warned of, and the per-context sheet option kept and
// put back around a hand-over.
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_bodysummary.h"
#include "st_colour.h"
#include "st_geomset.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using bodytest::ReadDoc;

// A circle of radius 2 round the origin (#6, closed: one vertex), a line
// segment as a B-spline from the origin to (10,0,0) (#8) and a trimmed line
// from (10,0,0) to (10,10,0) (#13), whose start meets the B-spline's end;
// two points #1 and #2; a second trimmed line #15 from (10,10,0) to
// (0,10,0) and a composite curve #42 of #13 and #15.
const std::string kGeometry =
    "#1=CARTESIAN_POINT('p1',(0.,0.,0.));#2=CARTESIAN_POINT('p2',(5.,5.,5.));#3=DIRECTION('',(0.,0.,1.));"
    "#4=DIRECTION('',(1.,0.,0.));#5=AXIS2_PLACEMENT_3D('',#1,#3,#4);#6=CIRCLE('c',#5,2.);"
    "#7=CARTESIAN_POINT('',(10.,0.,0.));"
    "#8=B_SPLINE_CURVE_WITH_KNOTS('b',1,(#1,#7),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);"
    "#9=CARTESIAN_POINT('',(10.,10.,0.));#10=DIRECTION('',(0.,1.,0.));#11=VECTOR('',#10,1.);#12=LINE('l',#7,#11);"
    "#13=TRIMMED_CURVE('t',#12,(#7),(#9),.T.,.CARTESIAN.);#14=CARTESIAN_POINT('',(0.,10.,0.));"
    "#16=DIRECTION('',(-1.,0.,0.));#17=VECTOR('',#16,1.);#18=LINE('',#9,#17);"
    "#15=TRIMMED_CURVE('u',#18,(#9),(#14),.T.,.CARTESIAN.);"
    "#40=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#13);#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#15);"
    "#42=COMPOSITE_CURVE('cc',(#40,#41),.F.);#50=PLANE('',#5);"
    "#51=RECTANGULAR_TRIMMED_SURFACE('',#50,0.,1.,0.,1.,.T.,.T.);\n";

// The set #60 of the entity over the members, held by a wireframe
// representation in millimetres.
std::string setRecords(const char* entity, const std::string& members) {
    return kGeometry + bodytest::context(100, "MILLI") + "#60=" + entity + "('s',(" + members +
           "));#61=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('r',(#60),#100);\n";
}

void setOption(const char* key, bool value) {
    if (TARVOption* o = TARVInternalOptionManager::GetOption(TARVString(key))) o->SetValue(value);
}

// What the host receives of one body: its form, its id, its faces, its
// edges and vertices (those of the form) and the points it hands beside.
struct Handed {
    std::string as;
    int id, faces, edges, vertices, dots = 0;
    bool operator==(const Handed& o) const {
        return std::tie(as, id, faces, edges, vertices, dots) == std::tie(o.as, o.id, o.faces, o.edges, o.vertices, o.dots);
    }
};

std::ostream& operator<<(std::ostream& out, const Handed& p) {
    return out << "{" << p.as << " #" << p.id << " f" << p.faces << " e" << p.edges << " v" << p.vertices << " d"
               << p.dots << "}";
}

std::vector<Handed> handedOut(const ReadDoc& d) {
    std::vector<Handed> out;
    for (int i = 0; i < d->GetNumberOfSolids(); ++i) {
        const St_BodySummary s = St_SummariseBody(*d->GetSolidAt(i));
        out.push_back({s.as, s.id, s.faces, s.edges, s.vertices, s.dots});
    }
    return out;
}

class GeomSets : public testfile::EngineTest {};

// Curve sets of points, of curves and of both, exploded and not. Trimmed
// curves come first, then the other curves in member order; the circle is
// closed (one vertex); merged, the
// B-spline's end and the trimmed line's start are one vertex. A set with
// points keeps its wires whole or exploded.
TEST_F(GeomSets, CurveSetsOfPointsCurvesAndBothWithAndWithoutExplode) {
    const Handed trimmed{"wire", -60, 0, 1, 2}, spline{"wire", -60, 0, 1, 2}, circle{"wire", -60, 0, 1, 1};
    const Handed points{"vertices", -60, 0, 0, 2}, pointsWhole{"vertices", 60, 0, 0, 2};
    const Handed allWires{"wire", -60, 0, 3, 4};
    struct Case {
        const char* members;
        bool explode;
        std::vector<Handed> want;
    };
    const Case cases[] = {
        {"#1,#2", true, {pointsWhole}},
        {"#1,#2", false, {pointsWhole}},
        {"#6,#8,#13", true, {trimmed, circle, spline}},
        {"#6,#8,#13", false, {allWires}},
        {"#6,#8,#1,#13,#2", true, {trimmed, circle, spline, points}},
        {"#6,#8,#1,#13,#2", false, {allWires, points}},
    };
    for (const Case& c : cases) {
        setOption(TARVOptionName::Zunto_Import_Explode_Class2Wires, c.explode);
        ReadDoc d(setRecords("GEOMETRIC_CURVE_SET", c.members));
        EXPECT_EQ(handedOut(d), c.want) << c.members << (c.explode ? " exploded" : " whole");
    }
}

// An explode option the host's table lacks counts as on, its value at
// engine start (the next engine start registers it again).
TEST_F(GeomSets, AnAbsentExplodeOptionCountsAsOn) {
    ASSERT_TRUE(TARVInternalOptionManager::RemoveOption(TARVString(TARVOptionName::Zunto_Import_Explode_Class2Wires)));
    ReadDoc d(setRecords("GEOMETRIC_CURVE_SET", "#6,#8,#1"));
    const std::vector<Handed> want = {{"wire", -60, 0, 1, 1}, {"wire", -60, 0, 1, 2}, {"vertices", -60, 0, 0, 1}};
    EXPECT_EQ(handedOut(d), want);
}

// Every kind of curve a set may hold gives its wires, or a warning names
// the member left out: unbounded lines and conics without trims give none;
// a composite curve of trimmed segments gives its segments, chained.
TEST_F(GeomSets, EveryCurveKindGivesItsWiresOrIsWarnedOf) {
    const std::string more =
        "#30=PARABOLA('',#5,1.);#31=HYPERBOLA('',#5,2.,1.);#32=ELLIPSE('',#5,3.,1.);"
        "#33=POLYLINE('',(#1,#7,#9));"
        "#34=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#7),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),"
        ".UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,2.))REPRESENTATION_ITEM(''));";
    struct Case {
        const char* member;
        int wires, vertices; // exploded: the vertices of all wire bodies
        const char* warned;  // the member a warning names, or null
    };
    const Case cases[] = {
        {"#12", 0, 0, "Entity #12 (LINE)"},
        {"#30", 0, 0, "Entity #30 (PARABOLA)"},
        {"#31", 0, 0, "Entity #31 (HYPERBOLA)"},
        {"#32", 1, 1, nullptr},
        {"#33", 2, 4, nullptr},
        {"#34", 1, 2, nullptr},
        {"#42", 2, 4, nullptr},
        {"#50", 0, 0, "Entity #50 (PLANE)"},
    };
    for (const Case& c : cases) {
        TARVRecorder::clear();
        ReadDoc d(more + setRecords("GEOMETRIC_CURVE_SET", c.member));
        int wires = 0, vertices = 0;
        for (const Handed& p : handedOut(d)) {
            EXPECT_EQ(p.as, "wire") << c.member;
            wires += p.edges;
            vertices += p.vertices;
        }
        EXPECT_EQ(wires, c.wires) << c.member;
        EXPECT_EQ(vertices, c.vertices) << c.member;
        if (c.warned) EXPECT_TRUE(testfile::anyWarningHas(c.warned, "left out")) << c.member;
        else EXPECT_FALSE(testfile::anyWarningHas("left out", "")) << c.member;
    }
}

// Composite curves of trimmed segments, whole: one wire body of the chained
// segments (two edges, three vertices).
TEST_F(GeomSets, ACompositeCurveOfTrimmedSegmentsIsOneChainedWire) {
    setOption(TARVOptionName::Zunto_Import_Explode_Class2Wires, false);
    for (const char* entity : {"GEOMETRIC_CURVE_SET", "GEOMETRIC_SET"}) {
        ReadDoc d(setRecords(entity, "#42"));
        const std::vector<Handed> want = {{"wire", -60, 0, 2, 3}};
        EXPECT_EQ(handedOut(d), want) << entity;
    }
}

// A geometric set's curve group (its composite curve) gives subsets that
// carry the set's negated number, never a number of their own, and answer
// the composite's label; the set's own wires, its face and its points
// follow.
TEST_F(GeomSets, AGeometricSetHandsOutGroupsWiresFacesAndPoints) {
    ReadDoc d(setRecords("GEOMETRIC_SET", "#42,#8,#51,#2"));
    const std::vector<Handed> want = {{"wire", -60, 0, 1, 2},
                                     {"wire", -60, 0, 1, 2},
                                     {"wire", -60, 0, 1, 2},
                                     {"trimmed", -60, 1, 0, 0},
                                     {"vertices", -60, 0, 0, 1}};
    EXPECT_EQ(handedOut(d), want);
    ASSERT_EQ(d->GetNumberOfSolids(), 5);
    EXPECT_STREQ(d->GetSolidAt(0)->getLabel(), "cc");
    EXPECT_STREQ(d->GetSolidAt(2)->getLabel(), "s");
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(d->GetSolidAt(i)->name(), "GEOMETRIC_SET");
    // The subsets are made once; a subset has none of its own.
    auto* set = d.as<St_GeomSetBody>(60);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getCompoundBodyList(), set->getCompoundBodyList());
    EXPECT_EQ(set->getCompoundBodyList()[0], d->GetSolidAt(0));
    EXPECT_TRUE(d->GetSolidAt(0)->getCompoundBodyList().isEmpty());
    EXPECT_FALSE(d->GetSolidAt(0)->isCompound());

    setOption(TARVOptionName::Zunto_Import_Explode_Class2Wires, false);
    ReadDoc whole(setRecords("GEOMETRIC_SET", "#42,#8,#51,#2"));
    const std::vector<Handed> grouped = {
        {"wire", -60, 0, 2, 3}, {"wire", -60, 0, 1, 2}, {"trimmed", -60, 1, 0, 0}, {"vertices", -60, 0, 0, 1}};
    EXPECT_EQ(handedOut(whole), grouped);
}

// A set of faces and points only goes whole; a set of nothing usable is
// dropped (points too, without free points); the repair runs once.
TEST_F(GeomSets, SetsWithoutWiresGoWholeAndEmptyOnesAreDropped) {
    ReadDoc d(setRecords("GEOMETRIC_SET", "#51,#1"));
    auto* set = d.as<St_GeomSetBody>(60);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->isCompound());
    EXPECT_EQ(handedOut(d), (std::vector<Handed>{{"trimmed", 60, 1, 0, 0, 1}}));
    EXPECT_EQ(set->getNumberOfDotVertices(), 1);
    set->fix();
    EXPECT_EQ(set->dotVertices().size(), 1u);

    ReadDoc empty(setRecords("GEOMETRIC_CURVE_SET", "#12"));
    EXPECT_EQ(empty->GetNumberOfSolids(), 0);

    // Without free points a set of points hands nothing over.
    setOption(TARVOptionName::Zunto_Read_ReadFreePoints, false);
    for (const char* entity : {"GEOMETRIC_SET", "GEOMETRIC_CURVE_SET"}) {
        ReadDoc points(setRecords(entity, "#1,#2"));
        EXPECT_EQ(points->GetNumberOfSolids(), 0) << entity;
    }
    ReadDoc noPoints(setRecords("GEOMETRIC_SET", "#6,#1"));
    EXPECT_EQ(handedOut(noPoints), (std::vector<Handed>{{"wire", -60, 0, 1, 1}}));
}

// A curve set's CARTESIAN_POINT reaches the host as a free point that
// answers the point's number and label, at the point's place.
TEST_F(GeomSets, APointOfACurveSetIsAFreePointOfThePoint) {
    ReadDoc d(setRecords("GEOMETRIC_CURVE_SET", "#2"));
    ASSERT_EQ(d->GetNumberOfSolids(), 1);
    St_BodyTag* set = d->GetSolidAt(0);
    ASSERT_NE(set->fetchVertex(), nullptr);
    ASSERT_EQ(set->getNumberOfDotVertices(), 1);
    auto* point = dynamic_cast<St_FreePoint*>(set->getDotVertexAt(0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getID(), 2);
    EXPECT_STREQ(point->getLabel(), "p2");
    EXPECT_TRUE(testfile::near(point->getGeometry(), TARVPoint3D(5., 5., 5.)));
    EXPECT_EQ(set->getDotVertexAt(1), nullptr);
}

// A set is written back with its members; a name given by the host
// replaces an empty one.
TEST_F(GeomSets, ASetIsWrittenWithTheNameTheHostGave) {
    auto r = testfile::readRecords(kGeometry + "#60=GEOMETRIC_SET('',(#6,#13));#62=GEOMETRIC_CURVE_SET('k',(#1));\n");
    ASSERT_TRUE(r->ok);
    auto* set = r->as<St_GeomSetBody>(60);
    ASSERT_NE(set, nullptr);
    set->setNameStr("named");
    const std::string written = testfile::writtenRecords(r->repo);
    EXPECT_NE(written.find("GEOMETRIC_SET('named',(#"), std::string::npos) << written;
    EXPECT_NE(written.find("GEOMETRIC_CURVE_SET('k',(#"), std::string::npos) << written;
}

// A body colour is the set's own; with propagation on, surface members take
// its surface colour and curve members its curve colour, when those are
// given.
TEST_F(GeomSets, ABodyColourReachesTheMembersOnlyWhenPropagated) {
    auto colour = [](bool curve) {
        St_BodyColour c;
        c.set = c.surfColour.set = c.surfColour.curveColour.set = c.surfColour.curveColour.pointColour.set = true;
        c.pointColour.set = c.curveColour.pointColour.set = true;
        c.curveColour.set = curve;
        c.surfColour.red = 1.0;
        c.curveColour.green = 1.0;
        return c;
    };
    struct Case {
        bool propagate, curve;
        bool surfaceColoured, curveColoured;
    };
    const Case cases[] = {{false, true, false, false}, {true, true, true, true}, {true, false, true, false}};
    for (const Case& c : cases) {
        setOption(TARVOptionName::Zunto_Read_PropagateColDownwards, c.propagate);
        ReadDoc d(setRecords("GEOMETRIC_SET", "#6,#51"));
        auto* set = d.as<St_GeomSetBody>(60);
        ASSERT_NE(set, nullptr);
        St_BodyColour body = colour(c.curve);
        set->useColorElm(&body);
        double r = 0, g = 0, b = 0;
        EXPECT_TRUE(set->getColor(r, g, b));
        EXPECT_EQ(d.as<St_DataElement>(51)->getColor(r, g, b), c.surfaceColoured) << c.propagate << c.curve;
        if (c.surfaceColoured) {
            EXPECT_EQ(r, 1.0);
        }
        EXPECT_EQ(d.as<St_DataElement>(6)->getColor(r, g, b), c.curveColoured) << c.propagate << c.curve;
        if (c.curveColoured) {
            EXPECT_EQ(g, 1.0);
        }
    }
}

// Odd records: a set whose members are no list is kept as read, warned of
// and never handed out; a member that never arrives is skipped, one of a
// foreign kind (a direction, the set itself) is warned of, one listed twice
// gives its wire once.
TEST_F(GeomSets, OddRecordsAreKeptWarnedOfAndSkipped) {
    TARVRecorder::clear();
    ReadDoc misfit(kGeometry + bodytest::context(100, "MILLI") +
                   "#60=GEOMETRIC_SET('s',#13);#61=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('r',(#60),#100);\n");
    EXPECT_EQ(misfit.as<St_GeomSetBody>(60), nullptr);
    EXPECT_EQ(misfit->GetNumberOfSolids(), 0);
    EXPECT_TRUE(testfile::anyWarningHas("#60", "GEOMETRIC_SET"));

    TARVRecorder::clear();
    ReadDoc d(setRecords("GEOMETRIC_CURVE_SET", "#13,#999,#3,#60,#13"));
    EXPECT_EQ(handedOut(d), (std::vector<Handed>{{"wire", -60, 0, 1, 2}}));
    EXPECT_TRUE(testfile::anyWarningHas("Entity #3 (DIRECTION)", "left out"));
    EXPECT_TRUE(testfile::anyWarningHas("Entity #60 (GEOMETRIC_CURVE_SET)", "left out"));
}

// The per-context sheet option is set for a hand-over and put back after;
// a release without a lock leaves the host's value alone.
TEST_F(GeomSets, TheSheetOptionIsPutBackOnlyAfterALock) {
    const char* key = "/OUT/AllSheetsInSingleBody";
    TARVOption* sheets = TARVInternalOptionManager::AddOption(TARVString(key), true);
    ASSERT_NE(sheets, nullptr);
    ReadDoc d(setRecords("GEOMETRIC_SET", "#51"));
    St_GeomSetBody* set = d.as<St_GeomSetBody>(60);
    ASSERT_NE(set, nullptr);
    auto value = [&] { return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key))); };

    // Off: nothing changes.
    set->lockContext("OUT");
    sheets->SetValue(false);
    set->releaseContext("OUT");
    EXPECT_FALSE(value());

    setOption(TARVOptionName::Zunto_Read_Class2SurfsInSingleMultiLumpedBody, true);
    sheets->SetValue(true);
    set->releaseContext("OUT");
    EXPECT_TRUE(value()) << "a release without a lock overwrote the host's option";
    sheets->SetValue(false);
    set->lockContext("OUT");
    EXPECT_TRUE(value());
    set->releaseContext("OUT");
    EXPECT_FALSE(value());
    sheets->SetValue(true);
    set->releaseContext("OUT");
    EXPECT_TRUE(value());
    set->lockContext(nullptr);
    set->lockContext("NONE");
    TARVInternalOptionManager::RemoveOption(TARVString(key));
}

} // namespace
