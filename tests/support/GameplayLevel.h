// tests/tasks/earthworks/GameplayLevel.h — the real gameplay scene on one level, headless,
// with the machine standing on that level's Spawn (written as the saved position, the way
// the game places the machine when the scene loads) and a fresh progress record.
#pragma once
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "level/GameManager.h"
#include "level/LevelDemo.h"
#include "platform/prefs/PrefsStore.h"
#include "level/Preferences.h"
#include "support/DemoRecording.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace ewtest {

inline std::string levelName(int level) { return std::string("Level") + (level < 10 ? "0" : "") + std::to_string(level); }

inline nlohmann::json readJson(const std::string& fromRepo) {
    std::ifstream in(tvtest::repoPath(fromRepo));
    return nlohmann::json::parse(in);
}

// A child of the level's root (its Spawn, its Target) in world space: the root's place in the
// scene plus the child's local place (level roots are not turned).
inline glm::vec3 levelPointOf(int level, const std::string& child) {
    glm::vec3 root{0}, local{0};
    const nlohmann::json scene = readJson("content/scenes/Gameplay.json");
    for (auto& o : scene["objects"]) {
        if (o["name"] != "Levels") continue;
        for (auto& l : o["children"])
            if (l["name"] == levelName(level)) {
                auto p = l["transform"]["position"];
                root = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            }
    }
    char prefab[32];
    std::snprintf(prefab, sizeof prefab, "content/prefabs/level%02d.json", level);
    const nlohmann::json levelRoot = readJson(prefab);
    for (auto& c : levelRoot["children"])
        if (c["name"] == child) {
            auto p = c["transform"]["position"];
            local = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        }
    return root + local;
}

inline glm::vec3 spawnOf(int level) { return levelPointOf(level, "Spawn"); }

struct GameplayLevel {
    std::unique_ptr<tvtest::HeadlessScene> world = std::make_unique<tvtest::HeadlessScene>();
    tvtest::HeadlessScene& s = *world;
    int level;
    glm::vec3 root{0};

    // `before` writes more to the record before the scene loads (a player who has seen the
    // tutorial, say).
    explicit GameplayLevel(int n, const std::function<void(tv::PrefsStore&)>& before = {}) : level(n) {
        // Play never unlocks past 12.
        const LevelDemo start{.level = n, .unlocked = std::min(n, 12), .spawn = spawnOf(n)};
        tvtest::startGameplay(s, {.level = n, .seed = [&](tv::PrefsStore& p) {
                                      start.seed(p);
                                      if (before) before(p);
                                      tvtest::recordDemoIfAsked(s, start);
                                  }});
        root = s.object("Levels/" + levelName(n)).transform().position();
    }

    // A point of the level in world space (level frame: x, ground height y, z).
    glm::vec3 at(float x, float y, float z) const { return root + glm::vec3(x, y, z); }
    glm::vec2 ground(float x, float z) const { return {root.x + x, root.z + z}; }
};

}  // namespace ewtest
