// The world markers of the shipped gameplay scene, as the player sees them: distances from
// the machine, no two markers overprinting, and markers clamped to the screen edge clear of
// every touch control on screen at the time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "platform/ui/MarkerLayout.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"
#include "support/GameplayLevel.h"
#include "tasks/special/MissionUI.h"

namespace {

struct View {
    int level;
    float look;        // seconds of looking round to the right (the camera's "Mouse X")
    bool dig = false;  // the DIG controls open (tapped)
};

void PrintTo(const View& v, std::ostream* os) {
    *os << "level " << v.level << ", looked round " << v.look << " s" << (v.dig ? ", DIG open" : "");
}

// The screen boxes of every control a finger can use, read from the layout as a tester would
// (corners of each element), not from the marker code.
std::vector<tv::ScreenRect> controls(tvtest::HeadlessScene& s) {
    auto& ui = *tv::UiSystem::of(s.rt());
    const glm::vec2 middle = glm::vec2(ui.screenSize()) * 0.5f;
    std::vector<tv::ScreenRect> out;
    for (auto& o : s.scene().objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* image = o->getComponent<tv::UiImage>();
        if (!image || !image->enabled() || !image->raycastTarget) continue;
        bool control = false;
        for (auto& c : o->components()) {
            auto* h = dynamic_cast<tv::PointerHandler*>(c.get());
            if (!h || !c->isActiveAndEnabled() || !(h->handlesPress() || h->handlesDrag())) continue;
            if (auto* b = dynamic_cast<tv::UiButton*>(c.get()); b && !b->interactable) continue;
            control = true;
        }
        if (!control) continue;
        const glm::vec2 a = ui.windowToScreen(ui.windowPointOf(*o, {0, 0}));
        const glm::vec2 b = ui.windowToScreen(ui.windowPointOf(*o, {1, 1}));
        const tv::ScreenRect r{glm::min(a, b), glm::max(a, b)};
        if (!r.contains(middle)) out.push_back(r);
    }
    return out;
}

class Markers : public ::testing::TestWithParam<View> {};

TEST_P(Markers, ReadApartAndKeepOffTheControls) {
    const View v = GetParam();
    ewtest::GameplayLevel g(v.level);
    tv::UiSystem::install(g.s.rt());
    g.s.setAxis("Mouse X", 1);
    g.s.runSeconds(v.look);
    g.s.setAxis("Mouse X", 0);
    g.s.runSeconds(std::max(0.0f, 8 - v.look));  // the markers come on 4 s in; the briefing card goes at 7 s
    if (v.dig) {
        ASSERT_TRUE(tv::UiSystem::of(g.s.rt())->tap(g.s.object("Canvas/HUD/GamePlay/Controls/Tabs/Dig")));
        g.s.runSeconds(0.5f);
    }
    const glm::vec3 machine = g.s.object("Machine").transform().position();
    const auto boxes = controls(g.s);
    ASSERT_FALSE(boxes.empty());

    std::vector<const tv::ScreenMarker*> shown;
    for (auto* m : g.s.scene().findObjectsOfType<tv::ScreenMarker>())
        if (m->placement().visible) shown.push_back(m);
    ASSERT_FALSE(shown.empty()) << "no marker on screen";
    for (size_t i = 0; i < shown.size(); ++i) {
        const tv::MarkerPlacement& p = shown[i]->placement();
        const std::string name = shown[i]->object().path();
        // From the machine, or (the dirt while DIG is open) from the bucket to the dirt itself.
        if (const tv::SceneObject* own = shown[i]->measuredFrom())
            EXPECT_NEAR(p.distance, glm::length(shown[i]->transform().position() - own->transform().position()), 0.05f)
                << name << ": not measured from " << own->path();
        else
            EXPECT_NEAR(p.distance, glm::length(shown[i]->transform().position() + shown[i]->offset - machine), 0.05f)
                << name << ": not measured from the machine";
        const tv::ScreenRect box{p.boundsMin, p.boundsMax};
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const tv::MarkerPlacement& q = shown[j]->placement();
            EXPECT_FALSE(tv::overlaps(box, {q.boundsMin, q.boundsMax}))
                << name << " overprints " << shown[j]->object().path();
        }
        for (const auto& c : boxes)
            EXPECT_FALSE(tv::overlaps(box, c)) << name << " is over a control at (" << c.min.x << ", " << c.min.y
                                               << ")-(" << c.max.x << ", " << c.max.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Markers,
                         ::testing::Values(View{8, 0}, View{8, 0.5f}, View{8, 1}, View{8, 1.5f}, View{8, 2},
                                           View{8, 3}, View{1, 1}, View{2, 2}, View{11, 1.5f}, View{12, 3},
                                           View{1, 0, true}, View{1, 1, true}, View{1, 2, true}, View{4, 1.5f, true},
                                           View{11, 0, true}, View{11, 1, true}, View{13, 2.5f, true}));

// The briefing card is read while it is open: no marker is drawn on it (the level's own
// markers come on at 4 s, with the card open from 2 s to 7 s).
TEST(GameplayMarkers, NoMarkerDrawsOnTheOpenBriefingCard) {
    for (int level : {1, 8, 12}) {
        ewtest::GameplayLevel g(level);
        auto& ui = tv::UiSystem::install(g.s.rt());
        g.s.runSeconds(5);
        ASSERT_TRUE(g.s.get<MissionUI>("Canvas/HUD/GamePlay/BriefingButton").active) << "level " << level;
        ui.buildOverlay();
        tv::SceneObject& card = g.s.object("Canvas/HUD/GamePlay/Briefing");
        const glm::vec2 a = ui.windowToScreen(ui.windowPointOf(card, {0, 0}));
        const glm::vec2 b = ui.windowToScreen(ui.windowPointOf(card, {1, 1}));
        const tv::ScreenRect cardBox{glm::min(a, b), glm::max(a, b)};
        for (auto* m : g.s.scene().findObjectsOfType<tv::ScreenMarker>()) {
            if (!m->placement().visible) continue;
            EXPECT_FALSE(tv::overlaps(cardBox, {m->placement().boundsMin, m->placement().boundsMax}))
                << "level " << level << ": " << m->object().path() << " draws on the briefing";
        }
    }
}

}  // namespace
