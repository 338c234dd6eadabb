/*
 * Drills rocks through the shared RockDrill and adds this class's own effects to each of the three
 * breaks. The trigger and frame callbacks go straight to `drill_`; after a rock breaks, it calls
 * `stage` through the pointer in `parts()`, before the count rises. Each stage opens the next
 * rock, moves the water surface, sinks a group of stones and swaps the markers, with its numbers
 * taken from one row of kStages.
 */
#include "tasks/special/breakstones.h"

#include <array>

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/ScreenMarker.h"
#include "tasks/special/DrillFields.h"
#include "tasks/special/SpecialActions.h"

int32_t breakstones::count = 0;

namespace {

struct WaterStage {
    glm::vec3 position, rotation, scale;  // local; rotation in degrees
    float seconds;
    // Both ends are included: 5 to 8 sinks four stones.
    size_t firstStone, lastStone;         // extrastones that sink, inclusive
    float stoneY;                         // their local height at the end
    const char* line;                     // the diagnostic line of the stage
};

// Fitted to the pond of the one shipped site; the surface's own frame holds the scale.
const std::array<WaterStage, 3> kStages{{
    {{638.78f, 7.6f, -145.77f}, {90.00001f, 0, -30}, {550.6304f, 556.2758f, 5.751059f}, 1, 0, 4, -5, "1"},
    {{646.49f, 7.6f, -172.38f}, {90.00001f, 0, -30}, {585.8765f, 550.0803f, 5.751059f}, 3, 5, 8, -3, "2"},
    {{615.6f, 7.6f, -227.33f}, {90.00001f, 0, -30}, {584.4374f, 676.1397f, 5.751059f}, 3, 9, 13, -3, "2"},
}};
constexpr float kSinkSeconds = 1.0f;

// Gives null past the end of the list, which the special helpers answer with false, so a short
// list ends the stage instead of being read out of range.
template <class T>
T* entry(const std::vector<tv::Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

}  // namespace

void breakstones::start() { drill_.start(); }

void breakstones::update() { drill_.update(); }

void breakstones::onTriggerStay(tv::Collider& other) { drill_.stay(other); }

void breakstones::onTriggerExit(tv::Collider& other) { drill_.exit(other); }

// The first break passes 0: stones[1] gets its collider, h[1] shows, extrastones 0 to 4 sink to -5
// and h[0] hides. Returning false makes the drilling stop there, so that break is neither counted
// nor shown on the bar.
bool breakstones::stage(int32_t brokenBefore) {
    // Breaks without a row have no effects but still count, hence true.
    if (brokenBefore < 0 || brokenBefore >= static_cast<int32_t>(kStages.size())) return true;
    const size_t n = static_cast<size_t>(brokenBefore);
    const WaterStage& s = kStages[n];
    tv::Log::info(s.line);

    // The next rock opens: rock 1 has a mesh collider, rock 2 a box collider.
    if (n == 0 && !special::setColliderEnabled<tv::MeshCollider>(entry(stones, 1), true)) return false;
    if (n == 1 && !special::setColliderEnabled<tv::BoxCollider>(entry(stones, 2), true)) return false;
    // The last stage has no next marker: for n = 2, n + 1 is 3, the number of rows.
    if (n + 1 < kStages.size() && !special::showMarker(entry(h, n + 1), true)) return false;

    tv::SceneObject* surface = water.get();
    if (!surface) return false;
    tv::TweenSystem& tweens = runtime().tweens();
    tweens.moveLocal(*surface, s.position, s.seconds).setEase(tv::Ease::Linear);
    tweens.rotateLocalEuler(*surface, s.rotation, s.seconds).setEase(tv::Ease::Linear);
    tweens.scaleLocal(*surface, s.scale, s.seconds).setEase(tv::Ease::Linear);

    // Stops at the first missing stone; the water and the stones before it keep their moves.
    for (size_t i = s.firstStone; i <= s.lastStone; ++i)
        if (!special::moveLocalY(entry(extrastones, i), s.stoneY, kSinkSeconds)) return false;

    // The marker of the rock just broken goes last, so a stage that ended early leaves it on.
    return special::showMarker(entry(h, n), false);
}

void breakstones::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<breakstones>("breakstones");
    special::registerDrillFields(b);
    b.field("water", &breakstones::water)
        .field("stones", &breakstones::stones)
        .field("extrastones", &breakstones::extrastones)
        .field("h", &breakstones::h);
    // Needs `total` to round up to the number of rows in kStages; changing one without the other
    // is reported at registration.
    special::checkDrillParts(reg, "breakstones", parts());
}

const special::DrillParts<breakstones>& breakstones::parts() {
    static const special::DrillParts<breakstones> kParts{.stage = &breakstones::stage,
                                                        .stages = static_cast<int32_t>(kStages.size())};
    return kParts;
}
