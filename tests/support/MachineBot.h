// tests/tasks/earthworks/MachineBot.h — a player stand-in for end-to-end runs of the real
// gameplay scene: it reads the machine's pose and joints, and acts only by holding virtual
// keys (the keyboard's W/A/S/D drive keys and the rear arm's own key chords, taken from the
// RearArron's fields). No pose is ever written; every move goes through the controllers.
//
// Driving: pure pursuit over waypoints on the ground plane, forward or in reverse, with
// bang-bang steering and a speed cap, braking by letting go of the throttle. Arm: one joint
// at a time (the chords share direction keys), swing, then reach, then height, until the
// bucket trigger's centre is at the target or the caller's condition holds.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/HeadlessScene.h"

class FrontArrow;
class RearArron;
namespace tv {
class SceneObject;
class Rigidbody;
}  // namespace tv

namespace ewtest {

class MachineBot {
public:
    explicit MachineBot(tvtest::HeadlessScene& s, float frame = 1.0f / 30.0f);

    // Frames until done() holds; false after `timeout` game seconds.
    bool runUntil(const std::function<bool()>& done, float timeout);
    // Follows the waypoints (world x, z); stops within `tolerance` of the last, or as soon
    // as stop() holds (a dump that freezes the machine mid-way). Keys are let go at the end.
    bool drive(const std::vector<glm::vec2>& path, bool reverse, float tolerance = 0.6f,
               const std::function<bool()>& stop = {}, float timeout = 90);
    // Moves the arm until the bucket trigger's centre is near `target` (world), or until
    // stop() holds; keys are let go the moment it does.
    bool reach(const glm::vec3& target, const std::function<bool()>& stop, float timeout = 40);
    // The swing joint back to straight behind the machine.
    bool centreSwing(float timeout = 10);
    // The front loader's arm to `angle` degrees of its controller (larger is lower).
    bool setLoader(float angle, float timeout = 10);

    // Prints the machine's pose every half second (EW_TRACE=1 in the environment).
    bool trace = false;
    // Called after every frame the bot steps, with the keys it held in it (to record a run).
    std::function<void(const std::vector<int>& held)> onFrame;

    bool frozen() const;
    glm::vec3 bucket() const;        // the bucket trigger's centre, world
    glm::vec3 position() const;      // the machine's origin, world
    glm::vec3 forward() const;
    float speed() const;
    void letGo();

private:
    struct Joint {
        int enable = 0, forward = 0, back = 0;
    };
    void hold(const Joint& j, int direction);  // -1 back, 0 none, +1 forward
    void step();
    // Holds the joint's chord toward `target` until `angle` (its controller's stored angle)
    // is within 1.5 degrees of it.
    bool turnJointTo(const Joint& joint, const std::function<float()>& angle, float target, float timeout);
    float swingBearingError(const glm::vec3& target) const;  // degrees, target vs bucket
    glm::vec3 pivot() const;

    tvtest::HeadlessScene& s_;
    float frame_;
    tv::SceneObject* machine_ = nullptr;
    tv::SceneObject* trigger_ = nullptr;
    tv::SceneObject* swing_ = nullptr;
    tv::Rigidbody* body_ = nullptr;
    RearArron* arm_ = nullptr;
    FrontArrow* loader_ = nullptr;
    Joint swingJoint_, boomJoint_, stickJoint_, loaderJoint_;
    std::vector<int> held_;
};

}  // namespace ewtest
