// prefs/SaveWatch.h — keeps trying a save that failed. While the run's store (Runtime::prefs)
// has a failed flush outstanding (a full disk, a read-only file) it flushes again every
// kRetrySeconds of real time, so the progress reaches the disk as soon as it can even if the
// game asks for no other save; and it hands each change of the store's save status to `tell`
// (the app shows it to the player: once when saving fails, once when it works again).
// Installed once at set-up; copes with a run that has no store.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Subsystem.h"

namespace tv {

class Runtime;

class SaveWatch : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Saves;
    static constexpr float kRetrySeconds = 2.0f;
    using Tell = std::function<void(bool failing, const std::string& why)>;

    SaveWatch(Runtime& runtime, Tell tell) : runtime_(runtime), tell_(std::move(tell)) {}
    static SaveWatch& install(Runtime& runtime, Tell tell);

    void preRender(float unscaledDt) override;

private:
    Runtime& runtime_;
    Tell tell_;
    float sinceTry_ = 0;  // real seconds
    bool failing_ = false;  // as last told
};

}  // namespace tv
