// shell/QualitySetting.h — sets the renderer's quality level (0 low, 3 medium, 5 high: see
// render/Quality.h for what each draws) with its costly changes applied at once. A run
// without a renderer has nothing to set.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class QualitySetting : public tv::Component {
public:
    void changeQuality(int i);

    static void registerType(tv::ReflectionRegistry& reg);
};
