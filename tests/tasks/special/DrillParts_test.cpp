/*
 * Checks the rule that a drill's stage effects must match the number of breaks its job needs. A
 * table of cases runs the function that returns a problem text, empty when the parts fit. A second
 * test goes through the registry, which collects such texts, once with a deliberate mismatch and
 * once with the breaker's own parts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/ReflectionRegistry.h"
#include "tasks/special/DrillParts.h"
#include "tasks/special/breakstones.h"

namespace {

struct DrillCase {
    const char* what;
    bool hasStage;
    int32_t stages;
    float total;
    const char* problem;  // "" when the parts fit
};

class DrillPartsCheck : public ::testing::TestWithParam<DrillCase> {};

TEST_P(DrillPartsCheck, StageEffectsCoverExactlyTheJobsBreaks) {
    const DrillCase& c = GetParam();
    const std::string p = special::drillPartsProblem("breakstones", c.hasStage, c.stages, c.total);
    if (!*c.problem) {
        EXPECT_EQ(p, "") << c.what;
        return;
    }
    EXPECT_NE(p.find(c.problem), std::string::npos) << c.what << ": " << p;
    // Searching backwards from position 0 can match only at the start, so the text must open with
    // the name passed in.
    EXPECT_EQ(p.rfind("breakstones: ", 0), 0u) << p;
}

// A total of 2.5 needs three breaks, so three stages fit. Three stages without a function fail
// even though the number equals the total.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrillPartsCheck,
    ::testing::Values(DrillCase{"plain drill", false, 0, 3, ""}, DrillCase{"three stages, three rocks", true, 3, 3, ""},
                      DrillCase{"count without the function", false, 3, 3, "3 stages declared without a stage function"},
                      DrillCase{"fewer stages than rocks", true, 2, 3, "stage effects for 2 breaks, but its job breaks 3"},
                      DrillCase{"a part-rock total rounds up", true, 3, 2.5f, ""},
                      DrillCase{"stages past the last rock", true, 4, 3, "stage effects for 4 breaks"}));

// Through the registry: a problem stops the run at start.
TEST(DrillParts, AMismatchIsARegistryProblem) {
    tv::ReflectionRegistry reg;
    special::DrillParts<breakstones> tooMany{.stage = &breakstones::stage, .stages = 5};
    special::checkDrillParts(reg, "breakstones", tooMany);
    // Ends the test on a wrong size, since the next line reads element 0.
    ASSERT_EQ(reg.problems().size(), 1u);
    EXPECT_NE(reg.problems()[0].find("stage effects for 5 breaks"), std::string::npos) << reg.problems()[0];
    // A separate registry keeps the mismatch above out of this result.
    tv::ReflectionRegistry shipped;
    special::checkDrillParts(shipped, "breakstones", breakstones::parts());
    EXPECT_TRUE(shipped.problems().empty()) << "the shipped breaker's stages fit its three rocks";
}

}  // namespace
