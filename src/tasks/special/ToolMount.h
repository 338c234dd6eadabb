// tasks/special/ToolMount.h — fits a level's tool (breaker, forks, tree grab, traffic lifter)
// onto the machine when the level's objects first become active: the object is re-parented
// under `mount`, a part of the machine, keeping its own local pose as the pose on that part.
// The tool then moves with the machine and its triggers ride its rigid body; levels that do
// not need it never activate it. Does nothing without a mount.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}  // namespace tv

class ToolMount : public tv::Component {
public:
    tv::Ref<tv::SceneObject> mount;  // the machine part that carries the tool

    void awake() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
