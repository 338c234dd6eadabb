// level/WatchDemo.h — the briefing's WATCH button and the DEMO banner: btnWatch plays the
// current level's shipped demo (DemoPlayback); the banner shows from the tap on until the
// demo stops, so the start is unmistakable even while its scene loads. A demo plays from the
// level's start and the player comes back to that start, which cannot keep what the player
// did since: once anything would be lost (the bar has moved, the machine has left its start
// or turned, the bucket has moved), the first tap only asks on the button ("RESTART?") and a
// second tap within a few seconds starts the demo.
#pragma once
#include <string>

#include <glm/glm.hpp>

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
    tv::Ref<tv::SceneObject> machine;  // optional: where it stood at the level's start counts
    tv::Ref<tv::SceneObject> bucket;   // optional: so does where the arm held the bucket

    static constexpr float kConfirmSeconds = 4;
    static constexpr float kMovedMetres = 0.5f;   // the machine or its bucket: that much is the player's doing
    static constexpr float kTurnedDegrees = 5;
    static constexpr const char* kConfirmText = "RESTART?";

    static void registerType(tv::ReflectionRegistry& reg);
    void awake() override;
    void start() override;
    void update() override;

    void btnWatch();

private:
    bool progressWouldBeLost() const;
    std::string normalText_;
    glm::vec3 machineAt_{0}, machineFacing_{0, 0, 1}, bucketAt_{0};  // at the level's start
    float confirmLeft_ = 0;  // seconds the restart question stays on the button
};
