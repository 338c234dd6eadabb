// tasks/special/breakstones.h — the dam-rock breaker of the water level: drills like
// BreakMountain (same fields, 5 s of contact, the bar by thirds, processcomplete from the
// total-th break) and at each of its three rocks, 0.5 s after the break, also spreads the
// water surface, sinks a group of loose stones, opens the next rock (its collider on, its
// marker shown) and hides the broken rock's marker. The water poses are local values in the
// frame of `water`'s parent, written for one site; with 3 or more breaks nothing changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"
#include "tasks/special/RockDrill.h"

namespace tv {
class AudioSource;
class Collider;
class ReflectionRegistry;
class ScreenMarker;
}  // namespace tv
class GameManager;

class breakstones : public tv::Component {
public:
    tv::Ref<tv::SceneObject> handparticle;
    tv::Ref<tv::SceneObject> fakeobj;  // state
    std::string Tag;
    std::string Tag1;
    bool allow = false;       // state
    bool allowcount = false;  // state
    static int32_t count;
    float total = 3;
    tv::Event processcomplete;
    tv::Ref<GameManager> gm;
    tv::Ref<tv::AudioSource> drillSound;

    tv::Ref<tv::SceneObject> water;                   // the surface that spreads
    std::vector<tv::Ref<tv::SceneObject>> stones;       // the three rocks in order
    std::vector<tv::Ref<tv::SceneObject>> extrastones;  // 14 loose stones: 0–4, 5–8, 9–13 sink
    std::vector<tv::Ref<tv::ScreenMarker>> h;           // the marker over each rock

    void start() override;
    void update() override;
    void onTriggerStay(tv::Collider& other) override;
    void onTriggerExit(tv::Collider& other) override;

    // The effects of the break that finds `brokenBefore` rocks broken; false ends the break
    // at a missing piece (the bar does not move then).
    bool stage(int32_t brokenBefore);

    static void registerType(tv::ReflectionRegistry& reg);
    static const special::DrillParts<breakstones>& parts();

private:
    special::RockDrill<breakstones> drill_{*this};
};
