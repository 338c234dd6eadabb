/*
 * Switches its own object off once the machine is within reachRadius of the current level's
 * target, or once a control page past the first is selected. The page test comes first and works
 * without a machine or level. The target is looked up on each update until it is found, then kept.
 */
#include "level/FirstRunHint.h"

#include <glm/glm.hpp>

#include "level/LevelManager.h"
#include "platform/core/Transform.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/TabGroup.h"

void FirstRunHint::registerType(tv::ReflectionRegistry& reg) {
    reg.component<FirstRunHint>("FirstRunHint")
        .field("machine", &FirstRunHint::machine)
        .field("levels", &FirstRunHint::levels)
        .field("reachRadius", &FirstRunHint::reachRadius)
        .field("controls", &FirstRunHint::controls);
}

void FirstRunHint::update() {
    if (controls && controls->selected > 0) {
        object().setActive(false);
        return;
    }
    if (!machine || !levels) return;
    if (!target_) {
        // The level is activated when the components start, so the root is known from then on.
        const int index = levels->curLevel - 1;
        if (index < 0 || index >= static_cast<int>(levels->Levels.size()) || !levels->Levels[index]) return;
        tv::SceneObject* target = levels->Levels[index]->find("Target");
        if (!target) return;
        target_.reset(target);
    }
    const glm::vec3 d = target_->transform().position() - machine->transform().position();
    // Height is left out: a target 7 m away and 6 m higher is within the default 8 m.
    if (glm::length(glm::vec2(d.x, d.z)) <= reachRadius) object().setActive(false);
}
