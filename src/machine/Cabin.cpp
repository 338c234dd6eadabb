/*
 * Swings four cab parts on key presses by keeping a target rotation apart from the part's current
 * one. start takes each target from the scene pose; update first lets press move the targets and
 * then lets ease turn the parts toward them, so a press shows in the same frame.
 */
#include "machine/Cabin.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

constexpr float kDoorVolume = 0.7f;

// An unassigned part gets the identity, so press still has a valid rotation to compose onto.
glm::quat startPose(const tv::Ref<tv::SceneObject>& element) {
    return element ? element->transform().localRotation() : glm::quat(1, 0, 0, 0);
}

// Normalised linear interpolation, the short way round.
glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
    // q and −q are the same rotation, but blending toward the one with a negative dot product
    // would take the long way round.
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

}  // namespace

void Cabin::registerType(tv::ReflectionRegistry& reg) {
    reg.component<Cabin>("Cabin")
        .field("Door_Left", &Cabin::Door_Left)
        .field("keyLeftDoor", &Cabin::keyLeftDoor)
        .field("angelFB_LeftDoor", &Cabin::angelFB_LeftDoor)
        .field("Door_Right", &Cabin::Door_Right)
        .field("keyRightDoor", &Cabin::keyRightDoor)
        .field("angelFB_RightDoor", &Cabin::angelFB_RightDoor)
        .field("Window_Left", &Cabin::Window_Left)
        .field("keyLeftWindow", &Cabin::keyLeftWindow)
        .field("angelFB_LeftWindow", &Cabin::angelFB_LeftWindow)
        .field("Window_Right", &Cabin::Window_Right)
        .field("keyRightWindow", &Cabin::keyRightWindow)
        .field("angelFB_RightWindow", &Cabin::angelFB_RightWindow)
        .field("doorS", &Cabin::doorS);
}

void Cabin::start() {
    tRotationLeft_Door = startPose(Door_Left);
    tRotationRight_Door = startPose(Door_Right);
    tRotationLeft_Window = startPose(Window_Left);
    tRotationRight_Window = startPose(Window_Right);
    // May be null when the object has no source; the parts then swing silently.
    sound_Door.reset(object().getComponent<tv::AudioSource>());
}

void Cabin::update() {
    press(Door_Left, keyLeftDoor, angelFB_LeftDoor, tRotationLeft_Door, a);
    press(Door_Right, keyRightDoor, angelFB_RightDoor, tRotationRight_Door, b);
    press(Window_Left, keyLeftWindow, angelFB_LeftWindow, tRotationLeft_Window, c);
    press(Window_Right, keyRightWindow, angelFB_RightWindow, tRotationRight_Window, d);

    // At 60 frames a second this is 0.3 × 10 / 60 = 0.05, so a part covers 5% of the remaining
    // turn per frame. The cap at 1 keeps a frame longer than a third of a second from
    // overshooting.
    const float fraction = std::min(1.0f, smooth * 10 * runtime().time().deltaTime());
    ease(Door_Right, tRotationRight_Door, fraction);
    ease(Door_Left, tRotationLeft_Door, fraction);
    ease(Window_Right, tRotationRight_Window, fraction);
    ease(Window_Left, tRotationLeft_Window, fraction);
}

void Cabin::press(const tv::Ref<tv::SceneObject>& element, int key, float angle, glm::quat& target, bool& outward) {
    if (!runtime().input().getKeyDown(key)) return;
    // Composed onto the target about the element's own up axis.
    target = target * tv::quatFromEuler({0, outward ? angle : -angle, 0});
    // With an angle of 90 the first press adds +90 and the second −90. Both turn the target about
    // the same axis, so they cancel wherever the part itself has got to.
    outward = !outward;
    if (tv::AudioSource* s = sound_Door.get()) s->playOneShot(doorS, kDoorVolume);
}

void Cabin::ease(const tv::Ref<tv::SceneObject>& element, const glm::quat& target, float fraction) {
    if (!element) return;
    tv::Transform& t = element->transform();
    t.setLocalRotation(nlerp(t.localRotation(), target, fraction));
}
