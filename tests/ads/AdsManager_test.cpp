/*
 * Drives AdsManager against a simulated ad network and checks consent, loading and retries,
 * showing, scene reloads and what gets written to logs and files. Each test builds an AdsWorld,
 * adjusts its configuration where needed, loads a small scene made from JSON and advances time
 * with run or frame. Many waits rest on one figure: the manager requests its ads 1.5 s after
 * start-up, and again 1.5 s after a failed load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <fstream>
#include <sstream>

#include "ads/AdsManager.h"
#include "support/AdsWorld.h"
#include "ads/RewardButton.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/LocalAttribution.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/ScreenSleep.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiButton.h"

namespace {

using adstest::AdsWorld;

// The extra text is pasted straight after the managers object inside the JSON array, so it must
// begin with a comma, as kOffer does.
std::string managersScene(const std::string& more = "") {
    return std::string(R"({"objects": [)") + adstest::kManagersObject + more + "]}";
}

const char* kOffer = R"(, {"name": "Offer", "components": [{"type": "UiImage"}, {"type": "UiButton"},
                          {"type": "RewardButton", "enableDisable": false}]})";

// One row of the consent table. In state, 0 is unknown, 1 means the consent rules apply and 2 that
// they do not. The name goes into the failure messages to tell the rows apart.
struct ConsentCase {
    const char* name;
    int state;          // what the SDK reports
    int storedConsent;  // gdpr_accepted before the run
    bool editor;
    bool attributionStarts;
    int consentAfter;    // gdpr_accepted after the report
    bool toldConsent;    // what the ad network is told
    const char* logLine; // "" for none
};
struct AdsManagerConsent : ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdsManagerConsent, TheReportDecidesAttributionAndTheNetworkHearsTheRecordedAnswer) {
    const ConsentCase& c = GetParam();
    tv::Log::clear();
    AdsWorld w{[&](tv::ServiceConfig& cfg) {
        cfg.adNetwork.consentDialogState = c.state;
        cfg.editor = c.editor;
    }};
    // Written before the scene loads, so the manager finds it when it starts. A row with 0 leaves
    // the key unset, as on a first run.
    if (c.storedConsent) w.scene.prefs().setInt("gdpr_accepted", c.storedConsent);
    w.load(managersScene());
    w.run(0.1);
    tv::LocalAttribution& attribution = w.services->localAttribution();
    EXPECT_EQ(attribution.initialized(), c.attributionStarts) << c.name;
    if (c.attributionStarts) EXPECT_EQ(attribution.customUserId(), w.services->deviceUniqueIdentifier());
    EXPECT_EQ(w.scene.prefs().getInt("gdpr_accepted"), c.consentAfter) << c.name;
    // Compared as optionals, so a network that was never told anything fails the check even where
    // the expected answer is false.
    EXPECT_EQ(w.net().hasUserConsent(), std::optional<bool>(c.toldConsent)) << c.name;
    EXPECT_EQ(w.net().isAgeRestrictedUser(), std::optional<bool>(false));
    EXPECT_EQ(w.net().doNotSell(), std::optional<bool>(false));
    if (*c.logLine) EXPECT_EQ(tv::Log::count(c.logLine), 1u) << c.name;
    EXPECT_TRUE(w.manager()._isSdkInitialized);
    EXPECT_TRUE(w.services->screenSleep().neverSleeps());
    // Ads are set up whatever the answer: both units are asked for after 1.5 s.
    w.run(1.6);
    EXPECT_EQ(w.net().loadRequests(false), 1) << c.name;
    EXPECT_EQ(w.net().loadRequests(true), 1) << c.name;
}

// An unknown state starts attribution but records nothing and tells the network false. Where the
// rules apply, the stored answer decides both. Where they do not, consent is recorded as 1. The
// last row has the same state 2 but runs as the editor, and must behave like a first run in a
// consent zone.
INSTANTIATE_TEST_SUITE_P(
    States, AdsManagerConsent,
    ::testing::Values(
        ConsentCase{"unknown", 0, 0, false, true, 0, false,
                    "GDPR Consent dialog state is unknown, but will check later , Loading next scene"},
        ConsentCase{"applies, not yet accepted", 1, 0, false, false, 0, false, "its a gdpr zone"},
        ConsentCase{"applies, accepted before", 1, 1, false, true, 1, true, "its a gdpr zone"},
        ConsentCase{"does not apply", 2, 0, false, true, 1, true, ""},
        ConsentCase{"the editor plays a consent zone", 2, 0, true, false, 0, false, "its a gdpr zone"}));

TEST(AdsManager, AcceptingThePopupRecordsConsentAndStartsAttribution) {
    AdsWorld w{[](tv::ServiceConfig& cfg) { cfg.adNetwork.consentDialogState = 1; }};
    w.load(managersScene());
    w.run(0.1);
    // Pins the starting point, no attribution and a refusal told to the network, so that the
    // changes checked below can come only from the acceptance.
    ASSERT_FALSE(w.services->localAttribution().initialized());
    ASSERT_EQ(w.net().hasUserConsent(), std::optional<bool>(false));
    // The test sets the flag and the zero time scale by hand, in place of an open popup, so that
    // their reset by GdprPopupAccepted can be seen.
    w.manager().gdprChecking = true;
    w.scene.rt().time().setTimeScale(0);  // the popup pauses the game
    w.manager().GdprPopupAccepted();
    EXPECT_EQ(w.scene.rt().time().timeScale(), 1.0f);
    EXPECT_EQ(w.scene.prefs().getInt("gdpr_accepted"), 1);
    EXPECT_EQ(w.net().hasUserConsent(), std::optional<bool>(true));
    EXPECT_FALSE(w.manager().gdprChecking);
    EXPECT_TRUE(w.services->localAttribution().initialized());
    EXPECT_EQ(w.services->localAttribution().customUserId(), w.services->deviceUniqueIdentifier());
}

TEST(AdsManager, EachFailedLoadIsRetriedOneAndAHalfSecondsLaterWithTheButtonsOff) {
    tv::Log::clear();
    AdsWorld w{[](tv::ServiceConfig& cfg) {
        // With a fill rate of 0 every request fails, 0.25 s after it is made. Requests are then
        // due at about 1.5, 3.25 and 5 s and failures at 1.75 and 3.5 s, well within the 10 s
        // limit of the loop.
        cfg.adNetwork.fillRate = 0;
        cfg.adNetwork.loadLatency = 0.25f;
    }};
    w.load(managersScene(kOffer));
    tv::Runtime& rt = w.scene.rt();
    std::vector<double> failures, requests;
    w.net().rewarded.loadFailed.connect([&](const std::string&, int) { failures.push_back(rt.time().time()); });
    auto& button = w.scene.get<RewardButton>("Offer");
    int seen = 0;
    while (failures.size() < 2 || requests.size() < 3) {
        w.scene.frame();
        ASSERT_LT(rt.time().time(), 10.0) << "the loads stopped";
        // The network offers only a running total of requests, so each rise since the last frame
        // is turned into a time stamp here.
        for (; seen < w.net().loadRequests(true); ++seen) requests.push_back(rt.time().time());
        if (!failures.empty()) {
            ASSERT_FALSE(button.myButton->interactable);
            ASSERT_FALSE(button.rvLoaded);
            ASSERT_FALSE(w.manager().isAdLoaded);
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        // Failure i is answered by request i + 1, since request 0 is the first load. The lower
        // bound allows for floating-point error, the upper one for the retry having to wait for a
        // frame.
        EXPECT_GE(requests[i + 1] - failures[i], 1.5 - 1e-6) << i;
        EXPECT_LT(requests[i + 1] - failures[i], 1.5 + 1.0 / 30) << i;
    }
    EXPECT_EQ(tv::Log::count("Rewarded ad failed to load with error code: "), failures.size());
    // The whole line must match, so the unit can appear only as the words in brackets and never as
    // its real id.
    for (auto& line : tv::Log::lines())
        if (line.find("Rewarded ad failed to load") != std::string::npos)
            EXPECT_TRUE(std::regex_match(line, std::regex(R"(Rewarded ad failed to load with error code: -?\d+ \[rewarded unit\])")))
                << line;
}

TEST(AdsManager, AnInterstitialIsShownOnlyWhenReadyAndPausesTheGameSoundUntilClosed) {
    tv::Log::clear();
    AdsWorld w;
    w.load(managersScene());
    w.manager().ShowInterstitial();  // nothing loaded yet: nothing happens
    w.run(0.1);
    EXPECT_EQ(w.net().overlay(), nullptr);
    w.run(2);
    ASSERT_TRUE(w.net().isInterstitialReady(w.config.interstitialAdUnitId));
    w.manager().ShowInterstitial();
    w.run(0.1);
    ASSERT_NE(w.net().overlay(), nullptr);
    EXPECT_TRUE(w.scene.rt().get<tv::AudioSystem>()->paused());
    EXPECT_FALSE(w.tapClose()) << "an interstitial can be closed only after it has played";
    // The ad is over within the next 0.5 s, so at most that much is left here, and the text must
    // still say 1 rather than 0.
    EXPECT_EQ(w.net().overlay()->countdownText(), "Close in 1");
    w.run(0.5);
    EXPECT_EQ(w.net().overlay()->countdownText(), "") << "no 'Close in 0' beside the close button";
    ASSERT_TRUE(w.tapClose());
    w.run(0.05);
    EXPECT_EQ(w.net().overlay(), nullptr);
    EXPECT_FALSE(w.scene.rt().get<tv::AudioSystem>()->paused());
    EXPECT_EQ(w.social().count("ad_interstitial_shown"), 1u);
    // One request for the ad that was shown and one for the next.
    EXPECT_EQ(tv::Log::count("Interstitial ad requesting to load [interstitial unit]"), 2u);
}

TEST(AdsManager, ASecondManagerFromAReloadedSceneDestroysItselfAndButtonsOfTheOldSceneLeaveTheList) {
    adstest::TempDir dir{"scenes"};
    const std::string file = dir.path + "/early.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded from it.
    std::ofstream(file) << managersScene(kOffer);
    AdsWorld w;
    tv::Runtime& rt = w.scene.rt();
    ASSERT_TRUE(rt.scenes().loadSceneNow(file));
    w.run(0.1);
    AdsManager* first = AdsManager::instance.get();
    RewardButton* oldButton = w.scene.scene().find("Offer")->getComponent<RewardButton>();
    ASSERT_EQ(first->allRewardButtons, std::vector<RewardButton*>{oldButton});
    rt.scenes().loadScene(tv::SceneFile{file});  // as the game reloads: at the end of a frame
    // Gives the deferred load a frame end to happen in. After it oldButton belongs to a scene that
    // is gone and must not be dereferenced.
    w.run(0.1);
    ASSERT_EQ(rt.scenes().loadCount(), 2u);
    EXPECT_EQ(AdsManager::instance.get(), first);
    // The surviving manager came from the first load, so the one in the reloaded file must have
    // removed itself.
    EXPECT_EQ(w.scene.scene().findObjectsOfType<AdsManager>().size(), 1u);
    RewardButton* newButton = w.scene.scene().find("Offer")->getComponent<RewardButton>();
    EXPECT_EQ(first->allRewardButtons, std::vector<RewardButton*>{newButton});
    // The next readiness change walks the list without touching the freed button.
    w.run(2);
    EXPECT_TRUE(newButton->rvLoaded);
}

TEST(AdsManager, ADestroyedRewardButtonLeavesTheList) {
    // A latency of 1 s puts the first load at about 2.5 s, so the button is destroyed at 0.1 s
    // while the ad is still pending. The last run ends at 3.2 s, after the load has come in.
    AdsWorld w{[](tv::ServiceConfig& cfg) { cfg.adNetwork.loadLatency = 1; }};
    w.load(managersScene(kOffer));
    w.run(0.1);
    ASSERT_EQ(w.manager().allRewardButtons.size(), 1u);
    w.scene.scene().destroy(w.scene.object("Offer"));
    w.run(0.1);
    EXPECT_TRUE(w.manager().allRewardButtons.empty());
    w.run(3);  // loaded: the manager refreshes the (now empty) list
    EXPECT_TRUE(w.manager().isAdLoaded);
}

TEST(AdsManager, NoKeyOrIdReachesTheLogOrAnEventFile) {
    tv::Log::clear();
    AdsWorld w;
    w.load(managersScene(kOffer));
    w.run(2);
    w.scene.get<RewardButton>("Offer").WatchRewardedVideo();
    // Long enough for the rewarded ad to play out, so that the close tap is accepted. The
    // rewarded_count check then proves that the whole path ran and had its chance to write.
    w.run(0.7);
    ASSERT_TRUE(w.tapClose());
    w.run(0.1);
    ASSERT_EQ(w.scene.prefs().getInt("rewarded_count"), 1);
    std::string everything;
    for (auto& line : tv::Log::lines()) everything += line + "\n";
    // Gathers every file under the data folder except device_id, because the device identifier is
    // itself one of the strings searched for below.
    for (auto& entry : std::filesystem::recursive_directory_iterator(w.dataDir))
        if (entry.is_regular_file() && entry.path().filename() != "device_id") {
            std::ifstream in(entry.path());
            everything += std::string(std::istreambuf_iterator<char>(in), {});
        }
    // Without this, a folder that was empty or not read would let the searches below pass with
    // nothing to search.
    ASSERT_NE(everything.find("sdk_initialize"), std::string::npos);  // the files were read
    // A failure prints only the first six characters, so the test's own output does not reveal the
    // full value.
    for (const std::string& secret : {w.config.adSdkKey, w.config.interstitialAdUnitId, w.config.rewardedAdUnitId,
                                      w.services->deviceUniqueIdentifier()})
        EXPECT_EQ(everything.find(secret), std::string::npos) << "leaked: " << secret.substr(0, 6) << "…";
}

}  // namespace
