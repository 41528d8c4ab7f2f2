/*
 * Turns the read-class options into a list of refused entity names and tests bodies against it.
 * build walks a fixed table and collects the names belonging to each option that reads false;
 * accepts then compares a body's name with that list, so a changed option has no effect until
 * build runs again.
 */
#include "st_bodyfilter.h"

#include "TARVOptions.h"
#include "st_tags.h"

namespace {

struct ClassNames {
    const char* option;
    const char* names[4];
};

using N = TARVOptionName;

const ClassNames kClasses[] = {
    {N::Zunto_Read_Class6Solid, {"MANIFOLD_SOLID_BREP", "MNSLBR", "BREP_WITH_VOIDS", "BRWTVD"}},
    {N::Zunto_Read_Class5FacetedSolid, {"FACETED_BREP", "FCTBR", nullptr, nullptr}},
    {N::Zunto_Read_Class2Wires, {"GEOMETRIC_CURVE_SET", "GMCRST", nullptr, nullptr}},
    {N::Zunto_Read_Class4Faces, {"SHELL_BASED_SURFACE_MODEL", "SBSM", nullptr, nullptr}},
    {N::Zunto_Read_Class3Wires, {"SHELL_BASED_WIREFRAME_MODEL", "SBWM", "EDGE_BASED_WIREFRAME_MODEL", "EBWM"}},
    {N::Zunto_Read_Class2Faces, {"GEOMETRIC_SET", "GMTST", nullptr, nullptr}},
};

} // namespace

void St_BodyTypeFilter::build() {
    names_.clear();
    for (const ClassNames& c : kClasses) {
        const TARVOption* option = TARVInternalOptionManager::GetOption(TARVString(c.option));
        // A missing option counts as on.
        if (!option || TARVOptionUtils::GetBoolValue(option, true)) continue;
        // Shorter rows are padded with null, which must be skipped because a std::string cannot be
        // made from it.
        for (const char* n : c.names)
            if (n) names_.emplace_back(n);
    }
}

bool St_BodyTypeFilter::accepts(const St_BodyTag* body) const {
    const char* n = body ? body->getName() : nullptr;
    if (!n || names_.empty()) return true;
    for (const std::string& listed : names_)
        if (listed == n) return false;
    return true;
}
