// The load cue by the bucket readout: its words, how long they stay (in game time), its sound
// and the hooks others watch.
#include <gtest/gtest.h>

#include <string>

#include "machine/LoadCue.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiText.h"
#include "support/HeadlessScene.h"

namespace {

using tvtest::HeadlessScene;

// Gives the load cue a scene of its own: the cue object carries both the script and its sound
// source, and its child panel holds the words. The tests call Loaded and Dumped directly and let
// time run. Their waits are all chosen around the showSeconds of 2, so changing it means changing
// them.
const char* kHud = R"({"objects": [
  {"name": "Cue", "components": [
     {"type": "LoadCue", "text": "Cue/Panel/Text", "panel": "Cue/Panel", "sound": "Cue", "showSeconds": 2},
     {"type": "AudioSource", "playOnAwake": false}],
   "children": [{"name": "Panel", "ui": {}, "children": [{"name": "Text", "ui": {}, "text": {"text": ""}}]}]}
]})";

struct LoadCueTest : ::testing::Test {
    HeadlessScene s{HeadlessScene::Json{kHud}};
    LoadCue& cue = s.get<LoadCue>("Cue");
    bool panelOn() { return s.object("Cue/Panel").activeSelf(); }
    std::string words() { return s.get<tv::UiText>("Cue/Panel/Text").text; }
    // One frame runs before each test body, so the first check sees the cue as it stands after its
    // start.
    LoadCueTest() { s.frame(); }
};

TEST_F(LoadCueTest, ALoadIsToldWithWordsAndASoundThatGoAfterAWhile) {
    EXPECT_FALSE(panelOn()) << "nothing to tell at the start";
    int told = 0;
    cue.onLoaded.addListener([&] { ++told; });
    cue.Loaded();
    s.frame();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(cue.carrying());
    EXPECT_EQ(cue.loads(), 1);
    EXPECT_TRUE(panelOn());
    EXPECT_EQ(words(), "LOADED");
    EXPECT_TRUE(s.get<tv::AudioSource>("Cue").isPlaying()) << "the cue sound plays";
    // 1.8 s stays inside the 2 s, and the further 0.4 s goes past it.
    s.runSeconds(1.8f);
    EXPECT_TRUE(panelOn());
    s.runSeconds(0.4f);
    EXPECT_FALSE(panelOn());
    EXPECT_EQ(cue.showing(), "");
    EXPECT_TRUE(cue.carrying()) << "the load stays in the bucket after the words go";
}

TEST_F(LoadCueTest, ADumpSaysItsCountAndANewCueStartsItsOwnTime) {
    int dumped = 0;
    cue.onDumped.addListener([&] { ++dumped; });
    cue.Loaded();
    // DUMPED arrives with 0.5 s of LOADED left. Had it kept the old end time, the panel would be
    // gone at the check 1.5 s later.
    s.runSeconds(1.5f);
    cue.Dumped(2, 3);
    s.frame();
    EXPECT_EQ(dumped, 1);
    EXPECT_FALSE(cue.carrying());
    EXPECT_EQ(cue.dumps(), 1);
    EXPECT_EQ(words(), "DUMPED 2/3");
    s.runSeconds(1.5f);  // 3 s after LOADED, 1.5 s after DUMPED
    EXPECT_TRUE(panelOn());
    EXPECT_EQ(cue.showing(), "DUMPED 2/3");
}

TEST_F(LoadCueTest, PausedTheWordsWait) {
    cue.Loaded();
    s.rt().time().setTimeScale(0);
    s.runSeconds(5);
    EXPECT_TRUE(panelOn());
    s.rt().time().setTimeScale(0.5f);
    s.runSeconds(3);  // 1.5 s of game time
    EXPECT_TRUE(panelOn());
    // At half speed this adds 0.6 s to the 1.5 s already counted, making 2.1 s.
    s.runSeconds(1.2f);
    EXPECT_FALSE(panelOn());
}

}  // namespace
