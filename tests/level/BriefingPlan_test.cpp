// Each level's briefing shows the site from above as it is built: read from the level's own
// prefabs, the plan holds the job's work areas, the yellow marker's Target and the way in,
// all inside the picture, so what the briefing shows is where the player finds it.
#include <gtest/gtest.h>

#include "../../tools/SitePlan.h"

namespace {

bool inPlan(glm::vec2 p) {
    return p.x >= siteplan::kPlanLo.x && p.x <= siteplan::kPlanHi.x && p.y >= siteplan::kPlanLo.y &&
           p.y <= siteplan::kPlanHi.y;
}

class BriefingPlan : public ::testing::TestWithParam<int> {};

TEST_P(BriefingPlan, ShowsTheWorkAreasAndTheMarkerOfTheRealSite) {
    siteplan::Reader reader(TARVOLIN_CONTENT_DIR);
    const siteplan::Site site = reader.read(GetParam());
    int areaParts = 0;
    for (const siteplan::Shape& s : site.shapes) {
        if (!s.workArea) continue;
        ++areaParts;
        for (glm::vec2 p : s.outline) EXPECT_TRUE(inPlan(p)) << "a work area runs off the picture at " << p.x << ", " << p.y;
    }
    EXPECT_GE(areaParts, 4) << "the outline of at least one work area";
    EXPECT_TRUE(inPlan(site.target)) << site.target.x << ", " << site.target.y;
    EXPECT_GT(site.shapes.size(), 20u) << "the site's pads, props and job";
}

INSTANTIATE_TEST_SUITE_P(Levels, BriefingPlan, ::testing::Range(1, 14));

}  // namespace
