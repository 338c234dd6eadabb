// level/WatchDemo.h — the briefing's WATCH button and the DEMO banner: btnWatch plays the
// current level's shipped demo (DemoPlayback); the banner shows from the tap on until the
// demo stops, so the start is unmistakable even while its scene loads. A demo plays from the
// level's start and the player comes back to that start: once the job has begun (the bar has
// moved), the first tap only asks on the button ("RESTART?") and a second tap within
// a few seconds starts the demo.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class UiText;
}  // namespace tv

class WatchDemo : public tv::Component {
public:
    tv::Ref<tv::SceneObject> banner;  // shown while a demo plays
    tv::Ref<tv::SceneObject> button;  // optional: hidden when the level has no demo
    tv::Ref<tv::UiText> label;        // optional: the button's text, for the restart question

    static constexpr float kConfirmSeconds = 4;
    static constexpr const char* kConfirmText = "RESTART?";

    static void registerType(tv::ReflectionRegistry& reg);
    void awake() override;
    void start() override;
    void update() override;

    void btnWatch();

private:
    bool jobBegun() const;
    std::string normalText_;
    float confirmLeft_ = 0;  // seconds the restart question stays on the button
};
