// input/HoldButton.h — an on-screen button that holds a designer-set list of virtual keys
// while a finger is on it: an arm control holds its enable key and its direction key
// together, a freeze control holds 303. Holding, sliding off and lifting: TouchButton.
// Does not hit-test (UiSystem) or publish keys itself (TouchControls asks it each frame).
#pragma once
#include <vector>

#include "platform/input/TouchButton.h"

namespace tv {

class ReflectionRegistry;

class HoldButton : public TouchButton {
public:
    std::vector<int> keys;  // virtual keys

    static void registerType(ReflectionRegistry& reg);

protected:
    void feedHeld(Input& input) override;
};

}  // namespace tv
