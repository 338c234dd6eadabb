// tests/tasks/special/SpecialFixture.h — a headless world for the special-task tests: every
// engine subsystem (physics included), a fresh progress record on the level asked for, and
// small moves of a stand-in tool (a kinematic trigger) so that contacts come through the
// physics step as in play.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiImage.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace sptest {

// 50 frames a second: one fixed step per frame, so contact times are exact to a step.
constexpr float kFrame = 1.0f / 50.0f;

struct World {
    std::unique_ptr<tvtest::HeadlessScene> s;

    // beforeStart: runs once the run has begun, before the scene loads (to seed class statics
    // that a start must reset).
    World(const std::string& fixture, int level, const std::function<void()>& beforeStart = {})
        : s(std::make_unique<tvtest::HeadlessScene>()) {
        if (!s->rt().get<tv::PhysicsSystem>()) s->rt().add(std::make_unique<tv::PhysicsSystem>());
        if (!s->rt().registry().find("BoxCollider")) tv::registerPhysicsTypes(s->rt().registry());
        if (!s->rt().registry().find("MeshRenderer")) tv::registerRenderTypes(s->rt().registry());
        Preferences::Instance().Level(level);
        if (beforeStart) beforeStart();
        s->load(fixture);
        s->frame(kFrame);  // components start
    }
    ~World() {
        s.reset();
    }

    tvtest::HeadlessScene& operator*() { return *s; }
    tvtest::HeadlessScene* operator->() { return s.get(); }

    void run(double seconds) { s->runSeconds(seconds, kFrame); }
    // Moves an object (a kinematic tool) to a world point; the next step sees it there.
    void place(const std::string& path, const glm::vec3& world) { s->object(path).transform().setPosition(world); }
    bool active(const std::string& path) { return s->object(path).activeInHierarchy(); }
    float bar() { return s->get<tv::UiImage>("Hud/Bar").fillAmount; }
    bool completed() { return s->object("Hud/Complete").activeSelf(); }
};

}  // namespace sptest
