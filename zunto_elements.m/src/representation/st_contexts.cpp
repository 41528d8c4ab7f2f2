/*
 * Answers which units a representation context gives its geometry, and builds and destroys
 * contexts made for writing. A query finds the context's unit part, then the first unit of the
 * wanted kind in it, then that unit's factor. contextFactor joins these steps and marks failure
 * with -1.0, which the public functions turn into a default, the unknown factor or an empty name.
 * Nothing is cached, so each query walks the context again.
 */
#include "st_contexts.h"

#include "Zr_Def.h"
#include "st_generic.h"
#include "st_repository.h"
#include "st_units.h"

#include <cmath>
#include <cstring>

ST_TABLE(St_RepresentationContext,
    ST_ROW(St_String, identifier),
    ST_ROW(St_String, type));
ST_TABLE(St_GeomRepresentContext,
    ST_ROW(St_Integer, dimension));
ST_TABLE(St_GlobalUnitAssContext,
    ST_ROW(St_RefList, units));
ST_TABLE(St_GlobalUncertaintyAssContext,
    ST_ROW(St_RefList, uncertainty));
ST_TABLE(St_UniversalRepContext,
    ST_ROW(St_Parts, parts));

St_GlobalUnitAssContext::St_GlobalUnitAssContext(St_DataElement* unit1, St_DataElement* unit2, St_DataElement* unit3) {
    // The order counts: guacUnit stops at the first unit of a kind, so of two length units given
    // here the earlier one sets the scale.
    for (St_DataElement* u : {unit1, unit2, unit3})
        if (u) units.append(u);
}

St_UniversalRepContext::St_UniversalRepContext(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3,
                                               St_DataElement* part4) {
    for (St_DataElement* p : {part1, part2, part3, part4})
        if (p) parts.append(p);
}

// An ID of -1 marks a part not yet numbered. Such a part must be listed once and in one context
// only, or it would be deleted twice. getID is read from each part, so a part handed over must
// still be alive when this runs.
St_UniversalRepContext::~St_UniversalRepContext() {
    // A written part was numbered and handed to the repository being
    // written, which deletes it; the others are still ours.
    for (St_DataElement* p : parts)
        if (p && p->getID() == -1) delete p;
    parts.clear();
}

const St_GlobalUnitAssContext* St_ContextUnitPart(const St_DataElement* context) {
    // For a complex instance this answer is final: without a unit part the result is null and the
    // second form is not tried.
    if (const St_Value* parts = St_ComplexParts(context))
        return dynamic_cast<const St_GlobalUnitAssContext*>(
            parts->findPart(St_GlobalUnitAssContext::kLongName, St_GlobalUnitAssContext::kShortName));
    if (const auto* written = dynamic_cast<const St_UniversalRepContext*>(context))
        for (St_DataElement* p : written->parts)
            if (const auto* guac = dynamic_cast<const St_GlobalUnitAssContext*>(p)) return guac;
    return nullptr;
}

namespace {

// The unit of the kind: its SI_UNIT part, else its CONVERSION_BASED_UNIT
// part, of the first unit that has the kind's part.
const St_SupElement* guacUnit(const St_GlobalUnitAssContext* guac, const char* kindLong, const char* kindShort,
                              const St_DataElement** unitRecord) {
    // Cleared first, so the caller reads null on each path that finds no unit.
    if (unitRecord) *unitRecord = nullptr;
    if (!guac) return nullptr;
    for (St_DataElement* unit : guac->units) {
        if (!St_UnitPart(unit, kindLong, kindShort)) continue;
        // Set before the part is looked for: a unit of the kind with neither part still yields its
        // record, beside a null result.
        if (unitRecord) *unitRecord = unit;
        if (auto* si = dynamic_cast<const St_SIUnit*>(St_UnitPart(unit, St_SIUnit::kLongName, St_SIUnit::kShortName)))
            return si;
        // The search ends here even when the cast gives null; later units of the same kind are not
        // tried.
        return dynamic_cast<const St_ConvUnit*>(St_UnitPart(unit, St_ConvUnit::kLongName, St_ConvUnit::kShortName));
    }
    return nullptr;
}

// The factor of the context's unit of the kind, or -1.0 when it gives none
// that can be used; `given` tells whether it gives one at all.
double contextFactor(const St_DataElement* context, St_UnitKind kind, bool* given = nullptr) {
    const St_GlobalUnitAssContext* guac = St_ContextUnitPart(context);
    const St_DataElement* record = nullptr;
    const St_SupElement* unit = kind == St_UnitKind::Length ? getGuacLengthUnit(guac, &record)
                                                             : getGuacAngleUnit(guac, &record);
    // Tells only that a unit part was found, before its factor is known, so `given` can be true
    // while the result is -1.0.
    if (given) *given = unit != nullptr;
    // Stays -1.0 when no unit was found; a zero, negative, infinite or NaN factor ends as the same
    // -1.0 below.
    double f = -1.0;
    if (const auto* si = dynamic_cast<const St_SIUnit*>(unit)) f = si->usedAs(kind, record ? record->getID() : -1);
    else if (const auto* conv = dynamic_cast<const St_ConvUnit*>(unit))
        f = conv->factorAt(kind, 1, record ? record->getID() : -1);
    // Any size above zero is a unit's, however small (a picometre is 1e-12).
    if (!std::isfinite(f) || !(f > 0.0)) return -1.0;
    return f;
}

} // namespace

const St_SupElement* getGuacLengthUnit(const St_GlobalUnitAssContext* guac, const St_DataElement** unitRecord) {
    return guacUnit(guac, St_LengthUnit::kLongName, St_LengthUnit::kShortName, unitRecord);
}

const St_SupElement* getGuacAngleUnit(const St_GlobalUnitAssContext* guac, const St_DataElement** unitRecord) {
    return guacUnit(guac, St_PlaneAngleUnit::kLongName, St_PlaneAngleUnit::kShortName, unitRecord);
}

double getContextLengthFactor(const St_DataElement* context) {
    const double f = contextFactor(context, St_UnitKind::Length);
    return f > 0.0 ? f : St_kDefaultLengthFactor;
}

// A metre unit gives 1.0, a context without length unit 0.001, and a length unit whose factor
// comes out as 0 gives -1.0.
double getContextLengthFactorOrUnknown(const St_DataElement* context) {
    bool given = false;
    const double f = contextFactor(context, St_UnitKind::Length, &given);
    if (f > 0.0) return f;
    return given ? St_kUnknownLengthFactor : St_kDefaultLengthFactor;
}

double getContextAngleFactor(const St_DataElement* context) {
    const double f = contextFactor(context, St_UnitKind::PlaneAngle);
    return f > 0.0 ? f : St_kDefaultAngleFactor;
}

Zr_String getContextLengthUnitName(const St_DataElement* context) {
    const St_SupElement* unit = getGuacLengthUnit(St_ContextUnitPart(context));
    if (!unit) return Zr_String("");
    // Asks contextFactor and not getContextLengthFactor, whose default of 0.001 would name an
    // unusable unit "MILLIMETER".
    const double f = contextFactor(context, St_UnitKind::Length);
    if (f <= 0.0) return Zr_String("");
    if (const auto* conv = dynamic_cast<const St_ConvUnit*>(unit)) return conv->getName();
    struct Named {
        double factor;
        const char* name;
    };
    static const Named kNames[] = {{0.001, "MILLIMETER"}, {1.0, "METER"}, {0.01, "CENTIMETER"}, {0.0254, "INCH"}};
    // The factor is computed, so it is compared within a tolerance. A kilometre, 1000.0, matches
    // no row and gets the empty name.
    for (const Named& n : kNames)
        if (std::fabs(f - n.factor) < Zr_Def::FuzzReal) return Zr_String(n.name);
    return Zr_String("");
}

bool St_FirstContextUnits(const St_Repository& repository, St_ContextUnits& out) {
    out = St_ContextUnits();
    auto take = [&out](const St_DataElement* e) {
        const St_Value* parts = St_ComplexParts(e);
        if (!parts || !parts->findPart(St_GlobalUnitAssContext::kLongName, St_GlobalUnitAssContext::kShortName))
            return false;
        // A context is taken for having a unit part, even when its units cannot be used; the
        // factors are then the defaults and the search still ends.
        out.context = e;
        out.lengthFactor = getContextLengthFactor(e);
        out.angleFactor = getContextAngleFactor(e);
        out.lengthName = getContextLengthUnitName(e);
        return true;
    };
    // Complex instances have no name: the read listed them in file order.
    if (const St_ReadTally* tally = repository.readTally()) {
        for (const St_DataElement* e : tally->unnamed())
            if (take(e)) return true;
        // With a tally its list decides alone; the full walk below is for a repository that has
        // none.
        return false;
    }
    for (const St_DataElement* e : repository.elements())
        if (take(e)) return true;
    return false;
}
