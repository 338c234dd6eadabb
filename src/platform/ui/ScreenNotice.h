// ui/ScreenNotice.h — a one-line message for the player: a small strip at the foot of the
// screen, above every canvas but an ad's, kept across scene loads and gone after kSeconds of
// real time. Installed once at set-up; anything may show() a message at any time (a newer one
// replaces the one on screen). What to say and why stays with the caller, which logs it too.
#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"

namespace tv {

class Runtime;
class SceneObject;

class ScreenNotice : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Notice;
    static constexpr float kSeconds = 8.0f;
    static constexpr int kSortOrder = 29000;  // below the ad overlay
    static constexpr const char* kObjectName = "PlayerNotice";

    explicit ScreenNotice(Runtime& runtime) : runtime_(runtime) {}
    static ScreenNotice& install(Runtime& runtime);

    void show(const std::string& message);
    // The strip on screen, or null when there is none.
    SceneObject* root() const { return root_.get(); }
    void preRender(float unscaledDt) override;

private:
    Runtime& runtime_;
    Ref<SceneObject> root_;
    float shown_ = 0;  // real seconds
};

}  // namespace tv
