// tasks/earthworks/onenable.h — an enable relay: fires `managerevent` each time it becomes
// enabled (its object activated included); once in its life, when it starts, it waits `time`
// seconds of game time and fires `DelayCall`.
#pragma once
#include "platform/core/Component.h"
#include "platform/scene/Event.h"

namespace tv {
class ReflectionRegistry;
}

class onenable : public tv::Component {
public:
    tv::Event managerevent;
    tv::Event DelayCall;
    float time = 1;  // seconds

    void onEnable() override;
    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
