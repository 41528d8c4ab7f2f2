// Faces: the loop tags a repair builds (senses from same_sense, the repair's
// forward flag and the shell, outer bounds first, empty bounds dropped,
// loops that touch at one vertex merged), oriented faces that each turn
// their face on their own, the conical repair decided face by face, the
// host surface, and repairs that leave every written record as read.
#include "face_fixture.h"
#include "st_optiondoc.h"
#include "topology_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using facetest::Records;

const std::vector<TARVPoint3D> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

class Faces : public testfile::EngineTest {
protected:
    // The records read, without a warning unless `odd`.
    void read(const std::string& text, bool odd = false) {
        r = testfile::readRecords(text);
        ASSERT_TRUE(r->ok);
        if (!odd) {
            ASSERT_TRUE(r->warnings.empty()) << r->warnings[0];
        }
        asRead = facetest::written(*r);
    }
    St_Face* face(int id) { return r->as<St_Face>(id); }
    // The repair left every record as read.
    void expectRecordsAsRead() { EXPECT_EQ(facetest::written(*r), asRead); }
    std::unique_ptr<testfile::Read> r;
    std::string asRead;
};

// same_sense, the repair's forward flag and an ORIENTED_CLOSED_SHELL of .F.
// each turn the face for the host and its loop round; the file keeps its
// records.
TEST_F(Faces, TheSenseAndTheLoopTurnWithTheFaceTheRepairAndTheShell) {
    const struct {
        const char* sameSense;
        bool forward, shellTurned;
        bool isForward, loopAsRead;
    } cases[] = {
        {".T.", true, false, true, true},   {".T.", false, false, false, false}, {".F.", true, false, false, true},
        {".F.", false, false, true, false}, {".T.", true, true, false, false},   {".T.", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sameSense) + (c.forward ? " forward" : " reversed") + (c.shellTurned ? " turned shell" : ""));
        Records rec;
        const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(rec.polygonLoop(kSquare)) + ",.T.)");
        const int f = rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(rec.plane()) + "," + c.sameSense + ")");
        const int shell = rec.add("CLOSED_SHELL('',(" + Records::ref(f) + "))");
        if (c.shellTurned) rec.add("ORIENTED_CLOSED_SHELL('',*," + Records::ref(shell) + ",.F.)");
        read(rec.text);
        St_Face* fc = face(f);
        ASSERT_TRUE(fc->fix(c.forward));
        EXPECT_EQ(fc->isForward(), c.isForward);
        EXPECT_EQ(fc->getShell(), r->as<St_Shell>(shell));
        ASSERT_EQ(fc->getNumberOfLoops(), 1);
        const St_LoopTag* loop = fc->getLoopAt(0);
        ASSERT_EQ(loop->getNumberOfCoedges(), 4);
        EXPECT_TRUE(facetest::closes(*loop));
        EXPECT_TRUE(testfile::near(loop->getCoedgeAt(0)->startVertex()->getPoint(), kSquare[0]));
        EXPECT_TRUE(testfile::near(loop->getCoedgeAt(0)->endVertex()->getPoint(), kSquare[c.loopAsRead ? 1 : 3]));
        // A second repair changes nothing.
        EXPECT_TRUE(fc->fix(!c.forward));
        EXPECT_EQ(fc->isForward(), c.isForward);
        EXPECT_EQ(fc->getLoopAt(0), loop);
        expectRecordsAsRead();
    }
}

// The outer bound's loop comes first (the last outer bound read first); a
// bound whose loop makes nothing is dropped, and a face left with no loop is
// bad, with one warning; a face without bounds stays good and silent.
TEST_F(Faces, OuterBoundsComeFirstAndAFaceWithoutLoopsIsBad) {
    const struct {
        std::vector<const char*> kinds; // per bound: FB, FOB, or "empty" (FACE_BOUND of an empty loop)
        std::vector<int> loopOrder;     // bounds by index, as the loops come
        bool bad;
    } cases[] = {
        {{"FB", "FOB"}, {1, 0}, false},
        {{"FOB", "FOB"}, {1, 0}, false},
        {{"FB", "empty", "FB"}, {0, 2}, false},
        {{"empty"}, {}, true},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds.size());
        Records rec;
        std::vector<int> bounds;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const std::string kind = c.kinds[i];
            std::vector<TARVPoint3D> square;
            for (const TARVPoint3D& p : kSquare) square.push_back(p + TARVPoint3D(10.0 * i, 0, 0));
            const int loop = kind == "empty" ? rec.add("EDGE_LOOP('',())") : rec.polygonLoop(square);
            bounds.push_back(rec.add((kind == "FOB" ? "FACE_OUTER_BOUND(''," : "FACE_BOUND('',") + Records::ref(loop) + ",.T.)"));
        }
        const int f = rec.add("ADVANCED_FACE(''," + Records::refs(bounds) + "," + Records::ref(rec.plane()) + ",.T.)");
        read(rec.text);
        St_Face* fc = face(f);
        TARVRecorder::clear();
        ASSERT_TRUE(fc->fix(true));
        ASSERT_EQ(fc->getNumberOfLoops(), static_cast<int>(c.loopOrder.size()));
        for (size_t k = 0; k < c.loopOrder.size(); ++k) {
            const auto* loop = dynamic_cast<const St_Loop*>(fc->getLoopAt(static_cast<int>(k)));
            EXPECT_EQ(loop->getFaceBound(), r->as<St_FaceBound>(bounds[c.loopOrder[k]])) << k;
            EXPECT_EQ(loop->getFace(), fc);
        }
        EXPECT_EQ(fc->isBad(), c.bad);
        const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
        ASSERT_EQ(w.size(), c.bad ? 1u : 0u);
        if (c.bad) {
            EXPECT_NE(w[0].find("Ignoring face( ID#" + std::to_string(f) + ") with invalid loop"), std::string::npos) << w[0];
        }
        expectRecordsAsRead();
    }
}

// Two loops that touch at exactly one vertex become one closed loop through
// both (the outer square runs round the triangle inside it) while the
// option is on; the bounds stay as read. Loops sharing two vertices stay.
TEST_F(Faces, LoopsTouchingAtOneVertexMergeIntoOneWhileTheOptionIsOn) {
    const struct {
        std::vector<TARVPoint3D> inner;
        bool option;
        int loops, coedges;
    } cases[] = {
        {{{0, 0, 0}, {2, 1, 0}, {1, 2, 0}}, true, 1, 7},
        {{{0, 0, 0}, {2, 1, 0}, {1, 2, 0}}, false, 2, 4},
        {{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, true, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option ? "merging" : "not merging") + " loops");
        St_OptionDoc::MergeFaceLoops->SetValue(c.option);
        // The triangle's corner at the origin is the square's own vertex
        // when the two touch.
        Records rec;
        std::vector<int> v;
        for (const TARVPoint3D& p : kSquare) v.push_back(rec.vertex(p));
        auto loopOf = [&](const std::vector<TARVPoint3D>& corners) {
            std::vector<int> ids, oriented;
            for (const TARVPoint3D& p : corners) ids.push_back(p.Length() == 0.0 ? v[0] : rec.vertex(p));
            for (size_t i = 0; i < corners.size(); ++i) {
                const size_t j = (i + 1) % corners.size();
                oriented.push_back(rec.add("ORIENTED_EDGE('',*,*," +
                                           Records::ref(rec.line(ids[i], corners[i], ids[j], corners[j])) + ",.T.)"));
            }
            return rec.add("EDGE_LOOP(''," + Records::refs(oriented) + ")");
        };
        const int outer = rec.add("FACE_OUTER_BOUND(''," + Records::ref(loopOf(kSquare)) + ",.T.)");
        const int inner = rec.add("FACE_BOUND(''," + Records::ref(loopOf(c.inner)) + ",.F.)");
        const int f = rec.add("ADVANCED_FACE(''," + Records::refs({outer, inner}) + "," + Records::ref(rec.plane()) + ",.T.)");
        read(rec.text);
        St_Face* fc = face(f);
        ASSERT_TRUE(fc->fix(true));
        St_OptionDoc::MergeFaceLoops->SetValue(true);
        ASSERT_EQ(fc->getNumberOfLoops(), c.loops);
        EXPECT_EQ(fc->getLoopAt(0)->getNumberOfCoedges(), c.coedges);
        for (const St_LoopTag* l : fc->getLoops()) {
            EXPECT_TRUE(facetest::closes(*l));
            for (const St_CoedgeTag* co : l->getCoedges()) EXPECT_EQ(co->getLoop(), l);
        }
        EXPECT_EQ(fc->getBoundList().GetSize(), 2);
        expectRecordsAsRead();
    }
}

// CONICAL_SURFACE of radius 1 at z = 0, semi-angle 45 degrees about +z: its
// apex is at z = -1. Face #Front has its vertex on the circle z = 1, #Behind
// on z = -3 (behind the apex), #Across one vertex on each side.
struct ConeFaces {
    std::string text;
    int cone, front, behind, across, shell;
};

ConeFaces coneFaces(bool behindFirst) {
    Records rec;
    ConeFaces out;
    const int z = rec.add("DIRECTION('',(0.,0.,1.))"), x = rec.add("DIRECTION('',(1.,0.,0.))");
    auto placement = [&](double h) {
        return rec.add("AXIS2_PLACEMENT_3D(''," + Records::ref(rec.point(TARVPoint3D(0, 0, h))) + "," + Records::ref(z) + "," +
                       Records::ref(x) + ")");
    };
    out.cone = rec.add("CONICAL_SURFACE(''," + Records::ref(placement(0)) + ",1.,0.785398163397448)");
    auto circleFace = [&](double h) {
        const int v = rec.vertex(TARVPoint3D(2, 0, h));
        const int circle = rec.add("CIRCLE(''," + Records::ref(placement(h)) + ",2.)");
        const int e = rec.add("EDGE_CURVE(''," + Records::ref(v) + "," + Records::ref(v) + "," + Records::ref(circle) + ",.T.)");
        const int oe = rec.add("ORIENTED_EDGE('',*,*," + Records::ref(e) + ",.T.)");
        const int b = rec.add("FACE_OUTER_BOUND(''," + Records::ref(rec.add("EDGE_LOOP('',(" + Records::ref(oe) + "))")) + ",.T.)");
        return rec.add("ADVANCED_FACE('',(" + Records::ref(b) + ")," + Records::ref(out.cone) + ",.T.)");
    };
    if (behindFirst) out.behind = circleFace(-3);
    out.front = circleFace(1);
    if (!behindFirst) out.behind = circleFace(-3);
    const int b = rec.add("FACE_OUTER_BOUND(''," + Records::ref(rec.polygonLoop({{2, 0, 1}, {2, 0, -3}, {-2, 0, -3}})) + ",.T.)");
    out.across = rec.add("ADVANCED_FACE('',(" + Records::ref(b) + ")," + Records::ref(out.cone) + ",.T.)");
    const std::vector<int> faces = behindFirst ? std::vector<int>{out.behind, out.front, out.across}
                                               : std::vector<int>{out.front, out.behind, out.across};
    out.shell = rec.add("CLOSED_SHELL(''," + Records::refs(faces) + ")");
    out.text = rec.text;
    return out;
}

// Each face on one cone decides for itself, in whichever order the faces
// come: the one behind the apex uses the cone mirrored, the others not; the
// cone stays as read. Each face's vertex lies on the face's own surface,
// which opens away from the apex there.
TEST_F(Faces, EachFaceOnAConeDecidesItsMirrorAloneAndTheConeStaysAsRead) {
    for (bool behindFirst : {false, true}) {
        SCOPED_TRACE(behindFirst ? "behind first" : "front first");
        const ConeFaces c = coneFaces(behindFirst);
        read(c.text);
        for (St_FaceTag* f : r->as<St_Shell>(c.shell)->getFaces()) ASSERT_TRUE(dynamic_cast<St_Face*>(f)->fix(true));
        EXPECT_FALSE(face(c.front)->usesMirroredCone());
        EXPECT_TRUE(face(c.behind)->usesMirroredCone());
        EXPECT_FALSE(face(c.across)->usesMirroredCone());
        EXPECT_FALSE(r->as<St_Cone>(c.cone)->isMirrored());
        for (int id : {c.front, c.behind}) {
            const TARVPoint3D p = face(id)->getLoopAt(0)->getCoedgeAt(0)->startVertex()->getPoint();
            const Zr_Surface3Handle s = face(id)->GetZrSurface();
            ASSERT_TRUE(s.IsValid()) << id;
            Zr_Flat3 d(1);
            const TARVPoint3D on = s->eval(s->invert(p), &d);
            EXPECT_TRUE(testfile::near(on, p, 1e-9)) << id;
            // Along the surface's u (the cone's generator) the face runs away
            // from the apex (0, 0, -1), on whichever side of it the face lies.
            EXPECT_GT(d[1].dot(p - TARVPoint3D(0, 0, -1)), 0.0) << id;
        }
        expectRecordsAsRead();
    }
}

// ORIENTED_FACEs of .T. and .F. on one face, repaired in either order: each
// answers its own sense, runs its loop its own way and hands the host the
// face's surface and span; the face itself is left unrepaired.
TEST_F(Faces, OrientedFacesEachTurnTheirFaceAloneAndHandOverItsSurface) {
    for (bool falseFirst : {false, true}) {
        SCOPED_TRACE(falseFirst ? ".F. first" : ".T. first");
        Records rec;
        const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(rec.polygonLoop(kSquare)) + ",.T.)");
        const int f = rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(rec.plane()) + ",.T.)");
        const int along = rec.add("ORIENTED_FACE('',*," + Records::ref(f) + ",.T.)");
        const int against = rec.add("ORIENTED_FACE('',*," + Records::ref(f) + ",.F.)");
        read(rec.text);
        auto* a = r->as<St_OrientedFace>(along);
        auto* b = r->as<St_OrientedFace>(against);
        ASSERT_TRUE(a && b);
        ASSERT_TRUE((falseFirst ? b : a)->fix(true));
        ASSERT_TRUE((falseFirst ? a : b)->fix(true));
        EXPECT_TRUE(a->isForward());
        EXPECT_FALSE(b->isForward());
        EXPECT_FALSE(face(f)->isFixed());
        EXPECT_TRUE(face(f)->isForward());
        ASSERT_EQ(a->getNumberOfLoops(), 1);
        ASSERT_EQ(b->getNumberOfLoops(), 1);
        EXPECT_TRUE(facetest::closes(*b->getLoopAt(0)));
        EXPECT_EQ(a->getLoopAt(0)->getFace(), a);
        EXPECT_EQ(b->getLoopAt(0)->getFace(), b);
        EXPECT_TRUE(testfile::near(a->getLoopAt(0)->getCoedgeAt(0)->endVertex()->getPoint(), kSquare[1]));
        EXPECT_TRUE(testfile::near(b->getLoopAt(0)->getCoedgeAt(0)->endVertex()->getPoint(), kSquare[3]));
        for (St_OrientedFace* o : {a, b}) {
            const Zr_Surface3Handle s = o->GetZrSurface();
            ASSERT_TRUE(s.IsValid());
            EXPECT_TRUE(testfile::near(s->eval(s->invert(TARVPoint3D(1.5, 2.5, 0))), TARVPoint3D(1.5, 2.5, 0)));
            TARVBox3D box;
            EXPECT_EQ(o->GetBoundingBox(box), 0);
            for (const TARVPoint3D& p : kSquare) EXPECT_TRUE(box.isContained(p, 1e-9));
        }
        expectRecordsAsRead();
    }
}

// An ORIENTED_FACE without its face repairs nothing and answers nothing.
TEST_F(Faces, AnOrientedFaceWithoutItsFaceAnswersNothing) {
    St_OrientedFace o;
    EXPECT_FALSE(o.fix(true));
    EXPECT_FALSE(o.isForward());
    EXPECT_EQ(o.getNumberOfLoops(), 0);
    EXPECT_FALSE(o.GetZrSurface().IsValid());
}

// The face keeps no count on its surface element, which the repository
// owns: reading, repairing and asking for the host surface leave the count
// at 0, and the face and its surface may go in either order.
TEST_F(Faces, AFaceKeepsNoCountOnItsSurfaceAndGoesInAnyOrder) {
    Records rec;
    const int plane = rec.plane();
    const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(rec.polygonLoop(kSquare)) + ",.T.)");
    const int f = rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(plane) + ",.T.)");
    read(rec.text);
    auto* surface = r->as<St_Plane>(plane);
    ASSERT_TRUE(face(f)->fix(true));
    EXPECT_TRUE(face(f)->GetZrSurface().IsValid());
    face(f)->ReleaseZrSurface();
    EXPECT_EQ(surface->GetReferenceCount(), 0);
    for (bool surfaceFirst : {false, true}) {
        auto s = std::make_unique<St_Plane>(surface->getPosition());
        auto fc = std::make_unique<St_Face>();
        fc->setSurfaceElement(s.get());
        EXPECT_TRUE(fc->GetZrSurface().IsValid());
        if (surfaceFirst) s.reset();
        fc.reset();
        s.reset();
    }
}

// The host surface is kept until released and made again in the length
// scale then in force; it is the surface element's, scaled, with u run the
// other way on a lemon torus alone, outside d/du x d/dv either way.
TEST_F(Faces, TheHostSurfaceIsKeptUntilReleasedAndFollowsTheScale) {
    const struct {
        const char* surface; // over the placement #P
        double uSign;
    } cases[] = {
        {"PLANE('',#P)", 1.0},
        {"CYLINDRICAL_SURFACE('',#P,2.)", 1.0},
        {"DEGENERATE_TOROIDAL_SURFACE('',#P,1.,3.,.T.)", 1.0},
        {"DEGENERATE_TOROIDAL_SURFACE('',#P,1.,3.,.F.)", -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surface);
        Records rec;
        const int z = rec.add("DIRECTION('',(0.,0.,1.))"), x = rec.add("DIRECTION('',(1.,0.,0.))");
        const int p = rec.add("AXIS2_PLACEMENT_3D(''," + Records::ref(rec.point(TARVPoint3D(0, 0, 0))) + "," + Records::ref(z) +
                              "," + Records::ref(x) + ")");
        std::string surface = c.surface;
        surface.replace(surface.find("#P"), 2, Records::ref(p));
        const int f = rec.add("FACE_SURFACE('',()," + Records::ref(rec.add(surface)) + ",.T.)");
        read(rec.text);
        const TARVPoint2D uv(0.7, 0.3), mirrored(c.uSign * 0.7, 0.3);
        const Zr_BaseSurface3Handle base = St_Surface::fetchSurface(face(f)->getSurfaceElement());
        ASSERT_TRUE(base.IsValid());
        const TARVPoint3D unscaled = base->eval(mirrored);
        LengthScale scale(2.0);
        const Zr_Surface3Handle first = face(f)->GetZrSurface();
        ASSERT_TRUE(first.IsValid());
        EXPECT_EQ(face(f)->GetZrSurface().get(), first.get());
        EXPECT_TRUE(testfile::near(first->eval(uv), unscaled * 2.0));
        EXPECT_EQ(first->IsRightHandedUV(), c.uSign > 0 ? base->IsRightHandedUV() : true);
        scale.set(3.0);
        EXPECT_TRUE(testfile::near(face(f)->GetZrSurface()->eval(uv), unscaled * 2.0));
        face(f)->ReleaseZrSurface();
        EXPECT_TRUE(testfile::near(face(f)->GetZrSurface()->eval(uv), unscaled * 3.0));
    }
}

// Odd records: references to the wrong kinds or to themselves, loops that
// do not close or share a bound, a cone without a usable angle, polygons of
// repeated or foreign points. Reading, repairing every face, walking every
// shell and loop and writing back neither crash nor leak (the sanitizers
// watch) nor change a record.
TEST_F(Faces, OddRecordsRepairAndWalkWithoutHarm) {
    Records rec;
    const int plane = rec.plane();
    const int square = rec.polygonLoop(kSquare);
    const int open = rec.polygonLoop({{0, 0, 0}, {1, 0, 0}});
    const std::string P = Records::ref(plane), L = Records::ref(square), O = Records::ref(open);
    const std::string cases[] = {
        "#1=ORIENTED_FACE('',*,#1,.T.);#2=ORIENTED_FACE('',*,#1,.F.);#3=CLOSED_SHELL('',(#1,#2,#3));",
        "#1=ADVANCED_FACE('',(#1,#2),#1,.T.);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=OPEN_SHELL('',(#1,#2));",
        "#1=ADVANCED_FACE('',(),#1,.T.);#2=CLOSED_SHELL('',(#1,#2,#3));#3=ORIENTED_CLOSED_SHELL('',*,#2,.F.);"
        "#4=ORIENTED_CLOSED_SHELL('',*,#4,.F.);",
        "#1=FACE_OUTER_BOUND(''," + L + ",.T.);#2=FACE_BOUND(''," + L + ",.F.);#3=ADVANCED_FACE('',(#1,#2,#1)," + P +
            ",.T.);#4=ADVANCED_FACE('',(#2)," + P + ",.F.);#5=ORIENTED_FACE('',*,#3,.F.);#6=CLOSED_SHELL('',(#3,#4,#5,#3));",
        "#1=FACE_OUTER_BOUND(''," + O + ",.T.);#2=FACE_BOUND(''," + L + ",.T.);#3=ADVANCED_FACE('',(#1,#2)," + P + ",.T.);",
        "#1=DIRECTION('',(0.,0.,1.));#2=AXIS2_PLACEMENT_3D('',#5,#1,$);#3=CONICAL_SURFACE('',#2,0.,0.);"
        "#4=CONICAL_SURFACE('',#2,1.,1.5707963267949);#5=CARTESIAN_POINT('',(0.,0.,0.));#6=FACE_BOUND(''," + L +
            ",.T.);#7=ADVANCED_FACE('',(#6),#3,.T.);#8=ADVANCED_FACE('',(#6),#4,.F.);#9=ADVANCED_FACE('',(#6),#2,.T.);",
        "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(1.,0.,0.));#3=POLY_LOOP('',(#1,#1,#1,#2,#1));"
            "#4=POLY_LOOP('',(#2,#2,#2));#5=FACE_BOUND('',#3,.F.);#6=FACE_OUTER_BOUND('',#4,.T.);"
            "#7=ADVANCED_FACE('',(#5,#6)," + P + ",.T.);",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        read(rec.text + c, true);
        for (St_BaseFace* f : r->all<St_BaseFace>()) {
            f->fix(false);
            f->fix(true);
            for (const St_LoopTag* l : f->getLoops())
                for (const St_CoedgeTag* co : l->getCoedges()) {
                    EXPECT_EQ(co->getLoop(), l);
                    co->getPartner();
                    co->getPrevious();
                }
            TARVBox3D box;
            f->GetBoundingBox(box);
            f->GetZrSurface();
            f->getSpan();
        }
        for (St_BaseShell* shell : r->all<St_BaseShell>()) {
            shell->fillCache();
            for (int i = 0; i < shell->getNumberOfFaces(); ++i) EXPECT_NE(shell->getFaceAt(i), nullptr);
        }
        expectRecordsAsRead();
    }
}

} // namespace
