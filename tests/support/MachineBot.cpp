#include "support/MachineBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "machine/FrontArrow.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace ewtest {

namespace {

// Drive keys of the keyboard map: W/S throttle ("Vertical"), A/D steering ("Horizontal").
constexpr int kThrottle = 'w', kReverse = 's', kLeft = 'a', kRight = 'd';
constexpr float kCruise = 3.0f;       // m/s
constexpr float kSteerDeadband = 4;   // degrees
constexpr float kPassRadius = 1.6f;   // metres: an intermediate waypoint counts as passed
constexpr float kLookAhead = 2.5f;    // metres along the path

// Signed angle (degrees) that turns a onto b about +Y, on the ground plane.
float angleY(glm::vec2 a, glm::vec2 b) {
    return glm::degrees(std::atan2(a.y * b.x - a.x * b.y, a.x * b.x + a.y * b.y));
}

glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

MachineBot::MachineBot(tvtest::HeadlessScene& s, float frame) : s_(s), frame_(frame) {
    trace = std::getenv("EW_TRACE") != nullptr;
    machine_ = &s.object("Machine");
    body_ = machine_->getComponent<tv::Rigidbody>();
    arm_ = machine_->getComponentInChildren<RearArron>();
    if (!body_ || !arm_) throw std::runtime_error("the machine has no rigid body or rear arm");
    swing_ = arm_->Arrow1.get();
    trigger_ = s.rt().scene().find(arm_->Arrow4->path() + "/Bracket/Bucket/BucketTrigger");
    if (!swing_ || !trigger_) throw std::runtime_error("the machine has no swing joint or bucket trigger");
    swingJoint_ = {arm_->KeyAB_Arrow1, arm_->KeyFOR_Arrow1, arm_->KeyBAK_Arrow1};
    boomJoint_ = {arm_->KeyAB_Arrow2, arm_->KeyFOR_Arrow2, arm_->KeyBAK_Arrow2};
    stickJoint_ = {arm_->KeyAB_Arrow3, arm_->KeyFOR_Arrow3, arm_->KeyBAK_Arrow3};
    loader_ = machine_->getComponentInChildren<FrontArrow>();
    if (loader_) loaderJoint_ = {loader_->KeyAB1, loader_->KeyFOR1, loader_->KeyBAK1};
}

bool MachineBot::runUntil(const std::function<bool()>& done, float timeout) {
    for (float t = 0; t < timeout; t += frame_) {
        if (done()) return true;
        step();
    }
    return done();
}

void MachineBot::step() {
    s_.frame(frame_);
    if (onFrame) onFrame(held_);
}

bool MachineBot::frozen() const { return body_->constraints().isAll(); }
glm::vec3 MachineBot::bucket() const { return trigger_->transform().position(); }
glm::vec3 MachineBot::position() const { return machine_->transform().position(); }
glm::vec3 MachineBot::forward() const { return machine_->transform().forward(); }
float MachineBot::speed() const { return glm::length(body_->velocity()); }
glm::vec3 MachineBot::pivot() const { return swing_->transform().position(); }

void MachineBot::letGo() {
    for (int k : held_) s_.holdKey(k, false);
    held_.clear();
}

void MachineBot::hold(const Joint& j, int direction) {
    letGo();
    if (direction == 0) return;
    held_ = {j.enable, direction > 0 ? j.forward : j.back};
    for (int k : held_) s_.holdKey(k, true);
}

bool MachineBot::drive(const std::vector<glm::vec2>& path, bool reverse, float tolerance,
                       const std::function<bool()>& stop, float timeout) {
    float t = 0;
    glm::vec2 from = xz(position());
    for (size_t i = 0; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        const glm::vec2 segment = path[i] - from;
        const float length = glm::length(segment);
        const glm::vec2 along = length > 1e-3f ? segment / length : glm::vec2(0);
        for (;; t += frame_) {
            if (t > timeout) {
                letGo();
                return false;
            }
            if (stop && stop()) {
                letGo();
                return true;
            }
            const glm::vec2 here = xz(position());
            const float dist = glm::length(path[i] - here);
            if (dist < (last ? tolerance : kPassRadius)) break;
            // Pure pursuit on the segment: aim at a point a little ahead of the machine's
            // projection onto it, so the machine settles onto the line, not just the point.
            const float s = std::clamp(glm::dot(here - from, along) + kLookAhead, 0.0f, length);
            const glm::vec2 aim = dist < kLookAhead ? path[i] : from + along * s;
            glm::vec2 heading = glm::normalize(xz(machine_->transform().forward()));
            if (reverse) heading = -heading;
            const float err = angleY(heading, aim - here);
            if (trace && std::fmod(t, 0.5f) < frame_)
                std::printf("drive wp %zu t=%.1f pos %.2f %.2f dist %.2f err %.1f speed %.2f\n", i, t, here.x, here.y,
                            dist, err, speed());
            // Reversing turns the travel direction the other way for the same wheel angle.
            const bool turn = std::abs(err) > kSteerDeadband;
            const bool right = (err > 0) != reverse;
            const float cap = last ? std::min(kCruise, 0.4f + 0.8f * dist) : kCruise;
            letGo();
            if (speed() < cap) held_.push_back(reverse ? kReverse : kThrottle);
            if (turn) held_.push_back(right ? kRight : kLeft);
            for (int k : held_) s_.holdKey(k, true);
            step();
        }
        from = path[i];
    }
    letGo();
    // The standing brake holds the machine once the throttle is off.
    return runUntil([this, &stop] { return speed() < 0.1f || (stop && stop()); }, 10);
}

float MachineBot::swingBearingError(const glm::vec3& target) const {
    return angleY(xz(bucket() - pivot()), xz(target - pivot()));
}

bool MachineBot::reach(const glm::vec3& target, const std::function<bool()>& stop, float timeout) {
    struct Hinge {
        const Joint* keys;
        tv::SceneObject* object;
        const glm::vec3* stored;  // the controller's triple; x is the driven angle
        float speed, min, max;    // degrees per second, limits
    };
    const Hinge hinges[2] = {
        {&boomJoint_, arm_->Arrow2.get(), &arm_->myRotation_Arrow2, arm_->speedRear_Arrow2, arm_->minValue_Arrow2,
         arm_->maxValue_Arrow2},
        {&stickJoint_, arm_->Arrow3.get(), &arm_->myRotation_Arrow3, arm_->speedRear_Arrow3, arm_->minValue_Arrow3,
         arm_->maxValue_Arrow3}};
    for (float t = 0; t < timeout; t += frame_) {
        if (stop()) {
            letGo();
            return true;
        }
        const glm::vec3 b = bucket();
        const glm::vec2 out = xz(b - pivot());
        const float reachNow = glm::length(out);
        const float bearing = swingBearingError(target);
        const glm::vec2 err{glm::length(xz(target - pivot())) - reachNow, target.y - b.y};
        if (trace && std::fmod(t, 0.5f) < frame_)
            std::printf("reach t=%.1f bucket %.2f %.2f %.2f bearing %.1f err %.2f %.2f a1 %.1f a2 %.1f a3 %.1f\n", t, b.x,
                        b.y, b.z, bearing, err.x, err.y, arm_->myRotation_Arrow1.y, arm_->myRotation_Arrow2.x,
                        arm_->myRotation_Arrow3.x);
        if (reachNow < 1.4f && err.x > 0) {
            // Tucked in near the swing post the bucket's bearing means little: reach out first.
            hold(stickJoint_, 1);
        } else if (std::abs(bearing) > 2.5f) {
            hold(swingJoint_, bearing > 0 ? 1 : -1);
        } else {
            // Each hinge turns about its own x axis: the bucket's velocity for a forward chord
            // is speed × (axis × lever). Take the chord that shrinks the error most over the
            // next moment; being a little low counts for nothing (volumes are entered from above).
            auto cost = [](glm::vec2 e) { return std::hypot(e.x, std::max(0.0f, -e.y) + 0.3f * std::max(0.0f, e.y)); };
            const glm::vec2 outDir = reachNow > 1e-3f ? out / reachNow : glm::vec2(0);
            float best = cost(err) - 0.005f;
            const Hinge* pick = nullptr;
            int dir = 0;
            constexpr float kLook = 0.15f;  // seconds
            for (const Hinge& h : hinges) {
                const glm::vec3 axis = h.object->transform().right();
                const glm::vec3 v = glm::cross(axis, b - h.object->transform().position()) * glm::radians(h.speed);
                const glm::vec2 rate{glm::dot(xz(v), outDir), v.y};
                for (int d : {-1, 1}) {
                    const float angle = h.stored->x;
                    if ((d > 0 && angle >= h.max - 0.01f) || (d < 0 && angle <= h.min + 0.01f)) continue;
                    const float c = cost(err - rate * (kLook * d));
                    if (c < best) best = c, pick = &h, dir = d;
                }
            }
            if (pick) hold(*pick->keys, dir);
            else hold(boomJoint_, -1);  // nothing helps: press down into the volume
        }
        step();
    }
    letGo();
    return stop();
}

bool MachineBot::turnJointTo(const Joint& joint, const std::function<float()>& angle, float target, float timeout) {
    return runUntil(
        [&] {
            const float off = angle() - target;
            if (std::abs(off) < 1.5f) {
                letGo();
                return true;
            }
            hold(joint, off > 0 ? -1 : 1);
            return false;
        },
        timeout);
}

bool MachineBot::centreSwing(float timeout) {
    // The stored swing angle as the scene graph reports it, [0, 360), read as ±180.
    auto swing = [this] {
        const float y = arm_->myRotation_Arrow1.y;
        return y > 180 ? y - 360 : y;
    };
    return turnJointTo(swingJoint_, swing, 0, timeout);
}

bool MachineBot::setLoader(float angle, float timeout) {
    if (!loader_) return false;
    return turnJointTo(loaderJoint_, [this] { return loader_->armRot.x; }, angle, timeout);
}

}  // namespace ewtest
