// tasks/earthworks/PipeLinePicking.h — a one-shot pickup trigger (the pipes of level 3): when
// an object carrying `Tag` enters, `car` is attached to `parent` (keeping its world pose),
// slides to `tomove`'s local pose over `speed` seconds, then `Call` fires; the level bar
// jumps to the shared pickup count / `total`. Never completes the level itself: designers
// wire that to `Call`. An instance with `id` 1 restarts the shared count when it starts.
#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class PipeLinePicking : public tv::Component {
public:
    std::string Tag;
    tv::Ref<tv::SceneObject> car;     // what is picked up
    tv::Ref<tv::SceneObject> parent;  // what it is attached to
    tv::Ref<tv::SceneObject> tomove;  // pose under `parent`: car's local position and angles
    float speed = 1;                  // seconds the move takes
    int32_t id = 2;
    float total = 6;                  // pickups that fill the bar
    tv::Ref<GameManager> gm;          // designer-set, not looked up
    tv::Event Call;                   // car has reached its pose
    tv::Ref<tv::SceneObject> obj;     // angleSet's target
    glm::vec3 v{0};                   // angleSet's Euler angles, degrees
    tv::Ref<tv::SceneObject> disableobj;  // carries the animation that disable() stops
    bool notrepeat = false;           // set by the first valid pickup
    static int32_t count;             // pickups by every instance since the last reset

    void angleSet();
    void disable();

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
};
