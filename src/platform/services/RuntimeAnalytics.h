// services/RuntimeAnalytics.h — the game runtime's own analytics service: custom events by
// name, with or without a parameter map.
#pragma once
#include <string_view>

#include "platform/services/EventParams.h"

namespace tv {

class RuntimeAnalytics {
public:
    virtual ~RuntimeAnalytics() = default;
    virtual void customEvent(std::string_view name, const EventParams* params = nullptr) = 0;
};

}  // namespace tv
