// The privacy notice on the first scene: shown until agreed, then skipped on every start.
#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "shell/KemraPrivacyPolicyController.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ServiceConfig.h"
#include "support/ShellWorld.h"

namespace {

using shelltest::ShellWorld;

constexpr const char* kNotice = "Canvas/Notice";
constexpr const char* kContinue = "Canvas/Notice/Card/ContinueButton";

TEST(KemraPrivacyPolicyController, FirstStartWaitsThenContinueStoresTheAgreementAndLoadsPositionOne) {
    ShellWorld w("consent-first");
    w.start();
    EXPECT_EQ(w.activeScene(), w.rt().scenes().buildList().front());
    w.s().runSeconds(2);
    EXPECT_TRUE(w.active(kNotice)) << "the notice waits for the player";
    // Still only the load of the first scene: nothing moved on during the two seconds.
    EXPECT_EQ(w.rt().scenes().loadCount(), 1u);
    ASSERT_TRUE(w.tap(kContinue));
    EXPECT_EQ(w.store().getInt("PolicyAgreed"), 1);
    EXPECT_FALSE(w.active(kNotice));
    // The agreement is stored and the notice hidden within the tap itself, but the scene changes
    // only once a frame has run.
    w.s().frame();
    EXPECT_EQ(w.rt().scenes().activeBuildIndex(), 1);
    EXPECT_EQ(w.activeScene(), "Splash");
}

// The -1 keeps a missing key apart from a stored 0. The tag names both the world and the test
// case, so it must be unique and made of characters gtest allows in names.
struct StoredAgreement {
    const char* tag;
    int stored;  // -1: never written
    bool skips;
};

class ConsentOnLaterStarts : public ::testing::TestWithParam<StoredAgreement> {};

TEST_P(ConsentOnLaterStarts, OnlyAStoredOneSkipsTheNotice) {
    const auto c = GetParam();
    ShellWorld w(std::string("consent-") + c.tag);
    // Set before start(), so that the value is already in the store when the notice first looks.
    if (c.stored >= 0) w.seed = [&](tv::PrefsStore& p) { p.setInt("PolicyAgreed", c.stored); };
    w.start();
    w.s().frame();  // the notice starts: it hides itself and the splash loads, or it stays
    EXPECT_EQ(w.active(kNotice), !c.skips) << c.tag;
    EXPECT_EQ(w.activeScene(), c.skips ? "Splash" : "PrivacyConsent") << c.tag;
}

// The 2 shows that the value must equal 1; being non-zero is not enough.
INSTANTIATE_TEST_SUITE_P(Stored, ConsentOnLaterStarts,
                         ::testing::Values(StoredAgreement{"absent", -1, false}, StoredAgreement{"zero", 0, false},
                                           StoredAgreement{"one", 1, true}, StoredAgreement{"two", 2, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// On disk the moment the player agrees, whatever else the frame saves: a run that ends hard
// right after must not ask again.
TEST(KemraPrivacyPolicyController, TheAgreementIsOnDiskAtOnce) {
    ShellWorld w("consent-disk");
    w.start();
    w.s().runSeconds(1);
    w.s().get<KemraPrivacyPolicyController>(kNotice).OnClickContinueButton();
    EXPECT_EQ(w.onDisk("PolicyAgreed"), 1);
}

TEST(KemraPrivacyPolicyController, AgreeingOnceSkipsTheNoticeOnTheNextStart) {
    ShellWorld w("consent-again");
    w.start();
    w.s().frame();
    ASSERT_TRUE(w.tap(kContinue));
    w.s().frame();
    // The store outlives the restart, so the 1 written by the tap is what the second start finds.
    w.restart();
    w.s().frame();  // the notice hides itself and asks for the splash at its first frame
    EXPECT_EQ(w.activeScene(), "Splash");
}

TEST(KemraPrivacyPolicyController, ThePolicyButtonOpensThePolicyAndLeavesTheNoticeUp) {
    ShellWorld w("consent-policy");
    w.start();
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/PrivacyButton"));
    ASSERT_EQ(w.launcher.started.size(), 1u);
    // The address is passed as an argument of its own, exactly as configured.
    EXPECT_EQ(w.launcher.started[0], (std::vector<std::string>{"xdg-open", w.config().privacyPolicyUrl}));
    // A second more, to catch a notice that closes late.
    w.s().runSeconds(1);
    EXPECT_TRUE(w.active(kNotice));
    EXPECT_EQ(w.activeScene(), "PrivacyConsent");
    ASSERT_TRUE(w.tap(kContinue));  // the player can still go on
    w.s().frame();
    EXPECT_EQ(w.activeScene(), "Splash");
}

TEST(KemraPrivacyPolicyController, QuitEndsTheGameWithoutAgreeing) {
    ShellWorld w("consent-quit");
    w.start();
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/QuitButton"));
    w.s().frame();
    EXPECT_TRUE(w.rt().quitRequested());
    // The key must be absent, not merely 0: quitting writes no answer.
    EXPECT_FALSE(w.store().hasKey("PolicyAgreed"));
}

}  // namespace
