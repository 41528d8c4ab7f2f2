// Curve and surface element bases: the fetch entry points, ownership of
// elements handed out in handles, the surface handle and the kernel-side
// defaults.
#include "Zr_ErrMgr.h"
#include "st_curve.h"
#include "st_generic.h"
#include "st_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A curve element of any name answering a kernel line or ellipse.
class TestCurveElement : public St_ElementaryCrv {
public:
    explicit TestCurveElement(const char* n = "LINE", bool ellipse = false) : name_(n), ellipse_(ellipse) {}
    const char* name() const override { return name_; }
    const St_ParamRow* getRows() const override { return nullptr; }
    TARVCurve3DHandle getCurve() const override {
        ++calls;
        if (ellipse_)
            return TARVCurve3D::Create(TARVBaseCurve3DHandle(
                new TARVEllipse3D(TARVPoint3D(1, 2, 3), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 1, 0))));
        return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(TARVPoint3D(1, 0, 0), TARVPoint3D(0, 2, 0))));
    }
    mutable int calls = 0;

private:
    const char* name_;
    bool ellipse_;
};

// A curve element whose curve is the fetched curve of another element.
class TestRefCurve : public St_ElementaryCrv {
public:
    const char* name() const override { return "CURVE_REPLICA"; }
    const St_ParamRow* getRows() const override { return nullptr; }
    TARVCurve3DHandle getCurve() const override { return St_Curve::fetchCurve(target); }
    St_DataElement* target = nullptr;
};

// A kernel surface of a given type code.
class TestKernelSurface : public Zr_BaseSurface3 {
public:
    explicit TestKernelSurface(int type) : type_(type) {}
    int GetZrSurfaceType3() const override { return type_; }

private:
    int type_;
};

// A surface element of any name; its kernel surface is a TestKernelSurface of
// the given type, none for type -1, or the fetched surface of target.
class TestSurfaceElement : public St_ElementarySrf {
public:
    explicit TestSurfaceElement(const char* n = "PLANE", int type = Zr_SurfaceType_Plane) : name_(n), type_(type) {}
    const char* name() const override { return name_; }
    const St_ParamRow* getRows() const override { return nullptr; }
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override {
        lastFace = face;
        if (target) return St_Surface::fetchSurface(target, face);
        if (type_ < 0) return Zr_BaseSurface3Handle();
        return Zr_BaseSurface3Handle(new TestKernelSurface(type_));
    }
    St_DataElement* target = nullptr;
    mutable const St_FaceTag* lastFace = nullptr;

private:
    const char* name_;
    int type_;
};

// A torus surface element; its kernel torus is handed out bare or behind the
// parameter map u -> -u.
class TestTorusElement : public St_ElementarySrf {
public:
    TestTorusElement(const char* n, bool lemon, bool wrapped) : name_(n), lemon_(lemon), wrapped_(wrapped) {}
    const char* name() const override { return name_; }
    const St_ParamRow* getRows() const override { return nullptr; }
    Zr_BaseSurface3Handle getSurface(const St_FaceTag*) const override {
        // |M| = 1 < r = 2: the flag picks the inner (lemon) or the outer part.
        Zr_BaseSurface3Handle torus(new Zr_Torus3(
            Zr_Torus3Def(TARVPoint3D(), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0), 2.0, !lemon_)));
        if (!wrapped_) return torus;
        const Zr_Surface3Handle w = Zr_Surface3::Create(torus, true, Zr_BiLinMap(Zr_LinMapExt(Zr_LinMap(-1.0, 0.0), true), Zr_LinMapExt(false)));
        return Zr_BaseSurface3Handle(w.get());
    }

private:
    const char* name_;
    bool lemon_, wrapped_;
};

// Elements that are no curves and no surfaces.
class TestNamedElement : public St_SupElement {
public:
    explicit TestNamedElement(const char* n) : name_(n) {}
    const char* name() const override { return name_; }

private:
    const char* name_;
};

std::vector<std::string> assertions() { return TARVRecorder::texts(TARVRecordKind::Assertion); }

class GeomBases : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override {
        Zr_ErrMgr::setAbortHook(nullptr);
        TARVRecorder::clear();
    }
};

TEST_F(GeomBases, NullAndNonCurveElementsFetchNoCurve) {
    EXPECT_FALSE(St_Curve::fetchCurve(nullptr).IsValid());
    EXPECT_FALSE(St_Surface::fetchSurface(nullptr, nullptr).IsValid());

    // Neither curves nor surfaces: a complex instance without curve parts, a
    // generic element of an unknown name, plain elements, a surface.
    std::vector<std::unique_ptr<St_DataElement>> others;
    others.emplace_back(new St_GenericDataElement(Zr_String("")));
    others.emplace_back(new St_GenericDataElement(Zr_String("SOME_CURVE")));
    others.emplace_back(new TestNamedElement("COMPOSITE_CURVE"));
    others.emplace_back(new TestNamedElement("CARTESIAN_POINT"));
    others.emplace_back(new TestNamedElement(nullptr));
    others.emplace_back(new TestSurfaceElement());
    for (auto& e : others) {
        EXPECT_FALSE(St_Curve::fetchCurve(e.get()).IsValid()) << (e->name() ? e->name() : "(null)");
    }
    // Neither surfaces: the same minus the surface, plus a curve element.
    others.pop_back();
    others.emplace_back(new TestCurveElement());
    for (auto& e : others) {
        EXPECT_FALSE(St_Surface::fetchSurface(e.get(), nullptr).IsValid()) << (e->name() ? e->name() : "(null)");
    }
    EXPECT_TRUE(assertions().empty());
}

TEST_F(GeomBases, CurveElementAnswersItsOwnCurve) {
    for (bool ellipse : {false, true}) {
        TestCurveElement e("LINE", ellipse);
        const TARVCurve3DHandle h = St_Curve::fetchCurve(&e);
        ASSERT_TRUE(h.IsValid());
        EXPECT_EQ(e.calls, 1);
        // Not the element's kernel side: the separate kernel curve.
        EXPECT_NE(static_cast<const TARVBaseCurve3D*>(h.get()), static_cast<const TARVBaseCurve3D*>(&e));
        const TARVPoint3D expect = ellipse ? TARVPoint3D(1, 3, 3) : TARVPoint3D(1, 2, 0);  // t = 1 / t = pi/2
        const TARVPoint3D got = h->eval(ellipse ? Zr_Def::TARVPI / 2 : 1.0);
        EXPECT_TRUE(TARVPoint::IsWithinTolerance(got, expect, 1e-12)) << got.x() << " " << got.y() << " " << got.z();
    }
}

TEST_F(GeomBases, NamedKindsDoNotGoThroughGetCurve) {
    // The conics, trimmed and surface curves have builders of their own and
    // a point has no curve: a curve element under one of those names is not
    // asked for its getCurve. Other names (seam and intersection curves
    // among them) are.
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {{"TRIMMED_CURVE", false}, {"HYPERBOLA", false},   {"PARABOLA", false},
                          {"SURFACE_CURVE", false}, {"CARTESIAN_POINT", false}, {"SEAM_CURVE", true},
                          {"INTERSECTION_CURVE", true}, {"trimmed_curve", true}, {"TRIMMED_CURVE_", true}};
    for (const Case& c : cases) {
        TestCurveElement e(c.name);
        EXPECT_EQ(St_Curve::fetchCurve(&e).IsValid(), c.valid) << c.name;
        EXPECT_EQ(e.calls, c.valid ? 1 : 0) << c.name;
    }
}

TEST_F(GeomBases, CyclesOfFetchesEndWithAnEmptyHandle) {
    TestRefCurve a, b, self;
    a.target = &b;
    b.target = &a;
    self.target = &self;
    EXPECT_FALSE(St_Curve::fetchCurve(&a).IsValid());
    EXPECT_FALSE(St_Curve::fetchCurve(&self).IsValid());
    EXPECT_EQ(St_GeomFetchGuard::level(), 0);

    // A chain shorter than the bound reaches its end.
    std::vector<std::unique_ptr<TestRefCurve>> chain(10);
    for (auto& c : chain) c.reset(new TestRefCurve());
    TestCurveElement end;
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->target = chain[i + 1].get();
    chain.back()->target = &end;
    EXPECT_TRUE(St_Curve::fetchCurve(chain.front().get()).IsValid());

    TestSurfaceElement s1, s2;
    s1.target = &s2;
    s2.target = &s1;
    EXPECT_FALSE(St_Surface::fetchSurface(&s1, nullptr).IsValid());
    EXPECT_EQ(s1.GetZrSurfaceType3(), Zr_SurfaceType_Unknown);
    EXPECT_EQ(St_GeomFetchGuard::level(), 0);
}

TEST_F(GeomBases, SurfaceElementAnswersItsSurfaceForTheFace) {
    TestSurfaceElement e("CYLINDRICAL_SURFACE", Zr_SurfaceType_Cone);
    const St_FaceTag* face = reinterpret_cast<const St_FaceTag*>(&e);  // only passed on, never used
    const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(&e, face);
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(e.lastFace, face);
    EXPECT_EQ(h->GetZrSurfaceType3(), Zr_SurfaceType_Cone);
    // The element's kernel side answers the type of its kernel surface.
    EXPECT_EQ(e.GetZrSurfaceType3(), Zr_SurfaceType_Cone);
    TestSurfaceElement none("PLANE", -1);
    EXPECT_EQ(none.GetZrSurfaceType3(), Zr_SurfaceType_Unknown);
    EXPECT_TRUE(assertions().empty());
}

TEST_F(GeomBases, OnlyADegenerateLemonTorusIsTheLemonCase) {
    struct Case {
        const char* name;
        bool lemon, wrapped, expect;
    };
    const Case cases[] = {
        {"DEGENERATE_TOROIDAL_SURFACE", true, false, true},  {"DEGENERATE_TOROIDAL_SURFACE", true, true, true},
        {"DEGENERATE_TOROIDAL_SURFACE", false, false, false}, {"TOROIDAL_SURFACE", true, false, false},
        {"degenerate_toroidal_surface", true, false, false}, {"DGTRSR", true, false, false},
    };
    for (const Case& c : cases) {
        const TestTorusElement e(c.name, c.lemon, c.wrapped);
        EXPECT_EQ(e.IsDegenerateToroidalSurfaceAndLemon(), c.expect) << c.name << " " << c.lemon << " " << c.wrapped;
    }
    // Names that are not the degenerate torus, and a degenerate torus element
    // without kernel surface.
    EXPECT_FALSE(TestSurfaceElement("PLANE").IsDegenerateToroidalSurfaceAndLemon());
    EXPECT_FALSE(TestSurfaceElement(nullptr).IsDegenerateToroidalSurfaceAndLemon());
    EXPECT_FALSE(TestSurfaceElement("DEGENERATE_TOROIDAL_SURFACE", -1).IsDegenerateToroidalSurfaceAndLemon());
    EXPECT_TRUE(assertions().empty());
}

TEST_F(GeomBases, HandlesOnElementsNeverDeleteThem) {
    // Elements from the element pool, deleted by their owner (under the
    // sanitizers a handle's delete or a double delete would show).
    auto* curve = new TestCurveElement();
    auto* surface = new TestSurfaceElement();
    {
        TARVBaseCurve3DHandle h1(curve);
        TARVBaseCurve3DHandle h2 = h1;
        EXPECT_EQ(curve->GetReferenceCount(), 2);
        Zr_BaseSurface3Handle s1(surface);
        St_SurfaceHandle s2(surface);
        EXPECT_EQ(surface->GetReferenceCount(), 2);
    }
    EXPECT_EQ(curve->GetReferenceCount(), 0);
    EXPECT_EQ(surface->GetReferenceCount(), 0);
    EXPECT_STREQ(curve->name(), "LINE");
    // Copies are owned by their repository too.
    auto* copy = new TestCurveElement(*curve);
    { TARVBaseCurve3DHandle h(copy); }
    EXPECT_TRUE(copy->IsOwnedOutside());
    EXPECT_EQ(copy->GetReferenceCount(), 0);
    auto* scopy = new TestSurfaceElement(*surface);
    { St_SurfaceHandle h(scopy); }
    EXPECT_TRUE(scopy->IsOwnedOutside());
    delete copy;
    delete scopy;
    delete curve;
    delete surface;
}

TEST_F(GeomBases, SurfaceHandleSemantics) {
    // Elements live on the heap, as in a repository.
    std::unique_ptr<TestSurfaceElement> pa(new TestSurfaceElement()), pb(new TestSurfaceElement());
    TestSurfaceElement& a = *pa;
    TestSurfaceElement& b = *pb;
    const St_SurfaceHandle empty, fromNull(nullptr);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(fromNull.IsValid());
    EXPECT_EQ(static_cast<St_Surface*>(empty), nullptr);
    EXPECT_TRUE(empty == fromNull);
    EXPECT_FALSE(static_cast<bool>(empty));

    St_SurfaceHandle ha(&a);
    EXPECT_TRUE(static_cast<bool>(ha));
    EXPECT_EQ(static_cast<St_Surface*>(ha), &a);
    EXPECT_EQ(ha.operator->(), &a);
    EXPECT_STREQ(ha->name(), "PLANE");
    {
        St_SurfaceHandle copy(ha);
        EXPECT_EQ(a.GetReferenceCount(), 2);
        EXPECT_TRUE(copy == ha);
        EXPECT_FALSE(copy != ha);
        St_SurfaceHandle assigned;
        assigned = ha;
        EXPECT_EQ(a.GetReferenceCount(), 3);
        assigned = St_SurfaceHandle(&b);
        EXPECT_EQ(a.GetReferenceCount(), 2);
        EXPECT_EQ(b.GetReferenceCount(), 1);
        EXPECT_EQ(static_cast<St_Surface*>(assigned), &b);
    }
    EXPECT_EQ(a.GetReferenceCount(), 1);
    EXPECT_EQ(b.GetReferenceCount(), 0);

    // Order: a strict weak order on the held objects, empty included.
    const St_SurfaceHandle hb(&b);
    EXPECT_TRUE(ha == St_SurfaceHandle(&a));
    EXPECT_FALSE(ha == hb);
    EXPECT_NE(ha < hb, hb < ha);
    EXPECT_FALSE(ha < ha);
    EXPECT_TRUE(empty < ha);
    EXPECT_FALSE(ha < empty);
    // The handle is a kernel-surface handle too.
    const Zr_BaseSurface3Handle& base = ha;
    EXPECT_EQ(base.get(), static_cast<Zr_BaseSurface3*>(&a));
}

TEST_F(GeomBases, DataTypesOfTheBases) {
    class Part : public St_BaseBndedCrv {};
    class SurfPart : public St_BaseBndedSrf {};
    TestCurveElement c;
    TestSurfaceElement s;
    Part p;
    SurfPart sp;
    EXPECT_EQ(c.getDataType(), DataType_Curve);
    EXPECT_EQ(s.getDataType(), DataType_Surface);
    EXPECT_EQ(p.getDataType(), DataType_Curve);
    EXPECT_EQ(sp.getDataType(), DataType_Surface);
    EXPECT_EQ(p.name(), nullptr);
    EXPECT_EQ(sp.getRows(), nullptr);
    // Parts of complex instances have no kernel geometry.
    EXPECT_FALSE(St_Curve::fetchCurve(&p).IsValid());
    EXPECT_FALSE(St_Surface::fetchSurface(&sp, nullptr).IsValid());
}

TEST_F(GeomBases, CurveKernelDefaultsReportAndAnswerNeutralValues) {
    TestCurveElement c;
    const TARVBaseCurve3D& k = c;
    TARVCurveDerivatives3D d(2);
    struct Case {
        const char* report;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"st_curve line 34", [&] { EXPECT_EQ(k.eval(0.5, &d), TARVPoint3D()); EXPECT_EQ(d.count(), 0); }},
        {"st_curve line 42", [&] { EXPECT_EQ(k.invert(TARVPoint3D(1, 2, 3), &d), 0.0); }},
        {"st_curve line 50", [&] { EXPECT_EQ(k.length(Zr_Domain(0.0, 1.0)), 0.0); }},
        {"st_curve.h line 75", [&] { c.apply(TARVMorph3D(2.0)); }},
        {"st_curve line 58",
         [&] {
             TARVBox3D box(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 1, 1));
             EXPECT_TRUE(k.GetBoundingBox(Zr_Domain(0.0, 1.0), box).IsSuccess());
             EXPECT_TRUE(box.isEmpty());
         }},
    };
    for (const Case& cs : cases) {
        TARVRecorder::clear();
        cs.call();
        EXPECT_EQ(assertions(), std::vector<std::string>{cs.report});
    }

    // Neutral answers without a report.
    TARVRecorder::clear();
    double scale = 7.0;
    EXPECT_FALSE(k.GetParamScale(scale));
    EXPECT_EQ(scale, 7.0);
    EXPECT_EQ(k.GetTARVCurveType(), TARVCurveType_Unknown);
    EXPECT_TRUE(k.bspline(Zr_Domain(0.0, 1.0), 1e-6).isEmpty());
    const Zr_Domain dom = k.getDomain();
    EXPECT_EQ(dom.endCondition(), 0);
    EXPECT_EQ(dom.low(), 0.0);
    EXPECT_EQ(dom.high(), 0.0);
    EXPECT_EQ(dom.tolerance(), Zr_Def::FuzzKnot);
    EXPECT_EQ(k.getSnapper(), nullptr);
    k.traverse(nullptr);
    EXPECT_TRUE(assertions().empty());
}

TEST_F(GeomBases, SurfaceDefaultsReportAndAnswerNeutralValues) {
    TestSurfaceElement s;
    const Zr_BaseSurface3& k = s;
    Zr_Flat3 d(1);
    const Zr_Span span(Zr_Domain(0.0, 1.0), Zr_Domain(0.0, 2.0));
    auto isEmptyDomain = [](const Zr_Domain& dom) {
        return dom.endCondition() == 0 && dom.low() == 0.0 && dom.high() == 0.0 && dom.tolerance() == Zr_Def::FuzzKnot;
    };
    struct Case {
        const char* report;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"st_surface line 47", [&] { EXPECT_EQ(k.eval(TARVPoint2D(0.5, 0.5), &d), TARVPoint3D()); }},
        {"st_surface line 57", [&] { EXPECT_EQ(k.invert(TARVPoint3D(1, 1, 1), &d), TARVPoint2D()); }},
        {"st_surface line 67", [&] { EXPECT_TRUE(isEmptyDomain(k.uPrincipalRange())); }},
        {"st_surface line 77", [&] { EXPECT_TRUE(isEmptyDomain(k.vPrincipalRange())); }},
        {"st_surface.h line 105", [&] { s.apply(TARVMorph3D(2.0)); }},
        {"st_surface line 106", [&] { k.traverse(nullptr); }},
        {"st_surface line 96",
         [&] {
             TARVBox3D box(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 1, 1));
             EXPECT_TRUE(s.GetBoundingBox(span, box).IsSuccess());
             EXPECT_TRUE(box.isEmpty());
         }},
        {"st_surface line 86", [&] { EXPECT_TRUE(s.bspline(span).isEmpty()); }},
    };
    for (const Case& cs : cases) {
        TARVRecorder::clear();
        cs.call();
        EXPECT_EQ(assertions(), std::vector<std::string>{cs.report});
    }

    TARVRecorder::clear();
    EXPECT_EQ(k.getSnapper(), nullptr);
    const Zr_Span sp = s.getSpan(nullptr);
    EXPECT_TRUE(isEmptyDomain(sp.getU()));
    EXPECT_TRUE(isEmptyDomain(sp.getV()));
    EXPECT_TRUE(assertions().empty());
}

TEST_F(GeomBases, AbortComesBeforeTheReport) {
    Zr_ErrMgr::setAbortHook([] { return true; });
    TestCurveElement c;
    TestSurfaceElement s;
    EXPECT_THROW(static_cast<const TARVBaseCurve3D&>(c).eval(0.0), TARVAbortException);
    EXPECT_THROW(static_cast<const Zr_BaseSurface3&>(s).uPrincipalRange(), TARVAbortException);
    EXPECT_TRUE(assertions().empty());
}

} // namespace
