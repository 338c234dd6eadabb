/*
 * Opens a gameplay scene under a black cover and checks when the cover fades, when the marker
 * layer starts drawing and whether an interstitial appears. The ad manager comes from a separate
 * scene loaded earlier, so a test decides how far ads have loaded before open(). With no video
 * ready the fade starts at once; with one ready it waits for a physics step.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "support/AdsWorld.h"
#include "ads/myads.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"

namespace {

using adstest::AdsWorld;

// The gameplay scene's opening: a black cover, the marker layer and the component.
const char* kOpening = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Cover", "components": [{"type": "UiImage", "color": [0, 0, 0, 1]}]}]},
  {"name": "HUD", "components": [{"type": "MarkerLayer"}]},
  {"name": "Opening", "components": [{"type": "myads", "BlackScreen": "Canvas/Cover", "HUD": "HUD"}]}
]})";

struct Opening {
    // Without a manager, open() is the first load and the component finds no ads to ask for.
    explicit Opening(std::function<void(tv::ServiceConfig&)> tweak = {}, bool withManager = true) : w(std::move(tweak)) {
        if (withManager) w.load(std::string(R"({"objects": [)") + adstest::kManagersObject + "]}");
    }
    void open() { w.load(kOpening); }
    tv::UiImage& cover() { return w.scene.get<tv::UiImage>("Canvas/Cover"); }
    tv::MarkerLayer& hud() { return w.scene.get<tv::MarkerLayer>("HUD"); }
    myads& opening() { return w.scene.get<myads>("Opening"); }
    void expectCleared() {
        EXPECT_FALSE(cover().object().activeSelf());
        EXPECT_TRUE(hud().object().activeSelf());
        EXPECT_TRUE(hud().isDrawing());
    }
    AdsWorld w;
};

TEST(myads, WithNoAdLoadedTheCoverClearsOverOneSecond) {
    // A 30 s SDK start keeps ads from loading for the length of this test.
    Opening o{[](tv::ServiceConfig& cfg) { cfg.adNetwork.sdkInitDelay = 30; }};
    o.open();
    EXPECT_FALSE(o.hud().drawing);
    EXPECT_FALSE(o.opening().adinternetcheck);
    o.w.run(0.5);
    // Half of the one-second fade leaves alpha at 1 - 0.5 = 0.5; the tolerance absorbs the frame
    // step.
    EXPECT_NEAR(o.cover().alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(o.cover().object().activeSelf());
    EXPECT_FALSE(o.hud().drawing);
    o.w.run(0.55);
    o.expectCleared();
    EXPECT_EQ(o.w.net().overlay(), nullptr);  // nothing to show
}

TEST(myads, WithoutAnAdManagerTheCoverStillClears) {
    Opening o{{}, false};
    o.open();
    o.w.run(1.05);
    o.expectCleared();
}

TEST(myads, AReadyInterstitialIsShownAndAReadyVideoDefersTheFadeToThePhysicsStep) {
    Opening o;
    o.w.run(2);  // both units loaded
    ASSERT_TRUE(o.w.manager().isAdLoaded);
    o.open();
    EXPECT_TRUE(o.opening().adinternetcheck);
    EXPECT_FALSE(o.opening().adbool);
    // A 0.01 s frame is too short to reach a physics step; the next 0.02 s brings the total to
    // 0.03 s and crosses one, which sets adbool.
    o.w.scene.frame(0.01f);  // no physics step yet
    EXPECT_FALSE(o.opening().adbool);
    EXPECT_FLOAT_EQ(o.cover().alpha(), 1.0f);
    o.w.scene.frame(0.02f);
    EXPECT_TRUE(o.opening().adbool);
    EXPECT_NE(o.w.net().overlay(), nullptr);
    EXPECT_TRUE(o.w.scene.rt().get<tv::AudioSystem>()->paused());
    // The fade finishes even though the ad overlay is up and audio is paused.
    o.w.run(1.05);
    o.expectCleared();
}

}  // namespace
