/*
 * Keeps yaw x, pitch y and distance from frame to frame and builds the camera pose from them in
 * late update. The orbit step applies look input, follow easing and ground lifting to the angles,
 * then places the camera. Zoom and the keys are handled after it, so what they change shows in the
 * next frame's pose. Follow mode and the ground lift write into the same angles the player steers,
 * so the next look input carries on from there without a jump.
 */
#include "machine/CameraOrbitEx.h"

#include <algorithm>
#include <cmath>

#include "machine/CameraFollow.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

constexpr float kLookFactor = 0.02f;  // per frame, whatever the frame time
// Put back when right Shift is released, so they must equal the starting xSpeed and ySpeed in the
// header.
constexpr float kYawGain = 250, kPitchGain = 120;

}  // namespace

void CameraOrbitEx::registerType(tv::ReflectionRegistry& reg) {
    reg.component<CameraOrbitEx>("CameraOrbitEx")
        .field("target_Car", &CameraOrbitEx::target_Car)
        .field("distance", &CameraOrbitEx::distance)
        .field("minDistance", &CameraOrbitEx::minDistance)
        .field("maxDistance", &CameraOrbitEx::maxDistance)
        .field("groundClearance", &CameraOrbitEx::groundClearance)
        .field("zoomTapStep", &CameraOrbitEx::zoomTapStep)
        .field("zoomSpeed", &CameraOrbitEx::zoomSpeed)
        .field("followRate", &CameraOrbitEx::followRate)
        .field("followDelay", &CameraOrbitEx::followDelay)
        .field("followKey", &CameraOrbitEx::followKey)
        .field("followOnIcon", &CameraOrbitEx::followOnIcon)
        .field("followOffIcon", &CameraOrbitEx::followOffIcon)
        .op("toggleFollow", &CameraOrbitEx::toggleFollow)
        .op("setFollow", &CameraOrbitEx::setFollow)
        .validate([](CameraOrbitEx& c) -> tv::Result<void> {
            // std::clamp is undefined when its lower bound exceeds its upper one, and the distance
            // is clamped between these two on every late update.
            if (c.minDistance <= 0 || c.maxDistance < c.minDistance)
                return tv::fail("minDistance: needs 0 < minDistance <= maxDistance");
            return {};
        });
}

float CameraOrbitEx::clampAngle(float angle, float minAngle, float maxAngle) {
    // Takes off at most one turn before clamping, so 370 becomes 10 instead of stopping at the
    // upper limit.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, minAngle, maxAngle);
}

void CameraOrbitEx::start() {
    follow_ = tv::PlayerPrefs::getInt(kFollowKey, 1) != 0;
    distance = std::clamp(distance, minDistance, maxDistance);
    showFollowIcons();
}

void CameraOrbitEx::setFollow(bool on) {
    follow_ = on;
    tv::PlayerPrefs::setInt(kFollowKey, on ? 1 : 0);
    tv::PlayerPrefs::save();
    // Restarts the wait, so switching follow on does not swing the view until followDelay has
    // passed.
    sinceLook_ = 0;
    showFollowIcons();
}

void CameraOrbitEx::toggleFollow() { setFollow(!follow_); }

void CameraOrbitEx::showFollowIcons() {
    if (auto* on = followOnIcon.get()) on->setActive(follow_);
    if (auto* off = followOffIcon.get()) off->setActive(!follow_);
}

bool CameraOrbitEx::groundBelow(const glm::vec3& p, const tv::SceneObject& target, float& height) const {
    auto* physics = runtime().get<tv::PhysicsSystem>();
    if (!physics) return false;
    const tv::SceneObject* machine = &target;
    while (machine->parent()) machine = machine->parent();
    // From above the higher of camera and target, so a slope rising behind the machine is
    // found too; the machine's own colliders are looked through.
    glm::vec3 from{p.x, std::max(p.y, target.transform().position().y) + 2.0f, p.z};
    for (int tries = 0; tries < 4; ++tries) {
        tv::RaycastHit hit;
        if (!physics->raycast(from, {0, -1, 0}, hit, 500.0f)) return false;
        const tv::SceneObject& owner = hit.collider->object();
        if (&owner != machine && !owner.isDescendantOf(machine)) {
            height = hit.point.y;
            return true;
        }
        // Goes on 1 cm below the machine's own surface. After four such hits the search gives up
        // and reports no ground.
        from.y = hit.point.y - 0.01f;
    }
    return false;
}

void CameraOrbitEx::orbit(tv::SceneObject& target) {
    const tv::Input& in = runtime().input();
    const float lookX = in.getAxis(tv::Input::kMouseX), lookY = in.getAxis(tv::Input::kMouseY);
    // With the default gains an axis value of 1 turns the yaw by 250 × 0.02 = 5 degrees and the
    // pitch by 2.4.
    x += lookX * xSpeed * kLookFactor;
    y -= lookY * ySpeed * kLookFactor;
    y = clampAngle(y, yMinLi, yMaxLi);

    const float realDt = runtime().time().unscaledDeltaTime();
    // Tests the raw axes, not the turned angle, so moving the mouse with the gains frozen still
    // holds off the follow easing.
    if (lookX != 0 || lookY != 0)
        sinceLook_ = 0;
    else
        sinceLook_ += realDt;
    if (follow_ && sinceLook_ >= followDelay) easeBehind(target, realDt);

    const float d = std::clamp(distance, minDistance, maxDistance);
    const glm::vec3 centre = target.transform().position();
    // Lift the orbit over the ground under the camera: raise the pitch just enough (twice,
    // as raising it also moves the spot under the camera), and keep the player's pitch there.
    for (int pass = 0; pass < 2; ++pass) {
        // Stepping back d along the camera's own view direction keeps the target in the centre of
        // the picture at any angle.
        const glm::vec3 at = centre + tv::quatFromEuler({y, x, 0}) * glm::vec3(0, 0, -d);
        float ground = 0;
        if (!groundBelow(at, target, ground) || at.y >= ground + groundClearance) break;
        // With the ground at 0, a clearance of 0.8 and the target at 1.8, the rise is -1; at
        // distance 6 that is a pitch of about -9.6 degrees.
        y = std::min(yMaxLi, lowestPitchAbove(ground + groundClearance - centre.y, d));
    }
    const glm::quat r = tv::quatFromEuler({y, x, 0});
    glm::vec3 pos = centre + r * glm::vec3(0, 0, -d);
    // Catches what the two passes leave over, such as a pitch stopped at yMaxLi. It raises the
    // position alone and keeps the rotation, so the target may leave the centre.
    if (float ground = 0; groundBelow(pos, target, ground)) pos.y = std::max(pos.y, ground + groundClearance);
    transform().setPositionAndRotation(pos, r);
}

void CameraOrbitEx::easeBehind(const tv::SceneObject& target, float dt) {
    // Without a usable heading the yaw stays as it is.
    if (auto heading = headingYaw(target.transform().forward())) x = easeYawToward(x, *heading, followRate, dt);
}

void CameraOrbitEx::zoom() {
    const tv::Input& in = runtime().input();
    // A wheel notch: one unit; takes effect next frame.
    const float scroll = in.getAxis(tv::Input::kScroll);
    // The sign alone counts; a larger scroll value in one frame still moves one unit.
    if (scroll > 0)
        distance -= 1;
    else if (scroll < 0)
        distance += 1;
    // Held buttons and keys: a step at the press, then a steady rate in real time.
    const float held = std::clamp(in.getAxis(kZoomAxis), -1.0f, 1.0f);
    if (held != 0) {
        // The first frame moves the whole zoomTapStep however small the axis value. After that the
        // value scales the rate: 0.5 at 4 m/s over 0.02 s moves 0.04 m. Real time keeps this
        // independent of the game's time scale.
        distance -= zoomHeld_ ? held * zoomSpeed * runtime().time().unscaledDeltaTime() : (held > 0 ? zoomTapStep : -zoomTapStep);
    }
    // Updated after its use above, since that line needs last frame's state to tell a press from a
    // hold.
    zoomHeld_ = held != 0;
    distance -= in.getAxis(kPinchAxis);
    // Clamped once after wheel, held zoom and pinch have been added, so none of them can leave the
    // range.
    distance = std::clamp(distance, minDistance, maxDistance);
}

void CameraOrbitEx::lateUpdate() {
    const tv::Input& in = runtime().input();
    if (tv::SceneObject* target = target_Car.get()) orbit(*target);
    zoom();

    if (in.getKeyDown(tv::keys::kRightShift)) {
        xSpeed = 0;
        ySpeed = 0;
    } else if (in.getKeyUp(tv::keys::kRightShift)) {
        xSpeed = kYawGain;
        ySpeed = kPitchGain;
    }
    if (followKey > 0 && in.getKeyDown(followKey)) toggleFollow();
}
