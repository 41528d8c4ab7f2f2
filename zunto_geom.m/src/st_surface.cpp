/*
 * Gives STEP surface elements access to their kernel geometry. The static fetch functions take an
 * arbitrary data element, send generic ones to the B-spline parts of a complex instance and the
 * others to getSurface; the step range and surface type are then answered from the kernel surface
 * so obtained. Each of these opens a St_GeomFetchGuard first and gives an empty answer when it is
 * not ok. Evaluating, inverting or transforming the element itself ends in an assertion, so
 * callers have to fetch the kernel surface and work on that.
 */
#include "st_surface.h"

#include "Zr_ErrMgr.h"
#include "st_bsplinesurface.h"
#include "st_freetopology.h"
#include "st_generic.h"

#include <cstring>

namespace {

// Kernel surface of the B-spline surface parts of a complex instance.
Zr_BaseSurface3Handle complexBSplineSurfaceOf(const St_GenericDataElement* complex) {
    return fetchComplexBSplineSurface(complex);
}

// The principal ranges of the kernel surface, [-1, 1] where unbounded; the
// empty span without one.
Zr_Span principalStepRange(const Zr_BaseSurface3Handle& s) {
    if (!s.IsValid() || !s->isDefined()) return Zr_Span();
    // The two directions are judged apart: a surface bounded in u only keeps its u range and gets
    // [-1, 1] in v.
    auto orUnit = [](const Zr_Domain& d) { return d.isFinite() ? d : Zr_Domain(-1.0, 1.0, Zr_Def::FuzzKnot); };
    return Zr_Span(orUnit(s->uPrincipalRange()), orUnit(s->vPrincipalRange()));
}

// Records the type of the visited torus definition; -1 for other kinds.
class TorusTypeCallback : public Zr_SurfaceCallback3 {
public:
    void doCallback(const Zr_Torus3Def& def, const TARVMorph3D&) override { type = def.type(); }
    int type = -1;
};

// Whether the kernel surface (a torus, possibly behind a parameter map) is a
// torus of lemon form.
bool isLemonTorus(const Zr_BaseSurface3* s) {
    if (!s) return false;
    TorusTypeCallback cb;
    s->traverse(&cb);
    // With no torus visited the type is still -1, so the answer is false.
    return cb.type == 1;
}

} // namespace

St_Surface::St_Surface() { SetOwnedOutside(); }

// The call is repeated here so that a copy is marked without relying on what the base copy
// constructors take over.
St_Surface::St_Surface(const St_Surface& o) : St_SupElement(o), Zr_BaseSurface3(o) { SetOwnedOutside(); }

St_Surface::~St_Surface() = default;

Zr_BaseSurface3Handle St_Surface::fetchSurface(St_DataElement* element, const St_FaceTag* face) {
    if (!element) return Zr_BaseSurface3Handle();
    St_GeomFetchGuard guard;
    if (!guard.ok()) return Zr_BaseSurface3Handle();

    if (element->isGeneric()) {
        auto* generic = dynamic_cast<St_GenericDataElement*>(element);
        return complexBSplineSurfaceOf(generic);
    }
    // Anything else has kernel geometry only when it is a surface element.
    const auto* surface = dynamic_cast<const St_Surface*>(element);
    // The face matters on this route only; the generic route above ignores it.
    return surface ? surface->getSurface(face) : Zr_BaseSurface3Handle();
}

Zr_Span St_Surface::fetchStepRange(St_DataElement* element) {
    if (!element) return Zr_Span();
    St_GeomFetchGuard guard;
    if (!guard.ok()) return Zr_Span();
    // fetchSurface opens a second guard while this one is held, so the guard has to bear nesting.
    if (element->isGeneric()) return principalStepRange(fetchSurface(element));
    const auto* surface = dynamic_cast<const St_Surface*>(element);
    return surface ? surface->getStepRange() : Zr_Span();
}

Zr_Span St_Surface::getStepRange() const {
    St_GeomFetchGuard guard;
    if (!guard.ok()) return Zr_Span();
    return principalStepRange(getSurface(nullptr));
}

QELMResult St_Surface::GetBoundingBox(const Zr_Span&, TARVBox3D& box) {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 96);
    return box.reset();
}

TARVBSplineNetDef3D St_Surface::bspline(const Zr_Span&) {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 86);
    return TARVBSplineNetDef3D();
}

bool St_Surface::IsDegenerateToroidalSurfaceAndLemon() const {
    const char* n = name();
    // The name test comes first and spares other elements the fetch; a null name counts as no
    // match.
    if (!n || std::strcmp(n, "DEGENERATE_TOROIDAL_SURFACE") != 0) return false;
    St_GeomFetchGuard guard;
    if (!guard.ok()) return false;
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    return isLemonTorus(s.get());
}

// Answers with the type of the fetched surface. When that surface is this very object, asking it
// would call this method again without end, which the identity test prevents.
int St_Surface::GetZrSurfaceType3() const {
    St_GeomFetchGuard guard;
    if (!guard.ok()) return Zr_SurfaceType_Unknown;
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    // A surface element that hands out its own kernel side has no type of its own.
    if (!s.IsValid() || s.get() == static_cast<const Zr_BaseSurface3*>(this)) return Zr_SurfaceType_Unknown;
    return s->GetZrSurfaceType3();
}

TARVPoint3D St_Surface::eval(const TARVPoint2D&, Zr_Flat3* d) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 47);
    // The zero count keeps a caller from reading entries that were not filled in.
    if (d) d->setCount(0);
    return TARVPoint3D();
}

TARVPoint2D St_Surface::invert(const TARVPoint3D&, Zr_Flat3* d) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 57);
    if (d) d->setCount(0);
    return TARVPoint2D();
}

Zr_Domain St_Surface::uPrincipalRange() const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 67);
    return Zr_Domain();
}

Zr_Domain St_Surface::vPrincipalRange() const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 77);
    return Zr_Domain();
}

void St_Surface::apply(const TARVMorph3D&) {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface.h", 105);
}

void St_Surface::traverse(Zr_SurfaceCallback3*) const {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_surface", 106);
}

St_FreeSurfList St_ElementarySrf::getFreeSurfs() {
    St_FreeSurfList faces;
    // A null from createFreeFace gives an empty list, not a null entry.
    if (St_FreeSurf* face = St_FreeSurf::createFreeFace(this)) faces.append(face);
    return faces;
}
