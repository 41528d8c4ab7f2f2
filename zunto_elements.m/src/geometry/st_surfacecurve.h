// SURFACE_CURVE, SEAM_CURVE and INTERSECTION_CURVE: read for their 3D curve.
// The associated geometry and master_representation are kept and written
// back; no reading computation consults them.
//
// getCurve is the kernel curve of curve_3d (St_Curve::fetchCurve). A chain
// of surface curves whose curve_3d leads back to a surface curve of the
// chain (a ring), a chain of more than 64 surface curves, or a missing
// curve_3d gives the empty handle and a warning naming the instance; a ring
// or too long a chain is reported once, by the first of its curves asked.
#pragma once

#include "st_creator.h"
#include "st_curve.h"
#include "st_enum.h"
#include "st_sublist.h"

// The members, table and behaviour the three entities share.
class St_SurfaceCurveBase : public St_ElementaryCrv, St_NonCopyable {
    ST_PARAMETERS(St_SurfaceCurveBase)
    ~St_SurfaceCurveBase() override;
    TARVCurve3DHandle getCurve() const override;
    // The kernel curve of basis3d, the trims handed on; a ring or too deep a
    // nesting of the curves it builds on is reported when this is the
    // outermost fetch.
    TARVCurve3DHandle fetchCurve3d(const St_TrimSelect* start, const St_TrimSelect* end) const;
    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& width, int& style) const override;
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    // Kernel-side range: a trimmed curve_3d's trim interval, else the
    // domain of the 3D kernel curve; the empty domain when it has none.
    Zr_Domain getDomain() const override;

    // The first element along the curve_3d chain that is no surface, seam or
    // intersection curve; null (reported) for a missing curve_3d, a ring or a
    // chain of more than kMaxChain surface curves.
    St_DataElement* basis3d() const;
    static constexpr int kMaxChain = 64;
    void setName(const Zr_String& n) { label = n; }

    St_Label label;
    St_DataElement* curve3d = nullptr;
    TARVDynamicArray<St_DataElement*> associatedGeometry;
    St_Enum masterRepresentation;

private:
    // A chain that does not end within kMaxChain links: a ring, or longer.
    void reportLongChain() const;
    mutable bool warned_ = false;
    // On a chain reported by reportLongChain.
    mutable bool chainReported_ = false;
};

class St_SurfaceCurve : public St_SurfaceCurveBase {
    ST_ENTITY_OF(St_SurfaceCurve, St_SurfaceCurveBase, "SURFACE_CURVE", "SRFCRV")
};

class St_SeamCurve : public St_SurfaceCurveBase {
    ST_ENTITY_OF(St_SeamCurve, St_SurfaceCurveBase, "SEAM_CURVE", "SMCRV")
};

// Its row also names SEAM_CURVE; the seam curve's later row keeps those keys.
class St_IntCurve : public St_SurfaceCurveBase {
    ST_ENTITY_OF(St_IntCurve, St_SurfaceCurveBase, "INTERSECTION_CURVE", "INTCRV", "SEAM_CURVE", "SMCRV")
};

using St_SurfaceCurveCreator = St_Creator<St_SurfaceCurve>;
using St_SeamCurveCreator = St_Creator<St_SeamCurve>;
using St_IntCurveCreator = St_Creator<St_IntCurve>;

// A complex-instance surface curve made on the write side: the parts
// BOUNDED_CURVE, CURVE, GEOMETRIC_REPRESENTATION_ITEM, REPRESENTATION_ITEM
// (empty name) and the given element, in this order. It owns its parts
// until a writer numbers them (they then go to the written repository). Its
// kernel curve is the given element's (a surface curve's curve_3d).
class St_ComplexSurfCrv : public St_ElementaryCrv, St_NonCopyable {
    ST_PARAMETERS(St_ComplexSurfCrv)
    const char* name() const override { return nullptr; }
    const char* getShortName() const override { return nullptr; }

    explicit St_ComplexSurfCrv(St_DataElement* element);
    ~St_ComplexSurfCrv() override;

    TARVCurve3DHandle getCurve() const override;

    TARVDynamicArray<St_DataElement*> parts;

private:
    St_DataElement* element_;
};

class St_GenericDataElement;

// 3D curve of the SURFACE_CURVE part of a complex instance; empty when it
// has none (or the part has no curve_3d).
TARVCurve3DHandle fetchComplexSurfaceCurve(const St_GenericDataElement* complex);
