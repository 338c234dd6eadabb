/*
 * Calls GameManager as the game and its buttons would and checks what is left in the prefs store,
 * the panels, the log and the active scene. Each test builds a LevelFlowScene over a store
 * prepared by playing(level, unlock), acts through f.gm(), and lets frames or seconds pass where a
 * fade, a slide or a scene load needs them. f.reload() loads the scene again over the same store,
 * so a choice or result that must last has to be saved. completelevelcheck is static and so
 * outlives a scene, unlike the limit of one outcome, which ends with the load.
 */
#include "level/GameManager.h"

#include <gtest/gtest.h>

#include "support/LevelFlowFixture.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

using tvtest::LevelFlowScene;
using tvtest::playing;

namespace {

enum class Outcome { Complete, Over };

void run(GameManager& gm, Outcome o) {
    if (o == Outcome::Complete)
        gm.LevelComplete();
    else
        gm.GameOver();
}

struct OutcomePair {
    const char* name;
    Outcome first, second;
};

class OneOutcomePerLoad : public ::testing::TestWithParam<OutcomePair> {};

TEST_P(OneOutcomePerLoad, SecondOutcomeChangesNothing) {
    const OutcomePair c = GetParam();
    LevelFlowScene f(playing(3, 3));
    run(f.gm(), c.first);
    // Cleared between the two calls, so the count below sees only what the second one logs.
    tv::Log::clear();
    run(f.gm(), c.second);
    if (c.first == Outcome::Complete) {
        EXPECT_TRUE(f.active("Canvas/LevelComplete")) << c.name;
        EXPECT_FALSE(f.active("Canvas/GameOver")) << c.name;
        EXPECT_FALSE(f.gm().isOver) << c.name;
        EXPECT_TRUE(f.active("Canvas/HUD/GamePlay")) << c.name;  // the panel stays behind completion
        EXPECT_EQ(f.record().LevelUnlock(), 4) << c.name;         // raised once only
        EXPECT_EQ(tv::Log::count("Level Complete Fun"), 0u) << c.name;
    } else {
        EXPECT_TRUE(f.active("Canvas/GameOver")) << c.name;
        EXPECT_FALSE(f.active("Canvas/LevelComplete")) << c.name;
        EXPECT_FALSE(f.s.prefs().hasKey("Level3")) << c.name;
        EXPECT_EQ(f.record().LevelUnlock(), 3) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, OneOutcomePerLoad,
                         ::testing::Values(OutcomePair{"complete twice", Outcome::Complete, Outcome::Complete},
                                           OutcomePair{"over after complete", Outcome::Complete, Outcome::Over},
                                           OutcomePair{"complete after over", Outcome::Over, Outcome::Complete}));

// Completing twice still logs one line, so a level is not reported as achieved twice in one load.
TEST(GameManager, OutcomesAreReportedWithTheLevel) {
    {
        LevelFlowScene f(playing(3, 3));
        f.gm().LevelComplete();
        f.gm().LevelComplete();
        EXPECT_EQ(tv::Log::count("level_achieved 3"), 1u);
    }
    {
        LevelFlowScene f(playing(5));
        f.gm().GameOver();
        EXPECT_EQ(tv::Log::count("level_failed 5"), 1u);
        EXPECT_FALSE(f.s.prefs().hasKey("Level5"));  // a failure saves nothing
    }
}

TEST(GameManager, TheNextSceneLoadAllowsAnOutcomeAgain) {
    LevelFlowScene f(playing(3, 3));
    f.gm().GameOver();
    f.reload();
    f.gm().LevelComplete();
    EXPECT_TRUE(f.active("Canvas/LevelComplete"));
    EXPECT_EQ(f.s.prefs().getInt("Level3"), 1);
}

// level and unlock are the stored values the scene starts from; the rest is what completing must
// leave. wraps is the expected completelevelcheck, set when the last level sends the player back
// to level 1.
struct CompletionCase {
    int level, unlock;
    int unlockAfter, levelAfter;
    bool wraps;
};

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, StoresTheKeyAndUnlocksUpToTwelveInOneFlush) {
    const CompletionCase c = GetParam();
    LevelFlowScene f(playing(c.level, c.unlock));
    // The counter is static and may already have counted other saves, so only the difference tells
    // what completing adds.
    const uint64_t flushesBefore = tv::PlayerPrefs::flushCount();
    f.gm().LevelComplete();
    // The key, the unlock, the wrap and the machine's spot are one transaction, also for a
    // replayed level that unlocks nothing.
    EXPECT_EQ(tv::PlayerPrefs::flushCount() - flushesBefore, 1u);
    EXPECT_EQ(f.s.prefs().getInt("Level" + std::to_string(c.level)), 1);
    EXPECT_EQ(f.record().LevelUnlock(), c.unlockAfter);
    // Completing leaves the current level alone, since btn_Next is what advances it; level 13 is
    // the exception and is already stored as 1 here.
    EXPECT_EQ(f.record().Level(), c.levelAfter);
    EXPECT_EQ(GameManager::completelevelcheck, c.wraps);
    // The record is on disk (in the store) as well as in memory.
    EXPECT_EQ(f.s.prefs().getInt("levelUnlock"), c.unlockAfter);
}

INSTANTIATE_TEST_SUITE_P(Levels, Completion,
                         ::testing::Values(CompletionCase{3, 3, 4, 3, false},    // the newest level unlocks the next
                                           CompletionCase{2, 5, 5, 2, false},    // a replayed level unlocks nothing
                                           CompletionCase{5, 5, 6, 5, false},    // and sets the fixed spawn
                                           CompletionCase{11, 11, 12, 11, false},
                                           CompletionCase{12, 12, 12, 12, false},  // 12 is the ceiling
                                           CompletionCase{13, 12, 12, 1, true}));  // the last level wraps to 1

// Completing level 13 has already put the level back to 1 and raised completelevelcheck. btn_Next
// must then load level 1 as it stands, not step on to 2, and must leave the flag down.
TEST(GameManager, NextAfterTheLastLevelLoadsLevelOneWithoutAdvancing) {
    LevelFlowScene f(playing(13, 12));
    f.gm().LevelComplete();
    f.gm().btn_Next();
    EXPECT_EQ(f.record().Level(), 1);
    EXPECT_FALSE(GameManager::completelevelcheck);
    f.s.frame();
    EXPECT_EQ(f.s.rt().scenes().activeSceneName(), "LoadingScene");
}

struct NextCase {
    int level;
    int after;
};

class NextButton : public ::testing::TestWithParam<NextCase> {};

// The level has not been completed first, so btn_Next itself makes the step: 1 gives 2 and 12
// gives 13, while 13 is the last and stays.
TEST_P(NextButton, RaisesTheLevelWithinTheRootList) {
    LevelFlowScene f(playing(GetParam().level));
    f.gm().btn_Next();
    EXPECT_EQ(f.record().Level(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Levels, NextButton, ::testing::Values(NextCase{1, 2}, NextCase{12, 13}, NextCase{13, 13}));

// Level 5 ignores where the machine stands: it is put at x 12, z 40, yet the spot saved is the
// fixed one, with ry at 0.
TEST(GameManager, CompletingLevelFiveLeavesTheFixedSpawnSaved) {
    LevelFlowScene f(playing(5));
    f.s.object("Machine").transform().setPosition({12, -3, 40});
    f.gm().LevelComplete();
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("px"), -85.8f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("py"), -7.42f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("pz"), -32.33f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("ry"), 0.0f);
}

// Leaving by btn_Next would otherwise save the machine's place, here x 30, z 50. After level 5 it
// must not, or the fixed spot saved for level 6 would be lost.
TEST(GameManager, NextAfterLevelFiveKeepsTheFixedSpawnForLevelSix) {
    LevelFlowScene f(playing(5));
    f.s.object("Machine").transform().setPosition({12, -3, 40});
    f.gm().LevelComplete();
    f.s.object("Machine").transform().setPosition({30, -3, 50});  // driven on behind the panel
    f.gm().btn_Next();
    EXPECT_EQ(f.record().Level(), 6);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("px"), -85.8f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("pz"), -32.33f);
}

// Every way out of a level saves where the machine stands, except from a hazard: then the
// spot saved last stays (where the level began, or where it was completed).
struct WayOutCase {
    bool completedFirst;  // completed at (12, 40) before the machine drove on
    bool hazard;          // the machine then went into the water
    void (GameManager::*button)();
    float savedX;
};

class WayOut : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(WayOut, SavesTheSpotOnlyWhenTheMachineIsOutOfHazards) {
    const WayOutCase c = GetParam();
    LevelFlowScene f([](tv::PrefsStore& p) {
        // Runs first, so that the px set below is the value that stays. The start, the completion
        // and the end have different px values, -60, 12 and 70, so px alone tells which save was
        // the last.
        playing(3)(p);
        p.setFloat("px", -60);  // where the level began
    });
    tv::Transform& machine = f.s.object("Machine").transform();
    if (c.completedFirst) {
        machine.setPosition({12, -7.42f, 40});
        f.gm().LevelComplete();
    }
    machine.setPosition({70, -7.42f, 80});
    // GameOver stands for the hazard. After a completion it changes no panel, yet it must still
    // keep the button from saving: with Next the stored px stays 12, where without the hazard it
    // becomes 70.
    if (c.hazard) f.gm().GameOver();
    (f.gm().*c.button)();
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("px"), c.savedX);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WayOut,
                         ::testing::Values(WayOutCase{false, false, &GameManager::btn_Replay, 70},
                                           WayOutCase{false, true, &GameManager::btn_Replay, -60},
                                           WayOutCase{false, false, &GameManager::btn_MainMenu, 70},
                                           WayOutCase{false, true, &GameManager::btn_MainMenu, -60},
                                           WayOutCase{true, false, &GameManager::btn_Next, 70},
                                           WayOutCase{true, true, &GameManager::btn_Next, 12},
                                           WayOutCase{true, true, &GameManager::btn_Replay, 12}));

// x and z come from the machine, but the height does not: it stands at -3 and -7.42 is stored.
TEST(GameManager, CompletingAnotherLevelSavesWhereTheMachineStands) {
    LevelFlowScene f(playing(4));
    f.s.object("Machine").transform().setPosition({12, -3, 40});
    f.gm().LevelComplete();
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("px"), 12.0f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("py"), -7.42f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("pz"), 40.0f);
}

// The fill grows by a sixth each second: 3 s gives 0.5, where the tolerance of 0.03 is worth about
// 0.2 s, and after 6.1 s it must rest at exactly 1.
TEST(GameManager, StarFillsOverSixSecondsAndMarkersGoOff) {
    LevelFlowScene f(playing(2));
    f.s.runSeconds(5);  // markers are on by now
    // Without this the later check would pass on markers that had not come on at all.
    ASSERT_TRUE(f.s.get<tv::MarkerLayer>("Markers").drawing);
    f.gm().LevelComplete();
    auto& star = f.s.get<tv::UiImage>("Canvas/LevelComplete/Star");
    EXPECT_FLOAT_EQ(star.fillAmount, 0.0f);
    EXPECT_FALSE(f.s.get<tv::MarkerLayer>("Markers").drawing);
    f.s.runSeconds(3);
    EXPECT_NEAR(star.fillAmount, 0.5f, 0.03f);
    f.s.runSeconds(3.1);
    EXPECT_FLOAT_EQ(star.fillAmount, 1.0f);
}

TEST(GameManager, LateLevelCompleteWaitsGameTime) {
    LevelFlowScene f(playing(2));
    f.gm().latelevelcomplete(2);
    f.s.runSeconds(1.9);
    EXPECT_FALSE(f.active("Canvas/LevelComplete"));
    f.s.runSeconds(0.2);
    EXPECT_TRUE(f.active("Canvas/LevelComplete"));
}

// The waits add up to 2.1 s, 3.9 s and 4.2 s, so the markers must come on between the last two,
// about 4 s after the load.
TEST(GameManager, MarkersStayOffUntilTwoSecondsAfterTheFade) {
    LevelFlowScene f(playing(2));
    auto& markers = f.s.get<tv::MarkerLayer>("Markers");
    EXPECT_FALSE(markers.drawing);
    f.s.runSeconds(2.1);  // the cover has faded and gone
    EXPECT_FALSE(f.active("Canvas/BlackScreen"));
    EXPECT_FALSE(markers.drawing);
    f.s.runSeconds(1.8);
    EXPECT_FALSE(markers.drawing);
    f.s.runSeconds(0.3);
    EXPECT_TRUE(markers.drawing);
}

TEST(GameManager, PauseStopsTimeAndResumeRestartsIt) {
    LevelFlowScene f(playing(2));
    f.gm().btn_pause();
    EXPECT_EQ(f.s.rt().time().timeScale(), 0.0f);
    EXPECT_TRUE(f.active("Canvas/Pause"));
    EXPECT_FALSE(f.active("Canvas/HUD/GamePlay"));
    const double before = f.s.rt().time().time();
    f.s.runSeconds(1);
    EXPECT_EQ(f.s.rt().time().time(), before);  // game time stands still
    f.gm().btn_resume();
    EXPECT_EQ(f.s.rt().time().timeScale(), 1.0f);
    EXPECT_FALSE(f.active("Canvas/Pause"));
    EXPECT_TRUE(f.active("Canvas/HUD/GamePlay"));
    // The markers would otherwise wait about 4 s of game time, and the pause let none of it pass,
    // so it is btn_resume that turns them on.
    EXPECT_TRUE(f.s.get<tv::MarkerLayer>("Markers").drawing);
}

TEST(GameManager, PauseWorksAfterCompletion) {
    LevelFlowScene f(playing(2));
    f.gm().LevelComplete();
    f.gm().btn_pause();
    EXPECT_EQ(f.s.rt().time().timeScale(), 0.0f);
}

glm::vec4 colourOf(LevelFlowScene& f, const char* part) {
    return f.s.get<tv::MeshRenderer>(std::string("Machine/") + part).material.color;
}

// The reload is the real check: the paint has to come back from the stored choice, on the cab as
// well as the body.
TEST(GameManager, PaintChoiceSurvivesARestart) {
    LevelFlowScene f(playing(2));
    f.gm().changematerial(3);
    EXPECT_EQ(colourOf(f, "Body"), glm::vec4(0.8f, 0.1f, 0.1f, 1));
    EXPECT_EQ(f.s.prefs().getInt("C"), 3);
    f.reload();
    EXPECT_EQ(colourOf(f, "Body"), glm::vec4(0.8f, 0.1f, 0.1f, 1));
    EXPECT_EQ(colourOf(f, "Cab"), glm::vec4(0.8f, 0.1f, 0.1f, 1));
}

TEST(GameManager, WithoutAChoiceTheScenesPaintShows) {
    LevelFlowScene f(playing(2));
    EXPECT_EQ(colourOf(f, "Body"), glm::vec4(0.2f, 0.2f, 0.2f, 1));
}

// 7 is not a paint on offer. C ends up as 1 and not 7, so the unknown number is not what gets
// stored.
TEST(GameManager, AnUnknownColourCreatesTheKeysButRepaintsNothing) {
    LevelFlowScene f(playing(2));
    f.gm().changematerial(7);
    EXPECT_EQ(f.s.prefs().getInt("idC"), 1);
    EXPECT_EQ(f.s.prefs().getInt("C"), 1);
    EXPECT_EQ(colourOf(f, "Body"), glm::vec4(0.2f, 0.2f, 0.2f, 1));
}

TEST(GameManager, TreeTriggerActsOnlyOnLevelTwo) {
    for (int level : {2, 3}) {
        LevelFlowScene f(playing(level));
        f.gm().ontreetrigger("Levels/L05");
        EXPECT_EQ(f.active("Levels/L05"), level == 2) << level;
    }
}

// The two calls differ in what they move. ExmoveF takes the strip to -280 even when given another
// path, which is why LevelSelection must still be at 0 afterwards; ABmoveS moves the object it
// names, to -250.
TEST(GameManager, PaintStripSlidesToItsTwoStops) {
    LevelFlowScene f(playing(2));
    auto& strip = f.s.get<tv::UiRect>("Canvas/HUD/ColorStrip");
    f.gm().ExmoveF("Canvas/LevelSelection");  // the argument is ignored
    f.s.runSeconds(0.12);
    EXPECT_GT(strip.anchoredPosition.x, -240.0f) << "slides over a fifth of a second, not at once";
    EXPECT_LT(strip.anchoredPosition.x, 200.0f);
    f.s.runSeconds(0.18);
    EXPECT_FLOAT_EQ(strip.anchoredPosition.x, -280.0f);
    EXPECT_FLOAT_EQ(f.s.get<tv::UiRect>("Canvas/LevelSelection").anchoredPosition.x, 0.0f);
    f.gm().ABmoveS("Canvas/LevelSelection");
    f.s.runSeconds(0.3);
    EXPECT_FLOAT_EQ(f.s.get<tv::UiRect>("Canvas/LevelSelection").anchoredPosition.x, -250.0f);
}

TEST(GameManager, ReplayKeepsTheLevelAndLoadsTheLoadingScene) {
    LevelFlowScene f(playing(7));
    f.gm().btn_Replay();
    f.s.frame();
    EXPECT_EQ(f.record().Level(), 7);
    EXPECT_EQ(f.s.rt().scenes().activeSceneName(), "LoadingScene");
}

TEST(GameManager, MainMenuWaitsHalfASecondAndRestoresTimeScale) {
    LevelFlowScene f(playing(7));
    // Raised by hand, so that finding it down afterwards shows the button cleared it.
    GameManager::completelevelcheck = true;
    f.gm().btn_pause();
    f.gm().btn_MainMenu();
    EXPECT_FALSE(GameManager::completelevelcheck);
    EXPECT_EQ(f.s.rt().time().timeScale(), 1.0f);
    // Counted after the button: the flag and the time scale are restored at once, but 0.4 s later
    // no load may have been counted and the test scene must still be active.
    const auto loads = f.s.rt().scenes().loadCount();
    f.s.runSeconds(0.4);
    EXPECT_EQ(f.s.rt().scenes().loadCount(), loads);
    EXPECT_EQ(f.s.rt().scenes().activeSceneName(), "level_flow");
}

}  // namespace
