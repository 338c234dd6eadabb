#include "machine/WorkView.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"

namespace {

// The orientation whose +Z is `dir` with +Y kept up (as Transform::lookAt builds it).
glm::quat lookAlong(const glm::vec3& dir) {
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), dir);
    if (glm::dot(right, right) < 1e-10f) right = {1, 0, 0};
    right = glm::normalize(right);
    return glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir));
}

}  // namespace

void WorkView::registerType(tv::ReflectionRegistry& reg) {
    reg.component<WorkView>("WorkView")
        .field("machine", &WorkView::machine)
        .field("rearBucket", &WorkView::rearBucket)
        .field("frontBucket", &WorkView::frontBucket)
        .field("controls", &WorkView::controls)
        .field("digPage", &WorkView::digPage)
        .field("loadPage", &WorkView::loadPage)
        .field("button", &WorkView::button)
        .field("offer", &WorkView::offer)
        .field("offerSeconds", &WorkView::offerSeconds)
        .field("key", &WorkView::key)
        .field("rearEye", &WorkView::rearEye)
        .field("frontEye", &WorkView::frontEye)
        .field("easeRate", &WorkView::easeRate)
        .field("onColor", &WorkView::onColor)
        .field("offColor", &WorkView::offColor)
        .op("Toggle", &WorkView::Toggle)
        .op("SetOn", &WorkView::SetOn)
        .validate([](WorkView& w) -> tv::Result<void> {
            if (!w.machine || !w.rearBucket) return tv::fail("machine, rearBucket: needs the machine and its rear bucket");
            if (w.key < 0 || w.key >= tv::keys::kCount) return tv::fail("key: not a virtual key");
            return {};
        });
}

void WorkView::start() {
    if (controls) lastPage_ = controls->selected;
    if (offer) offer->setActive(false);
    showState();
}

void WorkView::Toggle() { SetOn(!on_); }

void WorkView::SetOn(bool on) {
    if (on && !on_) fresh_ = true;
    on_ = on;
    if (on_ && offer) {
        offer->setActive(false);
        offerLeft_ = 0;
    }
    showState();
}

void WorkView::showState() {
    if (auto* b = button.get()) b->color = on_ ? onColor : offColor;
}

bool WorkView::lookingFront() const { return controls && controls->selected == loadPage && frontBucket; }

bool WorkView::aim(glm::vec3& eye, glm::vec3& target) const {
    const tv::SceneObject* m = machine.get();
    const tv::SceneObject* tool = lookingFront() ? frontBucket.get() : rearBucket.get();
    if (!m || !tool) return false;
    // Only the heading turns the eye: a machine rocking on its wheels must not shake the view.
    const glm::vec3 f = m->transform().forward();
    const float yaw = std::atan2(f.x, f.z);
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    eye = m->transform().position() + heading * (lookingFront() ? frontEye : rearEye);
    target = tool->transform().position();
    return true;
}

void WorkView::watchPage(float realDt) {
    if (!controls) return;
    const int page = controls->selected;
    if (page != lastPage_ && (page == digPage || page == loadPage) && !on_ && offer) {
        offer->setActive(true);
        offerLeft_ = offerSeconds;
    }
    lastPage_ = page;
    if (offerLeft_ > 0 && (offerLeft_ -= realDt) <= 0 && offer) offer->setActive(false);
}

void WorkView::lateUpdate() {
    const float realDt = runtime().time().unscaledDeltaTime();
    if (key > 0 && runtime().input().getKeyDown(key)) Toggle();
    watchPage(realDt);
    if (!on_) return;

    glm::vec3 eye, target;
    if (!aim(eye, target)) return;
    const glm::vec3 dir = target - eye;
    if (glm::length(dir) < 1e-3f) return;
    const glm::quat want = lookAlong(glm::normalize(dir));
    if (fresh_) {
        // Start from where the orbit put the camera this frame.
        eye_ = transform().position();
        look_ = transform().rotation();
        fresh_ = false;
    }
    const float k = 1.0f - std::exp(-easeRate * realDt);
    eye_ = glm::mix(eye_, eye, k);
    look_ = glm::slerp(look_, want, k);
    transform().setPositionAndRotation(eye_, look_);
}
