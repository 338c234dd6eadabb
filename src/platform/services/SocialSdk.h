// services/SocialSdk.h — the social SDK's app events as the game sees them. initialize()
// completes later, on the main loop; until then the SDK reports itself not initialised.
#pragma once
#include <optional>
#include <string_view>

#include "platform/services/EventParams.h"

namespace tv {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    // An app event with an optional value to sum and an optional parameter map (null: none).
    virtual void logAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                             const EventParams* params = nullptr) = 0;
};

}  // namespace tv
