// tests/tasks/earthworks/EarthworksFixture.h — a headless world for the earthworks unit tests:
// the game's engine subsystems (physics included), a fresh progress record on the level asked
// for, and a machine stand-in whose bucket is moved into trigger volumes by teleporting the
// body, so entries arrive through the physics step as in play.
#pragma once
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace ewtest {

constexpr float kFrame = 1.0f / 30.0f;

// `edit`, when given, changes the fixture's JSON before it loads (a variant of one fixture);
// `beforeStart` runs once the run has begun, before the load (to seed class statics).
inline std::unique_ptr<tvtest::HeadlessScene> openWorld(const std::string& fixture, int level,
                                                        const std::function<void(nlohmann::json&)>& edit = {},
                                                        const std::function<void()>& beforeStart = {}) {
    auto s = std::make_unique<tvtest::HeadlessScene>();
    Preferences::Instance().Level(level);
    if (beforeStart) beforeStart();
    if (edit) {
        std::ifstream in(tvtest::repoPath(fixture));
        nlohmann::json scene = nlohmann::json::parse(in);
        edit(scene);
        s->loadJson(scene.dump());
    } else {
        s->load(fixture);
    }
    s->frame(kFrame);  // components start
    return s;
}

// The object at "A/B/C" in a scene file's JSON (for fixture variants).
inline nlohmann::json& node(nlohmann::json& scene, const std::string& path) {
    nlohmann::json* list = &scene["objects"];
    nlohmann::json* found = nullptr;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(begin, end - begin);
        found = nullptr;
        for (auto& o : *list)
            if (o["name"] == name) found = &o;
        if (!found) throw std::runtime_error("fixture has no " + path);
        list = &(*found)["children"];
        begin = end + 1;
    }
    return *found;
}

// Teleports `body` so that its descendant `part` sits at `worldPoint`, then steps once so the
// physics step sees the new pose.
inline void bringPartTo(tvtest::HeadlessScene& s, const std::string& body, const std::string& part,
                        const glm::vec3& worldPoint) {
    tv::SceneObject& b = s.object(body);
    const glm::vec3 offset = s.object(part).transform().position() - b.transform().position();
    b.transform().setPosition(worldPoint - offset);
    s.frame(kFrame);
}

inline bool frozen(tvtest::HeadlessScene& s, const std::string& body) {
    return s.get<tv::Rigidbody>(body).constraints().isAll();
}

// Angle in degrees between two orientations.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace ewtest
