// shell/FullscreenSetting.h — the settings screen's fullscreen switch, next to the sound,
// quality and steering choices. The choice is stored as "Fullscreen" (1 on, 0 off; absent
// means a window) and the app opens its window that way on the next start; here it is
// applied at once and shown on two indicators. A run without a window only stores it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}

class FullscreenSetting : public tv::Component {
public:
    static constexpr const char* kKey = "Fullscreen";

    tv::Ref<tv::SceneObject> FullscreenOn;   // indicator shown while fullscreen is chosen
    tv::Ref<tv::SceneObject> FullscreenOff;  // indicator shown while a window is chosen

    // Stores the choice (0 window, any other value fullscreen) and applies it.
    void setFullscreen(int value);
    // The stored choice as the app reads it when it opens the window.
    static bool stored();

    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void apply(bool on);
};
