// tasks/earthworks/placestones.h — the tipper bed of level 5, partner of PickStones. The
// bucket opens tilted; the third dump completes the level 6 s later and restarts the count
// at 0 (three more dumps would complete again). No closing pose.
// A valid entry (the entering object carries `Tag`, `Lock` clear) plays the 6 s dump of its
// plan; the site then stays locked until its partner `PickStones` ends its next dig.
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
class PickStones;
class GameManager;
class RearArron;

class placestones : public tv::Component {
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
    tv::Ref<PickStones> DH;
    tv::Ref<RearArron> RA;  // re-based at the end of the dump, so the next arm key continues from it

    bool Lock = true;  // set until the partner dig has loaded the bucket; set again at each dump
    static int32_t count;  // dumps of this class since the level began, shared by every instance
    tv::Ref<GameManager> gm;  // looked up when the component starts

    void setcount(int value) { count = value; }
    void onoff(tv::SceneObject* obj, bool value, float time);
    void latelevelcomplete();

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
    // What this site hands its runner; its plan is checked against it at registration.
    static const earthworks::SiteParts<placestones, PickStones>& parts();

private:
    earthworks::SiteSequence<placestones> dump_{*this, earthworks::kPlacestonesPlan};
};
