// Representation contexts and the three questions every reader of geometry
// asks of one: metres per length unit, radians per plane-angle unit and the
// name of the length unit.
//
// A context read from a file is a complex instance of
// GEOMETRIC_REPRESENTATION_CONTEXT, GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT,
// GLOBAL_UNIT_ASSIGNED_CONTEXT and REPRESENTATION_CONTEXT parts; only the
// unit part tells the units. A context that gives no length unit (a simple
// REPRESENTATION_CONTEXT record, a complex one without unit part or without
// a length unit, or one whose length unit cannot be used) is taken to be in
// millimetres, as exchange files without units are generally read; one that
// gives no plane-angle unit is taken to be in radians, the SI unit of plane
// angle. A length unit that cannot be used (st_units.h) is reported, and the
// file unit counts it as unknown, not as millimetres
// (getContextLengthFactorOrUnknown).
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_sublist.h"

#include <cstdint>

class St_Repository;

// Metres per length unit of a context that gives none.
constexpr double St_kDefaultLengthFactor = 0.001;
// Radians per plane-angle unit of a context that gives none.
constexpr double St_kDefaultAngleFactor = 1.0;
// The length factor of a context whose length unit cannot be used, as
// getContextLengthFactorOrUnknown answers it; no unit's factor.
constexpr double St_kUnknownLengthFactor = -1.0;

// REPRESENTATION_CONTEXT('identifier', 'type') as a part of a complex context.
class St_RepresentationContext : public St_SupElement {
    ST_ENTITY(St_RepresentationContext, "REPRESENTATION_CONTEXT", "RPRCNT")
    St_RepresentationContext() = default;
    St_RepresentationContext(const Zr_String& ident, const Zr_String& kind) : identifier(ident), type(kind) {}

    Zr_String identifier = Zr_String("");
    Zr_String type = Zr_String("");
};

// GEOMETRIC_REPRESENTATION_CONTEXT(dimension); written only.
class St_GeomRepresentContext : public St_SupElement {
    ST_ENTITY(St_GeomRepresentContext, "GEOMETRIC_REPRESENTATION_CONTEXT", "GMRPCN")
    St_GeomRepresentContext() = default;
    explicit St_GeomRepresentContext(int32_t dim) : dimension(dim) {}

    int32_t dimension = 0;
};

// GLOBAL_UNIT_ASSIGNED_CONTEXT((#u1, #u2, ...)).
class St_GlobalUnitAssContext : public St_SupElement {
    ST_ENTITY(St_GlobalUnitAssContext, "GLOBAL_UNIT_ASSIGNED_CONTEXT", "GUAC")
    St_GlobalUnitAssContext() = default;
    // The units in the order given; null ones are left out.
    St_GlobalUnitAssContext(St_DataElement* unit1, St_DataElement* unit2, St_DataElement* unit3);

    TARVDynamicArray<St_DataElement*> units;
};

// GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#m, ...)).
class St_GlobalUncertaintyAssContext : public St_SupElement {
    ST_ENTITY(St_GlobalUncertaintyAssContext, "GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT", "GC")
    St_GlobalUncertaintyAssContext() = default;
    explicit St_GlobalUncertaintyAssContext(St_DataElement* measure) {
        if (measure) uncertainty.append(measure);
    }

    TARVDynamicArray<St_DataElement*> uncertainty;
};

// A context written as the complex instance of its parts. It owns
// the parts until they are written (the writer hands them to the repository).
class St_UniversalRepContext : public St_SupElement {
    ST_ENTITY(St_UniversalRepContext, " ", " ")
    St_UniversalRepContext() = default;
    // Keeps the parts in the order given; null parts are left out.
    St_UniversalRepContext(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3, St_DataElement* part4);
    St_UniversalRepContext(const St_UniversalRepContext&) = delete;
    St_UniversalRepContext& operator=(const St_UniversalRepContext&) = delete;
    ~St_UniversalRepContext() override;

    TARVDynamicArray<St_DataElement*> parts;
};

// The unit part of a context: the GLOBAL_UNIT_ASSIGNED_CONTEXT part of a
// complex instance, or a written St_UniversalRepContext's; null otherwise.
const St_GlobalUnitAssContext* St_ContextUnitPart(const St_DataElement* context);

// The length (plane-angle) unit of a unit part: the SI_UNIT part of the first
// unit that has a LENGTH_UNIT (PLANE_ANGLE_UNIT) part or, when it has none,
// its CONVERSION_BASED_UNIT part; null when there is none. `unitRecord`, when
// given, receives the unit element that holds the part.
const St_SupElement* getGuacLengthUnit(const St_GlobalUnitAssContext* guac, const St_DataElement** unitRecord = nullptr);
const St_SupElement* getGuacAngleUnit(const St_GlobalUnitAssContext* guac, const St_DataElement** unitRecord = nullptr);

// Metres per length unit of the context; St_kDefaultLengthFactor when it
// gives none or one that cannot be used.
double getContextLengthFactor(const St_DataElement* context);
// The same, but St_kUnknownLengthFactor when the context gives a length unit
// that cannot be used: the factor the file unit counts.
double getContextLengthFactorOrUnknown(const St_DataElement* context);
// Radians per plane-angle unit; St_kDefaultAngleFactor when it gives none.
double getContextAngleFactor(const St_DataElement* context);
// The conversion-based length unit's own name as written, else "MILLIMETER",
// "METER", "CENTIMETER" or "INCH" for those factors; empty for any other
// factor and when the context gives no length unit.
Zr_String getContextLengthUnitName(const St_DataElement* context);

// The units of one context as the three functions answer them.
struct St_ContextUnits {
    const St_DataElement* context = nullptr;
    Zr_String lengthName;
    double lengthFactor = St_kDefaultLengthFactor;
    double angleFactor = St_kDefaultAngleFactor;
};

// The first element of the repository, in record order, that is a
// representation context assigning units (a complex instance with a
// GLOBAL_UNIT_ASSIGNED_CONTEXT part), and its answers; false (and `out`
// left with the defaults and no context) when there is none.
bool St_FirstContextUnits(const St_Repository& repository, St_ContextUnits& out);

using St_RepresentationContextCreator = St_Creator<St_RepresentationContext>;
using St_GlobalUnitAssContextCreator = St_Creator<St_GlobalUnitAssContext>;
using St_GlobalUncertaintyAssContextCreator = St_Creator<St_GlobalUncertaintyAssContext>;
