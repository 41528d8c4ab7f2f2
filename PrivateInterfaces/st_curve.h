// Curve element bases: every curve entity is an element and, through its
// second base, a host kernel curve.
//
// The kernel side of St_Curve is a shell. The usable kernel curve of an
// element is a separate host object that the element builds on request
// (getCurve) and hands out as a counted handle; callers go through
// St_Curve::fetchCurve or getCurve, never through the element's kernel base.
// The kernel-side operations below answer neutral values, and those that
// should never be reached make an assertion report (Zr_ErrMgr::checkAbort,
// then Zr_ErrMgr::doAssert with this unit's name and a line number).
//
// Ownership: a curve element belongs to its repository. Its constructors mark
// the kernel side owned outside handles (TARVReferenceCount::SetOwnedOutside),
// so a handle that holds the element counts it but never deletes it.
//
// Geometry fetches nest (a surface curve fetches its 3D curve, a swept
// surface its profile, a replica its parent); St_GeomFetchGuard bounds that
// nesting and tells an element that leads back to itself (a ring) from a
// nesting deeper than the bound, so that either ends with an empty handle
// instead of unbounded recursion, and St_ChainReports lets each such chain be
// reported once.
#pragma once

#include "TARVCurve3D.h"
#include "st_element.h"

#include <vector>

class St_TrimSelect;
class St_FreeCurveEdge;

// Free curve edges handed out; the caller owns the list and the edges.
using St_FreeCurveList = TARVDynamicArray<St_FreeCurveEdge*>;

// Nesting guard of geometry fetches, shared by curves and surfaces. Each live
// guard counts one level; a guard made for an element is refused (ok()
// false) when that element's fetch is open already (a ring), any guard when
// more than kMaxDepth levels are open (the bound).
// fetchCurve and fetchSurface hold one for their whole call, so any getCurve
// or getSurface that fetches the geometry it builds on is bounded too.
class St_GeomFetchGuard {
public:
    static constexpr int kMaxDepth = 64;
    enum Refusal { None = 0, Ring = 1, Depth = 2 };
    St_GeomFetchGuard() : St_GeomFetchGuard(nullptr) {}
    explicit St_GeomFetchGuard(const St_DataElement* element);
    ~St_GeomFetchGuard();
    St_GeomFetchGuard(const St_GeomFetchGuard&) = delete;
    St_GeomFetchGuard& operator=(const St_GeomFetchGuard&) = delete;
    bool ok() const { return ok_; }
    // Levels open at the moment.
    static int level();
    // No fetch is open, or only the one of element.
    static bool outermost(const St_DataElement* element);
    // The first refusal since the outermost guard of the moment (or the last
    // one) opened, and the elements whose fetches were open then, outermost
    // first, the refused one last.
    static Refusal refusal();
    static const std::vector<const St_DataElement*>& refusedChain();

private:
    bool ok_ = true;
};

// Chains of trimmed and surface curves reported as rings or as deeper than
// a bound, by the curves found on them, so that a warning is given once a
// chain. A curve leaves when it is deleted (its destructor calls forget), so
// no mark outlives its document. Only looked up, never listed.
class St_ChainReports {
public:
    // Marks the trimmed and surface curves among the elements; true when none
    // of them was marked before (the chain is reported for the first time).
    static bool markFirst(const std::vector<const St_DataElement*>& elements);
    static bool isMarked(const St_DataElement* curve);
    static void forget(const St_DataElement* curve);
};

// The chain from e, each element followed to the one link answers (null
// where the chain ends), runs into a ring. Brent's search: a step a link,
// the ring found within twice its length and the lead into it.
bool St_LeadsIntoRing(const St_DataElement* e, const St_DataElement* (*link)(const St_DataElement*));

// Words for the warning of an outermost fetch that answered nothing because
// a ring or the bound refused it, the first time its chain is reported; null
// otherwise.
const char* St_RefusedChainReport();

class St_Curve : public St_SupElement, public TARVBaseCurve3D {
public:
    St_Curve();
    St_Curve(const St_Curve& o);
    St_Curve& operator=(const St_Curve& o) = default;
    ~St_Curve() override;

    // --- element side ---------------------------------------------------------
    DataType getDataType() const override { return DataType_Curve; }
    const char* name() const override = 0;
    const St_ParamRow* getRows() const override = 0;
    // The element's kernel curve, in file units; empty when it has none.
    virtual TARVCurve3DHandle getCurve() const = 0;

    // The kernel curve of any curve element: empty for null, for a
    // CARTESIAN_POINT, for an element that is neither a complex instance, a
    // named kind handled here, nor an St_Curve, and when the nesting bound of
    // St_GeomFetchGuard is reached. The trims are used only by the conics that
    // need them (HYPERBOLA, PARABOLA) and handed on through SURFACE_CURVE.
    // A curve the kernel cannot evaluate over its range (St_CurveFault over
    // its domain, [0, 1] for an unbounded one) is no curve either: empty, with
    // a warning naming the instance (once for an St_Curve element).
    static TARVCurve3DHandle fetchCurve(St_DataElement* element, const St_TrimSelect* start = nullptr,
                                        const St_TrimSelect* end = nullptr);

    // --- kernel side ----------------------------------------------------------
    using TARVBaseCurve3D::bspline;
    // 0: no curve type the writers know.
    int GetTARVCurveType() const override { return TARVCurveType_Unknown; }
    // False; the argument is left alone.
    bool GetParamScale(double&) const override { return false; }
    // Report, then the origin (d, when given, receives no entries).
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    // Report, then 0.0.
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    // Report, then 0.0.
    double length(const Zr_Domain& d) const override;
    // Report; the element is not transformed.
    void apply(const TARVMorph3D& m) override;
    // Report; the box is reset to empty and the reset's result answered.
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    // An empty definition, no report.
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    // The empty domain, no report; bounded curve kinds override it.
    Zr_Domain getDomain() const override { return Zr_Domain(); }
    void traverse(TARVCurveCallback3D*) const override {}
    const void* getSnapper() const override { return nullptr; }
    void dump(TARVStreamFormatter&) const override {}

private:
    mutable bool faultWarned_ = false;
};

// Why a kernel curve is no curve over [lo, hi]: it is not defined, an end of
// the range or its length is not finite, or a point or tangent at one of 17
// parameters spread over the range is not (its numbers overflow). Null when
// it is a curve there.
const char* St_CurveFault(const TARVBaseCurve3D& curve, double lo, double hi);

// Base of the single-instance curve entities.
class St_ElementaryCrv : public St_Curve {
public:
    St_ElementaryCrv() = default;
    St_ElementaryCrv(const St_ElementaryCrv& o) = default;
    St_ElementaryCrv& operator=(const St_ElementaryCrv& o) = default;

    // The free curve edge over the element's curve (fetchCurve without
    // trims), whose crvId is the element's id; none without a curve.
    virtual St_FreeCurveList getFreeCurves();
};

// Base of the parts of complex-instance curves: an element only, no kernel
// side.
class St_BaseBndedCrv : public St_SupElement {
public:
    St_BaseBndedCrv() = default;
    St_BaseBndedCrv(const St_BaseBndedCrv& o) = default;
    St_BaseBndedCrv& operator=(const St_BaseBndedCrv& o) = default;
    DataType getDataType() const override { return DataType_Curve; }
};

// A new kernel curve over the curve's base in the host's length unit (its
// geometry scaled by St_UnitData::getLengthScale), reversed (parameter s at
// the curve's -s) when asked; empty for an empty curve.
TARVCurve3DHandle St_ToHostCurve(const TARVCurve3DHandle& curve, bool reversed);
