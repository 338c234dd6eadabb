// tasks/special/ToolMount.h — fits a level's tool (breaker, forks, tree grab, traffic lifter)
// onto the machine when the level's objects first become active: the object is re-parented
// under `mount`, a part of the machine, keeping its own local pose as the pose on that part.
// The tool then moves with the machine and its triggers ride its rigid body; levels that do
// not need it never activate it. The tools it takes the place of (`replaces`, the rear bucket
// beside a breaker) go inactive with it, so a tool off the arm neither shows nor collides.
// Does nothing without a mount.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}  // namespace tv

class ToolMount : public tv::Component {
public:
    tv::Ref<tv::SceneObject> mount;  // the machine part that carries the tool
    std::vector<tv::Ref<tv::SceneObject>> replaces;  // taken off while this tool is on

    void awake() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
