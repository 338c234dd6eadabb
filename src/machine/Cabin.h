// machine/Cabin.h — the cab's two doors and two windows. Each press of an element's key
// swings its target orientation by ±angle about the element's own up axis (alternately out
// and back, composed onto the target, so a press mid-swing reverses), plays the door sound
// once, and the element eases toward its target every frame (an exponential approach).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/AssetPath.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
}  // namespace tv

class Cabin : public tv::Component {
public:
    tv::Ref<tv::SceneObject> Door_Left;
    int keyLeftDoor = 0;
    float angelFB_LeftDoor = 0;  // swing, degrees
    tv::Ref<tv::SceneObject> Door_Right;
    int keyRightDoor = 0;
    float angelFB_RightDoor = 0;
    tv::Ref<tv::SceneObject> Window_Left;
    int keyLeftWindow = 0;
    float angelFB_LeftWindow = 0;
    tv::Ref<tv::SceneObject> Window_Right;
    int keyRightWindow = 0;
    float angelFB_RightWindow = 0;
    tv::AssetPath doorS;  // the door sound, played once per press

    void start() override;
    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void press(const tv::Ref<tv::SceneObject>& element, int key, float angle, glm::quat& target, bool& outward);
    void ease(const tv::Ref<tv::SceneObject>& element, const glm::quat& target, float fraction);

    float smooth = 0.3f;  // shared easing rate: fraction 10 × smooth per second
    glm::quat tRotationLeft_Door{1, 0, 0, 0};
    bool a = true;  // true: the next press swings by +angle
    glm::quat tRotationRight_Door{1, 0, 0, 0};
    bool b = true;
    glm::quat tRotationLeft_Window{1, 0, 0, 0};
    bool c = true;
    glm::quat tRotationRight_Window{1, 0, 0, 0};
    bool d = true;
    tv::Ref<tv::AudioSource> sound_Door;  // the source on the cab's own object
};
