// Surface element bases: every surface entity is an element and, through its
// second base, a host kernel surface.
//
// As with curves (st_curve.h), the kernel side of St_Surface is a shell: the
// usable kernel surface is a separate host object built by getSurface and
// handed out as a counted handle; callers go through St_Surface::fetchSurface
// or getSurface. The kernel-side operations that should never be reached make
// an assertion report (Zr_ErrMgr::checkAbort, then Zr_ErrMgr::doAssert with
// this unit's name and a line number) and answer neutral values.
//
// Ownership: a surface element belongs to its repository; its constructors
// mark the kernel side owned outside handles, so handles on it (faces raise a
// reference when their face_geometry resolves, St_SurfaceHandle) never delete
// it.
#pragma once

#include "Zr_Surface3.h"
#include "st_curve.h"

#include <functional>

class St_FaceTag;
class St_FreeSurf;

// Free faces handed out; the caller owns the list and the faces.
using St_FreeSurfList = TARVDynamicArray<St_FreeSurf*>;

class St_Surface : public St_SupElement, public Zr_BaseSurface3 {
public:
    St_Surface();
    St_Surface(const St_Surface& o);
    St_Surface& operator=(const St_Surface& o) = default;
    ~St_Surface() override;

    // --- element side ---------------------------------------------------------
    DataType getDataType() const override { return DataType_Surface; }
    const char* name() const override = 0;
    const St_ParamRow* getRows() const override = 0;
    // Element-side box over a span: report; the box is reset to empty and the
    // reset's result answered. (The kernel side's const GetBoundingBox is the
    // host's and stays visible.)
    using Zr_BaseSurface3::GetBoundingBox;
    virtual QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box);
    // The element's kernel surface, in file units, bounded by the face when
    // the kind uses it (face may be null); empty when it has none.
    virtual Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const = 0;
    // The parameter span the surface has for the face; empty by default.
    virtual Zr_Span getSpan(const St_FaceTag* /*face*/) const { return Zr_Span(); }
    // The range of the entity's own (u, v) (ISO 10303-42, plane angles in
    // radians) that stands for the whole surface: by default the principal
    // ranges of getSurface(nullptr), [-1, 1] where one is unbounded; the
    // empty span without a kernel surface. Kinds whose kernel parameters
    // are not the entity's override it.
    virtual Zr_Span getStepRange() const;

    // The kernel surface of any surface element: empty for null, for a
    // non-generic element that is not an St_Surface, and when the nesting
    // bound of St_GeomFetchGuard is reached. The face is handed to the
    // element's getSurface.
    static Zr_BaseSurface3Handle fetchSurface(St_DataElement* element, const St_FaceTag* face = nullptr);
    // getStepRange of a surface element; for a complex instance the
    // default answer over its kernel surface; the empty span for anything
    // else and past the nesting bound.
    static Zr_Span fetchStepRange(St_DataElement* element);

    // Element-side spline over a span: report, then an empty net.
    using Zr_BaseSurface3::bspline;
    TARVBSplineNetDef3D bspline(const Zr_Span& span);
    // True for a DEGENERATE_TOROIDAL_SURFACE whose kernel torus is of lemon
    // form; false for every other kind.
    bool IsDegenerateToroidalSurfaceAndLemon() const;

    // --- kernel side ----------------------------------------------------------
    // The type of the element's kernel surface (getSurface without a face);
    // 0 when it has none.
    int GetZrSurfaceType3() const override;
    // Report, then the origin (d, when given, receives no entries).
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    // Report, then (0, 0).
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    // Report, then the empty domain; bounded and periodic kinds override both.
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    // Report; the element is not transformed.
    void apply(const TARVMorph3D& m) override;
    // Report; no callback is called.
    void traverse(Zr_SurfaceCallback3* cb) const override;
    const void* getSnapper() const override { return nullptr; }
};

// Base of the single-instance surface entities.
class St_ElementarySrf : public St_Surface {
public:
    St_ElementarySrf() = default;
    St_ElementarySrf(const St_ElementarySrf& o) = default;
    St_ElementarySrf& operator=(const St_ElementarySrf& o) = default;

    // The free face of the element (St_FreeSurf::createFreeFace); none
    // without a usable surface.
    virtual St_FreeSurfList getFreeSurfs();
};

// Base of the parts of complex-instance surfaces, of SURFACE_PATCH and of
// RECTANGULAR_COMPOSITE_SURFACE: an element only, no kernel side.
class St_BaseBndedSrf : public St_SupElement {
public:
    St_BaseBndedSrf() = default;
    St_BaseBndedSrf(const St_BaseBndedSrf& o) = default;
    St_BaseBndedSrf& operator=(const St_BaseBndedSrf& o) = default;
    DataType getDataType() const override { return DataType_Surface; }
    // None by default.
    virtual St_FreeSurfList getFreeSurfs() { return {}; }
};

// Counted handle on the kernel side of a surface element; holding it keeps
// one reference on the element (which its repository still owns). Equality
// and order compare the held objects; an empty handle converts to null.
class St_SurfaceHandle : public TARVReferenceHandle<Zr_BaseSurface3> {
public:
    St_SurfaceHandle(St_Surface* surface = nullptr) : TARVReferenceHandle<Zr_BaseSurface3>(surface) {}
    St_SurfaceHandle(const St_SurfaceHandle& o) = default;
    St_SurfaceHandle& operator=(const St_SurfaceHandle& o) = default;
    ~St_SurfaceHandle() = default;

    St_Surface* element() const { return dynamic_cast<St_Surface*>(get()); }
    St_Surface* operator->() const { return element(); }
    operator St_Surface*() const { return element(); }

    friend bool operator==(const St_SurfaceHandle& a, const St_SurfaceHandle& b) { return a.get() == b.get(); }
    friend bool operator!=(const St_SurfaceHandle& a, const St_SurfaceHandle& b) { return a.get() != b.get(); }
    friend bool operator<(const St_SurfaceHandle& a, const St_SurfaceHandle& b) {
        return std::less<const Zr_BaseSurface3*>()(a.get(), b.get());
    }
};
