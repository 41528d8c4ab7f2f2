// The kernel B-spline curve of file B-spline data, shared by the simple and
// complex B-spline curve entities and the curves with implicit knots.
#pragma once

#include "TARVBSpline.h"
#include "TARVCurve3D.h"
#include "TARVDynamicArray.h"
#include "Zr_Domain.h"
#include "st_element.h"
#include "st_enum.h"

#include <cstdint>

// What a file gives of one B-spline curve. The lists are not owned.
struct St_BSplineInput {
    int32_t id = -1;          // instance named in warnings
    const char* entity = "";  // entity named in warnings
    int32_t degree = 0;
    const TARVDynamicArray<St_DataElement*>* points = nullptr;
    const TARVDynamicArray<double>* weights = nullptr;  // null: not rational
    const TARVDynamicArray<double>* knots = nullptr;    // distinct values as the file lists them
    const TARVDynamicArray<int32_t>* mults = nullptr;
    St_Enum closedCurve;
    // closed_curve .U. counts as closed when the end poles lie within this
    // distance; negative: .U. counts as open.
    double unknownClosedTol = -1.0;
    // Raise unclamped end breaks of an open curve to multiplicity p before the
    // restriction to the knot domain.
    bool raiseEnds = false;
};

// The checked data: poles, merged file-form knots and the closed flag.
struct St_BSplineData {
    TARVPolygonWeight3D poles;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    bool closed = false;
};

// Merges neighbouring knot values that coincide (mergeCoincidentKnots, then
// any coinciding pair it leaves, relative gap within Zr_Def::FuzzKnot).
// Lists of different lengths are left alone.
void St_MergeKnots(TARVDynamicArray<double>& knots, TARVDynamicArray<int32_t>& mults);

// Checks the input and fills data; false when it makes no curve, with one
// warning naming the instance when warn is set.
bool St_PrepareBSpline(const St_BSplineInput& in, St_BSplineData& data, bool warn);

// The knot domain of checked data: [u(p), u(n)] of the merged knots.
Zr_Domain St_BSplineKnotDomain(int degree, const St_BSplineData& data);

// The kernel curve over the knot domain; empty (warned) when the data is
// unusable.
TARVCurve3DHandle St_MakeBSplineCurve(const St_BSplineInput& in);
// The domain of that curve, without warnings; empty when there is none.
Zr_Domain St_BSplineDomain(const St_BSplineInput& in);
