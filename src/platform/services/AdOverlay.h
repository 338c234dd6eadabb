// services/AdOverlay.h — the full-screen ad the simulated network shows: a canvas above every
// other one with an opaque backdrop (it swallows taps meant for the game), a sponsor panel,
// a countdown, a progress bar and a close button. An interstitial's close button appears once
// its time is up; a rewarded video's is there from the start, but only a video played to
// the end earns the reward. Its clock runs on real seconds (advance), not game time.
// Built with the UI toolkit in the running scene and kept across scene loads until closed;
// the objects go when the overlay does. Does not send ad events: the network does.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Ref.h"

namespace tv {

class Runtime;
class SceneObject;
class UiText;
class UiImage;

class AdOverlay {
public:
    enum class Kind { Interstitial, Rewarded };
    static constexpr int kSortOrder = 30000;

    struct Callbacks {
        std::function<void()> close;  // the close button was clicked (the UI's pointer path)
        std::function<void()> click;  // the sponsor panel was clicked
    };
    AdOverlay(Runtime& runtime, Kind kind, float seconds, Callbacks callbacks);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Real seconds passed. Returns true once, when the full time has been played.
    bool advance(float seconds);
    bool playedToEnd() const { return elapsed_ >= seconds_; }

    SceneObject* root() const { return root_.get(); }
    SceneObject* closeButton() const { return close_.get(); }
    const std::string& countdownText() const;

private:
    void refresh();

    Runtime& runtime_;
    Kind kind_;
    float seconds_;
    float elapsed_ = 0;
    bool ended_ = false;
    Ref<SceneObject> root_;
    Ref<SceneObject> close_;
    Ref<UiText> countdown_;
    Ref<UiImage> progress_;
};

}  // namespace tv
