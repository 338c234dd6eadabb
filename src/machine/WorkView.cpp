#include "machine/WorkView.h"

#include <cmath>
#include <vector>

#include "platform/core/Runtime.h"
#include "machine/SeeThrough.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"

namespace {

constexpr float kToolRadius = 0.5f;  // metres from a bucket's centre to its rim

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
        .field("sideEye", &WorkView::sideEye)
        .field("easeRate", &WorkView::easeRate)
        .field("toolAboveCentre", &WorkView::toolAboveCentre)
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
    if (on && !on_) {
        fresh_ = true;
        eyeChoice_ = 0;
    }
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

bool WorkView::machineCovers(const glm::vec3& eye, const glm::vec3& target, const tv::SceneObject& tool) const {
    const tv::SceneObject* m = machine.get();
    if (!m) return false;
    // The tool's whole part (the bucket and what it holds) is what we look at, not in the way.
    const tv::SceneObject* part = tool.parent() ? tool.parent() : &tool;
    std::vector<tv::MeshRenderer*> meshes;
    m->getComponentsInChildren<tv::MeshRenderer>(meshes);
    for (const tv::MeshRenderer* r : meshes) {
        if (!r->enabled() || r->material.color.a < 0.99f) continue;
        if (&r->object() == part || r->object().isDescendantOf(part)) continue;
        if (SeeThrough::segmentHits(*r, eye, target)) return true;
    }
    return false;
}

bool WorkView::aim(glm::vec3& eye, glm::vec3& target) {
    const tv::SceneObject* m = machine.get();
    const tv::SceneObject* tool = lookingFront() ? frontBucket.get() : rearBucket.get();
    if (!m || !tool) return false;
    // Only the heading turns the eye: a machine rocking on its wheels must not shake the view.
    const glm::vec3 f = m->transform().forward();
    const float yaw = std::atan2(f.x, f.z);
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    target = tool->transform().position();
    const glm::vec3 eyes[] = {
        m->transform().position() + heading * (lookingFront() ? frontEye : rearEye),
        target + heading * sideEye,
        target + heading * glm::vec3(-sideEye.x, sideEye.y, sideEye.z),
    };
    // Short of the tool: the sight line ends at its rim, not inside it.
    auto clear = [&](int i) {
        const glm::vec3 d = target - eyes[i];
        const float len = glm::length(d);
        return len < 1e-3f || !machineCovers(eyes[i], eyes[i] + d * ((len - kToolRadius) / len), *tool);
    };
    // The eye in use stays while it sees the tool; otherwise the first that does, in order.
    if (!clear(eyeChoice_))
        for (int i = 0; i < 3; ++i)
            if (clear(i)) {
                eyeChoice_ = i;
                break;
            }
    eye = eyes[eyeChoice_];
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
    glm::vec3 dir = target - eye;
    if (glm::length(dir) < 1e-3f) return;
    dir = glm::normalize(dir);
    // Look a little below the tool, so it sits above the middle of the picture.
    if (const tv::Camera* cam = object().getComponent<tv::Camera>()) {
        const float tilt = std::atan(toolAboveCentre * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
        const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), dir);
        if (glm::dot(right, right) > 1e-8f) dir = glm::angleAxis(tilt, glm::normalize(right)) * dir;
    }
    const glm::quat want = lookAlong(dir);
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
