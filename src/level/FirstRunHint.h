// level/FirstRunHint.h — on the first-run hint ("follow the marker to your job"): the hint has
// done its work once the machine stands near its first target, the current level root's
// child "Target", so it goes then (with all it holds) rather than covering the HUD for the
// whole level; it goes too once the player opens a working set of controls (DIG, LOAD): they
// have found their job, and the bucket's readout takes that place on the screen. Later runs never show it (saveposition hides it when a spot is saved).
// Does not decide whether this is a first run and never brings the hint back.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class TabGroup;
}  // namespace tv
class LevelManager;

class FirstRunHint : public tv::Component {
public:
    tv::Ref<tv::SceneObject> machine;
    tv::Ref<LevelManager> levels;  // its activated level's root holds "Target"
    float reachRadius = 8.0f;      // metres on the ground between the machine and the target
    tv::Ref<tv::TabGroup> controls;  // the control sets; any page but the first (DRIVE) is work

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    tv::Ref<tv::SceneObject> target_;
};
