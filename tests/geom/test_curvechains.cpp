// Curves built on curves of their own kind: chains of surface curves (each
// the curve_3d of the one before) and of trimmed curves (each the basis of
// the one before), running down to a circle or a line, up from it, or in a
// ring. A chain longer than the bound is told from a ring, either is
// reported once however many of its curves are asked, and the curves within
// the bound of the chain's end keep their geometry.
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A circle (#5) and a line (#6) to end on, and the plane (#7) the surface
// curves lie on.
const char* const kEnds =
    "#1=CARTESIAN_POINT('',(1.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,2.);#8=VECTOR('',#3,1.);#6=LINE('',#1,#8);#7=PLANE('',#4);";

} // namespace

TEST(CurveChains, RingsAndChainsPastTheBoundAreToldApartAndReportedOnce) {
    EngineSession engine;
    struct Case {
        bool surface;    // surface curves, else trimmed curves
        const char* how; // "down" to the end, "up" from it, or "ring"
        int n;
        const char* words;
        int firstId;  // the curve the warning names
        int withGeometry;
    } cases[] = {
        // Surface curves: a walk of at most 64 links along curve_3d.
        {true, "down", 100000, "curve_3d runs through more than 64 surface curves", 100, 64},
        {true, "up", 200, "curve_3d runs through more than 64 surface curves", 164, 64},
        {true, "ring", 200, "curve_3d leads back to a surface curve of its own chain", 100, 0},
        // Trimmed curves: fetches nested at most 64 deep, the line one of them.
        {false, "down", 200, "the curves it builds on nest deeper than 64", 100, 63},
        {false, "up", 200, "the curves it builds on nest deeper than 64", 163, 63},
        {false, "ring", 200, "the curves it builds on lead back to a curve of their own chain", 100, 0},
        {false, "ring", 3, "the curves it builds on lead back to a curve of their own chain", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.surface ? "surface " : "trimmed ") << c.how << " " << c.n);
        std::string records = kEnds;
        const std::string how = c.how;
        for (int i = 0; i < c.n; ++i) {
            int next = c.surface ? 5 : 6;
            if (how == "down" && i + 1 < c.n) next = 101 + i;
            if (how == "up" && i > 0) next = 99 + i;
            if (how == "ring") next = i + 1 < c.n ? 101 + i : 100;
            records += "#" + std::to_string(100 + i) + "=" +
                       (c.surface ? "SURFACE_CURVE('',#" + std::to_string(next) + ",(#7),.CURVE_3D.);"
                                  : "TRIMMED_CURVE('',#" + std::to_string(next) + ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);");
        }
        auto r = testfile::readRecords(records);
        ASSERT_TRUE(r->ok);
        TARVRecorder::clear();
        // Asked in file order, as a host or `zunto curves` asks.
        int curves = 0, valid = 0;
        for (St_DataElement* e : r->repo.elements()) {
            auto* sc = dynamic_cast<St_SurfaceCurveBase*>(e);
            auto* t = dynamic_cast<St_TrimCurve*>(e);
            if (!sc && !t) continue;
            ++curves;
            const bool has = St_Curve::fetchCurve(e).IsValid();
            EXPECT_EQ((sc ? sc->getCurve() : t->getCurve()).IsValid(), has) << e->getID();
            EXPECT_EQ((sc ? sc->getDomain() : t->getDomain()).isFinite(), has) << e->getID();
            valid += has ? 1 : 0;
        }
        EXPECT_EQ(curves, c.n);
        EXPECT_EQ(valid, c.withGeometry);
        const auto w = testfile::takeWarnings();
        ASSERT_EQ(w.size(), 1u) << (w.empty() ? "no warning" : w[0] + "\n" + w[1]);
        const std::string entity = c.surface ? "SURFACE_CURVE" : "TRIMMED_CURVE";
        EXPECT_EQ(w[0].rfind("Entity #" + std::to_string(c.firstId) + " (" + entity + "): " + c.words, 0), 0u) << w[0];
    }
}
