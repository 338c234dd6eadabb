/*
 * Runs the level scene's start against a prepared PrefsStore and checks where the machine ends up,
 * what is written back and which parts of the canvas show. A test seeds the store through the
 * setup function handed to LevelFlowScene, because the placement has already happened once the
 * fixture is built. Later calls such as setposition, movePosition and LevelBack are made directly
 * on the component and judged by the transform, the store or the canvas. The "id" entry gates the
 * stored spot, and "key" separates a later run from the first.
 */
#include "level/saveposition.h"

#include <gtest/gtest.h>

#include "support/AdsWorld.h"
#include "support/LevelFlowFixture.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

using tvtest::LevelFlowScene;
using tvtest::playing;

namespace {

// The scene puts the machine at (5, -7.42, 9), heading 30.
constexpr glm::vec3 kScenePosition{5, -7.42f, 9};

// Makes the store look like an earlier run's. "key" and the Level entries are left out on purpose,
// so a test can tell which of them the start adds itself.
void savedSpot(tv::PrefsStore& p, glm::vec3 pos, glm::vec3 rot) {
    p.setInt("id", 1);
    p.setFloat("px", pos.x);
    p.setFloat("py", pos.y);
    p.setFloat("pz", pos.z);
    p.setFloat("rx", rot.x);
    p.setFloat("ry", rot.y);
    p.setFloat("rz", rot.z);
}

void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(saveposition, FirstRunKeepsTheScenePlacementAndCreatesTheKeys) {
    LevelFlowScene f;
    tv::PrefsStore& p = f.s.prefs();
    expectNear(f.s.object("Machine").transform().position(), kScenePosition, "machine");
    EXPECT_EQ(p.getInt("id"), 1);
    EXPECT_FLOAT_EQ(p.getFloat("px"), 5.0f);
    EXPECT_FLOAT_EQ(p.getFloat("py"), -7.42f);
    EXPECT_FLOAT_EQ(p.getFloat("pz"), 9.0f);
    EXPECT_NEAR(p.getFloat("ry"), 30.0f, 1e-3f);
    // "key" must stay absent here: a start on a saved spot sets it to 1, and closing the level
    // panel depends on it.
    EXPECT_FALSE(p.hasKey("key"));
    EXPECT_TRUE(f.s.get<tv::UiImage>("Canvas/HUD/Task1").enabled());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_TRUE(p.hasKey("Level" + std::to_string(n))) << n;
        // The default of -1 keeps a missing entry from passing as a stored 0.
        EXPECT_EQ(p.getInt("Level" + std::to_string(n), -1), 0) << n;
    }
    EXPECT_FALSE(p.hasKey("Level11"));
}

TEST(saveposition, ALaterRunStandsOnTheSavedSpot) {
    LevelFlowScene f([](tv::PrefsStore& p) { savedSpot(p, {-20, -7.42f, 14}, {0, 200, 0}); });
    auto& t = f.s.object("Machine").transform();
    expectNear(t.position(), {-20, -7.42f, 14}, "position");
    EXPECT_NEAR(t.eulerAngles().y, 200.0f, 1e-3f);
    EXPECT_FALSE(f.s.get<tv::UiImage>("Canvas/HUD/Task1").enabled());
    EXPECT_EQ(f.s.prefs().getInt("key"), 1);
    EXPECT_FALSE(f.s.prefs().hasKey("Level1"));  // the first-run keys are written once only
}

// The order matters: the machine is placed from the store first, and only then is the stored spot
// replaced. After the start the two differ, with the machine at x -20 and the store at -85.8.
TEST(saveposition, LevelSixPlacesOnTheSavedSpotThenStoresTheFixedSpawn) {
    LevelFlowScene f([](tv::PrefsStore& p) {
        p.setInt("level", 6);
        savedSpot(p, {-20, -7.42f, 14}, {0, 200, 0});
    });
    expectNear(f.s.object("Machine").transform().position(), {-20, -7.42f, 14}, "placed");
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("px"), -85.8f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("pz"), -32.33f);
    EXPECT_FLOAT_EQ(f.s.prefs().getFloat("ry"), 0.0f);
}

// Only the height is corrected: a spot stored at y -6.1 comes back at -7.42, with x 3 and z 4
// kept. The check spans both the save and the reload, so it holds whichever of them does the
// correcting.
TEST(saveposition, AMachineSavedUpOnItsLegsComesBackOnTheGround) {
    LevelFlowScene f(playing(2));
    f.s.object("Machine").transform().setPosition({3, -6.1f, 4});
    f.s.get<saveposition>("Machine").setposition();
    f.reload();
    expectNear(f.s.object("Machine").transform().position(), {3, -7.42f, 4}, "restored");
}

// Each spot is on disk as soon as it is stored (the first run's, a checkpoint's, a hazard's
// reset to the spawn): the game killed right after still starts there.
TEST(saveposition, EveryStoredSpotIsOnDiskAtOnce) {
    // Declared before the scene, which works on this store, so that it is destroyed after it. The
    // checks read through onDisk() because the scene's own prefs would show a value that had not
    // been written out yet.
    adstest::FileStore disk{"spot"};
    LevelFlowScene f(*disk.store);
    EXPECT_FLOAT_EQ(disk.onDisk()->getFloat("px", -1), 5.0f) << "first run";
    auto& sp = f.s.get<saveposition>("Machine");
    f.s.object("Machine").transform().setPosition({3, -7.42f, 4});
    sp.setposition();
    EXPECT_FLOAT_EQ(disk.onDisk()->getFloat("px", -1), 3.0f) << "setposition";
    sp.resetposition();
    EXPECT_FLOAT_EQ(disk.onDisk()->getFloat("px", -1), -85.8f) << "resetposition";
}

TEST(saveposition, SetpositionWithoutAnIdWritesNothing) {
    LevelFlowScene f(playing(2));
    // Wiped after the start, since a start on an empty store would create "id" again.
    f.s.prefs().deleteAll();
    f.s.get<saveposition>("Machine").setposition();
    EXPECT_FALSE(f.s.prefs().hasKey("px"));
}

TEST(saveposition, MovePositionRestoresXAndZWithHeadingNinety) {
    LevelFlowScene f([](tv::PrefsStore& p) { savedSpot(p, {-20, -7.42f, 14}, {0, 200, 0}); });
    auto& t = f.s.object("Machine").transform();
    // Moved away first, so the start's own placement cannot satisfy the checks below. The heading
    // must become 90, not the saved 200.
    t.setPosition({50, -5, 50});
    f.s.get<saveposition>("Machine").movePosition();
    expectNear(t.position(), {-20, -7.42f, 14}, "position");
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
}

// The index counts down from the highest entry, so it is 13 minus the level: level 5 sits at index
// 8.
struct EntryCase {
    int level;
    size_t index;
};

class ListEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ListEntries, OnlyTheCurrentLevelsEntriesShow) {
    const EntryCase c = GetParam();
    LevelFlowScene f(playing(c.level));
    for (size_t i = 0; i < 13; ++i) {
        const std::string n = std::to_string(13 - i);
        // Entry names are padded to two digits: i = 8 gives "05", i = 0 gives "13".
        const std::string name = (13 - i < 10 ? "0" : "") + n;
        EXPECT_EQ(f.active("Canvas/LevelSelection/Entries/E" + name), i == c.index) << i;
        EXPECT_EQ(f.active("Canvas/LevelSelection/Highlights/H" + name), i == c.index) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ListEntries,
                         ::testing::Values(EntryCase{13, 0}, EntryCase{1, 12}, EntryCase{5, 8}));

struct MarkerCase {
    bool completed;
};

class PanelMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(PanelMarkers, CompletedLevelsShowAlreadyselect) {
    const bool done = GetParam().completed;
    LevelFlowScene f([done](tv::PrefsStore& p) {
        tvtest::playing(4)(p);
        if (done) p.setInt("Level4", 1);
    });
    EXPECT_EQ(f.active("Canvas/LevelSelection/AlreadySelect"), done);
    EXPECT_EQ(f.active("Canvas/LevelSelection/Select"), !done);
}

INSTANTIATE_TEST_SUITE_P(States, PanelMarkers, ::testing::Values(MarkerCase{true}, MarkerCase{false}));

TEST(saveposition, LevelPanelSlidesInAndHidesTheHud) {
    LevelFlowScene f(playing(3));
    f.s.runSeconds(5);
    auto& sp = f.s.get<saveposition>("Machine");
    sp.bringlevelselection();
    // Long enough for the slide to finish, so the panel's y can be compared with its exact end
    // value: 0 when open, 2978 when put away.
    f.s.runSeconds(0.2);
    EXPECT_FLOAT_EQ(f.s.get<tv::UiRect>("Canvas/LevelSelection").anchoredPosition.y, 0.0f);
    EXPECT_FALSE(f.active("Canvas/HUD"));
    EXPECT_FALSE(f.s.get<tv::MarkerLayer>("Markers").drawing);
    sp.LevelBack();
    f.s.runSeconds(0.2);
    EXPECT_FLOAT_EQ(f.s.get<tv::UiRect>("Canvas/LevelSelection").anchoredPosition.y, 2978.0f);
    EXPECT_TRUE(f.active("Canvas/HUD"));
    EXPECT_TRUE(f.s.get<tv::MarkerLayer>("Markers").drawing);  // "key" exists on a later run
}

// No frame runs between the calls and the checks, so the markers' flag has to change within the
// calls themselves.
TEST(saveposition, ClosingThePanelOnTheFirstRunLeavesMarkersOffUntilHelpWasVisited) {
    LevelFlowScene f;
    auto& sp = f.s.get<saveposition>("Machine");
    sp.bringlevelselection();
    sp.LevelBack();
    EXPECT_FALSE(f.s.get<tv::MarkerLayer>("Markers").drawing);
    sp.visithelpsetting();
    sp.bringlevelselection();
    sp.LevelBack();
    EXPECT_TRUE(f.s.get<tv::MarkerLayer>("Markers").drawing);
}

TEST(saveposition, CleardataWipesTheStoreButTheRecordKeepsItsValues) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", 4);
    s.prefs().setInt("Sound", 0);
    // The machine stands alone here, without canvas or markers, so the component has to start
    // without them.
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Machine", "components": [
        {"type": "saveposition", "cleardata": true}]}]})");
    s.loadJson(doc.dump());
    EXPECT_FALSE(s.prefs().hasKey("Sound"));
    // The wipe comes before the first-run writes in the same start; the other way round, "id"
    // would be gone too.
    EXPECT_EQ(s.prefs().getInt("id"), 1);  // then a first run
    // The level was read into Preferences before the wipe, so it still answers 4.
    EXPECT_EQ(Preferences::Instance().Level(), 4);
}

}  // namespace
