// tasks/special/exanimation.h — an endless dig-and-dump cycle played on a machine model with
// no player input (a menu backdrop or demo scene): drive to the dig spot, dig with arm, elbow
// and hand, show the load, drive to the dump spot, turn, swing out, tip, dust while the dirt
// piles grow, turn back — then again. Every step is one linear tween of `speed` seconds whose
// completion starts the next (the pile growth takes 3 s); the last step's joint moves overlap
// the next cycle's drive. The position in the cycle is only the pending completion.
// Poses are local values fitted to the demo site. A missing object stops the chain there.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}  // namespace tv

class exanimation : public tv::Component {
public:
    static constexpr float kGrowSeconds = 3;
    static constexpr float kGrowStep = 0.16f;  // pile height added per cycle (local Y scale)

    tv::Ref<tv::SceneObject> vehcile;   // the machine model, moved and turned as a whole
    tv::Ref<tv::SceneObject> arm;       // the boom
    tv::Ref<tv::SceneObject> elbow;
    tv::Ref<tv::SceneObject> hand;      // the bucket
    tv::Ref<tv::SceneObject> handmesh;  // the load, shown once dug
    tv::Ref<tv::SceneObject> particle;  // dust while tipping
    tv::Ref<tv::SceneObject> dirt;      // parent of the piles; its first six children grow
    float speed = 2;                    // seconds of every step but the growth

    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void repeat();
    void step(int n);
};
