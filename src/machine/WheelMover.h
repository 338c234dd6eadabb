// machine/WheelMover.h — spins its own object at a constant rate about its local X, then Y,
// then Z axis (each when switched on). The turn is per frame, not per second, so it keeps
// turning while the game is paused.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class WheelMover : public tv::Component {
public:
    float turnSpeed = 10;  // degrees per frame
    bool X = false, Y = false, Z = false;
    float direction = 1;   // -1 reverses

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
