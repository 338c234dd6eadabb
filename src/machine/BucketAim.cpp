/*
 * Turns held arm keys into a timer, the timer into a shown or hidden state, and the state into one
 * measurement per late update. The teeth are averaged into a single point, a downward ray finds
 * the ground under it, and depth_ is the difference in height. The footprint and the text both use
 * that measurement, so they agree within a frame. While hidden nothing is measured and depth_
 * keeps its last value.
 */
#include "machine/BucketAim.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "machine/LoadCue.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

namespace {
// The ray starts this far above the teeth, so teeth already in the ground still find its top.
constexpr float kRayLift = 2.5f;
// Counted from the raised start, so the search reaches 27.5 m below the teeth.
constexpr float kRayLength = 30.0f;
// The footprint floats this far above the ground so it never flickers into it.
constexpr float kFootprintLift = 0.03f;
}  // namespace

void BucketAim::registerType(tv::ReflectionRegistry& reg) {
    reg.component<BucketAim>("BucketAim")
        .field("arm", &BucketAim::arm)
        .field("teeth", &BucketAim::teeth)
        .field("vehcile", &BucketAim::vehcile)
        .field("footprint", &BucketAim::footprint)
        .field("readout", &BucketAim::readout)
        .field("panel", &BucketAim::panel)
        .field("load", &BucketAim::load)
        .field("groundHeight", &BucketAim::groundHeight)
        .field("lingerSeconds", &BucketAim::lingerSeconds);
}

std::string BucketAim::depthText(float d) {
    // Tenths of a metre: finer than the player can steer, coarser would hide the last cut.
    float tenths = std::round(std::fabs(d) * 10.0f) / 10.0f;
    // The limit lies between the rounded steps 0.0 and 0.1, so no exact float comparison is
    // needed: 0.04 rounds to 0 and reads "at ground", while -1.23 becomes 1.2 and reads "1.2 m
    // up".
    if (tenths < 0.05f) return "at ground";
    char buf[32];
    std::snprintf(buf, sizeof buf, d > 0 ? "%.1f m deep" : "%.1f m up", tenths);
    return buf;
}

std::string BucketAim::readoutText() const {
    if (!load) return depthText(depth_);
    return depthText(depth_) + (load->carrying() ? ", loaded" : ", empty");
}

// The objects may be active in the scene although shown_ begins false; show() checks each object's
// own state, so they are hidden here anyway.
void BucketAim::start() { show(false); }

bool BucketAim::armControlHeld() const {
    if (!arm) return false;
    const tv::Input& in = runtime().input();
    const RearArron& a = *arm;
    const int chords[][3] = {{a.KeyAB_Arrow1, a.KeyFOR_Arrow1, a.KeyBAK_Arrow1}, {a.KeyAB_Arrow2, a.KeyFOR_Arrow2, a.KeyBAK_Arrow2},
                             {a.KeyAB_Arrow3, a.KeyFOR_Arrow3, a.KeyBAK_Arrow3}, {a.KeyAB_Arrow4, a.KeyFOR_Arrow4, a.KeyBAK_Arrow4},
                             {a.KeyAB_Arrow5, a.KeyFOR_Arrow5, a.KeyBAK_Arrow5}};
    for (const auto& c : chords)
        if (in.getKey(c[0]) && (in.getKey(c[1]) || in.getKey(c[2]))) return true;
    return false;
}

bool BucketAim::onMachine(const tv::SceneObject& o) const {
    for (const tv::SceneObject* p = &o; p; p = p->parent())
        if (vehcile == p) return true;
    return false;
}

float BucketAim::groundUnder(const glm::vec3& point) const {
    auto* physics = runtime().get<tv::PhysicsSystem>();
    if (!physics) return groundHeight;
    glm::vec3 from = point + glm::vec3(0, kRayLift, 0);
    float left = kRayLength;
    // Step past the machine's own parts (the arm hangs over its bucket); a few are enough.
    for (int i = 0; i < 6 && left > 0; ++i) {
        tv::RaycastHit hit;
        if (!physics->raycast(from, {0, -1, 0}, hit, left)) break;
        // The first hit off the machine ends the search, and a hit without a collider counts as
        // ground.
        if (!hit.collider || !onMachine(hit.collider->object())) return hit.point.y;
        // Restarting 1 cm lower keeps the next ray off the same surface. A part hit after 1 m
        // leaves 28.99 m of reach.
        from = hit.point - glm::vec3(0, 0.01f, 0);
        left -= hit.distance + 0.01f;
    }
    return groundHeight;
}

void BucketAim::show(bool on) {
    shown_ = on;
    if (footprint && footprint->activeSelf() != on) footprint->setActive(on);
    // A panel takes the place of the readout's own object here; without one, the readout's object
    // is switched itself.
    tv::SceneObject* shownWithText = panel ? panel.get() : readout ? &readout->object() : nullptr;
    if (shownWithText && shownWithText->activeSelf() != on) shownWithText->setActive(on);
}

void BucketAim::lateUpdate() {
    sinceHeld_ = armControlHeld() ? 0.0f : sinceHeld_ + runtime().time().deltaTime();
    glm::vec3 edge(0);
    int count = 0;
    for (const auto& t : teeth)
        if (t) edge += t->transform().position(), ++count;
    // The count test also guards the division below: with no teeth set, the aim stays hidden even
    // while keys are held.
    bool on = count > 0 && sinceHeld_ <= lingerSeconds;
    if (!on) {
        if (shown_) show(false);
        return;
    }
    edge /= static_cast<float>(count);
    float ground = groundUnder(edge);
    depth_ = ground - edge.y;
    if (!shown_) show(true);
    if (footprint) {
        // Turned with the arm: its long side across the bucket, facing away from the machine.
        glm::vec3 out = vehcile ? edge - vehcile->transform().position() : glm::vec3(0, 0, 1);
        out.y = 0;
        // Yaw 0 faces +Z and 90 degrees faces +X. Teeth almost straight above or below the
        // machine's origin give no direction, so yaw falls back to 0.
        float yaw = glm::dot(out, out) > 1e-6f ? std::atan2(out.x, out.z) : 0.0f;
        footprint->transform().setPositionAndRotation({edge.x, ground + kFootprintLift, edge.z},
                                                      glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    }
    if (readout) readout->setText(readoutText());
}
