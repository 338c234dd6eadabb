/*
 * Some of these functions act at once; others hand a routine to the owner or a tween to the tween
 * system and return before the change shows. A true result from slideToPoses or fillBar thus means
 * started, not finished. The delayed callbacks hold a tv::Ref and test it when they run, since the
 * object may be gone by then.
 */
#include "tasks/common/SiteActions.h"

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "level/Preferences.h"

namespace site {

// Replaces the body's whole constraint set. Releasing sets none, so constraints the body had
// before the freeze do not come back.
bool setMachineFrozen(tv::SceneObject* vehicle, bool frozen) {
    if (!vehicle) return false;
    auto* body = vehicle->getComponent<tv::Rigidbody>();
    if (!body) return false;
    body->setConstraints(frozen ? tv::RigidbodyConstraints::all() : tv::RigidbodyConstraints::none());
    return true;
}

void onoff(tv::Component& owner, tv::SceneObject* obj, bool value, float seconds) {
    tv::Ref<tv::SceneObject> target(obj);
    owner.startRoutine().wait(seconds).then([target, value] {
        if (target) target->setActive(value);
    });
}

void onoffmesh(tv::Component& owner, tv::SceneObject* obj, bool value, float seconds) {
    tv::Ref<tv::SceneObject> target(obj);
    owner.startRoutine().wait(seconds).then([target, value] {
        if (!target) return;
        if (auto* renderer = target->getComponent<tv::MeshRenderer>()) renderer->setEnabled(value);
    });
}

// With count 3, seconds 2 and stagger 0.5 the movers start at 0, 0.5 and 1 s, and the last arrives
// at 3 s. A list shorter than count is treated like a missing entry.
bool slideToPoses(const std::vector<tv::Ref<tv::SceneObject>>& movers,
                  const std::vector<tv::Ref<tv::SceneObject>>& poses, size_t count, float seconds, float stagger,
                  tv::Component& owner) {
    tv::TweenSystem& tweens = owner.runtime().tweens();
    for (size_t i = 0; i < count; ++i) {
        tv::SceneObject* mover = i < movers.size() ? movers[i].get() : nullptr;
        tv::SceneObject* pose = i < poses.size() ? poses[i].get() : nullptr;
        if (!mover || !pose) return false;
        const float delay = static_cast<float>(i) * stagger;
        tweens.moveLocal(*mover, pose->transform().localPosition(), seconds).setDelay(delay).setEase(tv::Ease::Linear);
        tweens.rotateLocal(*mover, pose->transform().localRotation(), seconds).setDelay(delay).setEase(tv::Ease::Linear);
    }
    return true;
}

// Nothing separates the two parts: tag "Bucket" with locked set gives "BucketTrue".
std::string entryLine(const tv::SceneObject& entering, bool locked) {
    return entering.tag() + (locked ? "True" : "False");
}

// The start value is passed as a function that reads the bar's current fill, so the caller gives
// only the target.
bool fillBar(GameManager* gm, float to, float seconds) {
    if (!gm || !gm->FillBar) return false;
    tv::UiImage* bar = gm->FillBar.get();
    tv::Ref<tv::UiImage> barRef(bar);
    gm->runtime()
        .tweens()
        .valueFrom(
            bar->object(), [barRef] { return barRef ? barRef->fillAmount : 0.0f; }, to, seconds,
            [barRef](float f) {
                if (barRef) barRef->setFillAmount(f);
            })
        .setEase(tv::Ease::Linear);
    return true;
}

bool completeLevel(GameManager* gm) {
    if (!gm) return false;
    gm->LevelComplete();
    return true;
}

void markersOff() { tv::MarkerLayer::setGlobalDrawing(false); }

int currentLevel() { return Preferences::Instance().Level(); }

// The result is passed on unchecked; fillBar and completeLevel accept null and return false.
GameManager* findGameManager(const tv::Component& from) {
    return from.runtime().scene().findObjectOfType<GameManager>();
}

}  // namespace site
