// tasks/earthworks/digholepipe.h — the trench dig of level 4, on the machine's bucket
// trigger: five timed steps, 5 s; its partner placedirtpipe lays the pipes.
// A valid entry (the entering object carries `Tag`, `Lock` clear) locks the site and plays
// the dig of its plan; the entering object (the dug spot) loses its renderer 3 s later.
// Stays locked (bucket loaded) until its partner `placedirtpipe` ends a dump. No per-frame work.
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
class placedirtpipe;
class RearArron;

class digholepipe : public tv::Component {
public:
    std::string Tag;
    tv::Event events;  // a dig begins
    tv::Event after;   // the dig has ended
    tv::Ref<tv::SceneObject> Hand;      // the bucket, curled closed
    tv::Ref<tv::SceneObject> pickmesh;  // the load shown in the bucket
    tv::Ref<tv::SceneObject> arm;       // the joint RearArron drives as Arrow2
    tv::Ref<tv::SceneObject> elbow;     // the joint RearArron drives as Arrow3
    tv::Ref<tv::SceneObject> vehcile;   // the machine's body with its rigid body
    tv::Ref<placedirtpipe> PD;
    tv::Ref<RearArron> RA;
    tv::Ref<tv::SceneObject> Mounting_Hardware_Arrow4;  // reset to (180, -90, 0) at the end

    bool Lock = false;         // bucket loaded; cleared by the partner's end of dump
    static int32_t count;      // digs begun since the last reset, shared by every instance

    void setcount(int value) { count = value; }
    void onoff(tv::SceneObject* obj, bool value, float time);
    void onoffmesh(tv::SceneObject* obj, bool value, float time);

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    // What this site hands its runner; its plan is checked against it at registration.
    static const earthworks::SiteParts<digholepipe, placedirtpipe>& parts();

private:
    earthworks::SiteSequence<digholepipe> dig_{*this, earthworks::kDigholepipePlan};
};
