// tasks/earthworks/water.h — a water hazard: the player's machine (tag "Player") entering it
// fails the level through GameManager.GameOver, which ignores a second request. Any other
// object falls in without effect. Like every tag check of the game it reads the entering
// collider's own object, so the machine's body colliders carry "Player" themselves (its arm
// and tools do not: a bucket dipped in the river drowns nothing).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class water : public tv::Component {
public:
    tv::Ref<GameManager> gm;  // looked up when the component starts

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
};
