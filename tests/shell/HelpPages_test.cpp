// The two help screens a player meets — the main menu's HELP and the game's HELP — through
// their real buttons: the same words from one file, both reach the keys page (by button and
// by F1), and every button the words name is one the game shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextFile.h"
#include "support/ShellWorld.h"

namespace {

using shelltest::ShellWorld;

constexpr int kF1 = 282;  // the keys page's own key

std::string fileText(ShellWorld& w, const char* file) {
    auto t = tv::UiTextFile::read(w.rt(), file);
    EXPECT_TRUE(t.ok()) << file;
    return t ? *t : "";
}

std::string textOf(ShellWorld& w, const std::string& path) { return w.s().get<tv::UiText>(path).text; }

struct Screen {
    const char* scene;
    const char* open;      // the HELP button
    const char* help;      // the help panel
    const char* body;      // its main words
    const char* more;      // its levers and gamepad words
    const char* keysButton;
    const char* keys;      // the keys page
    const char* column;    // a column of it
};

const Screen kScreens[] = {
    {"MainMenu", "Canvas/MainMenu/Help", "Canvas/Help", "Canvas/Help/Card/Body", "Canvas/Help/Card/More",
     "Canvas/Help/Card/Keys", "Canvas/Keys", "Canvas/Keys/Panel/Column0"},
    {"Gameplay", "Canvas/HUD/GamePlay/HelpButton", "Overlay/Help", "Overlay/Help/Panel/Text",
     "Overlay/Help/Panel/Gamepad", "Overlay/Help/Panel/KeysPage", "Overlay/Keys", "Overlay/Keys/Panel/Column0"},
};

void startAt(ShellWorld& w, const Screen& screen) {
    w.start(screen.scene);
    w.s().runSeconds(std::string(screen.scene) == "Gameplay" ? 2.5 : 0.1);  // past the start cover
}

TEST(HelpPages, BothHelpScreensSayTheSameWordsAndReachTheKeysPage) {
    for (const Screen& screen : kScreens) {
        ShellWorld w(std::string("help-") + screen.scene);
        startAt(w, screen);
        ASSERT_TRUE(w.tap(screen.open)) << screen.scene;
        w.s().frame();
        ASSERT_TRUE(w.active(screen.help)) << screen.scene;
        EXPECT_EQ(textOf(w, screen.body), fileText(w, "ui/help.txt")) << screen.scene;
        EXPECT_EQ(textOf(w, screen.more), fileText(w, "ui/help_more.txt")) << screen.scene;
        EXPECT_NE(textOf(w, screen.body).find("Follow the yellow marker"), std::string::npos);

        ASSERT_TRUE(w.tap(screen.keysButton)) << screen.scene;
        w.s().frame();
        EXPECT_TRUE(w.active(screen.keys)) << screen.scene;
        EXPECT_NE(textOf(w, screen.column).find("Boom up"), std::string::npos) << screen.scene;

        // F1 shuts it and opens it again, in either scene.
        for (bool open : {false, true}) {
            w.s().holdKey(kF1);
            w.s().frame();
            w.s().holdKey(kF1, false);
            w.s().frame();
            EXPECT_EQ(w.active(screen.keys), open) << screen.scene;
        }
    }
}

// Every name in capitals the help gives (DRIVE, DIG, WORK VIEW…) is the label of something
// on the game's screen; nothing points at a button the game does not have.
TEST(HelpPages, EveryButtonTheHelpNamesIsOnTheGameScreen) {
    ShellWorld w("help-names");
    startAt(w, kScreens[1]);
    std::set<std::string> labels;
    // A label may break its words over two lines.
    for (auto* t : w.rt().scene().findObjectsOfType<tv::UiText>(true)) {
        std::string words = t->text;
        std::replace(words.begin(), words.end(), '\n', ' ');
        labels.insert(words);
    }
    auto shown = [&](const std::string& name) {
        for (const std::string& l : labels)
            if (l.find(name) != std::string::npos) return true;
        return false;
    };
    const std::string help = fileText(w, "ui/help.txt");
    const std::regex capitals(R"([A-Z]{3,}( [A-Z]{2,})*)");
    int names = 0;
    for (std::sregex_iterator it(help.begin(), help.end(), capitals), end; it != end; ++it, ++names)
        EXPECT_TRUE(shown(it->str())) << it->str();
    EXPECT_GE(names, 3);
    EXPECT_EQ(help.find("eye"), std::string::npos);
}

}  // namespace
