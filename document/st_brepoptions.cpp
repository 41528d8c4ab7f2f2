/*
 * Supplies fixed option values for body import and export, and purges the presentation managers
 * ahead of a top-level write. GetRequiredOptions adds its entries to a TARVOptions, while
 * SetExporterOptions sets its own on a St_OptionTarget. Both keep their flags in static tables and
 * pass the numeric settings by separate calls, since a table row holds only a bool. The methods
 * share no state.
 */
#include "st_brepoptions.h"

#include "st_presentationmgr.h"

#include "Zr_Def.h"

using N = TARVOptionName;

St_OptionTarget::~St_OptionTarget() = default;

namespace {

struct FlagSetting {
    const char* key;
    bool value;
};

} // namespace

// Entries are added in a fixed order: 8 flags, the sliver tolerance, 8 flags, two more tolerances,
// then 14 flags, 33 in all. A flag moved to another table changes its place in that order.
QELMResult St_BrepOptions::GetRequiredOptions(TARVOptions& options) {
    static const FlagSetting head[] = {
        {N::SingleEdgeWires, true},       {N::ChangeVertexGeom, true},
        {N::CheckAndFixG13dCrv, false},   {N::Import_Repair, false},
        {N::Import_Mode_Solid_Trim_true_Stitch, false},
        {N::FixCntrlPtCoincidence, true}, {N::FixBadSurfaceClosure, true},
        {N::RepairTrim, true},
    };
    static const FlagSetting middle[] = {
        {N::FixSurfSelfIntxn, true}, {N::FixCrvSelfIntxn, true}, {N::FixTedgeErrors, true},
        {N::FixCurveSense, true},    {N::UseNewApi, true},       {N::ApproximateSurf, true},
        {N::HealBodyPostProcess_Zunto, true}, {"UseDifferentKnotTol", true},
    };
    static const FlagSetting tail[] = {
        {"Import/Mode/Solid/Point", true},       {"ImportMultipleFaces2DShellAsTrim", true},
        {"MakeG1", false},                       {"CheckContourGeom", true},
        {"DoMenden", false},                     {"CureSpikes", true},
        {"MkG1UsingDiffRoute", true},            {"TryRedundTopolRemOnProbSheets", true},
        {"Import/Mode/Point", true},             {"HealByMakeG1Surf", true},
        {"HealByLoftingSurf", true},             {"DoFullTolModAlways", true},
        {"DoDoublePoleSetting", false},          {"UseDefaultGeomImporter", false},
    };
    for (const FlagSetting& s : head) options.AddOption(TARVString(s.key), s.value);
    options.AddOption(TARVString("RemoveSliverFaceTolerance"), Zr_Def::FuzzPos);
    for (const FlagSetting& s : middle) options.AddOption(TARVString(s.key), s.value);
    options.AddOption(TARVString("KnotTol"), 1e-11);
    options.AddOption(TARVString("TrimCurveGapTolerance"), 1e-5);
    for (const FlagSetting& s : tail) options.AddOption(TARVString(s.key), s.value);
    return QELMResult::Success;
}

QELMResult St_BrepOptions::SetExporterOptions(St_OptionTarget* rep) {
    // A null target is refused before any option is set, so NotDone means nothing was changed.
    if (!rep) return QELMResult::NotDone;
    // N::Import_Mode_Solid_Trim_true_Stitch is true here but false in GetRequiredOptions, so the
    // two sets cannot be merged into one table.
    static const FlagSetting head[] = {
        {N::UnstitchNMEdge, true},
        {N::UnstitchNMVertex, true},
        {N::Import_Mode_Solid_Trim_true_Stitch, true},
        {N::ChkForSmallEdges, true},
        {N::PreprocessBodyPreProcess_Zunto, true},
        {N::LayersThruMultipleLevels, false},
        {"Import/Mode/Solid/Point", true},
        {N::ConvertToSpline_true_SplineAsRational, true},
        {N::ChkSeam, false},
        {"UseNativeRegion", true},
    };
    static const FlagSetting tail[] = {
        {"TrimOnlyBlendsf", true},
        {"AppOrigToltoSpcurve", true},
        {"NoSpecialTorus", true},
        {"SubsetSpinCurve", true},
    };
    for (const FlagSetting& s : head) rep->SetOption(TARVString(s.key), TARVValue(s.value));
    rep->SetOption(TARVString("TrimSurf/Bsurf/MinTol"), TARVValue(1e-8));
    for (const FlagSetting& s : tail) rep->SetOption(TARVString(s.key), TARVValue(s.value));
    return QELMResult::Success;
}

QELMResult St_BrepOptions::PreparePresentation(St_PresentationMgrs& presentation, bool forWriting, bool insideAssembly) {
    // Only a write outside an assembly purges; a read, or a write inside an assembly, leaves the
    // managers untouched and still returns Success.
    if (forWriting && !insideAssembly) presentation.purge();
    return QELMResult::Success;
}
