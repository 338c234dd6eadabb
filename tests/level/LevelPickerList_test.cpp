/*
 * Calls the picker's handlers directly on a small level-flow scene and checks what they show,
 * store and load. The progress record links the parts: levelnumber writes the choice there at
 * once, and the game manager's Next button then counts from it. Handlers that change the scene
 * take effect on the following frame, while changes to the record and to visible objects are
 * checked straight after the call.
 */
#include "level/LevelPickerList.h"

#include <gtest/gtest.h>

#include "support/LevelFlowFixture.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiImage.h"

using tvtest::LevelFlowScene;
using tvtest::playing;

namespace {

// completed is the expected answer for number, and must agree with the store that the test below
// prepares.
struct PickCase {
    int number;
    bool completed;
};

class Choosing : public ::testing::TestWithParam<PickCase> {};

TEST_P(Choosing, ShowsAlreadyselectForCompletedLevelsAndStoresTheChoiceAtOnce) {
    const PickCase c = GetParam();
    // playing(2) fills the store first, then level 5 alone is marked as done. The current level 2
    // is not among the cases, so finding c.number in the store proves that it was written.
    LevelFlowScene f([](tv::PrefsStore& p) {
        playing(2)(p);
        p.setInt("Level5", 1);
    });
    f.s.get<LevelPickerList>("Canvas/LevelSelection/Picker").levelnumber(c.number);
    EXPECT_EQ(f.active("Canvas/LevelSelection/AlreadySelect"), c.completed) << c.number;
    EXPECT_EQ(f.active("Canvas/LevelSelection/Select"), !c.completed) << c.number;
    EXPECT_EQ(f.s.prefs().getInt("level"), c.number);  // written before any play request
    // The image's own enabled flag stays on even for level 5, where the Select object is inactive:
    // the two switches are separate.
    EXPECT_TRUE(f.s.get<tv::UiImage>("Canvas/LevelSelection/Select").enabled());
    EXPECT_FALSE(f.s.get<tv::UiImage>("Canvas/LevelSelection/Bonus").enabled());
}

INSTANTIATE_TEST_SUITE_P(Levels, Choosing, ::testing::Values(PickCase{5, true}, PickCase{6, false}, PickCase{1, false},
                                                             PickCase{13, false}));

TEST(LevelPickerList, StartHidesTheBonusMarker) {
    LevelFlowScene f(playing(3));
    EXPECT_FALSE(f.s.get<tv::UiImage>("Canvas/LevelSelection/Bonus").enabled());
}

TEST(LevelPickerList, AChoiceThenNextStartsTheLevelAfterTheChosenOne) {
    // The outcome buttons read the same record, so the chosen level counts from then on.
    LevelFlowScene f(playing(2));
    // Next goes from the chosen 9 to 10; counting from the level the scene started with would give
    // 3.
    f.s.get<LevelPickerList>("Canvas/LevelSelection/Picker").levelnumber(9);
    f.gm().btn_Next();
    EXPECT_EQ(f.record().Level(), 10);
}

TEST(LevelPickerList, PlayLoadsTheLoadingScene) {
    LevelFlowScene f(playing(2));
    f.s.get<LevelPickerList>("Canvas/LevelSelection/Picker").levelplay();
    // The request is carried out on the next frame, so the active scene is checked only after it.
    f.s.frame();
    EXPECT_EQ(f.s.rt().scenes().activeSceneName(), "LoadingScene");
}

TEST(LevelPickerList, RemoveinstructionHidesEveryEntry) {
    LevelFlowScene f(playing(4));
    f.s.get<LevelPickerList>("Canvas/LevelSelection/Picker").removeinstruction();
    EXPECT_FALSE(f.active("Canvas/LevelSelection/Entries/E04"));
    EXPECT_FALSE(f.active("Canvas/LevelSelection/Highlights/H04"));
}

TEST(LevelPickerList, AnEntryWiredToNoLevelLeavesTheRecordAlone) {
    LevelFlowScene f(playing(4));
    // 14 is one past the last level. It is refused and named in the log, and the record keeps 4.
    f.s.get<LevelPickerList>("Canvas/LevelSelection/Picker").levelnumber(14);
    EXPECT_EQ(f.record().Level(), 4);
    EXPECT_TRUE(tv::Log::contains("no level 14"));
}

}  // namespace
