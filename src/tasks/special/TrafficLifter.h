// tasks/special/TrafficLifter.h — the traffic lifter on the machine's lifting tool (a box
// trigger). Ready (id 1): a car tagged `Tag` entering is lifted — marked "Un", made a child of
// `parent`, slid into the carry pose `position`; its path and wheel animations pause and
// `ThisObj` lowers to `down`. The tool's own trigger is off for 5 s and the car's box collider
// off while carried. Carrying (id 2): touching an object tagged "Ground" sets the car down
// where it is — a root object again, tagged "Traffic", driving on along the rest of its path
// from that spot (collider back after 5 s) — and `ThisObj` rises to `up`.
// Every entry first logs the entering object's tag.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv

class TrafficLifter : public tv::Component {
public:
    std::string Tag;
    tv::Ref<tv::SceneObject> parent;    // new parent of a lifted car
    tv::Ref<tv::SceneObject> position;  // carry pose (local position and rotation)
    tv::Ref<tv::SceneObject> ThisObj;   // lowers while carrying, rises after setting down
    float speed = 1;                    // seconds of the moves
    float down = 0.3f;                  // local height of ThisObj while carrying
    float up = 0.6f;                    // local height of ThisObj after setting down
    int id = 1;                         // 1 ready, 2 carrying (state)
    bool value = false;                 // carrying (state)
    tv::Ref<tv::SceneObject> car;       // the car being carried (state)

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;
    void delayenablecollider();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void lift(tv::SceneObject& lifted);
    void setDown();
};
