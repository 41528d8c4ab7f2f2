// The kernel B-spline curve of file B-spline data, shared by the simple and
// complex B-spline curve entities and the curves with implicit knots, and the
// checks of poles and knot vectors that B-spline surfaces share with them.
#pragma once

#include "TARVBSpline.h"
#include "TARVCurve3D.h"
#include "TARVDynamicArray.h"
#include "Zr_Domain.h"
#include "st_element.h"
#include "st_enum.h"
#include "st_generic.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// The parts of a complex instance in its values: the first value when it is
// a compound value, the values themselves when they are one; else null.
const St_Value* St_CompoundOf(const St_Value& values);

// The parts of a complex B-spline instance of one family (curves or
// surfaces): the spline, knots and weights parts, and the parts that give
// implicit knots (only their presence counts).
template <class Spline, class Knots, class Weights>
struct St_SplineParts {
    const Spline* spline = nullptr;
    const Knots* knots = nullptr;
    const Weights* weights = nullptr;
    const St_DataElement* quasiUniform = nullptr;
    const St_DataElement* bezier = nullptr;
    const St_DataElement* uniform = nullptr;

    St_SplineParts() = default;
    St_SplineParts(const Spline* s, const Knots* k, const Weights* w, const St_DataElement* q)
        : spline(s), knots(k), weights(w), quasiUniform(q) {}

    // The parts of a compound value, each the first under its class's names.
    template <class QuasiUniform, class Bezier, class Uniform>
    static St_SplineParts of(const St_Value& compound) {
        St_SplineParts p;
        p.spline = dynamic_cast<const Spline*>(find<Spline>(compound));
        p.knots = dynamic_cast<const Knots*>(find<Knots>(compound));
        p.weights = dynamic_cast<const Weights*>(find<Weights>(compound));
        p.quasiUniform = find<QuasiUniform>(compound);
        p.bezier = find<Bezier>(compound);
        p.uniform = find<Uniform>(compound);
        return p;
    }
    // The first spline, knots and weights parts of a written list.
    static St_SplineParts ofList(const TARVDynamicArray<St_DataElement*>& list) {
        St_SplineParts p;
        for (St_DataElement* e : list) {
            if (!p.spline) p.spline = dynamic_cast<const Spline*>(e);
            if (!p.knots) p.knots = dynamic_cast<const Knots*>(e);
            if (!p.weights) p.weights = dynamic_cast<const Weights*>(e);
        }
        return p;
    }

private:
    template <class T>
    static const St_DataElement* find(const St_Value& compound) {
        return compound.findPart(T::kLongName, T::kShortName);
    }
};

// Deletes the parts of a written complex instance that no write numbered (a
// written part was handed to the repository being written, which deletes it)
// and empties the list.
void St_DeleteUnwrittenParts(TARVDynamicArray<St_DataElement*>& parts);

// Fires "Entity #id (entity): " the formatted text and tail, while the
// recorder keeps warnings (else counts it as skipped).
void St_WarnEntity(int32_t id, const char* entity, const char* tail, const char* fmt, va_list args);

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

// Checks a file knot vector for n poles of degree p: p in 1..kMaxDegree,
// lists of one length, finite values that never decrease, multiplicities in
// 1..p + 1 (merged ones too), a span a real holds, n + p + 1 knots in all
// and a knot domain of positive length. Fills outKnots and outMults with the merged lists. An
// empty text when the vector is usable, else what is wrong with it.
std::string St_CheckKnotVector(int p, size_t n, const TARVDynamicArray<double>* knots,
                               const TARVDynamicArray<int32_t>* mults, TARVDynamicArray<double>& outKnots,
                               TARVDynamicArray<int32_t>& outMults);

// What can be wrong with one pole: no point element, coordinates that are
// not finite, a weight that is not positive and finite, a weighted point
// that is not finite.
enum class St_PoleFault { None, Missing, NotFinite, Weight, Weighted };
// The weighted pole of control point e with weight w into pole (set only
// when usable).
St_PoleFault St_PoleOf(const St_DataElement* e, double w, TARVWeightPoint3D& pole);
// The fault as a text naming the control point by index ("3", "(2, 4)").
std::string St_PoleFaultText(St_PoleFault f, const char* index, const St_DataElement* e);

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
