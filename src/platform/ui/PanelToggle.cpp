/*
 * Shows or hides a panel together with two sets of marks. The panel's own active flag is the only
 * record of open or shut: Toggle() reads it, and set() writes it and brings the marks in line.
 * Code that activates the panel directly leaves the marks as they were until the next call here.
 */
#include "platform/ui/PanelToggle.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void PanelToggle::registerType(ReflectionRegistry& reg) {
    reg.component<PanelToggle>("PanelToggle")
        .field("panel", &PanelToggle::panel)
        .field("key", &PanelToggle::key)
        .field("openMarks", &PanelToggle::openMarks)
        .field("closedMarks", &PanelToggle::closedMarks)
        .op("Toggle", &PanelToggle::Toggle)
        .op("Open", &PanelToggle::Open)
        .op("Close", &PanelToggle::Close)
        .validate([](PanelToggle& t) -> Result<void> {
            if (!t.panel) return fail("panel: needs the panel to open and close");
            // 0 passes because it means no key; awake() and update() both skip it.
            if (t.key < 0 || t.key >= keys::kCount) return fail("key: not a virtual key");
            return {};
        });
}

bool PanelToggle::isOpen() const { return panel && panel->activeSelf(); }

void PanelToggle::awake() {
    // Its key opens and closes a page over the game, so it works while one holds the game.
    if (key > 0) runtime().input().addPanelKey(key);
}

// Writes the panel's starting state back to itself so that the marks agree with it before the
// first toggle.
void PanelToggle::start() { set(isOpen()); }

void PanelToggle::update() {
    if (key > 0 && runtime().input().getKeyDown(key)) Toggle();
}

void PanelToggle::Toggle() { set(!isOpen()); }
void PanelToggle::Open() { set(true); }
void PanelToggle::Close() { set(false); }

void PanelToggle::set(bool open) {
    if (SceneObject* p = panel.get()) p->setActive(open);
    for (auto& m : openMarks)
        if (m) m->setActive(open);
    for (auto& m : closedMarks)
        if (m) m->setActive(!open);
}

}  // namespace tv
