// tasks/earthworks/Placedirt.h — the earth heap of level 1, partner of dighole. Each dump
// grows the heap and moves the bar by a third; the third completes the level at once.
// A valid entry (the entering object carries `Tag`, `Lock` clear) plays the 6 s dump of its
// plan; the site then stays locked until its partner `dighole` ends its next dig.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"
#include "tasks/earthworks/SitePlans.h"
#include "tasks/earthworks/SiteSequence.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class dighole;
class GameManager;
class RearArron;

class Placedirt : public tv::Component {
public:
    std::string Tag;
    tv::Event events;  // a dump begins
    tv::Event after;   // the dump has ended
    tv::Ref<tv::SceneObject> Hand;            // the bucket, tipped open
    tv::Ref<tv::SceneObject> mesh;            // the load in the bucket, gone at the end
    tv::Ref<tv::SceneObject> arm;             // Arrow2 of the rear arm
    tv::Ref<tv::SceneObject> elbow;           // Arrow3; only read for the closing pose
    tv::Ref<tv::SceneObject> vehcile;         // the machine's body with its rigid body
    tv::Ref<tv::SceneObject> dirt;            // the pile: at least six children grow
    tv::Ref<tv::SceneObject> particle;        // effect for the whole dump
    tv::Ref<tv::SceneObject> loaderparticle;  // effect while the pile grows
    tv::Ref<dighole> DH;
    tv::Ref<tv::SceneObject> Mounting_Hardware_Arrow4;
    tv::Ref<RearArron> RA;

    bool Lock = true;  // set until the partner dig has loaded the bucket; set again at each dump
    static int32_t count;  // dumps of this class since the level began, shared by every instance
    tv::Ref<GameManager> gm;  // looked up when the component starts

    void setcount(int value) { count = value; }
    void onoff(tv::SceneObject* obj, bool value, float time);

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    // What this site hands its runner; its plan is checked against it at registration.
    static const earthworks::SiteParts<Placedirt, dighole>& parts();

private:
    earthworks::SiteSequence<Placedirt> dump_{*this, earthworks::kPlacedirtPlan};
};
