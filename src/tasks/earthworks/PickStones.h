// tasks/earthworks/PickStones.h — the stone pick of level 5, on the machine's bucket
// trigger: as digholepipe with the bucket tilted to scoop; it stores no joint angles (the rear
// arm controller keeps its pre-pick angles) and leaves the bucket bracket alone.
// A valid entry (the entering object carries `Tag`, `Lock` clear) locks the site and plays
// the dig of its plan; the entering object (the dug spot) loses its renderer 3 s later.
// Stays locked (bucket loaded) until its partner `placestones` ends a dump. No per-frame work.
#pragma once
#include <cstdint>
#include <string>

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
class placestones;
class RearArron;

class PickStones : public tv::Component {
public:
    std::string Tag;
    tv::Event events;  // a dig begins
    tv::Event after;   // the dig has ended
    tv::Ref<tv::SceneObject> Hand;      // the bucket, curled closed
    tv::Ref<tv::SceneObject> pickmesh;  // the load shown in the bucket
    tv::Ref<tv::SceneObject> arm;       // the joint RearArron drives as Arrow2
    tv::Ref<tv::SceneObject> elbow;     // the joint RearArron drives as Arrow3
    tv::Ref<tv::SceneObject> vehcile;   // the machine's body with its rigid body
    tv::Ref<placestones> PD;
    tv::Ref<RearArron> RA;  // re-based at the end of the pick, so the next arm key continues from it

    bool Lock = false;         // bucket loaded; cleared by the partner's end of dump
    static int32_t count;      // digs begun since the last reset, shared by every instance

    void setcount(int value) { count = value; }
    void onoff(tv::SceneObject* obj, bool value, float time);
    void onoffmesh(tv::SceneObject* obj, bool value, float time);

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    // What this site hands its runner; its plan is checked against it at registration.
    static const earthworks::SiteParts<PickStones, placestones>& parts();

private:
    earthworks::SiteSequence<PickStones> dig_{*this, earthworks::kPickStonesPlan};
};
