// shell/LoadingScene.h — the loading screen between the menus (or a finished level) and the
// gameplay scene. It loads the scene named `level` in the background with its activation held
// back, shows the real progress on `Image` (polled every frame) and fills `fill` over a fixed
// 5 s; once both are done it shows the black cover `blackImage` and lets the loaded scene
// replace this one 0.2 s later. So the screen stays up for the longer of 5 s and the load,
// plus 0.2 s. A `level` that names no scene never loads: the screen stays, its bar full.
// Reads the progress record at creation only so that it is loaded before the gameplay starts.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class AsyncLoad;
class UiImage;
class ReflectionRegistry;
}  // namespace tv

class LoadingScene : public tv::Component {
public:
    tv::Ref<tv::UiImage> Image;              // real load progress (fill amount)
    tv::Ref<tv::UiImage> fill;               // the fixed 5 s bar
    std::shared_ptr<tv::AsyncLoad> async;    // the background load, once started
    tv::Ref<tv::UiImage> blackImage;         // cover shown just before the switch
    std::string level = "Gameplay";          // the scene to load
    bool allow1 = false;                     // the 5 s bar has finished
    bool allow2 = false;                     // the load waits only for its activation

    static constexpr float kMinimumSeconds = 5;
    static constexpr float kSwitchDelay = 0.2f;
    static constexpr float kLoadedProgress = 0.9f;  // a held load's progress when fully built

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void activation();
    void onblackscreen();
    void _Loading();

    static void registerType(tv::ReflectionRegistry& reg);
};
