// tasks/earthworks/ondisable.h — a disable relay: fires `managerevent` each time it becomes
// disabled, its object deactivated included.
#pragma once
#include "platform/core/Component.h"
#include "platform/scene/Event.h"

namespace tv {
class ReflectionRegistry;
}

class ondisable : public tv::Component {
public:
    tv::Event managerevent;

    void onDisable() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
