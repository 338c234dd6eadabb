#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "support/AdsWorld.h"
#include "ads/myads.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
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
  {"name": "Opening", "components": [{"type": "myads", "HUD": "HUD"}]}
]})";

struct Opening {
    explicit Opening(std::function<void(tv::ServiceConfig&)> tweak = {}, bool withManager = true) : w(std::move(tweak)) {
        if (withManager) w.load(std::string(R"({"objects": [)") + adstest::kManagersObject + "]}");
    }
    void open() { w.load(kOpening); }
    tv::UiImage& cover() { return w.scene.get<tv::UiImage>("Canvas/Cover"); }
    tv::MarkerLayer& hud() { return w.scene.get<tv::MarkerLayer>("HUD"); }
    AdsWorld w;
};

// The level's own fade clears the cover; a second fader made the start brightness jump.
TEST(myads, HidesTheMarkersAndLeavesTheCoverToTheLevelsFade) {
    for (bool withManager : {true, false}) {
        Opening o{[](tv::ServiceConfig& cfg) { cfg.adNetwork.sdkInitDelay = 30; }, withManager};
        o.open();
        EXPECT_FALSE(o.hud().drawing);
        o.w.run(1.5);
        EXPECT_FLOAT_EQ(o.cover().alpha(), 1.0f) << withManager;
        EXPECT_TRUE(o.cover().object().activeSelf());
        EXPECT_EQ(o.w.net().overlay(), nullptr);  // nothing to show
    }
}

TEST(myads, AReadyInterstitialIsShownAtTheOpening) {
    Opening o;
    o.w.run(2);  // both units loaded
    ASSERT_TRUE(o.w.manager().isAdLoaded);
    o.open();
    o.w.scene.frame(0.02f);
    EXPECT_NE(o.w.net().overlay(), nullptr);
    EXPECT_TRUE(o.w.scene.rt().get<tv::AudioSystem>()->paused());
    EXPECT_FLOAT_EQ(o.cover().alpha(), 1.0f);
}

// A level's end and the next level's start both ask for an interstitial: with no play between
// them the player would meet two in a row. Paused time and loading are not play.
TEST(myads, NoTwoAdsBackToBackButAfterSomePlayTheNextRequestShows) {
    Opening o;
    o.w.run(2);
    o.open();
    o.w.scene.frame(0.02f);
    ASSERT_NE(o.w.net().overlay(), nullptr) << "the run's first request shows";
    o.w.run(0.6);
    ASSERT_TRUE(o.w.tapClose());
    tv::Runtime& rt = o.w.scene.rt();
    const std::string unit = o.w.config.interstitialAdUnitId;
    auto shows = [&] {
        o.w.scene.frame(0.02f);
        EXPECT_TRUE(o.w.net().isInterstitialReady(unit)) << "nothing to hold back";
        o.w.manager().ShowInterstitial();
        o.w.scene.frame(0.02f);
        return o.w.net().overlay() != nullptr;
    };
    o.w.run(2);  // the next one loads meanwhile
    EXPECT_FALSE(shows()) << "two ads back to back";
    rt.time().setTimeScale(0);
    o.w.run(30);
    EXPECT_FALSE(shows()) << "a long pause is no play";
    rt.time().setTimeScale(1);
    o.w.run(o.w.manager().minPlayBetweenInterstitials - 2 + 0.2);
    EXPECT_TRUE(shows()) << "after some play the level flow's request is kept";
}

}  // namespace
