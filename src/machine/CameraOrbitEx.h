// machine/CameraOrbitEx.h — the outside camera. After all updates it orbits target_Car under
// the look axes ("Mouse X" yaw, "Mouse Y" pitch, a fixed gain of 0.02 per frame, not scaled
// by frame time), pitch clamped to [-30, 85], at `distance`; a scroll-wheel notch zooms by one
// unit, and right Shift (303) freezes the look gains while held.
//
// Kept sane for a player:
//   - the distance stays in [minDistance, maxDistance], so the camera never sits inside the
//     machine or drifts off the site;
//   - the orbit is lifted (its pitch raised) wherever it would dip under the ground below it;
//   - held zoom controls (the "Zoom" axis: on-screen buttons, keys) step zoomTapStep at the
//     press and then run at zoomSpeed metres per second; a pinch ("Pinch zoom") moves the
//     distance by its value in metres;
//   - follow mode: while the player leaves the look alone, the yaw eases round behind the
//     target's heading. On for a new player, who steers toward a marker by the picture and
//     would circle with a camera that keeps its world direction; the choice is stored in
//     "CameraFollow" and flipped by toggleFollow (the HUD's camera button, or followKey). The
//     free orbit, once chosen, stays free.
// Does not read pointers or fingers: the touch layer turns them into axes.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace tv {
class ReflectionRegistry;
}

class CameraOrbitEx : public tv::Component {
public:
    static constexpr const char* kFollowKey = "CameraFollow";  // store: 1 follow, 0 free orbit
    static constexpr const char* kZoomAxis = tv::Input::kZoom;    // held zoom, -1..1 (+ zooms in)
    static constexpr const char* kPinchAxis = tv::Input::kPinch;  // metres closer this frame

    tv::Ref<tv::SceneObject> target_Car;
    float distance = 6;  // metres

    float minDistance = 5;       // metres from the target; clear of the machine's body and arms
    float maxDistance = 30;      // metres
    float groundClearance = 0.8f;  // metres the camera keeps above the ground beneath it
    float zoomTapStep = 1;       // metres at the press of a held zoom control
    float zoomSpeed = 4;         // metres per second while it stays held (real time)
    float followRate = 2;        // 1/s: share of the remaining yaw turned per second
    float followDelay = 0.8f;    // seconds of real time without look input before easing
    int followKey = 9;           // virtual key that flips follow mode (Tab); 0 for none
    tv::Ref<tv::SceneObject> followOnIcon;   // optional: shown while following
    tv::Ref<tv::SceneObject> followOffIcon;  // optional: shown in the free orbit

    float yaw() const { return x; }
    float pitch() const { return y; }
    float yawGain() const { return xSpeed; }
    float pitchGain() const { return ySpeed; }
    bool following() const { return follow_; }

    void start() override;
    void lateUpdate() override;

    void toggleFollow();
    void setFollow(bool on);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    static float clampAngle(float angle, float minAngle, float maxAngle);
    void orbit(tv::SceneObject& target);
    void zoom();
    void easeBehind(const tv::SceneObject& target, float dt);
    // Highest ground (or other world collider, not the target's own) under a point; false
    // when nothing lies beneath or there is no physics.
    bool groundBelow(const glm::vec3& p, const tv::SceneObject& target, float& height) const;
    void showFollowIcons();

    float x = 0;  // yaw, degrees, unbounded
    float y = 0;  // pitch, degrees
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLi = -30;
    float yMaxLi = 85;

    bool follow_ = false;
    float sinceLook_ = 0;     // real seconds since the last look input
    bool zoomHeld_ = false;   // the "Zoom" axis was non-zero last frame
};
