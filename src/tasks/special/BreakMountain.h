// tasks/special/BreakMountain.h — the rock breaker of the quarry, on the machine's breaking
// tool (a trigger volume): hold the tool against a rock of kind Tag or Tag1 for 5 s and the
// rock breaks; the bar moves by 1 / total over 1 s, and from the total-th break on every
// break raises processcomplete (the scene wires it to GameManager.LevelComplete).
// While drilling, handparticle shows, the rock's animation plays and drillSound is started.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"
#include "tasks/special/RockDrill.h"

namespace tv {
class AudioSource;
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class BreakMountain : public tv::Component {
public:
    tv::Ref<tv::SceneObject> handparticle;  // shown at the tool while drilling
    tv::Ref<tv::SceneObject> fakeobj;       // the rock last touched (state)
    std::string Tag;                        // rock with a box collider, whole form in children 1 and 2
    std::string Tag1;                       // rock with a mesh collider and its own renderer
    bool allow = false;                     // drilling (state)
    bool allowcount = false;                // set with allow, cleared when a rock leaves (state)
    static int32_t count;                   // rocks broken by this class since a start
    float total = 3;
    tv::Event processcomplete;
    tv::Ref<GameManager> gm;                // looked up when the component starts
    tv::Ref<tv::AudioSource> drillSound;

    void start() override;
    void update() override;
    void onTriggerStay(tv::Collider& other) override;
    void onTriggerExit(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    static const special::DrillParts<BreakMountain>& parts();

private:
    special::RockDrill<BreakMountain> drill_{*this};
};
