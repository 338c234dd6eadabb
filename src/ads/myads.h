// ads/myads.h — the gameplay scene's opening: asks for an interstitial as the scene is
// created and keeps the screen markers hidden until the level has faded in. It never touches
// the black cover: the level's own fade (GameManager) is the one that clears it, so the
// start brightens in one even ramp. Without an ad manager (the scene started directly) it
// skips the request. Does not wait for the interstitial to close: the ad covers the screen
// by itself. Each frame it tells the manager how much play passed (scaled time: none while
// paused), so ads never come back to back.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class MarkerLayer;
class ReflectionRegistry;
}  // namespace tv

class myads : public tv::Component {
public:
    tv::Ref<tv::MarkerLayer> HUD;

    void awake() override;
    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
