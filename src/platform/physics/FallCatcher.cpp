/*
 * On every tenth fixed step, measures the ground's box and goes through the scene's rigid bodies:
 * one over the area has its pose stored in safe_, one too far below the top is moved back to its
 * stored pose. The same bounds, margin included, also answer standsOnGround. Without a ground box
 * the pass does nothing.
 */
#include "platform/physics/FallCatcher.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

namespace {
constexpr int kStepsPerLook = 10;  // 50 Hz steps: five looks a second
}

void FallCatcher::registerType(ReflectionRegistry& reg) {
    reg.component<FallCatcher>("FallCatcher")
        .field("ground", &FallCatcher::ground)
        .field("depth", &FallCatcher::depth)
        .field("margin", &FallCatcher::margin)
        .validate([](FallCatcher& c) -> Result<void> {
            // Written as a negated comparison so that NaN is refused too.
            if (!(c.depth > 0)) return fail("depth: must be above 0");
            if (!(c.margin >= 0)) return fail("margin: must be 0 or more");
            return {};
        });
}

bool FallCatcher::groundArea(Area& out) const {
    const BoxCollider* box = ground ? ground->getComponent<BoxCollider>() : nullptr;
    if (!box) return false;
    // The ground is an unturned box: its world extent is its scaled size around its centre.
    const Transform& t = ground->transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec3 half = 0.5f * box->size() * scale;
    const glm::vec3 centre = t.position() + box->center() * scale;
    // Area is a plan view, so min.y and max.y hold z. A box 100 m wide centred on x = 0 with
    // margin 3 gives -47 to 47; one narrower than twice the margin leaves min above max, and no
    // point passes.
    out.min = glm::vec2(centre.x - half.x, centre.z - half.z) + margin;
    out.max = glm::vec2(centre.x + half.x, centre.z + half.z) - margin;
    out.top = centre.y + half.y;
    return true;
}

bool FallCatcher::standsOnGround(const glm::vec3& at) const {
    Area area;
    if (!groundArea(area)) return true;
    return at.x >= area.min.x && at.x <= area.max.x && at.z >= area.min.y && at.z <= area.max.y;
}

FallCatcher::SafePose* FallCatcher::poseOf(const Rigidbody& body) {
    for (SafePose& p : safe_)
        if (p.body.get() == &body) return &p;
    return nullptr;
}

void FallCatcher::fixedUpdate() {
    if (++step_ < kStepsPerLook) return;
    step_ = 0;
    Area area;
    if (!groundArea(area)) return;
    // Entries whose body is gone are dropped before poseOf hands out pointers into safe_.
    std::erase_if(safe_, [](const SafePose& p) { return !p.body; });
    for (Rigidbody* body : runtime().scene().findObjectsOfType<Rigidbody>()) {
        if (body->isKinematic()) continue;
        Transform& t = body->object().transform();
        const glm::vec3 at = t.position();
        SafePose* known = poseOf(*body);
        // With the top at 0 and depth 10, a body counts as fallen once it is below y = -10.
        if (at.y < area.top - depth) {
            if (!known) continue;
            t.setPositionAndRotation(known->position, known->rotation);
            body->setVelocity(glm::vec3(0));
            body->setAngularVelocity(glm::vec3(0));
            ++caught_;
            Log::info("\"" + body->object().path() + "\" fell off the world: put back where it last stood");
            continue;
        }
        // A body more than 1 m under the top, or outside the area, keeps its older pose, so a fall
        // in progress does not overwrite the place to return to.
        const bool over = at.x >= area.min.x && at.x <= area.max.x && at.y >= area.top - 1 && at.z >= area.min.y &&
                          at.z <= area.max.y;
        if (!over) continue;
        if (!known) {
            safe_.push_back({Ref<Rigidbody>(body)});
            // Fetched after push_back, which may move the vector's storage.
            known = &safe_.back();
        }
        known->position = at;
        known->rotation = t.rotation();
    }
}

}  // namespace tv
