// tasks/earthworks/SiteSequence.h — plays a SitePlan for one dig or dump site. The site
// classes stay independent components; this runner reaches their fields by the names the
// whole family shares (Tag, Lock, events, after, arm, elbow, Hand, vehcile, …) and the class
// count `Site::count`, so a member without a field simply has no act that needs it.
//
// Entry: the diagnostic line (when the plan logs), then the guard (tag differs or Lock set:
// nothing more), then step 0. An act that finds its reference missing ends the sequence
// (later steps do not run) and logs one warning per site. Animation completions come back through the site's lifetime, so a
// destroyed site never runs a step. No per-frame work.
#pragma once
#include <cstddef>
#include <string>

#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/earthworks/SiteActions.h"
#include "tasks/earthworks/SitePlan.h"

namespace earthworks {

// Children of a dump pile that grow; a pile with fewer ends the step at the missing one.
constexpr size_t kPileChildren = 6;

template <class Site>
class SiteSequence {
public:
    SiteSequence(Site& site, const SitePlan& plan) : site_(site), plan_(plan) {}

    void enter(tv::SceneObject& entering) {
        if (plan_.logsEntry) tv::Log::info(entryLine(entering, site_.Lock));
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

    static tv::SceneObject* obj(const tv::Ref<tv::SceneObject>& r) { return r.get(); }

    tv::SceneObject* part(Part p) const {
        switch (p) {
            case Part::Arm: return obj(site_.arm);
            case Part::Elbow: return obj(site_.elbow);
            case Part::Hand: return obj(site_.Hand);
        }
        return nullptr;
    }
    tv::SceneObject* load() const {
        if constexpr (requires { site_.pickmesh; }) return obj(site_.pickmesh);
        else return obj(site_.mesh);
    }
    RearArron* rearArm() const {
        if constexpr (requires { site_.RA; }) return site_.RA.get();
        else if constexpr (requires { site_.Excavator; }) return site_.Excavator.get();
        else return nullptr;
    }
    auto* partner() const {
        if constexpr (requires { site_.PD; }) return site_.PD.get();
        else return site_.DH.get();
    }
    tv::SceneObject* bracket() const {
        if constexpr (requires { site_.Mounting_Hardware_Arrow4; }) return obj(site_.Mounting_Hardware_Arrow4);
        else return nullptr;
    }
    GameManager* gm() const {
        if constexpr (requires { site_.gm; }) return site_.gm.get();
        else return nullptr;
    }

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

    bool growPile(const Act& a, bool topOnly) {
        tv::SceneObject* dirt = nullptr;
        if constexpr (requires { site_.dirt; }) dirt = obj(site_.dirt);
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
            case Op::HideSpot: onoffmesh(site_, entering_.get(), false, a.seconds); return true;
            case Op::HideSpotOrRemoveOn13:
                if (currentLevel() == 13) onoff(site_, entering_.get(), false, a.seconds);
                else onoffmesh(site_, entering_.get(), false, a.seconds);
                return true;
            case Op::Freeze: return setMachineFrozen(obj(site_.vehcile), true);
            case Op::Release: return setMachineFrozen(obj(site_.vehcile), false);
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
            case Op::ShowLoad:
                if (!load()) return false;
                if (a.seconds < 0) load()->setActive(true);
                else onoff(site_, load(), true, a.seconds);
                return true;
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
            case Op::ShowParticle:
                if constexpr (requires { site_.particle; }) return setActive(obj(site_.particle), true);
                return false;
            case Op::ShowLoaderParticle:
                if constexpr (requires { site_.loaderparticle; }) {
                    tv::SceneObject* p = obj(site_.loaderparticle);
                    if (!p) return false;
                    if (a.seconds < 0) p->setActive(true);
                    else onoff(site_, p, true, a.seconds);
                    return true;
                }
                return false;
            case Op::HideParticles:
                if constexpr (requires { site_.particle; }) {
                    return setActive(obj(site_.particle), false) && setActive(obj(site_.loaderparticle), false);
                }
                return false;
            case Op::ShowDirt:
                if constexpr (requires { site_.dirt; }) return setActive(obj(site_.dirt), true);
                return false;
            case Op::GrowPile: return growPile(a, false);
            case Op::GrowTop: return growPile(a, true);
            case Op::FillBar: return fillBar(gm(), static_cast<float>(Site::count) / kDumpsPerLevel, a.seconds);
            case Op::CompleteLevel: return completeLevel(gm());
            case Op::LateComplete: site_.invoke("latelevelcomplete", a.seconds); return true;
            case Op::FireProcessComplete:
                if constexpr (requires { site_.processcomplete; }) {
                    site_.processcomplete.fire();
                    return true;
                }
                return false;
            case Op::Extraplace:
                if constexpr (requires { site_.Extraplace(); }) return site_.Extraplace();
                return false;
            case Op::LayPipes:
                if constexpr (requires { site_.LayPipes(); }) return site_.LayPipes();
                return false;
            case Op::MarkersOff: markersOff(); return true;
        }
        return false;
    }

    Site& site_;
    const SitePlan& plan_;
    tv::Ref<tv::SceneObject> entering_;
    bool warned_ = false;
};

}  // namespace earthworks
