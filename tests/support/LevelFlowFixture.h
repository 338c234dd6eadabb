// tests/support/LevelFlowFixture.h — a headless run of the small level-flow scene
// (tests/fixtures/level/level_flow.json): outcome controller, level activation with thirteen
// empty roots, a machine stand-in with saveposition, panels, picker lists and a marker layer.
// The store is seeded before the scene loads, because placement runs at creation.
#pragma once
#include <functional>
#include <string>

#include "level/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace tvtest {

struct LevelFlowScene {
    static constexpr const char* kFile = "tests/fixtures/level/level_flow.json";
    HeadlessScene s;

    // seed: writes to the store before the scene is created.
    explicit LevelFlowScene(const std::function<void(tv::PrefsStore&)>& seed = {}) {
        if (seed) seed(s.prefs());
        s.load(kFile);
        s.frame();  // components start
    }
    // A run on a store of the test's own (one on disk, say) in place of the world's.
    explicit LevelFlowScene(tv::PrefsStore& store) {
        s.rt().setPrefs(&store);
        s.load(kFile);
        s.frame();
    }

    // A later run on the same store: the scene is loaded afresh. Loaded through the frame
    // loop, as the game loads scenes, so the old scene's components are gone before it steps.
    void reload() {
        s.rt().scenes().loadScene(tv::SceneFile{tvtest::repoPath(kFile)});
        s.frame();  // the load happens at the end of this frame
        s.frame();  // components start
    }

    GameManager& gm() { return s.get<GameManager>("GameManager"); }
    bool active(const std::string& path) { return s.object(path).activeSelf(); }
    Preferences& record() { return Preferences::Instance(); }
};

// Seeds a store as a player on `level` with `unlock` unlocked who has played before.
inline std::function<void(tv::PrefsStore&)> playing(int level, int unlock = 12) {
    return [level, unlock](tv::PrefsStore& p) {
        p.setInt("level", level);
        p.setInt("levelUnlock", unlock);
        p.setInt("id", 1);
    };
}

}  // namespace tvtest
