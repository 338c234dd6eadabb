// tasks/special/forklifterpick.h — the forklift job. With id ≠ 1 it is the pick trigger on the
// forks: a load tagged `Tag` entering it is taken onto the forks (`parent`) and slides into the
// carry pose `placeobj` over 1 s, the trigger off meanwhile; it becomes `saveobj`. With id 1 it
// is a drop zone: a tagged entry sets the load on the forks (`saveobj`, whatever entered) into
// the next slot of `picks` under `parent`, marks it "Un", opens the next zone of `place` and
// moves the bar by thirds; the third delivery turns the markers off and completes the level.
// `count` and `saveobj` are shared by every instance; every start resets `count`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class forklifterpick : public tv::Component {
public:
    int id = 1;                        // 1: a drop zone; otherwise the pick trigger on the forks
    std::string Tag;
    tv::Ref<tv::SceneObject> parent;   // the forks (pick) or the delivery area (drop zone)
    tv::Ref<tv::SceneObject> placeobj;  // pick: the carry pose on the forks
    std::vector<tv::Ref<tv::SceneObject>> picks;  // drop zone: a slot per delivery, in order
    std::vector<tv::Ref<tv::SceneObject>> place;  // drop zone: the three zones in order
    static int32_t count;                          // deliveries so far
    static tv::Ref<tv::SceneObject> saveobj;       // the load last taken onto the forks
    tv::Ref<GameManager> gm;                       // looked up when the component starts
    tv::Event Middle;                              // after every pick and every delivery

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void pick(tv::SceneObject& load);
    void drop();
    void delivered();
    void setOwnTrigger(bool on);
};
