// tasks/special/CarLift.h — car loading: a trigger that, the first time an object tagged `Tag`
// enters it, marks that object "Un", makes `car` a child of `parent`, slides it to `tomove`'s
// local position over `speed` seconds (its rotation set at once), raises `Call` when it has
// arrived, and sets the bar to count × 0.25 at once, so four cars fill it. Completing the level
// is left to `Call`. Fires once per component per scene load; `count` is shared by all and is
// reset only by the component with id 1.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class CarLift : public tv::Component {
public:
    std::string Tag;
    tv::Ref<tv::SceneObject> parent;  // new parent of the car
    tv::Ref<tv::SceneObject> tomove;  // target pose (local position and rotation)
    tv::Ref<tv::SceneObject> car;
    float speed = 1;                  // seconds of the move
    int id = 2;                       // 1: resets the shared count when it starts
    static int32_t count;             // cars placed by every CarLift
    tv::Ref<GameManager> gm;          // set in the scene
    tv::Event Call;                   // the car has arrived
    bool notrepeat = false;           // fired (state)

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
};
