// References a read element cannot use are written back as the file gave
// them: a target of a kind its place cannot hold, and numbers of instances
// the file does not hold, in plain fields and in trimming lists.
#include "st_placement.h"
#include "st_trimmed.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>

using namespace testfile;

namespace {

const char* const kPoint = "#1=CARTESIAN_POINT('',(0.,0.,0.));";
const char* const kAxis = "#2=DIRECTION('',(0.,0.,1.));";

TEST(KeptReferences, ATargetOfTheWrongKindIsUnusedAndWrittenBack) {
    EngineSession engine;
    // A point where the axis direction is due.
    const std::string placement = "#3=AXIS2_PLACEMENT_3D('',#1,#1,$);";
    auto r = readRecords(std::string(kPoint) + kAxis + placement);
    ASSERT_TRUE(r->ok);
    auto* p = r->as<St_Axis2Placement3d>(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->axis, nullptr) << "the element does not use the refused target";
    EXPECT_TRUE(anyWarningHas(r->warnings, "#3: the reference to #1 (CARTESIAN_POINT)")) << r->warnings.size();
    EXPECT_NE(writtenRecords(r->repo).find(placement), std::string::npos) << writtenRecords(r->repo);
}

TEST(KeptReferences, MissingInstancesKeepTheirNumbersInFieldsAndTrimmingLists) {
    EngineSession engine;
    const struct {
        const char* record;
    } cases[] = {
        {"#5=TRIMMED_CURVE('',#29,(#901),(#902),.T.,.CARTESIAN.);"},
        {"#5=TRIMMED_CURVE('',#29,(#901,PARAMETER_VALUE(0.5)),(PARAMETER_VALUE(1.),#902),.T.,.CARTESIAN.);"},
        {"#5=AXIS2_PLACEMENT_3D('',#1,#77,#78);"},
    };
    for (const auto& c : cases) {
        auto r = readRecords(std::string(kPoint) + c.record);
        ASSERT_TRUE(r->ok) << c.record;
        EXPECT_NE(writtenRecords(r->repo).find(c.record), std::string::npos) << writtenRecords(r->repo);
    }
}

} // namespace
