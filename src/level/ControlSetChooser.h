// level/ControlSetChooser.h — puts up the set of touch controls the current level needs
// first. When the level begins it suggests the level's `firstSet` (mostly DRIVE: the job is
// a short drive away); once the machine has driven up to within arrivalRadius of the level's
// target and stopped there, with no drive control held, it suggests `arrivalSet` (DIG at a
// dig site or a breaker rock, LOAD for the loader's jobs). Switching while the player still
// drives would take the pedals from under their thumb; a spawn already inside the radius is
// no arrival. On a level marked in `armMustReach` the target is what the rear arm works (the
// dirt): arriving also needs it behind the machine within the arm's reach, so DIG opens only
// where the bucket can get to it, never with the mounds in front of the loader.
// Suggestions go through the TabGroup, so a set the player picked by hand stays.
// Sets are the TabGroup's page numbers; entries are by level, index level − 1.
// Does not show or hide controls itself.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class TabGroup;
}  // namespace tv

class ControlSetChooser : public tv::Component {
public:
    tv::Ref<tv::TabGroup> tabs;
    tv::Ref<tv::SceneObject> machine;
    std::vector<tv::Ref<tv::SceneObject>> targets;  // each level's first place to go
    std::vector<int> firstSet;                      // page when the level begins
    std::vector<int> arrivalSet;                    // page once the machine is at the target
    float arrivalRadius = 12;                       // metres, machine to target, on the ground
    std::vector<int> armMustReach;                  // 1: the rear arm must reach the target (by level)
    tv::Ref<tv::SceneObject> arm;                   // the rear arm's swing joint
    float armReach = 4.0f;                          // metres on the ground from the swing joint
    float armSwing = 70;                            // degrees either side of straight behind

    static constexpr float kStoppedSpeed = 0.4f;     // m/s: slower counts as stopped
    static constexpr float kStoppedSeconds = 0.5f;   // stopped this long before switching
    static constexpr float kDrivenMetres = 2.0f;     // from the level's start: it has come here

    void update() override;

    int level() const { return level_; }
    bool arrived() const { return arrived_; }
    // Whether the rear arm, as the machine stands, reaches a point on the ground.
    bool armReaches(const glm::vec3& point) const;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    bool drivingHeld() const;

    int level_ = 0;  // the level this scene load plays, read on the first update
    bool arrived_ = false;
    bool driven_ = false;     // the machine has left where the level began
    glm::vec3 startedAt_{0};
    glm::vec3 lastAt_{0};
    float stoppedFor_ = 0;
};
