// tasks/earthworks/placedirtpipe.h — the spoil heap of level 4, partner of digholepipe. It
// counts a dump at its end step; after the third it moves the covers (Extraplace), slides
// the pipes into the trench one second apart and completes the level 4 s later.
// A valid entry (the entering object carries `Tag`, `Lock` clear) plays the 6 s dump of its
// plan; the site then stays locked until its partner `digholepipe` ends its next dig.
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
class digholepipe;
class GameManager;
class RearArron;

class placedirtpipe : public tv::Component {
public:
    std::string Tag;
    tv::Event events;  // a dump begins
    tv::Event after;   // the dump has ended
    tv::Event processcomplete;  // the third dump has ended
    tv::Ref<tv::SceneObject> Hand;            // the bucket, tipped open
    tv::Ref<tv::SceneObject> mesh;            // the load in the bucket, gone at the end
    tv::Ref<tv::SceneObject> arm;             // Arrow2 of the rear arm
    tv::Ref<tv::SceneObject> elbow;           // Arrow3; only read for the closing pose
    tv::Ref<tv::SceneObject> vehcile;         // the machine's body with its rigid body
    tv::Ref<tv::SceneObject> dirt;            // the pile: at least six children grow
    tv::Ref<tv::SceneObject> particle;        // effect for the whole dump
    tv::Ref<tv::SceneObject> loaderparticle;  // effect while the pile grows
    tv::Ref<digholepipe> DH;
    tv::Ref<tv::SceneObject> Mounting_Hardware_Arrow4;
    tv::Ref<RearArron> RA;
    std::vector<tv::Ref<tv::SceneObject>> placings;    // pipe poses in the trench
    std::vector<tv::Ref<tv::SceneObject>> picks;       // the pipes; entry i goes to placings[i]
    std::vector<tv::Ref<tv::SceneObject>> extraplace;  // further objects moved at completion
    std::vector<tv::Ref<tv::SceneObject>> extrapicks;  // their target poses

    bool Lock = true;  // set until the partner dig has loaded the bucket; set again at each dump
    static int32_t count;  // dumps of this class since the level began, shared by every instance
    tv::Ref<GameManager> gm;  // looked up when the component starts

    void setcount(int value) { count = value; }
    void onoff(tv::SceneObject* obj, bool value, float time);
    void latelevelcomplete();
    // Each further object slides to its pose over 3 s, one every 0.5 s. False when the
    // pose list is too short (the dump's end step stops there).
    bool Extraplace();
    // Each pipe slides into its trench pose over 2 s, one every second. False as above.
    bool LayPipes();

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    // What this site hands its runner; its plan is checked against it at registration.
    static const earthworks::SiteParts<placedirtpipe, digholepipe>& parts();

private:
    earthworks::SiteSequence<placedirtpipe> dump_{*this, earthworks::kPlacedirtpipePlan};
};
