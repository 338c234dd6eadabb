/*
 * Moves a load in two legs by tweens, each instance playing one of two roles chosen by its id. The
 * pick side leaves the load in the static saveobj and the drop side reads it from there, so a pick
 * has to come before a drop. drop chooses its slot from the shared count and raises it as the
 * tween starts; delivered runs when that tween ends and works from the raised value.
 */
#include "tasks/special/forklifterpick.h"

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/common/SiteActions.h"
#include "tasks/special/SpecialActions.h"

int32_t forklifterpick::count = 0;
tv::Ref<tv::SceneObject> forklifterpick::saveobj;

namespace {
constexpr float kMoveSeconds = 1.0f;
constexpr int kDeliveries = 3;
}  // namespace

void forklifterpick::start() {
    count = 0;
    gm.reset(site::findGameManager(*this));
}

void forklifterpick::setOwnTrigger(bool on) { special::setColliderEnabled<tv::BoxCollider>(&object(), on); }

void forklifterpick::onTriggerEnter(tv::Collider& other) {
    if (other.object().tag() != Tag) return;
    if (id != 1)
        pick(other.object());
    else
        drop();
}

// The load is reparented before the tweens start because both target poses are local and would
// otherwise be taken in the old parent's frame. Move and turn last the same second, so the
// completion hung on the move also stands for the end of the turn.
void forklifterpick::pick(tv::SceneObject& load) {
    setOwnTrigger(false);
    special::showMarker(&load, false);
    saveobj.reset(&load);
    if (!special::reparent(&load, parent.get()) || !placeobj) return;
    tv::TweenSystem& tweens = runtime().tweens();
    tweens.moveLocal(load, placeobj->transform().localPosition(), kMoveSeconds)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] {
            setOwnTrigger(true);
            Middle.fire();
        }));
    tweens.rotateLocal(load, placeobj->transform().localRotation(), kMoveSeconds).setEase(tv::Ease::Linear);
}

void forklifterpick::drop() {
    tv::SceneObject* load = saveobj.get();
    if (!load) return;  // nothing on the forks yet
    load->setTag("Un");
    setOwnTrigger(false);
    if (!special::reparent(load, parent.get())) return;
    // The count before this delivery picks the slot: the first delivery finds 0 and takes
    // picks[0]. A negative count turns into a huge index in the cast and fails the size test, just
    // like one past the end.
    const size_t slotIndex = static_cast<size_t>(count);
    tv::SceneObject* slot = slotIndex < picks.size() ? picks[slotIndex].get() : nullptr;
    if (!slot) return;
    tv::TweenSystem& tweens = runtime().tweens();
    tweens.moveLocal(*load, slot->transform().localPosition(), kMoveSeconds)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { delivered(); }));
    tweens.rotateLocal(*load, slot->transform().localRotation(), kMoveSeconds);  // the default easing
    // Raised while the load is still sliding, so after the first drop delivered sees 1, opens
    // place[1] and fills the bar to 1/3.
    ++count;
}

void forklifterpick::delivered() {
    if (count <= kDeliveries - 1) {
        tv::SceneObject* next = count >= 0 && static_cast<size_t>(count) < place.size() ? place[static_cast<size_t>(count)].get() : nullptr;
        if (!special::setColliderEnabled<tv::BoxCollider>(next, true) || !special::showMarker(next, true)) return;
    }
    tv::Log::info(std::to_string(count));
    if (!site::fillBar(gm.get(), static_cast<float>(count) / kDeliveries, kMoveSeconds)) return;
    if (count >= kDeliveries) {
        count = 0;
        tv::Log::info("Level Complete Fun");
        site::markersOff();
        gm->LevelComplete();
    }
    Middle.fire();
}

void forklifterpick::registerType(tv::ReflectionRegistry& reg) {
    // start clears count but not saveobj, so this hook is what drops a load still referenced from
    // an earlier run.
    reg.perRun([] { count = 0; saveobj.reset(); });  // class-wide
    reg.component<forklifterpick>("forklifterpick")
        .field("id", &forklifterpick::id)
        .field("Tag", &forklifterpick::Tag)
        .field("parent", &forklifterpick::parent)
        .field("placeobj", &forklifterpick::placeobj)
        .field("picks", &forklifterpick::picks)
        .field("place", &forklifterpick::place)
        .field("gm", &forklifterpick::gm)
        .field("Middle", &forklifterpick::Middle);
}
