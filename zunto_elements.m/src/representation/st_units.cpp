/*
 * Turns unit elements into factors to metres or radians. A positive factor is usable, 1.0 also
 * stands for a unit that says nothing about the requested kind, and -1.0 marks one that was stated
 * but cannot be used. St_UnitFactorOf picks the deciding part of a unit; SI units then take their
 * factor from the prefix, while conversion-based units multiply a measured value by the factor of
 * the measure's own unit. That step can lead to further conversion-based units, so a depth count
 * travels along to stop cycles. Problems are warned about once per element.
 */
#include "st_units.h"

#include "Zr_ErrMgr.h"
#include "st_generic.h"
#include "st_measures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

ST_TABLE(St_NamedUnit,
    ST_ROW_DERIVABLE(St_Reference, dimensions));
ST_TABLE(St_SIUnit,
    ST_OPT(St_Enumeration, prefix),
    ST_ROW(St_Enumeration, unitName));
// The standalone record has the inherited dimensions as its first parameter, written as derived,
// so prefix and unit name stand one place later than in the part form above.
ST_TABLE(St_SIUnitRecord,
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_OPT(St_Enumeration, prefix),
    ST_ROW(St_Enumeration, unitName));
ST_EMPTY_TABLE(St_LengthUnit);
ST_EMPTY_TABLE(St_PlaneAngleUnit);
ST_EMPTY_TABLE(St_SolidAngleUnit);
ST_TABLE(St_ConvUnit,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, conversionFactor));
ST_TABLE(St_UniversalUnit,
    ST_ROW(St_Parts, parts));
ST_TABLE(St_DimensionalExp,
    ST_ROW(St_Real, length),
    ST_ROW(St_Real, mass),
    ST_ROW(St_Real, time),
    ST_ROW(St_Real, current),
    ST_ROW(St_Real, temperature),
    ST_ROW(St_Real, amount),
    ST_ROW(St_Real, luminous));

// Every real prefix is positive, which leaves -1.0 free to mean "no SI prefix". An omitted prefix
// is valid and gives 1.0, so a plain metre stays a metre.
double siPrefixFactor(int32_t code) {
    switch (code) {
    case St_Enum::E_EXA: return 1e18;
    case St_Enum::E_PICO: return 1e-12;
    case St_Enum::E_MEGA: return 1e6;
    case St_Enum::E_FEMTO: return 1e-15;
    case St_Enum::E_ATTO: return 1e-18;
    case St_Enum::E_CENTI: return 0.01;
    case St_Enum::E_NANO: return 1e-9;
    case St_Enum::E_HECTO: return 100.0;
    case St_Enum::E_MICRO: return 1e-6;
    case St_Enum::E_TERA: return 1e12;
    case St_Enum::E_GIGA: return 1e9;
    case St_Enum::E_MILLI: return 0.001;
    case St_Enum::E_PETA: return 1e15;
    case St_Enum::E_DECI: return 0.1;
    case St_Enum::E_KILO: return 1000.0;
    case St_Enum::E_DECA: return 10.0;
    case St_Enum::E_OMITTED: return 1.0;
    default: return -1.0;
    }
}

// Gives the compound value holding the parts of a read complex instance, or null for anything
// else, including a simple record kept as generic, which has a name. The pointer refers into the
// element's own values and must not outlive them.
const St_Value* St_ComplexParts(const St_DataElement* e) {
    // The cheap test first: callers ask this of every element of a file.
    if (!e || !e->isGeneric()) return nullptr;
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    if (!g) return nullptr;
    const char* n = g->name();
    if (n && *n) return nullptr;
    const St_Value& list = g->values();
    if (list.kind() != St_Value::List || list.size() == 0) return nullptr;
    const St_Value& first = list[0];
    return first.kind() == St_Value::Compound ? &first : nullptr;
}

// Searches both storage forms, the parts of a read instance and the elements of a written one. A
// simple unit has no parts and gives null.
const St_DataElement* St_UnitPart(const St_DataElement* unit, const char* longName, const char* shortName) {
    if (const St_Value* parts = St_ComplexParts(unit)) return parts->findPart(longName, shortName);
    if (const auto* written = dynamic_cast<const St_UniversalUnit*>(unit))
        for (const St_DataElement* p : written->parts) {
            const char* n = p ? p->name() : nullptr;
            if (n && ((longName && std::strcmp(n, longName) == 0) || (shortName && std::strcmp(n, shortName) == 0)))
                return p;
        }
    return nullptr;
}

bool St_IsComplexUnit(const St_DataElement* unit) {
    return St_ComplexParts(unit) || dynamic_cast<const St_UniversalUnit*>(unit);
}

namespace {

const char* kindPartLong(St_UnitKind kind) {
    return kind == St_UnitKind::Length ? St_LengthUnit::kLongName : St_PlaneAngleUnit::kLongName;
}
const char* kindPartShort(St_UnitKind kind) {
    return kind == St_UnitKind::Length ? St_LengthUnit::kShortName : St_PlaneAngleUnit::kShortName;
}
const char* kindWord(St_UnitKind kind) { return kind == St_UnitKind::Length ? "length" : "plane-angle"; }

// "Entity #12 (NAME)", or "Entity (NAME)" for an element without number.
std::string entityOf(int32_t owner, const char* name) {
    std::string s = "Entity";
    if (owner > 0) s += " #" + std::to_string(owner);
    return s + " (" + name + ")";
}

// An enumeration literal to show; "$" for a value without one.
const char* shownLiteral(const St_Enum& value) {
    // A blank first character is how a value without a literal shows itself here.
    const char* literal = St_Enum::fetchString(value);
    return literal[0] == ' ' ? "$" : literal;
}

} // namespace

// Callers must tell 1.0 from a negative result: the first leaves lengths or angles unscaled, the
// second means the unit is unknown. A complex unit of LENGTH_UNIT and SI_UNIT(.MILLI.,.METRE.)
// gives 0.001 for a length and 1.0 for a plane angle, as it has no plane-angle part.
double St_UnitFactorOf(const St_DataElement* unit, St_UnitKind kind, int depth) {
    if (!unit) return 1.0;
    // Handed down as the owner, so that a warning raised by a part names the unit instance
    // containing it.
    const int32_t id = unit->getID();
    if (St_IsComplexUnit(unit)) {
        if (!St_UnitPart(unit, kindPartLong(kind), kindPartShort(kind))) return 1.0;
        // A part kept as read (reported when it was read) says nothing of
        // the unit's size: the unit is unknown.
        if (const St_DataElement* part = St_UnitPart(unit, St_SIUnit::kLongName, St_SIUnit::kShortName)) {
            const auto* si = dynamic_cast<const St_SIUnit*>(part);
            return si ? si->usedAs(kind, id) : -1.0;
        }
        if (const St_DataElement* part = St_UnitPart(unit, St_ConvUnit::kLongName, St_ConvUnit::kShortName)) {
            // One level is added for each conversion-based unit entered; this count is what ends a
            // cyclic definition.
            const auto* conv = dynamic_cast<const St_ConvUnit*>(part);
            return conv ? conv->factorAt(kind, depth + 1, id) : -1.0;
        }
        return 1.0;
    }
    const char* n = unit->name();
    // Outside a complex instance only an SI_UNIT record is evaluated; other simple elements fall
    // through to 1.0.
    if (n && std::strcmp(n, St_SIUnitRecord::kLongName) == 0)
        if (const auto* si = dynamic_cast<const St_SIUnit*>(unit)) return si->usedAs(kind, id);
    return 1.0;
}

// --- SI units ------------------------------------------------------------------

double St_SIUnit::getLengthFactor() const {
    // The unit name is checked before the prefix: .MILLI. with .METRE. gives 0.001, but .MILLI.
    // with .RADIAN. gives -1.0 as a length.
    return unitName.getEnum() == St_Enum::E_METRE ? siPrefixFactor(prefix.getEnum()) : -1.0;
}

double St_SIUnit::getAngleFactor() const {
    return unitName.getEnum() == St_Enum::E_RADIAN ? siPrefixFactor(prefix.getEnum()) : -1.0;
}

double St_SIUnit::usedAs(St_UnitKind kind, int32_t owner) const {
    const double f = factorOf(kind);
    // firstWarning() is reached only for a negative factor, so a successful use does not spend the
    // element's one warning.
    if (f >= 0.0 || !firstWarning()) return f;
    // If the unit name fits the kind, the prefix must have caused the failure; otherwise the name
    // did. The two cases get different messages.
    const bool ofKind = unitName.getEnum() == (kind == St_UnitKind::Length ? St_Enum::E_METRE : St_Enum::E_RADIAN);
    if (ofKind)
        TARVWarningEvent::Fire("%s: %s is no SI prefix; the %s unit SI_UNIT(%s,%s) is unknown and not used",
                               entityOf(owner, "SI_UNIT").c_str(), shownLiteral(prefix), kindWord(kind),
                               shownLiteral(prefix), shownLiteral(unitName));
    else
        TARVWarning::Printf("Entity #%d: the %s unit SI_UNIT(%s,%s) is not in %s; it is not used", owner,
                            kindWord(kind), St_Enum::fetchString(prefix), St_Enum::fetchString(unitName),
                            kind == St_UnitKind::Length ? ".METRE." : ".RADIAN.");
    return f;
}

// --- conversion-based units ----------------------------------------------------

double St_ConvUnit::getLengthFactor() const { return evaluate(St_UnitKind::Length, 0, getID(), false); }

// Both direct getters start a chain at depth 0 and pass report as false, so the reasons given
// through unknown() stay silent and a later factorAt can still report them.
double St_ConvUnit::getAngleFactor() const { return evaluate(St_UnitKind::PlaneAngle, 0, getID(), false); }

double St_ConvUnit::factorAt(St_UnitKind kind, int depth, int32_t owner) const {
    return evaluate(kind, depth, owner, true);
}

double St_ConvUnit::evaluate(St_UnitKind kind, int depth, int32_t owner, bool report) const {
    // Checked before the conversion factor is followed. If A is defined through B and B through A,
    // each round raises the depth until this returns -1.0, which passes back through every level
    // as an unusable base.
    if (depth > St_kMaxUnitChain) {
        if (firstWarning())
            TARVWarning::Printf("Entity #%d: the conversion-based unit '%s' is defined through conversion-based units "
                                "more than %d deep (a cycle); it is not used",
                                owner, label.c_str(), St_kMaxUnitChain);
        return -1.0;
    }
    // Why the unit cannot be used, once per element.
    auto unknown = [&](const std::string& why) {
        // The order matters: a silent evaluation must not use up the warning.
        if (report && firstWarning())
            TARVWarningEvent::Fire("%s: the conversion-based unit '%s' %s; the %s unit is unknown and not used",
                                   entityOf(owner, "CONVERSION_BASED_UNIT").c_str(), label.c_str(), why.c_str(),
                                   kindWord(kind));
        return -1.0;
    };
    double value = 0.0, base = -1.0;
    // A null conversion factor fails both casts and reaches its own branch below. The measure's
    // kind must match the requested one, or a length could be used to size an angle.
    if (const auto* lm = dynamic_cast<const St_LenMeasureWUnit*>(conversionFactor)) {
        if (kind != St_UnitKind::Length) return unknown("has a length measure as its conversion factor");
        value = lm->getValue();
        // The measure evaluates its own unit, which may again be conversion-based, so the current
        // depth goes with it.
        base = lm->getUnitFactor(depth);
    } else if (const auto* am = dynamic_cast<const St_PlnAngMeasureWUnit*>(conversionFactor)) {
        if (kind != St_UnitKind::PlaneAngle) return unknown("has a plane-angle measure as its conversion factor");
        value = am->getValue();
        base = am->getUnitFactor(depth);
    } else if (!conversionFactor) {
        return unknown("has no conversion factor");
    } else {
        const int32_t id = conversionFactor->getID();
        const char* n = conversionFactor->name();
        return unknown(std::string("has a conversion factor") + (id > 0 ? " #" + std::to_string(id) : std::string()) +
                       " that is no " + (kind == St_UnitKind::Length ? "LENGTH" : "PLANE_ANGLE") +
                       "_MEASURE_WITH_UNIT" + (n && *n ? std::string(" but ") + n : std::string()));
    }
    // A base unit that cannot be used was reported where it is.
    if (base < 0.0) return -1.0;
    // An inch given as 25.4 in millimetres yields 25.4 * 0.001 = 0.0254 m.
    const double f = value * base;
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // isfinite then refuses a product that overflowed to infinity.
    if (!(f > 0.0) || !std::isfinite(f)) {
        char text[128];
        std::snprintf(text, sizeof text, "has a conversion factor of %.15g (%.15g %s), no finite size above zero",
                      value, f, kind == St_UnitKind::Length ? "m" : "rad");
        return unknown(text);
    }
    return f;
}

// --- complex units written from parts ------------------------------------------

St_UniversalUnit::St_UniversalUnit(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3) {
    // Parts must come from new and belong to one unit only, because the destructor deletes those
    // that were not numbered.
    for (St_DataElement* p : {part1, part2, part3})
        if (p) parts.append(p);
}

St_UniversalUnit::~St_UniversalUnit() {
    // A written part was numbered and handed to the repository being
    // written, which deletes it; the others are still ours.
    for (St_DataElement* p : parts)
        if (p && p->getID() == -1) delete p;
    parts.clear();
}
