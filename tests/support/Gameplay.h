// tests/support/Gameplay.h — the shipped gameplay scene in a test world, the way a player who
// reached a level meets it: "level" and "levelUnlock" in the store, the scene loaded, one
// frame run so every part has started. The run itself starts every class-wide count and
// record afresh (Runtime::beginRun), so nothing here resets them.
//   tvtest::HeadlessScene s;
//   tvtest::startGameplay(s, {.level = 8});
#pragma once
#include <algorithm>
#include <functional>

#include <glm/glm.hpp>

#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace tvtest {

struct GameplayStart {
    int level = 1;
    int unlocked = 0;                           // 0: as far as play unlocks, the level but at most 12
    glm::ivec2 screen{0};                       // 0: the test world's own screen
    std::function<void(tv::PrefsStore&)> seed;  // more of the store, written before the load
};

inline void startGameplay(HeadlessScene& s, const GameplayStart& at = {}) {
    s.prefs().setInt("level", at.level);
    s.prefs().setInt("levelUnlock", at.unlocked > 0 ? at.unlocked : std::min(at.level, 12));
    if (at.seed) at.seed(s.prefs());
    if (at.screen != glm::ivec2(0)) tv::UiSystem::install(s.rt()).setScreenSize(at.screen);
    s.load("content/scenes/Gameplay.json");
    s.frame();
}

}  // namespace tvtest
