/*
 * Suggests a page of touch controls to the TabGroup at two moments of a level: on the first update
 * and when the machine gets near the target. level_ carries the state: 0 is not read yet, -1 is no
 * entry for this level, and from 1 up it is the level played. arrived_ ends the work after the
 * second suggestion.
 */
#include "level/ControlSetChooser.h"

#include <string>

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
        .validate([](ControlSetChooser& c) -> tv::Result<void> {
            if (!c.tabs || !c.machine) return tv::fail("tabs: needs the tabs and the machine");
            // Equal lengths let update() check the level against targets alone and then index all
            // three lists.
            if (c.firstSet.size() != c.targets.size() || c.arrivalSet.size() != c.targets.size())
                return tv::fail("firstSet: needs one first and one arrival set per target (" +
                                std::to_string(c.targets.size()) + ")");
            const int pages = static_cast<int>(c.tabs->pages.size());
            // With no pages listed only negative numbers are refused, as there is no upper bound
            // to test.
            for (std::vector<int>* sets : {&c.firstSet, &c.arrivalSet})
                for (int s : *sets)
                    if (s < 0 || (pages > 0 && s >= pages)) return tv::fail("firstSet: " + std::to_string(s) + " is not a page");
            return {};
        });
}

void ControlSetChooser::update() {
    tv::TabGroup* t = tabs.get();
    tv::SceneObject* m = machine.get();
    if (!t || !m) return;
    // Meaningful only from level 1 up; the returns below keep it from being used before that.
    const auto index = static_cast<size_t>(level_ - 1);
    if (level_ == 0) {
        level_ = Preferences::Instance().Level();
        if (level_ < 1 || level_ > static_cast<int>(targets.size())) {
            level_ = -1;  // no entry: leave the tabs as the scene set them
            return;
        }
        t->ResetChoice();
        t->Suggest(firstSet[static_cast<size_t>(level_ - 1)]);
        // Arrival is tested from the next update on, even if the machine already stands at the
        // target.
        return;
    }
    if (level_ < 0 || arrived_) return;
    tv::SceneObject* target = targets[index].get();
    // A target that is missing or inactive is not an arrival; the test is repeated on the next
    // update.
    if (!target || !target->activeInHierarchy()) return;
    glm::vec3 d = target->transform().position() - m->transform().position();
    // Height does not count: 9 m along x and 7 m along z make about 11.4 m, inside the default 12.
    d.y = 0;
    if (glm::length(d) <= arrivalRadius) {
        arrived_ = true;
        t->Suggest(arrivalSet[index]);
    }
}
