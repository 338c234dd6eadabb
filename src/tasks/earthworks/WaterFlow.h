// tasks/earthworks/WaterFlow.h — a flowing surface: each frame the main texture offset of the
// object's mesh renderer becomes (t × m_SpeedU, t × m_SpeedV), t the game clock in seconds.
// Without a renderer it does nothing.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class WaterFlow : public tv::Component {
public:
    float m_SpeedU = 0.1f;   // texture widths per second
    float m_SpeedV = -0.1f;

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
