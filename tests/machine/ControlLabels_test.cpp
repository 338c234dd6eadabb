// The word labels of the shipped on-screen controls: on every page of controls (DRIVE, DIG,
// LOAD, the cab drawer) and on phone-shaped and tablet-shaped screens, each control shows its
// label, the label lies inside its button, its words fit the label, and they are big enough
// to read on a phone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "level/Preferences.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/TouchButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FirstUseHints.h"
#include "platform/ui/Font.h"
#include "platform/ui/PanelToggle.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

constexpr const char* kControls = "Canvas/HUD/GamePlay/Controls";
constexpr float kPhoneMinPixels = 18;  // em height on a 1080-row phone: about 8 pt

struct Shape {
    const char* name;
    glm::ivec2 pixels;
};
const Shape kShapes[] = {{"16:9", {1920, 1080}}, {"4:3", {1440, 1080}}, {"19.5:9 phone", {2340, 1080}}};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Every control on screen now: the on-screen hold buttons and the tap buttons.
std::vector<tv::SceneObject*> controlsShown(tv::SceneObject& root) {
    std::vector<tv::SceneObject*> out;
    std::vector<tv::TouchButton*> holds;
    root.getComponentsInChildren<tv::TouchButton>(holds, false);
    for (auto* b : holds) out.push_back(&b->object());
    std::vector<tv::UiButton*> taps;
    root.getComponentsInChildren<tv::UiButton>(taps, false);
    for (auto* b : taps)
        if (b->object().parent() && b->object().parent()->name() != "Tabs") out.push_back(&b->object());
    return out;
}

TEST(ControlLabels, EveryControlShowsAReadableLabelInsideItsButtonAtEveryScreenShape) {
    tvtest::HeadlessScene s;
    tvtest::startGameplay(s);
    tv::UiSystem& ui = tv::UiSystem::install(s.rt());
    s.runSeconds(2.5);  // past the start cover
    auto font = tv::Font::shared(*s.rt().contentFile("fonts/DejaVuSans-Bold.ttf"));
    ASSERT_TRUE(font.ok());
    tv::SceneObject& root = s.object(kControls);
    auto& tabs = s.get<tv::TabGroup>(kControls);
    s.get<tv::PanelToggle>(std::string(kControls) + "/Cab").Open();

    for (const Shape& shape : kShapes) {
        ui.setScreenSize(shape.pixels);
        int checked = 0;
        for (int page = 0; page < 3; ++page) {
            tabs.Select(page);
            s.frame();
            ui.layout();
            for (tv::SceneObject* button : controlsShown(root)) {
                const std::string where = button->path() + " at " + shape.name;
                tv::SceneObject* label = button->find("Label");
                ASSERT_TRUE(label) << where;
                ASSERT_TRUE(label->activeInHierarchy()) << where;
                auto* text = label->getComponent<tv::UiText>();
                ASSERT_TRUE(text && text->enabled() && !text->text.empty()) << where;
                auto* box = button->getComponent<tv::UiRect>();
                auto* in = label->getComponent<tv::UiRect>();
                for (glm::vec2 corner : {glm::vec2{0, 0}, glm::vec2{1, 0}, glm::vec2{0, 1}, glm::vec2{1, 1}})
                    EXPECT_TRUE(box->containsScreenPoint(in->screenPoint(corner))) << where;
                const auto lines = linesOf(text->text);
                for (const std::string& line : lines)
                    EXPECT_LE((*font)->lineWidth(line, text->fontSize), in->size().x) << where << ": " << line;
                const float lineHeight = ((*font)->ascent() - (*font)->descent()) * text->fontSize * text->lineSpacing;
                EXPECT_LE(lineHeight * lines.size(), in->size().y * 1.05f) << where;
                const float scale = s.get<tv::Canvas>("Canvas").scaleFor(shape.pixels);
                if (shape.pixels.x > 2000) EXPECT_GE(text->fontSize * scale, kPhoneMinPixels) << where;
                ++checked;
            }
        }
        EXPECT_GE(checked, 40) << shape.name;  // drive, dig and load sets, cab drawer, camera
    }
}

// The words say what the control moves: the DIG page names the arm's parts, LOAD the loader's.
TEST(ControlLabels, TheDigAndLoadPagesNameThePartsTheyMove) {
    tvtest::HeadlessScene s;
    tvtest::startGameplay(s);
    auto label = [&](const std::string& path) { return s.get<tv::UiText>(std::string(kControls) + "/" + path + "/Label").text; };
    const struct {
        const char* button;
        const char* words;
    } cases[] = {{"Dig/BoomUp", "BOOM\nUP"},       {"Dig/StickOut", "STICK\nOUT"},   {"Dig/BucketCurl", "BUCKET\nCURL"},
                 {"Dig/SwingLeft", "SWING\nLEFT"}, {"Dig/ExtendOut", "EXTEND\nOUT"}, {"Dig/SlideRight", "SLIDE\nRIGHT"},
                 {"Dig/LegLeftDown", "LEG L\nDOWN"}, {"Load/LoaderUp", "LOADER\nUP"}, {"Load/TiltDump", "TILT\nDUMP"}};
    for (const auto& c : cases) EXPECT_EQ(label(c.button), c.words) << c.button;
}

// The first hold of a control shows what it does and its keys, once: not on the next hold, not
// for its partner (BOOM DOWN shares BOOM UP's hint), not in the next run; another part's
// control shows its own. Holding works the same with or without the hint.
TEST(ControlHints, TheFirstHoldOfEachPartShowsItsHintOnceForGood) {
    tvtest::HeadlessScene s;
    tvtest::startGameplay(s);
    tv::UiSystem& ui = tv::UiSystem::install(s.rt());
    s.runSeconds(2.5);
    s.get<tv::TabGroup>(kControls).Select(1);
    const std::string controls = std::string(kControls) + "/";
    auto hold = [&](const std::string& button, float seconds) {
        ui.layout();
        const glm::vec2 at = ui.screenToWindow(s.get<tv::UiRect>(controls + button).screenPoint({0.5f, 0.5f}));
        ui.inject({tv::PointerPhase::Down, 3, at.x, at.y, 0});
        s.runSeconds(seconds);
        ui.inject({tv::PointerPhase::Up, 3, at.x, at.y, 0});
        s.frame();
    };
    auto bar = [&] { return s.object(controls + "HintBar").activeInHierarchy(); };
    auto words = [&] { return s.get<tv::UiText>(controls + "HintBar/Text").text; };
    auto& hints = s.get<tv::FirstUseHints>(kControls);

    EXPECT_FALSE(bar());
    hold("Dig/BoomUp", 0.3f);
    ASSERT_TRUE(bar());
    EXPECT_NE(words().find("BOOM"), std::string::npos);
    EXPECT_NE(words().find("T / G"), std::string::npos) << "names its keys";
    s.runSeconds(hints.showSeconds);
    EXPECT_FALSE(bar());

    for (const char* again : {"Dig/BoomUp", "Dig/BoomDown"}) {
        hold(again, 0.3f);
        EXPECT_FALSE(bar()) << again;
    }
    hold("Dig/StickOut", 0.3f);
    ASSERT_TRUE(bar());
    EXPECT_NE(words().find("STICK"), std::string::npos);
    EXPECT_EQ(s.prefs().getInt("Hint.BoomUp", 0), 1);

    // Every hold button of the DIG and LOAD pages has a hint naming its part.
    std::vector<tv::TouchButton*> all;
    s.object(kControls).getComponentsInChildren<tv::TouchButton>(all, true);
    for (tv::TouchButton* b : all) {
        const std::string path = b->object().path();
        if (path.find("/Dig/") == std::string::npos && path.find("/Load/") == std::string::npos) continue;
        bool found = false;
        for (const tv::UseHint& h : hints.hints)
            for (const auto& hb : h.buttons) found = found || hb.get() == b;
        EXPECT_TRUE(found) << path;
    }
}

}  // namespace
