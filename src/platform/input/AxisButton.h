// input/AxisButton.h — an on-screen button that adds a value to a named axis while a finger
// is on it: pedals drive "Vertical" (+1 forward, −1 back), left and right buttons drive
// "Horizontal" (−1, +1), zoom buttons drive "Zoom". Buttons on one axis add up
// (the input clamps throttle and steering to −1..1). Holding, sliding off and lifting:
// TouchButton. Does not hit-test or publish by itself.
#pragma once
#include <string>

#include "platform/input/TouchButton.h"

namespace tv {

class ReflectionRegistry;

class AxisButton : public TouchButton {
public:
    std::string axis = "Vertical";
    float value = 1;  // added each frame while held

    static void registerType(ReflectionRegistry& reg);

protected:
    void feedHeld(Input& input) override;
};

}  // namespace tv
