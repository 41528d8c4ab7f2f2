/*
 * Checks three services of St_BrepOptions: filling the read-side settings, sending the write-side
 * settings, and emptying the presentation managers. The expected settings stand in two constant
 * tables, and position in a table counts as much as key and value. Read-side results are fetched
 * back by index from a TARVOptions, while write-side results are caught call by call in a
 * recording target. Each test builds its own receivers, so the tables are all that outlives a test
 * and the tests can run in any order.
 */
#include "st_brepoptions.h"
#include "st_presentationmgr.h"
#include "st_element.h"

#include "TARVOptions.h"
#include "option_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Setting = optiontest::Change;
using optiontest::show;

// The key texts as the host's constants spell them.
const std::vector<Setting>& readSide() {
    // Built on the first call and handed out by reference afterwards. Rows are compared by index,
    // so a new setting belongs at the position where it is set, not at the end for convenience.
    static const std::vector<Setting> rows = {
        {"SingleEdgeWires", TARVValue(true)},
        {"ChangeVertexGeom", TARVValue(true)},
        {"CheckAndFixG13dCrv", TARVValue(false)},
        {"Import/Repair", TARVValue(false)},
        {"Import/Mode/Solid/Trim/true/Stitch", TARVValue(false)},
        {"FixCntrlPtCoincidence", TARVValue(true)},
        {"FixBadSurfaceClosure", TARVValue(true)},
        {"RepairTrim", TARVValue(true)},
        {"RemoveSliverFaceTolerance", TARVValue(1e-6)},
        {"FixSurfSelfIntxn", TARVValue(true)},
        {"FixCrvSelfIntxn", TARVValue(true)},
        {"FixTedgeErrors", TARVValue(true)},
        {"FixCurveSense", TARVValue(true)},
        {"UseNewApi", TARVValue(true)},
        {"ApproximateSurf", TARVValue(true)},
        {"HealBodyPostProcess/Zunto", TARVValue(true)},
        {"UseDifferentKnotTol", TARVValue(true)},
        {"KnotTol", TARVValue(1e-11)},
        {"TrimCurveGapTolerance", TARVValue(1e-5)},
        {"Import/Mode/Solid/Point", TARVValue(true)},
        {"ImportMultipleFaces2DShellAsTrim", TARVValue(true)},
        {"MakeG1", TARVValue(false)},
        {"CheckContourGeom", TARVValue(true)},
        {"DoMenden", TARVValue(false)},
        {"CureSpikes", TARVValue(true)},
        {"MkG1UsingDiffRoute", TARVValue(true)},
        {"TryRedundTopolRemOnProbSheets", TARVValue(true)},
        {"Import/Mode/Point", TARVValue(true)},
        {"HealByMakeG1Surf", TARVValue(true)},
        {"HealByLoftingSurf", TARVValue(true)},
        {"DoFullTolModAlways", TARVValue(true)},
        {"DoDoublePoleSetting", TARVValue(false)},
        {"UseDefaultGeomImporter", TARVValue(false)},
    };
    return rows;
}

// Two keys also occur on the read side: Import/Mode/Solid/Point is true in both, but
// Import/Mode/Solid/Trim/true/Stitch is false there and true here, so the tables can't share rows.
const std::vector<Setting>& writeSide() {
    static const std::vector<Setting> rows = {
        {"UnstitchNMEdge", TARVValue(true)},
        {"UnstitchNMVertex", TARVValue(true)},
        {"Import/Mode/Solid/Trim/true/Stitch", TARVValue(true)},
        {"ChkForSmallEdges", TARVValue(true)},
        {"PreprocessBodyPreProcess/Zunto", TARVValue(true)},
        {"LayersThruMultipleLevels", TARVValue(false)},
        {"Import/Mode/Solid/Point", TARVValue(true)},
        {"ConvertToSpline/true/SplineAsRational", TARVValue(true)},
        {"ChkSeam", TARVValue(false)},
        {"UseNativeRegion", TARVValue(true)},
        {"TrimSurf/Bsurf/MinTol", TARVValue(1e-8)},
        {"TrimOnlyBlendsf", TARVValue(true)},
        {"AppOrigToltoSpcurve", TARVValue(true)},
        {"NoSpecialTorus", TARVValue(true)},
        {"SubsetSpinCurve", TARVValue(true)},
    };
    return rows;
}

// Keeps the calls in arrival order without merging by key, so a setting sent twice shows up as an
// extra entry and fails the size check.
struct Recorder : St_OptionTarget {
    std::vector<std::pair<std::string, TARVValue>> calls;
    // Failing every call while the test still expects Success proves that a refused setting
    // neither stops the remaining ones nor changes the result.
    QELMResult SetOption(const TARVString& key, const TARVValue& value) override {
        calls.emplace_back(key.toUtf8(), value);
        return QELMResult::Failure; // results are not looked at
    }
};

} // namespace

TEST(BrepOptions, ReadSideSettingsInOrder) {
    TARVOptions options;
    // The second pass fills the same object again: the count must stay at 33, not grow to 66, with
    // the order unchanged.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(St_BrepOptions::GetRequiredOptions(options), QELMResult(QELMResult::Success));
        // Asserted, not just expected, because the loop below indexes the table by this count.
        ASSERT_EQ(options.GetCount(), static_cast<int>(readSide().size()));
        for (int i = 0; i < options.GetCount(); ++i) {
            const Setting& s = readSide()[static_cast<size_t>(i)];
            SCOPED_TRACE(s.key);
            EXPECT_EQ(options.GetOptionAt(i)->GetName().toUtf8(), s.key);
            EXPECT_EQ(options.GetOptionAt(i)->Value(), s.value) << show(options.GetOptionAt(i)->Value());
        }
    }
}

TEST(BrepOptions, WriteSideSettingsInOrder) {
    // A null target is answered with NotDone.
    EXPECT_EQ(St_BrepOptions::SetExporterOptions(nullptr), QELMResult(QELMResult::NotDone));
    Recorder rep;
    EXPECT_EQ(St_BrepOptions::SetExporterOptions(&rep), QELMResult(QELMResult::Success));
    ASSERT_EQ(rep.calls.size(), writeSide().size());
    for (size_t i = 0; i < rep.calls.size(); ++i) {
        SCOPED_TRACE(writeSide()[i].key);
        EXPECT_EQ(rep.calls[i].first, writeSide()[i].key);
        EXPECT_EQ(rep.calls[i].second, writeSide()[i].value) << show(rep.calls[i].second);
    }
}

namespace {

// The smallest element both managers accept; the test's single instance is declared before the
// loop, so it outlives the managers of each case.
class Rep : public St_SupElement {
public:
    const char* name() const override { return "TEST_REP"; }
};

} // namespace

// Only a writer document on its own empties its presentation managers.
TEST(BrepOptions, PresentationManagersPurgedForAWriterOutsideAnAssembly) {
    struct Case {
        bool forWriting;
        bool insideAssembly;
        bool purged;
    };
    // All four combinations of the two flags; just the first one purges.
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    Rep rep;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forWriting) + " " + std::to_string(c.insideAssembly));
        St_PresentationMgrs presentation;
        // Both managers are filled first, otherwise the purged case would pass without anything
        // having been removed.
        presentation.geometric().insMechDesRep(&rep);
        presentation.draughting().insDraughtingModelRep(&rep);
        EXPECT_EQ(St_BrepOptions::PreparePresentation(presentation, c.forWriting, c.insideAssembly),
                  QELMResult(QELMResult::Success));
        EXPECT_EQ(presentation.geometric().mechDesReps().isEmpty(), c.purged);
        // The two checks have opposite senses: for {true, true, false} the representation list
        // must not be empty and the draughting model must still be present.
        EXPECT_EQ(presentation.draughting().isPresent(), !c.purged);
    }
}
