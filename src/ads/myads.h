// ads/myads.h — the gameplay scene's opening: asks for an interstitial as the scene is
// created, then fades the black cover out over 1 s and brings the screen markers back. When
// a rewarded video is ready the fade waits for the first physics step. Without an ad manager
// (the scene started directly) it skips the request and uncovers at once. Does not wait for
// the interstitial to close: the ad covers the screen by itself.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class UiImage;
class MarkerLayer;
class ReflectionRegistry;
}  // namespace tv

class myads : public tv::Component {
public:
    bool adbool = false;           // the delayed uncovering has started
    bool adinternetcheck = false;  // uncover at the next physics step
    tv::Ref<tv::UiImage> BlackScreen;
    tv::Ref<tv::MarkerLayer> HUD;

    void awake() override;
    void fixedUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void uncover();
    bool hideMarkers();
};
