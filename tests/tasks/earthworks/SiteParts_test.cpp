/*
 * Checks that a site plan only asks for acts its class has the parts to carry out. Registering all
 * types must leave the registry without problems, which covers the shipped plans. The
 * parameterised cases call checkPlan directly and read its error text, while checkSitePlan takes
 * the same kind of misfit to the registry, where it becomes one problem string. Steps are counted
 * from zero in both texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/RegisterAll.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/PickStones.h"
#include "tasks/earthworks/SiteParts.h"
#include "tasks/earthworks/SitePlans.h"
#include "tasks/earthworks/placehousedirt.h"
#include "tasks/earthworks/placestones.h"

namespace {

using namespace earthworks;

TEST(SiteParts, EveryShippedPlanFitsItsClass) {
    tv::ReflectionRegistry reg;
    registerAllTypes(reg);
    EXPECT_TRUE(reg.problems().empty()) << (reg.problems().empty() ? "" : reg.problems().front());
}

// A plan that asks a class for a part it does not have: the check names the class and the act.
struct MisfitCase {
    const char* className;
    SitePartSet provided;
    Act act;
    const char* opText;
    const char* partText;
};

class SitePlanCheck : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(SitePlanCheck, NamesTheClassTheStepAndTheAct) {
    const MisfitCase& c = GetParam();
    // The misfit act stands second in the second step, behind acts that each listed class can do.
    // The check therefore has to walk past step 0 and past FireEvents before it reports "step 1".
    SitePlan plan{.steps = {{{act(Op::Lock)}}, {{act(Op::FireEvents), c.act}}}};
    auto r = checkPlan(c.className, plan, c.provided);
    ASSERT_FALSE(r);
    const std::string text = r.error().text();
    EXPECT_NE(text.find(std::string(c.className) + ": step 1 act " + c.opText), std::string::npos) << text;
    EXPECT_NE(text.find(c.partText), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Misfits, SitePlanCheck,
    ::testing::Values(
        MisfitCase{"PickStones", providedParts(PickStones::parts()), act(Op::ShowDirt), "ShowDirt", "dirt"},
        MisfitCase{"PickStones", providedParts(PickStones::parts()), act(Op::SetBracket, {180, -90, 0}), "SetBracket",
                   "bracket"},
        MisfitCase{"placestones", providedParts(placestones::parts()), act(Op::Extraplace), "Extraplace",
                   "extra placing"},
        MisfitCase{"placehousedirt", providedParts(placehousedirt::parts()), act(Op::SetBracket, {180, -90, 0}),
                   "SetBracket", "bracket"},
        MisfitCase{"placestones", providedParts(placestones::parts()), act(Op::LayPipes), "LayPipes", "pipe laying"}));

TEST(SiteParts, AMisfitPlanIsARegistryProblemSoTheGameDoesNotStart) {
    tv::ReflectionRegistry reg;
    // A single misfit act gives exactly one problem, and since the plan has one step the text must
    // say step 0.
    const SitePlan plan{.steps = {{{act(Op::Extraplace)}}}};
    checkSitePlan(reg, "PickStones", plan, PickStones::parts());
    ASSERT_EQ(reg.problems().size(), 1u);
    EXPECT_NE(reg.problems()[0].find("PickStones: step 0 act Extraplace"), std::string::npos) << reg.problems()[0];
}

TEST(SiteParts, APlanWithinItsPartsPasses) {
    EXPECT_TRUE(checkPlan("placestones", kPlacestonesPlan, providedParts(placestones::parts())));
    EXPECT_TRUE(checkPlan("PickStones", kPickStonesPlan, providedParts(PickStones::parts())));
}

}  // namespace
