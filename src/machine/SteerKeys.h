// machine/SteerKeys.h — keeps A/D (and the arrow keys) steering once the on-screen wheel is
// chosen. With the wheel, CC's allowsteer is off and only setsteer steers; while the
// "Horizontal" axis is held this passes it on through setsteer, and sets 0 once it is let go,
// as releasing the wheel does. With allowsteer on, CC reads the axis itself and this is idle.
// Does not touch the wheel image or CC's own fields.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class ReflectionRegistry;
}
class CarControllerEX;

class SteerKeys : public tv::Component {
public:
    tv::Ref<CarControllerEX> CC;

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    bool steering_ = false;  // this component set a non-zero steer that is not yet released
};
