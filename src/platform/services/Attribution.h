// services/Attribution.h — the attribution SDK as the game sees it: start it, tie it to a
// user id, send events by name. LocalAttribution is the implementation that runs here.
#pragma once
#include <string>
#include <string_view>

namespace tv {

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void initialize() = 0;
    virtual bool initialized() const = 0;
    // The id is kept by the SDK and never written to an event file or the log.
    virtual void setCustomUserId(const std::string& id) = 0;
    virtual void trackEvent(std::string_view name) = 0;
};

}  // namespace tv
