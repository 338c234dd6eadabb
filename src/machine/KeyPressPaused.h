// machine/KeyPressPaused.h — pause and slow motion from four keys pressed this frame:
// motionSlow0 → 0 (paused), motionSlow1 → 0.05, motionMedium → 0.3, motionFast → 1.
// The first key in that order wins. Sets the runtime's time scale; nothing else.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class KeyPressPaused : public tv::Component {
public:
    int motionSlow0 = 55;   // digit 7
    int motionSlow1 = 56;   // digit 8
    int motionMedium = 57;  // digit 9
    int motionFast = 48;    // digit 0

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
