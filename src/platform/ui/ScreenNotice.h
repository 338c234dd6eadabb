// ui/ScreenNotice.h — a one-line message for the player: a small strip as wide as its words,
// low on the screen but clear of everything else the UI draws there (it rises past the
// buttons, bars and hints at the foot), above every canvas but an ad's, kept across scene
// loads and gone after kSeconds of real time. Installed once at set-up; anything may show() a message at any time (a newer one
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
    static constexpr float kFootY = 120;       // canvas units: the strip's lowest place
    static constexpr float kMaxWidth = 1500;   // canvas units; longer words wrap

    explicit ScreenNotice(Runtime& runtime) : runtime_(runtime) {}
    static ScreenNotice& install(Runtime& runtime);

    void show(const std::string& message);
    // The strip on screen, or null when there is none.
    SceneObject* root() const { return root_.get(); }
    void preRender(float unscaledDt) override;

private:
    // Raises the strip from the foot to the first height where it covers nothing drawn.
    void place();
    Runtime& runtime_;
    Ref<SceneObject> root_;
    float shown_ = 0;  // real seconds
};

}  // namespace tv
