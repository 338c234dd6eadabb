// ui/BackKey.h — what Esc (and the phone's back button, the same virtual key 27) does on one
// screen: the first open panel of `steps`, in the order given (topmost first), gets its
// onBack (close it, resume, go back a page); with none open, `otherwise` fires (pause the
// game, open the exit dialog). One press does one thing. A panel is open while its object is
// active; a step with `onScreen` also needs most of the panel's rectangle on the screen, for
// panels that slide away instead of hiding.
// Does not know what the panels are: the scene wires each step.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"

namespace tv {

class ReflectionRegistry;

struct BackStep {
    Ref<SceneObject> panel;  // the step applies while this object is active in the scene
    bool onScreen = false;   // … and at least half of its UiRect lies on the screen
    Event onBack;
};

class BackKey : public Component {
public:
    int key = 27;  // Esc / back
    std::vector<BackStep> steps;
    Event otherwise;

    static void registerType(ReflectionRegistry& reg);
    void update() override;

    // One press: returns the step that took it, or -1 for `otherwise`.
    int Back();

private:
    bool open(const BackStep& step) const;
};

}  // namespace tv
