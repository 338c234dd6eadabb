/*
 * Suggests a page of touch controls twice per level: the first set when the level is read, the
 * arrival set once the machine has stopped at its target. level_ steers update(): 0 means the
 * level is not read yet, -1 that it has no entry, and 1 or more that arrival is being watched for.
 * While it watches, the machine's position is compared with startedAt_ to see that it has driven
 * and with lastAt_ to see that it stands still. Once arrived_ is set, update() changes nothing
 * more.
 */
#include "level/ControlSetChooser.h"

#include <cmath>
#include <string>

#include "machine/CarControllerEX.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/TabGroup.h"
#include "level/Preferences.h"

void ControlSetChooser::registerType(tv::ReflectionRegistry& reg) {
    reg.component<ControlSetChooser>("ControlSetChooser")
        .field("tabs", &ControlSetChooser::tabs)
        .field("machine", &ControlSetChooser::machine)
        .field("targets", &ControlSetChooser::targets)
        .field("firstSet", &ControlSetChooser::firstSet)
        .field("arrivalSet", &ControlSetChooser::arrivalSet)
        .field("arrivalRadius", &ControlSetChooser::arrivalRadius)
        .field("armMustReach", &ControlSetChooser::armMustReach)
        .field("arm", &ControlSetChooser::arm)
        .field("armReach", &ControlSetChooser::armReach)
        .field("armSwing", &ControlSetChooser::armSwing)
        .validate([](ControlSetChooser& c) -> tv::Result<void> {
            if (!c.tabs || !c.machine) return tv::fail("tabs: needs the tabs and the machine");
            // update() indexes both lists by level after checking the level against targets alone,
            // so their sizes have to match.
            if (c.firstSet.size() != c.targets.size() || c.arrivalSet.size() != c.targets.size())
                return tv::fail("firstSet: needs one first and one arrival set per target (" +
                                std::to_string(c.targets.size()) + ")");
            const int pages = static_cast<int>(c.tabs->pages.size());
            for (std::vector<int>* sets : {&c.firstSet, &c.arrivalSet})
                for (int s : *sets)
                    if (s < 0 || (pages > 0 && s >= pages)) return tv::fail("firstSet: " + std::to_string(s) + " is not a page");
            if (!c.armMustReach.empty() && !c.arm) return tv::fail("arm: needs the rear arm's swing joint for armMustReach");
            return {};
        });
}

bool ControlSetChooser::armReaches(const glm::vec3& point) const {
    if (!arm || !machine) return false;
    const glm::vec3 pivot = arm->transform().position();
    const glm::vec2 toPoint(point.x - pivot.x, point.z - pivot.z);
    const glm::vec3 ahead = machine->transform().forward();
    const glm::vec2 behind = -glm::vec2(ahead.x, ahead.z);
    const float reach = glm::length(toPoint);
    if (reach > armReach || glm::length(behind) < 1e-4f) return false;
    // A point right at the pivot has no direction to divide out below; it counts as reached.
    if (reach < 1e-3f) return true;
    const float cosine = glm::dot(toPoint / reach, glm::normalize(behind));
    // The cosine falls as the angle grows, so "at least" means "within". With armSwing 70 the
    // limit is about 0.34: a point 60 degrees off straight behind (0.5) passes, one at 80 degrees
    // (0.17) does not.
    return cosine >= std::cos(glm::radians(armSwing));
}

void ControlSetChooser::update() {
    tv::TabGroup* t = tabs.get();
    tv::SceneObject* m = machine.get();
    if (!t || !m) return;
    // Wraps to a huge number while level_ is 0 or -1, so use it only below the level_ < 0 return.
    const auto index = static_cast<size_t>(level_ - 1);
    if (level_ == 0) {
        level_ = Preferences::Instance().Level();
        if (level_ < 1 || level_ > static_cast<int>(targets.size())) {
            level_ = -1;  // no entry: leave the tabs as the scene set them
            return;
        }
        t->ResetChoice();
        t->Suggest(firstSet[static_cast<size_t>(level_ - 1)]);
        startedAt_ = lastAt_ = m->transform().position();
        return;
    }
    if (level_ < 0 || arrived_) return;
    tv::SceneObject* target = targets[index].get();
    if (!target || !target->activeInHierarchy()) return;
    const glm::vec3 here = m->transform().position();
    // Stays set once true, even if the machine rolls back to where it began.
    if (glm::length(glm::vec2(here.x - startedAt_.x, here.z - startedAt_.z)) >= kDrivenMetres) driven_ = true;
    glm::vec3 d = target->transform().position() - here;
    d.y = 0;
    const float dt = runtime().time().deltaTime();
    // With dt at 0 the speed test below could not pass, and a pause would reset the stop timer.
    if (dt <= 0) return;  // paused: nothing moves, nothing arrives
    // Over the ground: settling on the suspension is not driving.
    const bool stopped = glm::length(glm::vec2(here.x - lastAt_.x, here.z - lastAt_.z)) < kStoppedSpeed * dt;
    lastAt_ = here;
    const bool byArm = index < armMustReach.size() && armMustReach[index] != 0;
    // One failed condition starts the count again, so the half second must be unbroken.
    if (!driven_ || glm::length(d) > arrivalRadius || !stopped || drivingHeld() ||
        (byArm && !armReaches(target->transform().position()))) {
        stoppedFor_ = 0;
        return;
    }
    stoppedFor_ += dt;
    if (stoppedFor_ < kStoppedSeconds) return;
    arrived_ = true;
    t->Suggest(arrivalSet[index]);
}

bool ControlSetChooser::drivingHeld() const {
    const tv::Input& in = runtime().input();
    return in.getAxis("Vertical") != 0 || in.getKey(CarControllerEX::kBrakeKey);
}
