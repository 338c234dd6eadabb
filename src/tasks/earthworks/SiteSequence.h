// tasks/earthworks/SiteSequence.h — plays a SitePlan for one dig or dump site. The site
// classes stay independent components; this runner uses the members the whole family shares
// (Tag, Lock, events, after, vehcile and the class count `Site::count`) and, for everything
// else, only the parts the class lists in its `parts()` (SiteParts.h). Registration has
// checked the plan against those parts, so an act never meets a part its class lacks.
//
// Entry: the diagnostic line (when the plan logs), then the guard (tag differs or Lock set:
// nothing more), then step 0. An act whose designer reference is unset ends the sequence
// (later steps do not run) and logs one warning per site. Animation completions come back through the site's lifetime, so a
// destroyed site never runs a step. No per-frame work.
#pragma once
#include <cstddef>
#include <string>

#include "machine/LoadCue.h"
#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/common/SiteActions.h"
#include "tasks/earthworks/SiteParts.h"
#include "tasks/earthworks/SitePlan.h"

namespace earthworks {

// Children of a dump pile that grow; a pile with fewer ends the step at the missing one.
constexpr size_t kPileChildren = 6;

template <class Site>
class SiteSequence {
public:
    SiteSequence(Site& site, const SitePlan& plan) : site_(site), plan_(plan) {}

    void enter(tv::SceneObject& entering) {
        if (plan_.logsEntry) tv::Log::info(site::entryLine(entering, site_.Lock));
        if (entering.tag() != site_.Tag || site_.Lock) return;
        entering_.reset(&entering);
        run(0);
    }

    void run(size_t index) {
        if (index >= plan_.steps.size()) return;
        int third = -1;  // the completion test, taken once per step at its first onThird act
        for (const Act& a : plan_.steps[index].acts) {
            if (a.when == When::Third) {
                if (third < 0) third = Site::count >= kDumpsPerLevel ? 1 : 0;
                if (!third) continue;
            }
            if (!perform(a)) {
                if (a.op != Op::StopUnlessCounted) warnOnce(index);
                return;
            }
        }
    }

private:
    // Designers see one line per site; the player sees nothing.
    void warnOnce(size_t step) {
        if (warned_) return;
        warned_ = true;
        tv::Log::warning(site_.object().path() + " " + site_.typeName() + ": step " + std::to_string(step) +
                         " ends early, a reference it needs is not set");
    }

    // Deduced when a member is first used: the site class is complete by then.
    static const auto& parts() { return Site::parts(); }

    template <class M>
    auto* ref(M member) const {
        using Target = decltype((site_.*member).get());
        return member ? (site_.*member).get() : static_cast<Target>(nullptr);
    }

    tv::SceneObject* part(Part p) const {
        switch (p) {
            case Part::Arm: return ref(parts().arm);
            case Part::Elbow: return ref(parts().elbow);
            case Part::Hand: return ref(parts().hand);
        }
        return nullptr;
    }
    tv::SceneObject* load() const { return ref(parts().load); }
    RearArron* rearArm() const { return ref(parts().rearArm); }
    auto* partner() const { return ref(parts().partner); }
    tv::SceneObject* bracket() const { return ref(parts().bracket); }
    GameManager* gm() const { return ref(parts().gameManager); }

    // Starts `tw` linear; its end runs step `then` while the site lives.
    void chain(tv::Tween& tw, int then) {
        tw.setEase(tv::Ease::Linear);
        if (then < 0) return;
        tv::Ref<Site> alive(&site_);
        tw.onComplete([this, alive, then] {
            if (alive) run(static_cast<size_t>(then));
        });
    }

    bool setActive(tv::SceneObject* o, bool on) {
        if (!o) return false;
        o->setActive(on);
        return true;
    }

    // The load appears in the bucket and the player is told.
    bool showLoad(tv::SceneObject* shown) {
        if (!shown) return false;
        shown->setActive(true);
        if (LoadCue* cue = LoadCue::of(site_.runtime())) cue->Loaded();
        return true;
    }

    bool growPile(const Act& a, bool topOnly) {
        tv::SceneObject* dirt = ref(parts().dirt);
        if (!dirt) return false;
        for (size_t i = 0; i < (topOnly ? 1 : kPileChildren); ++i) {
            tv::SceneObject* child = dirt->child(i);
            if (!child) return false;
            glm::vec3 to{a.v.x, child->transform().localScale().y + a.v.y, a.v.z};
            chain(site_.runtime().tweens().scaleLocal(*child, to, a.seconds), topOnly ? a.then : -1);
        }
        return true;
    }

    bool perform(const Act& a) {
        switch (a.op) {
            case Op::Lock: site_.Lock = true; return true;
            case Op::FireEvents: site_.events.fire(); return true;
            case Op::Count: ++Site::count; return true;
            case Op::StopUnlessCounted: return Site::count >= 1;
            case Op::HideSpot: site::onoffmesh(site_, entering_.get(), false, a.seconds); return true;
            case Op::HideSpotOrRemoveOn13:
                if (site::currentLevel() == 13) site::onoff(site_, entering_.get(), false, a.seconds);
                else site::onoffmesh(site_, entering_.get(), false, a.seconds);
                return true;
            case Op::Freeze: return site::setMachineFrozen(site_.vehcile.get(), true);
            case Op::Release: return site::setMachineFrozen(site_.vehcile.get(), false);
            case Op::Turn: {
                tv::SceneObject* target = part(a.part);
                if (!target) return false;
                chain(site_.runtime().tweens().rotateLocalEuler(*target, a.v, a.seconds), a.then);
                return true;
            }
            case Op::StoreElbow:
                if (!rearArm()) return false;
                rearArm()->myRotation_Arrow3 = a.v;
                return true;
            case Op::StoreArm:
                if (!rearArm()) return false;
                rearArm()->myRotation_Arrow2 = a.v;
                return true;
            case Op::CopyAngles: {
                tv::SceneObject* elbow = part(Part::Elbow);
                tv::SceneObject* arm = part(Part::Arm);
                RearArron* ra = rearArm();
                if (!elbow || !arm || !ra) return false;
                ra->myRotation_Arrow3 = elbow->transform().localEulerAngles();
                ra->myRotation_Arrow2 = arm->transform().localEulerAngles();
                return true;
            }
            case Op::SetBracket:
                if (!bracket()) return false;
                bracket()->transform().setLocalEulerAngles(a.v);
                return true;
            case Op::ShowLoad: {
                if (!load()) return false;
                if (a.seconds < 0) return showLoad(load());
                tv::Ref<tv::SceneObject> shown(load());
                site_.startRoutine().wait(a.seconds).then([this, shown] { showLoad(shown.get()); });
                return true;
            }
            case Op::HideLoad: return setActive(load(), false);
            case Op::UnlockPartner:
                if (!partner()) return false;
                partner()->Lock = false;
                return true;
            case Op::ResetPartnerCount:
                if (!partner()) return false;
                partner()->setcount(0);
                return true;
            case Op::ResetOwnCount: Site::count = 0; return true;
            case Op::FireAfter: site_.after.fire(); return true;
            case Op::ActivateSelf: site_.object().setActive(true); return true;
            case Op::ShowParticle: return setActive(ref(parts().particle), true);
            case Op::ShowLoaderParticle: {
                tv::SceneObject* p = ref(parts().loaderParticle);
                if (!p) return false;
                if (a.seconds < 0) p->setActive(true);
                else site::onoff(site_, p, true, a.seconds);
                return true;
            }
            case Op::HideParticles:
                return setActive(ref(parts().particle), false) && setActive(ref(parts().loaderParticle), false);
            case Op::ShowDirt: return setActive(ref(parts().dirt), true);
            case Op::GrowPile: return growPile(a, false);
            case Op::GrowTop: return growPile(a, true);
            case Op::FillBar:
                if (!site::fillBar(gm(), static_cast<float>(Site::count) / kDumpsPerLevel, a.seconds)) return false;
                // The bar and the cue by the bucket say the same count.
                if (LoadCue* cue = LoadCue::of(site_.runtime())) cue->Dumped(Site::count, kDumpsPerLevel);
                return true;
            case Op::CompleteLevel: return site::completeLevel(gm());
            case Op::LateComplete:
                if (!parts().lateComplete) return false;
                site_.invoke("latelevelcomplete", a.seconds);
                return true;
            case Op::FireProcessComplete:
                if (!parts().processComplete) return false;
                (site_.*parts().processComplete).fire();
                return true;
            case Op::Extraplace: return parts().extraplace && (site_.*parts().extraplace)();
            case Op::LayPipes: return parts().layPipes && (site_.*parts().layPipes)();
            case Op::MarkersOff: site::markersOff(); return true;
        }
        return false;
    }

    Site& site_;
    const SitePlan& plan_;
    tv::Ref<tv::SceneObject> entering_;
    bool warned_ = false;
};

}  // namespace earthworks
