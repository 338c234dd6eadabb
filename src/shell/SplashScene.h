// shell/SplashScene.h — the splash screen (build position 1): shows the platform's large busy
// indicator and, 3 s of game time after it starts, loads "MainMenu". The next scene switch
// ends the indicator. No fields, no operations.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class SplashScene : public tv::Component {
public:
    static constexpr float kSeconds = 3;

    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
