// tasks/special/RockDrill.h — the drilling both rock breakers share (BreakMountain and
// breakstones), reached through the field names the two keep in common (handparticle,
// fakeobj, Tag, Tag1, allow, allowcount, total, processcomplete, gm, drillSound) and the
// class count `Drill::count`; the tool component forwards its callbacks here.
//
// A tagged rock staying in the tool's trigger starts a 5 s wait; when it ends with the
// contact still on (both flags set), the rock breaks: its whole form goes (collider removed,
// renderers off), its broken form (child 0) shows, and 0.5 s later the bar moves to
// count / total over 1 s. Several waits may be pending; each checks the flags as they are
// when it wakes. A missing piece (collider, child, animation) ends that break there.
// A class's stage effects (breakstones') run from the part it declares in Drill::parts().
#pragma once
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/schedule/Scheduler.h"
#include "tasks/common/SiteActions.h"
#include "tasks/special/DrillParts.h"
#include "tasks/special/SpecialActions.h"

namespace special {

// Seconds of contact that break a rock, and the pause between the break and the bar.
constexpr float kDrillSeconds = 5.0f;
constexpr float kBarDelaySeconds = 0.5f;
constexpr float kBarSeconds = 1.0f;

template <class Drill>
class RockDrill {
public:
    explicit RockDrill(Drill& drill) : d_(drill) {}

    void start() {
        Drill::count = 0;
        d_.gm.reset(site::findGameManager(d_));
    }

    // Each frame: the particle, the rock's shake and the sound follow `allow`.
    void update() {
        tv::SceneObject* particle = d_.handparticle.get();
        if (d_.allow) {
            if (!particle) return;
            particle->setActive(true);
            if (!playAnimation(d_.fakeobj.get())) return;
            tv::AudioSource* sound = d_.drillSound.get();
            if (sound && !sound->isPlaying()) sound->play();  // never stopped here: it ends by itself
        } else {
            if (!particle) return;
            particle->setActive(false);
            if (d_.fakeobj) pauseAnimation(d_.fakeobj.get());
        }
    }

    void stay(tv::Collider& other) {
        tv::SceneObject& rock = other.object();
        if (!isRock(rock) || d_.allow) return;
        d_.allow = true;
        d_.allowcount = true;
        d_.fakeobj.reset(&rock);
        d_.startRoutine().wait(kDrillSeconds).then([this] { wake(); });
    }

    void exit(tv::Collider& other) {
        if (!isRock(other.object())) return;
        d_.allow = false;
        d_.allowcount = false;
        if (d_.fakeobj) pauseAnimation(d_.fakeobj.get());
    }

private:
    bool isRock(const tv::SceneObject& o) const { return o.tag() == d_.Tag || o.tag() == d_.Tag1; }

    // The end of one 5 s wait.
    void wake() {
        if (!d_.allow || !d_.allowcount) return;
        d_.allow = false;
        if (!d_.handparticle) return;
        d_.handparticle->setActive(false);
        tv::SceneObject* rock = d_.fakeobj.get();
        if (!pauseAnimation(rock)) return;
        if (!breakWholeForm(*rock)) return;
        tv::SceneObject* broken = rock->child(0);
        if (!broken) return;
        broken->setActive(true);
        d_.startRoutine().wait(kBarDelaySeconds).then([this] { afterBreak(); });
    }

    bool breakWholeForm(tv::SceneObject& rock) {
        if (rock.tag() == d_.Tag) {
            if (!removeCollider<tv::BoxCollider>(&rock)) return false;
            return setMeshShown(rock.child(1), false) && setMeshShown(rock.child(2), false);
        }
        if (rock.tag() == d_.Tag1) {
            if (!removeCollider<tv::MeshCollider>(&rock)) return false;
            return setMeshShown(&rock, false);
        }
        return true;  // re-tagged since the touch: nothing of its form is known to go
    }

    void afterBreak() {
        if (auto stage = Drill::parts().stage; stage && !(d_.*stage)(Drill::count)) return;
        ++Drill::count;
        if (!site::fillBar(d_.gm.get(), static_cast<float>(Drill::count) / d_.total, kBarSeconds)) return;
        if (static_cast<float>(Drill::count) >= d_.total) d_.processcomplete.fire();
    }

    Drill& d_;
};

}  // namespace special
