// level/WatchDemo.h — the briefing's WATCH button and the DEMO banner: btnWatch plays the
// current level's shipped demo (DemoPlayback); the banner shows while one plays.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class ReflectionRegistry;
class SceneObject;
}  // namespace tv

class WatchDemo : public tv::Component {
public:
    tv::Ref<tv::SceneObject> banner;  // shown while a demo plays
    tv::Ref<tv::SceneObject> button;  // optional: hidden when the level has no demo

    static void registerType(tv::ReflectionRegistry& reg);
    void start() override;
    void update() override;

    void btnWatch();
};
