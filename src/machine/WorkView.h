// machine/WorkView.h — the work view: a camera over the machine that looks at the tool in use,
// so the player sees the bucket bite without orbiting. With the DIG page (or DRIVE) it sits
// above and beside the rear arm looking down at the rear bucket; with the LOAD page it sits over
// the cab looking at the loader bucket. The HUD's WORK VIEW button and `key` (P) turn it on and
// off; the free orbit and follow modes of CameraOrbitEx come back as they were when it goes off.
// When DIG or LOAD opens while it is off, `offer` (a short callout by the button) shows for
// offerSeconds. Runs after CameraOrbitEx on the same camera (late update, later in the list)
// and eases in real time, so it works paused and in slow motion too.
// Wherever the arm holds the tool, the tool stays in sight: when the machine's own body or arm
// stands between the eye and the tool (a folded arm tucks the bucket under the boom), the eye
// moves beside the tool (sideEye, right side first, then left) and
// stays there while that sight line is clear.
// Does not move the machine, read look axes or store the choice.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class TabGroup;
class UiImage;
}  // namespace tv

class WorkView : public tv::Component {
public:
    tv::Ref<tv::SceneObject> machine;      // whose heading places the eye
    tv::Ref<tv::SceneObject> rearBucket;   // looked at from rearEye
    tv::Ref<tv::SceneObject> frontBucket;  // looked at from frontEye
    tv::Ref<tv::TabGroup> controls;        // its selected page picks the view
    int digPage = 1;                       // pages that offer the view
    int loadPage = 2;                      // ...and this one picks the front view
    tv::Ref<tv::UiImage> button;           // tinted onColor while the view is on
    tv::Ref<tv::SceneObject> offer;        // the callout shown when DIG or LOAD opens
    float offerSeconds = 4;                // real seconds
    int key = 112;                         // virtual key (P); 0 for none
    glm::vec3 rearEye{2.2f, 4.4f, -4.4f};  // machine space, metres: right, up, forward; above and behind the arm
    glm::vec3 frontEye{1.2f, 5.0f, 2.0f};   // over the hood, steep enough to see past the counterweight
    glm::vec3 sideEye{3.5f, 3.0f, -3.0f};   // from the tool, machine axes: behind it and aside (x mirrored for the left)
    float easeRate = 6;                    // 1/s: share of the way covered per second
    // Where the tool sits in the picture, as a share of the half-height above the centre: the
    // middle and the bottom of the screen hold the arm's buttons.
    float toolAboveCentre = 0.3f;
    glm::vec4 onColor{1.0f, 0.8f, 0.2f, 0.95f};
    glm::vec4 offColor{0.1f, 0.1f, 0.12f, 0.55f};

    static void registerType(tv::ReflectionRegistry& reg);
    void start() override;
    void lateUpdate() override;

    void Toggle();
    void SetOn(bool on);
    bool on() const { return on_; }
    bool lookingFront() const;
    // Where the eye wants to be and what it looks at now; false without machine or tool.
    bool aim(glm::vec3& eye, glm::vec3& target);
    // Whether any mesh of the machine, other than the tool's own, lies on the line from eye to
    // the tool (transparent ones do not count).
    bool machineCovers(const glm::vec3& eye, const glm::vec3& target, const tv::SceneObject& tool) const;

private:
    void showState();
    void watchPage(float realDt);

    bool on_ = false;
    bool fresh_ = true;  // the next frame starts the ease from the camera's pose
    glm::vec3 eye_{0};
    glm::quat look_{1, 0, 0, 0};
    int lastPage_ = -1;
    int eyeChoice_ = 0;  // 0 the page's own eye, 1 beside the tool on the right, 2 on the left
    float offerLeft_ = 0;
};
