// Every shipped screen and panel, opened through its own buttons in the running game at the
// window shapes players have (16:9, 4:3, 19.5:9): no two visible elements overlap unless the
// designer meant them to (listed below, each with why), and nothing is cut by the screen edge
// (an element is wholly on screen, or wholly off it while it waits to slide in).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/ShellWorld.h"

namespace {

// Overlaps the designer meant, in one place. A pattern is a scene path; "*" stands for one
// path segment and a trailing "**" for any number. A pair is allowed when one element matches
// `over` and the other `under`. The parts of one control never count against each other (a
// label inside its own button, an icon on its disc, a selected mark on its option), nor an
// element against what it holds (a card and its rows).
struct DeclaredOverlap {
    const char* over;
    const char* under;
    const char* why;
};
const DeclaredOverlap kDeclared[] = {
    {"**", "Canvas/HUD/GamePlay/Controls/Look", "the look area is the view itself: everything sits on it"},
    {"**", "*/Settings/Dim", "the dimmer darkens what lies behind the settings card"},
    {"**", "*/*/Dim", "a dimmer darkens what lies behind its card"},
    {"**/*Shadow", "{shadowed}", "a button's drop shadow lies under the button it is named after"},
    {"Overlay/LevelSelection/**", "Overlay/LevelSelection/Back", "the level picker's backdrop"},
    {"Canvas/MainMenu/SettingsShadow", "Canvas/MainMenu/SettingsButton/**", "the SETTINGS button's drop shadow"},
    {"Canvas/MainMenu/Title/Shadow", "Canvas/MainMenu/Title/Text", "the title's dark copy lies under it"},
    {"Canvas/HUD/ColorStrip/**", "Canvas/HUD/GamePlay/Controls/**", "the paint strip slides in over the pedals and hides them while open"},
    {"Overlay/Help/**", "Canvas/HUD/**", "the help card is read over the game's controls"},
    {"Overlay/**", "Canvas/Tutorial/**", "a panel opened in play covers the first-run guide, which waits under it"},
    {"Canvas/HUD/GamePlay/Briefing/**", "Canvas/Tutorial/**", "the open briefing card lies over the first-run guide while it is read"},
    {"Canvas/HUD/GamePlay/Briefing", "Canvas/HUD/GamePlay/Controls/Camera/WorkView/**", "the open briefing card lies over the WORK VIEW button while it is read"},
    {"**", "Overlay/Layout/Edit", "the layout editor's catcher covers the controls it moves"},
    {"Overlay/Layout/Edit/**", "Overlay/Layout/Edit/Bar", "the layout editor's bar holds its hint and buttons"},
    {"Overlay/Layout/Edit/*", "Canvas/HUD/**", "the layout editor's bar lies over the game while it is edited"},
    {"Overlay/LevelComplete/Panel/Star", "Overlay/LevelComplete/Panel/StarBack", "the star fills over its own outline"},
    {"Canvas/HUD/GamePlay/Progress/LabelShadow", "Canvas/HUD/GamePlay/Progress/**", "the count's dark copy lies under it on the bar"},
    {"Canvas/HUD/GamePlay/Progress/Label", "Canvas/HUD/GamePlay/Progress/FillBar", "the count is written on the bar"},
};

bool segmentMatch(const std::string& pattern, const std::string& text) { return pattern == "*" || pattern == text; }

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') {
            out.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool matches(const std::string& pattern, const std::string& path) {
    const auto p = split(pattern), s = split(path);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == "**") return true;
        if (i >= s.size()) return false;
        const std::string& seg = p[i];
        const size_t star = seg.find('*');
        if (seg.size() > 1 && star != std::string::npos) {  // "*Shadow", "Label*"
            const std::string pre = seg.substr(0, star), post = seg.substr(star + 1);
            if (s[i].size() < pre.size() + post.size() || s[i].compare(0, pre.size(), pre) != 0 ||
                s[i].compare(s[i].size() - post.size(), post.size(), post) != 0)
                return false;
        } else if (!segmentMatch(seg, s[i])) {
            return false;
        }
    }
    return p.size() == s.size();
}

// "{shadowed}": what the shadow in `over` is named after ("OnShadow" → its sibling "On"),
// and everything that button holds.
bool shadows(const std::string& shadow, const std::string& other) {
    const std::string suffix = "Shadow";
    if (shadow.size() <= suffix.size() || shadow.compare(shadow.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string button = shadow.substr(0, shadow.size() - suffix.size());
    return other == button || other.rfind(button + "/", 0) == 0;
}

bool allows(const DeclaredOverlap& d, const std::string& a, const std::string& b) {
    if (std::string(d.under) == "{shadowed}") return shadows(a, b);
    return matches(d.over, a) && matches(d.under, b);
}

bool declared(const std::string& a, const std::string& b) {
    for (const DeclaredOverlap& d : kDeclared)
        if (allows(d, a, b) || allows(d, b, a)) return true;
    return false;
}

// The nearest object, the element itself or above it, that takes presses: the control it is
// part of.
const tv::SceneObject* controlOf(const tv::SceneObject* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* h = dynamic_cast<const tv::PointerHandler*>(c.get()); h && h->handlesPress()) return o;
    return nullptr;
}

struct Element {
    const tv::SceneObject* object;
    std::string path;
    glm::vec2 lo, hi;  // window pixels
};

// What the player sees: every element drawing something (a visible picture or colour, or
// words), with its box; inside a scrolling list, only what its window shows.
std::vector<Element> visibleElements(shelltest::ShellWorld& w) {
    tv::UiSystem& ui = w.ui();
    ui.layout();
    std::vector<Element> out;
    for (const auto& owned : w.rt().scene().objects()) {
        tv::SceneObject& o = *owned;
        if (!o.activeInHierarchy() || !o.getComponent<tv::UiRect>()) continue;
        const auto* image = o.getComponent<tv::UiImage>();
        const auto* text = o.getComponent<tv::UiText>();
        const bool draws = (image && image->enabled() && image->color.a > 0.02f) ||
                           (text && text->enabled() && !text->text.empty() && text->color.a > 0.02f);
        if (!draws) continue;
        glm::vec2 a = ui.windowPointOf(o, {0, 0}), b = ui.windowPointOf(o, {1, 1});
        Element e{&o, o.path(), glm::min(a, b), glm::max(a, b)};
        if (e.hi.x - e.lo.x < 1 || e.hi.y - e.lo.y < 1) continue;
        bool hidden = false;
        for (const tv::SceneObject* p = o.parent(); p; p = p->parent())
            if (p->getComponent<tv::SnapScrollView>()) {
                const glm::vec2 va = ui.windowPointOf(const_cast<tv::SceneObject&>(*p), {0, 0});
                const glm::vec2 vb = ui.windowPointOf(const_cast<tv::SceneObject&>(*p), {1, 1});
                e.lo = glm::max(e.lo, glm::min(va, vb));
                e.hi = glm::min(e.hi, glm::max(va, vb));
                hidden = e.hi.x - e.lo.x < 1 || e.hi.y - e.lo.y < 1;
            }
        if (!hidden) out.push_back(e);
    }
    return out;
}

bool holds(const tv::SceneObject& outer, const tv::SceneObject& inner) { return inner.isDescendantOf(&outer); }

struct Shape {
    glm::vec2 size;
    const char* name;
};
const Shape kShapes[] = {{{1920, 1080}, "16:9"}, {{1440, 1080}, "4:3"}, {{2340, 1080}, "19.5:9"}};

struct Screen {
    const char* scene;
    const char* name;
    std::vector<std::string> taps;  // the player's way there
    std::vector<int> held = {};     // keys held while looking (an arm control: its readout shows)
    int levers = 0;                 // the lever pattern chosen in the settings (0: none)
    void (*outcome)(GameManager&) = nullptr;  // a level's end, as its job calls it
    bool firstRun = false;          // level 1 never done: the first-run guide shows
};
const Screen kScreens[] = {
    {"MainMenu", "main menu", {}},
    {"MainMenu", "settings", {"Canvas/MainMenu/SettingsButton"}},
    {"MainMenu", "level selection", {"Canvas/MainMenu/Levels"}},
    {"MainMenu", "help", {"Canvas/MainMenu/Help"}},
    {"MainMenu", "rate", {"Canvas/MainMenu/Rate"}},
    {"MainMenu", "leave", {"Canvas/MainMenu/Exit"}},
    {"Gameplay", "drive", {}},
    {"Gameplay", "dig", {"Canvas/HUD/GamePlay/Controls/Tabs/Dig"}},
    {"Gameplay", "load", {"Canvas/HUD/GamePlay/Controls/Tabs/Load"}},
    {"Gameplay", "briefing", {"Canvas/HUD/GamePlay/BriefingButton"}},
    {"Gameplay", "pause", {"Canvas/HUD/GamePlay/PauseButton"}},
    {"Gameplay", "settings in play", {"Canvas/HUD/GamePlay/PauseButton", "Overlay/Pause/Panel/Settings"}},
    {"Gameplay", "level picker", {"Canvas/HUD/GamePlay/LevelsButton"}},
    {"Gameplay", "help in play", {"Canvas/HUD/GamePlay/HelpButton"}},
    {"Gameplay", "paint", {"Canvas/HUD/GamePlay/PaintButton"}},
    {"Gameplay", "layout editor", {"Canvas/HUD/GamePlay/PauseButton", "Overlay/Pause/Panel/Settings", "Overlay/Settings/Card/Levers/Layout"}},
    {"Gameplay", "twin levers, boom held", {"Canvas/HUD/GamePlay/Controls/Tabs/Dig"}, {306, 116}, 1},
    {"Gameplay", "level complete", {}, {}, 0, [](GameManager& gm) { gm.LevelComplete(); }},
    {"Gameplay", "level failed", {}, {}, 0, [](GameManager& gm) { gm.GameOver(); }},
    {"Gameplay", "first-run guide", {}, {}, 0, nullptr, true},
    {"Gameplay", "first-run guide, dig", {"Canvas/HUD/GamePlay/Controls/Tabs/Dig"}, {}, 0, nullptr, true},
};

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, NoElementOverlapsAnotherOrIsCutByTheEdge) {
    const Shape shape = GetParam();
    for (const Screen& screen : kScreens) {
        shelltest::ShellWorld w("shapes");
        const int levers = screen.levers;
        const bool firstRun = screen.firstRun;
        w.seed = [levers, firstRun](tv::PrefsStore& p) {
            if (!firstRun) p.setInt("Level1", 1);  // a player who has done the first job once
            p.setInt("level", 1);
            p.setInt("levelUnlock", 3);
            p.setInt("Set", 0);
            p.setInt("Control", 1);
            if (levers) p.setInt("Levers", levers);
        };
        w.start(screen.scene);
        w.ui().setScreenSize(shape.size);
        // A level's briefing opens by itself at 2 s and goes at 7 s.
        w.s().runSeconds(std::string(screen.scene) == "Gameplay" ? 8.0 : 0.5);
        bool reached = true;
        for (const std::string& tap : screen.taps) {
            reached &= w.tap(tap);
            w.s().runSeconds(1.2);  // panels slide in
        }
        ASSERT_TRUE(reached) << screen.name << " at " << shape.name << ": a button on the way is not on screen";
        if (screen.outcome) {
            screen.outcome(w.s().get<GameManager>("GameManager"));
            w.s().runSeconds(1);
        }
        for (int key : screen.held) w.s().holdKey(key);
        if (!screen.held.empty()) w.s().runSeconds(0.5);
        const auto elements = visibleElements(w);
        for (int key : screen.held) w.s().holdKey(key, false);
        ASSERT_FALSE(elements.empty()) << screen.name;
        const glm::vec2 size = shape.size;
        std::vector<Element> shown;
        for (const Element& e : elements) {
            const bool inside = e.lo.x >= -1 && e.lo.y >= -1 && e.hi.x <= size.x + 1 && e.hi.y <= size.y + 1;
            const bool away = e.hi.x <= 1 || e.hi.y <= 1 || e.lo.x >= size.x - 1 || e.lo.y >= size.y - 1;
            EXPECT_TRUE(inside || away) << screen.name << " at " << shape.name << ": " << e.path << " is cut by the edge ("
                                        << e.lo.x << ", " << e.lo.y << ")-(" << e.hi.x << ", " << e.hi.y << ")";
            if (!away) shown.push_back(e);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Element &a = shown[i], &b = shown[j];
                if (holds(*a.object, *b.object) || holds(*b.object, *a.object)) continue;
                if (const auto* control = controlOf(a.object); control && control == controlOf(b.object)) continue;
                const glm::vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
                if (hi.x - lo.x <= 2 || hi.y - lo.y <= 2) continue;
                EXPECT_TRUE(declared(a.path, b.path)) << screen.name << " at " << shape.name << ": " << a.path << " overlaps "
                                                      << b.path;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(int(i.param.size.x)) + "x" + std::to_string(int(i.param.size.y));
                         });

}  // namespace
