// The analytic, offset and replica surfaces, points on geometry and curve
// replicas: the kernel arguments each record gives, worked out by hand;
// points against the ISO 10303-42 formulas of iso_surface_eval.h; records
// that give no geometry; the cone's apex operations and its mirror, which
// leaves the file's elements alone; replicas on copies in file units; plane
// angles of parameters; the write side.
#include "iso_surface_eval.h"
#include "st_conics.h"
#include "st_elementarysrf.h"
#include "st_replicas.h"
#include "st_surfacesampler.h"
#include "test_file_read.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace testfile;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

class Surfaces : public EngineTest {};

// #1 AXIS2_PLACEMENT_3D at #2 = (0,0,0) with axis #3 = (0,0,1) and
// ref_direction #4 = (1,0,0); #5 with both directions omitted; #6 skew, at
// #7 = (1,2,3), axis #8 = (0,0.6,0.8), ref #4.
const char* const kFrames =
    "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
    "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#5=AXIS2_PLACEMENT_3D('',#2,$,$);"
    "#7=CARTESIAN_POINT('',(1.,2.,3.));#8=DIRECTION('',(0.,0.6,0.8));#6=AXIS2_PLACEMENT_3D('',#7,#8,#4);";

// The definitions traverse hands over.
struct Defs : Zr_SurfaceCallback3 {
    void doCallback(const Zr_Plane3Def& d, const TARVMorph3D&) override { plane.reset(new Zr_Plane3Def(d)); }
    void doCallback(const Zr_Cone3Def& d, const TARVMorph3D&) override { cone.reset(new Zr_Cone3Def(d)); }
    void doCallback(const Zr_Ellipsoid3Def& d, const TARVMorph3D&) override { ellipsoid.reset(new Zr_Ellipsoid3Def(d)); }
    void doCallback(const Zr_Torus3Def& d, const TARVMorph3D&) override { torus.reset(new Zr_Torus3Def(d)); }
    void doCallback(const Zr_OffsetSurface3Def& d, const TARVMorph3D&) override { offset.reset(new Zr_OffsetSurface3Def(d)); }
    std::shared_ptr<Zr_Plane3Def> plane;
    std::shared_ptr<Zr_Cone3Def> cone;
    std::shared_ptr<Zr_Ellipsoid3Def> ellipsoid;
    std::shared_ptr<Zr_Torus3Def> torus;
    std::shared_ptr<Zr_OffsetSurface3Def> offset;
};

Defs defsOf(const St_DataElement* e) {
    Defs d;
    if (const auto* s = dynamic_cast<const St_Surface*>(e)) s->traverse(&d);
    return d;
}

// The ISO point of record id of the records (read apart from the translator).
TARVPoint3D isoPoint(const std::string& records, uint32_t id, double angleFactor, double u, double v) {
    const steprecords::File file(bareText(records));
    isosurface::Surface s;
    if (!isosurface::surfaceOf(file, id, angleFactor, s) || !s.comparable) return TARVPoint3D(NAN, NAN, NAN);
    return isosurface::pointAt(s, u, v);
}

// The kernel point at the entity's (u, v).
TARVPoint3D kernelPoint(St_DataElement* e, double u, double v) {
    const Zr_BaseSurface3Handle s = St_Surface::fetchSurface(e);
    St_SurfaceParamMap map;
    if (!s.IsValid() || !St_SurfaceStepMap(e, map)) return TARVPoint3D(NAN, NAN, NAN);
    return s->eval(map.apply(TARVPoint2D(u, v)));
}

// --- kernel arguments -----------------------------------------------------------------

TEST_F(Surfaces, KernelArgumentsAreTheEntitysNumbers) {
    St_System::unitData.angleFactor = kDegree;
    struct Case {
        const char* what;
        const char* record; // #9, over the frames
        std::function<void(const Defs&, St_DataElement*)> check;
    };
    const Case cases[] = {
        {"plane with an omitted axis: the normal (0,0,1)", "#9=PLANE('',#5);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.plane);
             EXPECT_TRUE(near(d.plane->normal, TARVPoint3D(0, 0, 1)));
         }},
        {"cylinder of radius 5", "#9=CYLINDRICAL_SURFACE('',#5,5.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.cone);
             EXPECT_TRUE(near(d.cone->base.centre, TARVPoint3D(0, 0, 0)));
             EXPECT_TRUE(near(d.cone->base.major, TARVPoint3D(5, 0, 0)));
             EXPECT_TRUE(near(d.cone->base.minor, TARVPoint3D(0, -5, 0)));
             EXPECT_EQ(d.cone->cosA, 1.0);
             EXPECT_EQ(d.cone->sinA, 0.0);
             EXPECT_EQ(d.cone->third, 1.0);
             EXPECT_TRUE(d.cone->cylinder);
         }},
        {"sphere of radius 2 with ref_direction (0,1,0)",
         "#10=DIRECTION('',(0.,1.,0.));#11=AXIS2_PLACEMENT_3D('',#2,#3,#10);#9=SPHERICAL_SURFACE('',#11,2.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.ellipsoid);
             EXPECT_TRUE(near(d.ellipsoid->axis1, TARVPoint3D(0, 2, 0)));
             EXPECT_TRUE(near(d.ellipsoid->axis2, TARVPoint3D(-2, 0, 0)));
             EXPECT_TRUE(near(d.ellipsoid->axis3, TARVPoint3D(0, 0, 2)));
         }},
        {"cone of radius 10 and 30 degrees", "#9=CONICAL_SURFACE('',#1,10.,30.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.cone);
             EXPECT_NEAR(d.cone->cosA, 0.8660254037844387, 1e-15);
             EXPECT_NEAR(d.cone->sinA, 0.5, 1e-15);
             EXPECT_EQ(d.cone->third, 1.0);
             EXPECT_FALSE(d.cone->cylinder);
             EXPECT_TRUE(near(d.cone->base.major, TARVPoint3D(10, 0, 0)));
             EXPECT_TRUE(near(d.cone->base.minor, TARVPoint3D(0, -10, 0)));
             EXPECT_FALSE(static_cast<St_Cone*>(e)->hasZeroSemiAngle());
         }},
        // Not the frame turned half a turn with |sin a|: that cone widens
        // along z where this one narrows.
        {"cone of -30 degrees: the signed sine on the same frame", "#9=CONICAL_SURFACE('',#1,10.,-30.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.cone);
             EXPECT_NEAR(d.cone->cosA, 0.8660254037844387, 1e-15);
             EXPECT_NEAR(d.cone->sinA, -0.5, 1e-15);
             EXPECT_TRUE(near(d.cone->base.major, TARVPoint3D(10, 0, 0)));
             EXPECT_TRUE(near(d.cone->base.minor, TARVPoint3D(0, -10, 0)));
         }},
        {"cone of 0 degrees", "#9=CONICAL_SURFACE('',#1,10.,0.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.cone);
             EXPECT_EQ(d.cone->cosA, 1.0);
             EXPECT_EQ(d.cone->sinA, 0.0);
             EXPECT_TRUE(static_cast<St_Cone*>(e)->hasZeroSemiAngle());
         }},
        {"cone of radius 0 and 45 degrees: base one unit up, radius 1", "#9=CONICAL_SURFACE('',#1,0.,45.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.cone);
             EXPECT_TRUE(near(d.cone->base.centre, TARVPoint3D(0, 0, 1)));
             EXPECT_TRUE(near(d.cone->base.major, TARVPoint3D(1, 0, 0)));
             EXPECT_EQ(static_cast<St_Cone*>(e)->getBaseHeight(), 1.0);
         }},
        {"cone of radius 0 and -45 degrees: base one unit down", "#9=CONICAL_SURFACE('',#1,0.,-45.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.cone);
             EXPECT_TRUE(near(d.cone->base.centre, TARVPoint3D(0, 0, -1)));
             EXPECT_TRUE(near(d.cone->base.major, TARVPoint3D(1, 0, 0)));
             EXPECT_EQ(static_cast<St_Cone*>(e)->getBaseHeight(), -1.0);
         }},
        {"torus 10, 2", "#9=TOROIDAL_SURFACE('',#5,10.,2.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.torus);
             EXPECT_TRUE(near(d.torus->axis, TARVPoint3D(0, 0, 1)));
             EXPECT_TRUE(near(d.torus->majorVector, TARVPoint3D(10, 0, 0)));
             EXPECT_EQ(d.torus->minorRadius, 2.0);
             EXPECT_TRUE(d.torus->flag);
             EXPECT_EQ(d.torus->type(), 0);
         }},
        {"torus -10, 2: the negative-major-radius ring", "#9=TOROIDAL_SURFACE('',#5,-10.,2.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.torus);
             EXPECT_TRUE(near(d.torus->majorVector, TARVPoint3D(10, 0, 0)));
             EXPECT_FALSE(d.torus->flag);
             EXPECT_EQ(d.torus->type(), 3);
         }},
        {"torus 1, 2: the minor radius as given", "#9=TOROIDAL_SURFACE('',#5,1.,2.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.torus);
             EXPECT_EQ(d.torus->minorRadius, 2.0);
             EXPECT_EQ(d.torus->type(), 2);
         }},
        {"degenerate torus .F.: the lemon", "#9=DEGENERATE_TOROIDAL_SURFACE('',#5,1.,3.,.F.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.torus);
             EXPECT_FALSE(d.torus->flag);
             EXPECT_EQ(d.torus->type(), 1);
             EXPECT_TRUE(static_cast<St_Surface*>(e)->IsDegenerateToroidalSurfaceAndLemon());
         }},
        {"degenerate torus .T.: the apple", "#9=DEGENERATE_TOROIDAL_SURFACE('',#5,1.,3.,.T.);",
         [](const Defs& d, St_DataElement* e) {
             ASSERT_TRUE(d.torus);
             EXPECT_TRUE(d.torus->flag);
             EXPECT_EQ(d.torus->type(), 2);
             EXPECT_FALSE(static_cast<St_Surface*>(e)->IsDegenerateToroidalSurfaceAndLemon());
         }},
        {"offset of a plane by 2.5", "#10=PLANE('',#6);#9=OFFSET_SURFACE('',#10,2.5,.F.);",
         [](const Defs& d, St_DataElement*) {
             ASSERT_TRUE(d.offset);
             EXPECT_EQ(d.offset->getDistance(), 2.5);
             ASSERT_TRUE(d.offset->getBase().IsValid());
             EXPECT_EQ(d.offset->getBase()->GetZrSurfaceType3(), Zr_SurfaceType_Plane);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed f(std::string(kFrames) + c.record);
        ASSERT_TRUE(f.ok);
        St_DataElement* e = f.element(9);
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->isGeneric());
        c.check(defsOf(e), e);
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
    }
}

// The kernel at the mapped (u, v) is the ISO point: the maps of
// St_SurfaceStepMap on the skew frame, for the kinds whose kernel
// parameters are not the entity's.
TEST_F(Surfaces, KernelPointsAreTheIsoPointsThroughTheStepMap) {
    St_System::unitData.angleFactor = 1.0;
    const char* const records[] = {
        "#9=PLANE('',#6);",
        "#9=CYLINDRICAL_SURFACE('',#6,2.);",
        "#9=CONICAL_SURFACE('',#6,0.,0.5);",
        "#9=CONICAL_SURFACE('',#6,3.,-0.25);",
        "#9=DEGENERATE_TOROIDAL_SURFACE('',#6,1.,3.,.F.);",
        "#9=OFFSET_SURFACE('',#10,-0.5,.T.);#10=CONICAL_SURFACE('',#6,3.,0.25);",
    };
    for (const char* r : records) {
        SCOPED_TRACE(r);
        const std::string text = std::string(kFrames) + r;
        Parsed f(text);
        St_DataElement* e = f.element(9);
        const Zr_Span span = St_Surface::fetchStepRange(e);
        ASSERT_TRUE(span.getU().isFinite() && span.getV().isFinite());
        for (double a : {0.0, 0.3, 0.7, 1.0})
            for (double b : {0.0, 0.45, 1.0}) {
                const double u = span.getU().low() + a * span.getU().length();
                const double v = span.getV().low() + b * span.getV().length();
                EXPECT_TRUE(near(kernelPoint(e, u, v), isoPoint(text, 9, 1.0, u, v), 1e-9)) << u << ", " << v;
            }
    }
}

TEST_F(Surfaces, EachCallBuildsANewSurfaceFromTheValuesHeldThen) {
    Parsed f(std::string(kFrames) + "#9=CYLINDRICAL_SURFACE('',#1,2.);");
    auto* c = f.get<St_Cylinder>(9);
    ASSERT_NE(c, nullptr);
    const Zr_BaseSurface3Handle first = c->getSurface(nullptr);
    c->radius = 3.0;
    const Zr_BaseSurface3Handle second = c->getSurface(nullptr);
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(near(first->eval(TARVPoint2D(0, 0)), TARVPoint3D(2, 0, 0)));
    EXPECT_TRUE(near(second->eval(TARVPoint2D(0, 0)), TARVPoint3D(3, 0, 0)));
}

// --- records without geometry --------------------------------------------------------

TEST_F(Surfaces, RecordsWithoutGeometryWarnOnceNamingTheInstance) {
    St_System::unitData.angleFactor = kDegree;
    struct Case {
        const char* what;
        const char* records; // #9
        const char* entity;
    };
    const Case cases[] = {
        {"position that never comes", "#9=PLANE('',#98);", "PLANE"},
        {"position whose axis has no length",
         "#10=DIRECTION('',(0.,0.,0.));#11=AXIS2_PLACEMENT_3D('',#2,#10,#4);#9=PLANE('',#11);", "PLANE"},
        {"position whose ref_direction has no length",
         "#10=DIRECTION('',(0.,0.,0.));#11=AXIS2_PLACEMENT_3D('',#2,#3,#10);#9=CONICAL_SURFACE('',#11,1.,0.5);",
         "CONICAL_SURFACE"},
        {"position that is a point", "#9=CYLINDRICAL_SURFACE('',#2,1.);", "CYLINDRICAL_SURFACE"},
        {"position that is a transformation",
         "#10=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#2,1.,#3);#9=SPHERICAL_SURFACE('',#10,1.);",
         "SPHERICAL_SURFACE"},
        {"cylinder of radius 0", "#9=CYLINDRICAL_SURFACE('',#1,0.);", "CYLINDRICAL_SURFACE"},
        {"sphere of negative radius", "#9=SPHERICAL_SURFACE('',#1,-2.);", "SPHERICAL_SURFACE"},
        {"cone of negative radius", "#9=CONICAL_SURFACE('',#1,-1.,30.);", "CONICAL_SURFACE"},
        {"cone whose cosine is 0", "#9=CONICAL_SURFACE('',#1,1.,90.);", "CONICAL_SURFACE"},
        {"cone of radius 0 and angle 0", "#9=CONICAL_SURFACE('',#1,0.,0.);", "CONICAL_SURFACE"},
        {"torus of minor radius 0", "#9=TOROIDAL_SURFACE('',#1,5.,0.);", "TOROIDAL_SURFACE"},
        {"torus of major radius 0", "#9=TOROIDAL_SURFACE('',#1,0.,1.);", "TOROIDAL_SURFACE"},
        {"torus of negative major radius below the minor", "#9=TOROIDAL_SURFACE('',#1,-1.,2.);", "TOROIDAL_SURFACE"},
        {"degenerate torus whose major radius is the larger",
         "#9=DEGENERATE_TOROIDAL_SURFACE('',#1,3.,2.,.T.);", "DEGENERATE_TOROIDAL_SURFACE"},
        {"degenerate torus of negative major radius",
         "#9=DEGENERATE_TOROIDAL_SURFACE('',#1,-1.,2.,.F.);", "DEGENERATE_TOROIDAL_SURFACE"},
        {"degenerate torus with select_outer .U.",
         "#9=DEGENERATE_TOROIDAL_SURFACE('',#1,1.,2.,.U.);", "DEGENERATE_TOROIDAL_SURFACE"},
        {"offset without basis", "#9=OFFSET_SURFACE('',#98,1.,.F.);", "OFFSET_SURFACE"},
        {"offset of a basis without geometry", "#10=PLANE('',#98);#9=OFFSET_SURFACE('',#10,1.,.F.);", "OFFSET_SURFACE"},
        {"offset of a point", "#9=OFFSET_SURFACE('',#2,1.,.F.);", "OFFSET_SURFACE"},
        {"offset of itself", "#9=OFFSET_SURFACE('',#9,1.,.F.);", "OFFSET_SURFACE"},
        {"replica without operator", "#10=PLANE('',#1);#9=SURFACE_REPLICA('',#10,#98);", "SURFACE_REPLICA"},
        {"replica of scale 0",
         "#10=PLANE('',#1);#20=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#2,0.,#3);"
         "#9=SURFACE_REPLICA('',#10,#20);",
         "SURFACE_REPLICA"},
        {"replicas of each other",
         "#20=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#2,1.,#3);"
         "#9=SURFACE_REPLICA('',#10,#20);#10=SURFACE_REPLICA('',#9,#20);",
         "SURFACE_REPLICA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TARVRecorder::clear();
        Parsed f(std::string(kFrames) + c.records);
        St_DataElement* e = f.element(9);
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->isGeneric());
        EXPECT_FALSE(St_Surface::fetchSurface(e).IsValid());
        EXPECT_FALSE(St_Surface::fetchSurface(e).IsValid());
        St_SurfaceParamMap map;
        EXPECT_FALSE(St_SurfaceStepMap(e, map));
        EXPECT_EQ(static_cast<St_Surface*>(e)->GetZrSurfaceType3(), Zr_SurfaceType_Unknown);
        // Once, naming the instance and the entity.
        size_t mine = 0;
        for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
            if (w.find("Entity #9 (" + std::string(c.entity) + ")") != std::string::npos) ++mine;
        EXPECT_EQ(mine, 1u);
    }
}

// --- CONICAL_SURFACE: apex, axis and mirror ----------------------------------------------

TEST_F(Surfaces, ConeApexAndBase) {
    St_System::unitData.angleFactor = kDegree;
    struct Case {
        double radius, angle;
        TARVPoint3D apex, base, radiusVector;
    };
    const Case cases[] = {
        {10, 45, {0, 0, -10}, {0, 0, 0}, {10, 0, 0}},
        {10, -45, {0, 0, 10}, {0, 0, 0}, {10, 0, 0}},
        {0, 45, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {2, 30, {0, 0, -2 * std::sqrt(3.0)}, {0, 0, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.angle));
        St_Point p(0, 0, 0);
        St_Direction z(0, 0, 1), x(1, 0, 0);
        St_Axis2Placement3d pos(&p, &x, &z);
        const St_Cone cone(c.radius, c.angle, &pos);
        TARVPoint3D apex, base, rv, axis;
        ASSERT_TRUE(cone.getApex(apex) && cone.getBaseCentre(base) && cone.getRadiusVector(rv) && cone.getAxisDirection(axis));
        EXPECT_TRUE(near(apex, c.apex, 1e-12));
        EXPECT_TRUE(near(base, c.base, 1e-12));
        EXPECT_TRUE(near(rv, c.radiusVector, 1e-12));
        EXPECT_TRUE(near(axis, TARVPoint3D(0, 0, 1)));
        // The apex is on the kernel cone.
        const Zr_BaseSurface3Handle k = cone.getSurface(nullptr);
        ASSERT_TRUE(k.IsValid());
        EXPECT_LT(distance(k->eval(k->invert(apex)), apex), 1e-9);
    }
    // The factor as it stands, whatever the degrees flag says.
    St_System::unitData.angleInDegrees = true;
    St_System::unitData.angleFactor = 1.0;
    St_Point p(0, 0, 0);
    St_Axis2Placement3d pos(&p, nullptr, nullptr);
    const St_Cone cone(1.0, 0.5, &pos);
    TARVPoint3D apex;
    ASSERT_TRUE(cone.getApex(apex));
    EXPECT_TRUE(near(apex, TARVPoint3D(0, 0, -1.0 / std::tan(0.5)), 1e-12));
    // No apex on a cone of angle 0.
    const St_Cone cylinder(1.0, 0.0, &pos);
    EXPECT_FALSE(cylinder.getApex(apex));
}

// The mirror through the apex is the cone's own state: the point and the
// direction of the file are not moved (another surface on the same
// placement keeps its place), a rewrite writes the records as read, and the
// mirrored kernel cone holds the image of every point of the cone.
TEST_F(Surfaces, ConeMirrorLeavesTheFileElementsAlone) {
    St_System::unitData.angleFactor = kDegree;
    const char* const placements[] = {
        "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
        "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);",
        // Axis omitted: the default (0,0,1) is turned too.
        "#2=CARTESIAN_POINT('',(0.,0.,0.));#4=DIRECTION('',(1.,0.,0.));#1=AXIS2_PLACEMENT_3D('',#2,$,#4);",
    };
    for (const char* placement : placements) {
        SCOPED_TRACE(placement);
        const std::string records = std::string(placement) + "#9=CONICAL_SURFACE('',#1,10.,45.);#10=PLANE('',#1);";
        Parsed f(records);
        auto* cone = f.get<St_Cone>(9);
        ASSERT_NE(cone, nullptr);
        const Zr_BaseSurface3Handle before = cone->getSurface(nullptr);
        const TARVPoint3D planePoint = kernelPoint(f.element(10), 0.5, 0.25);
        TARVPoint3D apex;
        ASSERT_TRUE(cone->getApex(apex));
        EXPECT_TRUE(near(apex, TARVPoint3D(0, 0, -10)));

        ASSERT_TRUE(cone->mirrorConeThroughApex());
        EXPECT_TRUE(cone->isMirrored());
        TARVPoint3D base, axis, after;
        ASSERT_TRUE(cone->getBaseCentre(base) && cone->getAxisDirection(axis) && cone->getApex(after));
        EXPECT_TRUE(near(base, TARVPoint3D(0, 0, -20)));
        EXPECT_TRUE(near(axis, TARVPoint3D(0, 0, -1)));
        EXPECT_TRUE(near(after, apex));
        EXPECT_TRUE(near(f.get<St_Point>(2)->coords(), TARVPoint3D(0, 0, 0), 0.0));
        if (St_Direction* d = f.get<St_Direction>(3)) {
            EXPECT_TRUE(near(d->coords(), TARVPoint3D(0, 0, 1), 0.0));
        }
        EXPECT_TRUE(near(kernelPoint(f.element(10), 0.5, 0.25), planePoint, 0.0));
        EXPECT_EQ(dataSection(f.repo()), records);

        const Zr_BaseSurface3Handle mirrored = cone->getSurface(nullptr);
        ASSERT_TRUE(before.IsValid() && mirrored.IsValid());
        for (double u : {-3.0, -1.0, 2.0})
            for (double v : {0.0, 1.0, 4.0}) {
                const TARVPoint3D image = apex * 2.0 - before->eval(TARVPoint2D(u, v));
                EXPECT_LT(distance(mirrored->eval(mirrored->invert(image)), image), 1e-9) << u << ", " << v;
            }
        // The image opens the other way: its base lies beyond the apex.
        EXPECT_LT(mirrored->eval(TARVPoint2D(0, 0)).z(), apex.z());

        ASSERT_TRUE(cone->mirrorConeThroughApex());
        EXPECT_FALSE(cone->isMirrored());
        ASSERT_TRUE(cone->getBaseCentre(base));
        EXPECT_TRUE(near(base, TARVPoint3D(0, 0, 0)));
    }
    // Without apex nothing moves.
    Parsed f(std::string(kFrames) + "#9=CONICAL_SURFACE('',#1,10.,0.);");
    auto* cylinder = f.get<St_Cone>(9);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_FALSE(cylinder->mirrorConeThroughApex());
    EXPECT_FALSE(cylinder->isMirrored());
}

// --- OFFSET_SURFACE -----------------------------------------------------------------

TEST_F(Surfaces, OffsetSurfaceMovesItsBasisAlongTheNormal) {
    const std::string records = std::string(kFrames) +
                                "#10=PLANE('',#6);#11=OFFSET_SURFACE('',#10,2.5,.F.);#12=OFFSET_SURFACE('',#10,-2.5,.T.);"
                                "#13=OFFSET_SURFACE('',#10,2.5,.U.);#14=OFFSET_SURFACE('',#15,1.,.F.);"
                                "#15=BLOBBY_SURFACE('',#6);";
    Parsed f(records);
    // (1,2,3) + u x + v y + d z on the frame #6.
    const TARVPoint3D x(1, 0, 0), y(0, 0.8, -0.6), z(0, 0.6, 0.8), c(1, 2, 3);
    for (double d : {2.5, -2.5}) {
        const uint32_t id = d > 0 ? 11 : 12;
        EXPECT_TRUE(near(kernelPoint(f.element(id), 0.5, -2.0), c + x * 0.5 + y * -2.0 + z * d, 1e-12)) << id;
        EXPECT_TRUE(near(kernelPoint(f.element(id), 0.5, -2.0), isoPoint(records, id, 1.0, 0.5, -2.0), 1e-12)) << id;
    }
    // self_intersect makes no difference.
    EXPECT_TRUE(near(kernelPoint(f.element(13), 1.0, 1.0), kernelPoint(f.element(11), 1.0, 1.0), 0.0));
    // Span and range of the basis; the generic basis gives none.
    const auto* offset = f.get<St_OffsetSurf>(11);
    ASSERT_NE(offset, nullptr);
    const Zr_Span span = offset->getSpan(nullptr);
    EXPECT_FALSE(span.getU().isFinite());
    EXPECT_FALSE(span.getV().isFinite());
    const Zr_Span range = offset->getStepRange();
    EXPECT_EQ(range.getU().low(), -1.0);
    EXPECT_EQ(range.getV().high(), 1.0);
    auto* generic = f.get<St_OffsetSurf>(14);
    ASSERT_NE(generic, nullptr);
    ASSERT_TRUE(f.element(15)->isGeneric());
    EXPECT_FALSE(generic->getSurface(nullptr).IsValid());
    EXPECT_FALSE(generic->getSpan(nullptr).getU().isFinite());
    EXPECT_FALSE(generic->getStepRange().getU().isFinite());
    EXPECT_EQ(dataSection(f.repo()), records);
}

// --- replicas ------------------------------------------------------------------------

// A parent that hands out the same kernel object on every fetch.
class HeldSurface : public St_ElementarySrf {
public:
    ST_ENTITY(HeldSurface, "TEST_HELD_SURFACE", "TEST_HELD_SURFACE")
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override {
        lastFace = face;
        return held;
    }
    Zr_BaseSurface3Handle held{new Zr_Plane3(TARVPoint3D(0, 0, 1), TARVPoint3D(0, 0, 1))};
    mutable const St_FaceTag* lastFace = reinterpret_cast<const St_FaceTag*>(1);
};
ST_EMPTY_TABLE(HeldSurface);

class HeldCurve : public St_ElementaryCrv {
public:
    ST_ENTITY(HeldCurve, "TEST_HELD_CURVE", "TEST_HELD_CURVE")
    TARVCurve3DHandle getCurve() const override { return held; }
    TARVCurve3DHandle held =
        TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0))));
};
ST_EMPTY_TABLE(HeldCurve);

// Replicas move a copy of their parent by the operator in file units: the
// local_origin is not multiplied by the length scale (the kernel geometry is
// in file units), and the parent's own object stays where it was.
TEST_F(Surfaces, ReplicasMoveACopyInFileUnits) {
    St_System::unitData.lengthFactor = 7.0;
    ASSERT_NE(St_System::unitData.getLengthScale(), 1.0);
    St_Direction a1(1, 0, 0), a3(0, 0, 1);
    St_Point origin(10, 0, 0);
    St_CarTransfOperator op;
    op.axis1 = &a1;
    op.axis3 = &a3;
    op.localOrigin = &origin;
    op.setScale(1.0);
    St_Direction a2(0, 1, 0);
    op.axis2 = &a2;

    HeldCurve line;
    const St_CrvReplica curveReplica(&line, &op);
    const TARVCurve3DHandle moved = curveReplica.getCurve();
    ASSERT_TRUE(moved.IsValid());
    EXPECT_TRUE(near(moved->eval(2.0), TARVPoint3D(11, 2, 0)));
    EXPECT_TRUE(near(line.held->eval(2.0), TARVPoint3D(1, 2, 0)));
    EXPECT_NE(moved.get(), line.held.get());

    HeldSurface plane;
    const St_SrfReplica surfaceReplica(&plane, &op);
    const Zr_BaseSurface3Handle s = surfaceReplica.getSurface(reinterpret_cast<const St_FaceTag*>(&op));
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(plane.lastFace, nullptr); // the parent is fetched without the face
    EXPECT_TRUE(near(s->eval(TARVPoint2D(1, 2)), TARVPoint3D(11, 2, 1)));
    EXPECT_TRUE(near(plane.held->eval(TARVPoint2D(1, 2)), TARVPoint3D(1, 2, 1)));

    // A torus follows a reflection with a scale.
    Parsed f(std::string(kFrames) +
             "#10=TOROIDAL_SURFACE('',#6,5.,1.);#11=DIRECTION('',(0.,-1.,0.));#12=CARTESIAN_POINT('',(0.,0.,4.));"
             "#13=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,#11,#12,3.,#3);#20=SURFACE_REPLICA('',#10,#13);");
    ASSERT_TRUE(f.ok);
    TARVPoint3D want = isoPoint(std::string(kFrames) + "#10=TOROIDAL_SURFACE('',#6,5.,1.);", 10, 1.0, 0.7, 2.0);
    want = TARVPoint3D(want.x(), -want.y(), want.z()) * 3.0 + TARVPoint3D(0, 0, 4);
    EXPECT_TRUE(near(kernelPoint(f.element(20), 0.7, 2.0), want, 1e-12));
}

// --- points on geometry -----------------------------------------------------------------

// A parameter that is an angle is in the file's plane-angle unit; positions
// are in file units.
TEST_F(Surfaces, PointsOnGeometryAreTheIsoPointsOfTheirParameters) {
    const std::string records = std::string(kFrames) +
                                "#10=CIRCLE('',#6,2.);#11=POINT_ON_CURVE('',#10,90.);"
                                "#12=CYLINDRICAL_SURFACE('',#6,2.);#13=POINT_ON_SURFACE('',#12,90.,1.5);"
                                "#14=PLANE('',#6);#15=POINT_ON_SURFACE('',#14,0.5,-1.);"
                                "#16=POINT_ON_CURVE('',#17,3.);#17=LINE('',#7,#18);#18=VECTOR('',#4,2.);"
                                "#19=POINT_REPLICA('',#11,#20);"
                                "#20=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#21,2.,#3);"
                                "#21=CARTESIAN_POINT('',(0.,0.,5.));#22=POINT_REPLICA('',#7,#20);"
                                // The line x = 3 along z spun about z: u the turn, v along the line.
                                "#30=CARTESIAN_POINT('',(3.,0.,0.));#31=VECTOR('',#3,1.);#32=LINE('',#30,#31);"
                                "#33=AXIS1_PLACEMENT('',#2,#3);#34=SURFACE_OF_REVOLUTION('',#32,#33);"
                                "#35=POINT_ON_SURFACE('',#34,90.,2.);";
    Parsed f(records);
    ASSERT_TRUE(f.ok);
    // Frame #6: x = (1,0,0), y = (0,0.8,-0.6), z = (0,0.6,0.8) at (1,2,3).
    const TARVPoint3D c(1, 2, 3), x(1, 0, 0), y(0, 0.8, -0.6), z(0, 0.6, 0.8);
    for (bool degreesFlag : {false, true}) {
        SCOPED_TRACE(degreesFlag);
        // Degrees by the factor, or by the flag whatever the factor.
        St_System::unitData.angleInDegrees = degreesFlag;
        St_System::unitData.angleFactor = degreesFlag ? 1.0 : kDegree;
        St_System::unitData.lengthFactor = 7.0;
        ASSERT_NE(St_System::unitData.getLengthScale(), 1.0);
        TARVPoint3D p;
        ASSERT_TRUE(f.get<St_PointOnCurve>(11)->coords(p));
        EXPECT_TRUE(near(p, c + y * 2.0, 1e-12));
        ASSERT_TRUE(f.get<St_PointOnSurf>(13)->coords(p));
        EXPECT_TRUE(near(p, c + y * 2.0 + z * 1.5, 1e-12));
        ASSERT_TRUE(f.get<St_PointOnSurf>(15)->coords(p));
        EXPECT_TRUE(near(p, c + x * 0.5 - y, 1e-12));
        ASSERT_TRUE(f.get<St_PointOnSurf>(35)->coords(p));
        EXPECT_TRUE(near(p, TARVPoint3D(0, 3, 2), 1e-12));
        ASSERT_TRUE(f.get<St_PointOnCurve>(16)->coords(p));
        EXPECT_TRUE(near(p, TARVPoint3D(7, 2, 3), 1e-12));
        // Scale 2 and local_origin (0,0,5), not scaled by the length scale.
        ASSERT_TRUE(f.get<St_PointReplica>(19)->coords(p));
        EXPECT_TRUE(near(p, (c + y * 2.0) * 2.0 + TARVPoint3D(0, 0, 5), 1e-12));
        ASSERT_TRUE(f.get<St_PointReplica>(22)->coords(p));
        EXPECT_TRUE(near(p, TARVPoint3D(2, 4, 11), 1e-12));
    }
    EXPECT_EQ(f.get<St_PointOnSurf>(13)->getUParam(), 90.0);
    EXPECT_EQ(f.get<St_PointOnCurve>(11)->getDataType(), DataType_Point);
    EXPECT_EQ(dataSection(f.repo()), records);
}

TEST_F(Surfaces, PointsWithoutGeometryAnswerFalseAndWarn) {
    const char* const cases[] = {
        "#9=POINT_ON_CURVE('',#98,1.);",
        "#9=POINT_ON_CURVE('',#1,1.);",
        "#10=CIRCLE('',#1,-1.);#9=POINT_ON_CURVE('',#10,1.);",
        "#9=POINT_ON_SURFACE('',#98,1.,2.);",
        "#10=SPHERICAL_SURFACE('',#1,0.);#9=POINT_ON_SURFACE('',#10,1.,2.);",
        "#9=POINT_REPLICA('',#98,#98);",
        "#9=POINT_REPLICA('',#3,#98);",
        "#9=POINT_REPLICA('',#2,#98);",
        "#20=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#4,$,#2,1.,#3);#9=POINT_REPLICA('',#9,#20);",
        "#9=CURVE_REPLICA('',#98,#98);",
        "#10=CIRCLE('',#1,2.);#9=CURVE_REPLICA('',#10,#98);",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        TARVRecorder::clear();
        Parsed f(std::string(kFrames) + c);
        St_DataElement* e = f.element(9);
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->isGeneric());
        TARVPoint3D p(7, 7, 7);
        EXPECT_FALSE(St_PointPosition(e, p));
        EXPECT_TRUE(near(p, TARVPoint3D(7, 7, 7), 0.0));
        if (dynamic_cast<St_CrvReplica*>(e)) {
            EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid());
        }
        EXPECT_TRUE(anyWarningHas("Entity #9 (", e->name()));
    }
}

// --- write side -------------------------------------------------------------------------

// The write-side constructors give elements that write records which read
// back to the same surfaces.
TEST_F(Surfaces, WriteSideConstructorsWriteWhatReadsBack) {
    St_System::unitData.angleFactor = kDegree;
    St_Repository repo;
    auto* pos = new St_Axis2Placement3d(new St_Point(1, 2, 3), new St_Direction(1, 0, 0), new St_Direction(0, 0.6, 0.8));
    auto* plane = new St_Plane(pos);
    St_DataElement* made[] = {
        plane,
        new St_Cylinder(2.0, pos),
        new St_Sphere(3.0, pos),
        new St_Cone(1.5, -20.0, pos),
        new St_Torus(-6.0, 1.5, pos),
        new St_OffsetSurf(plane, 0.5),
        new St_PointOnSurf(plane, 1.0, 2.0),
    };
    for (St_DataElement* e : made) repo.append(e);
    const std::string data = dataSection(repo);
    EXPECT_NE(data.find("=OFFSET_SURFACE('',#"), std::string::npos) << data;
    EXPECT_NE(data.find(",0.5,.F.);"), std::string::npos) << data;
    EXPECT_NE(data.find("=TOROIDAL_SURFACE('',#"), std::string::npos) << data;
    Parsed back(data);
    ASSERT_TRUE(back.ok) << data;
    for (St_DataElement* e : made) {
        SCOPED_TRACE(e->name());
        St_DataElement* read = back.element(e->getID());
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->name(), e->name());
        if (dynamic_cast<St_Surface*>(e)) {
            for (double u : {0.0, 1.0})
                EXPECT_TRUE(near(kernelPoint(read, u, 0.5), kernelPoint(e, u, 0.5), 1e-12));
        }
    }
    TARVPoint3D p;
    ASSERT_TRUE(St_PointPosition(made[6], p));
    EXPECT_TRUE(near(p, TARVPoint3D(2, 2 + 1.6, 3 - 1.2), 1e-12));
}

} // namespace
