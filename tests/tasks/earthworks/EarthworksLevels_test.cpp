// End to end: each earthworks level of the real gameplay scene played from its spawn to
// completion by a bot that only holds virtual keys; the progress record is checked after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "EarthworksFixture.h"
#include "machine/BucketAim.h"
#include "machine/LoadCue.h"
#include "machine/RearArron.h"
#include "platform/core/Transform.h"
#include "support/GameplayLevel.h"
#include "support/MachineBot.h"
#include "tasks/earthworks/PipeLinePicking.h"
#include "tasks/special/TrafficLifter.h"

namespace {

using ewtest::GameplayLevel;
using ewtest::MachineBot;

// The record after a level is completed: its key set, the next level unlocked, nothing lost.
void expectCompleted(GameplayLevel& g) {
    EXPECT_EQ(tv::PlayerPrefs::getInt("Level" + std::to_string(g.level)), 1);
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), std::min(g.level + 1, 12));
    EXPECT_EQ(g.s.prefs().getInt("levelUnlock", 0), std::min(g.level + 1, 12));
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 1u);
    EXPECT_TRUE(g.s.get<GameManager>("GameManager").pnLevelComplete->activeSelf());
}

float bar(GameplayLevel& g) { return g.s.get<GameManager>("GameManager").FillBar->fillAmount; }

// Dig, then back into the dump site until it takes the load; three times.
struct Cycle {
    glm::vec3 spot;                 // where the bucket goes into the dig spot
    std::vector<glm::vec2> toDump;  // reversing, until the dump begins
    std::vector<glm::vec2> toDig;   // forward, back to the dig pose (none after the last)
};

void digAndDump(GameplayLevel& g, MachineBot& bot, const std::vector<Cycle>& cycles, float settle) {
    auto frozen = [&] { return bot.frozen(); };
    auto free = [&] { return !bot.frozen(); };
    LoadCue* found = LoadCue::of(g.s.rt());
    ASSERT_NE(found, nullptr) << "the gameplay scene tells the player about the load";
    LoadCue& cue = *found;
    const BucketAim& aim = g.s.get<BucketAim>("Site/BucketAim");
    for (size_t c = 0; c < cycles.size(); ++c) {
        ASSERT_TRUE(bot.reach(cycles[c].spot, frozen)) << "dig " << c;
        ASSERT_TRUE(bot.runUntil(free, 10)) << c;
        EXPECT_TRUE(cue.carrying()) << c;
        EXPECT_EQ(cue.loads(), static_cast<int>(c + 1)) << "the LOADED cue, once per dig";
        EXPECT_TRUE(aim.readoutText().ends_with(", loaded")) << aim.readoutText();
        bot.runUntil([] { return false; }, settle);  // the joints come home after the release
        ASSERT_TRUE(bot.centreSwing()) << c;
        ASSERT_TRUE(bot.drive(cycles[c].toDump, true, 0.6f, frozen)) << c;
        ASSERT_TRUE(bot.frozen()) << "the dump began " << c;
        ASSERT_TRUE(bot.runUntil(free, 10)) << c;
        // Told by the bucket readout as the load goes: the words, on screen, and the count.
        EXPECT_EQ(cue.showing(), LoadCue::dumpedText(static_cast<int>(c + 1), 3)) << c;
        EXPECT_TRUE(cue.panel->activeInHierarchy()) << c;
        EXPECT_EQ(cue.text->text, cue.showing()) << c;
        EXPECT_FALSE(cue.carrying()) << c;
        EXPECT_TRUE(aim.readoutText().ends_with(", empty")) << aim.readoutText();
        bot.runUntil([] { return false; }, 1.2f);  // the bar slides over 1 s
        EXPECT_NEAR(bar(g), std::min(1.0f, (c + 1) / 3.0f), 1e-3) << c;
        if (!cycles[c].toDig.empty()) {
            ASSERT_TRUE(bot.drive(cycles[c].toDig, false)) << c;
        }
    }
}

TEST(EarthworksLevels, Level1DigAndDumpThreeLoads) {
    GameplayLevel g(1);
    MachineBot bot(g.s);
    // Into the site, turn right onto the line of the spots and the heap: spots behind the
    // machine, the heap behind them.
    const glm::vec2 digPose = g.ground(9.5f, 3);
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(0, -1.5f), g.ground(1.2f, 1.8f), g.ground(4, 3), digPose}, false));
    const std::vector<glm::vec2> toHeap{g.ground(-0.5f, 3)};
    // Spot 1 twice: a dug spot keeps its collider outside level 13.
    digAndDump(g, bot,
               {{g.at(4, 0.15f, 2), toHeap, {digPose}}, {g.at(4, 0.15f, 4), toHeap, {digPose}},
                {g.at(4, 0.15f, 2), toHeap, {}}},
               1.6f);  // dighole frees the machine 1.5 s before the elbow is home
    EXPECT_GT(g.s.object("Levels/Level01/Job/DumpSite/Pile/Mound0").transform().localScale().y, 0.7f);
    expectCompleted(g);
}

// The heap before anything is dug: reversing the empty bucket through it is no load.
struct EmptyPass {
    int level;
    std::vector<glm::vec2> (*toPose)(const GameplayLevel&);  // forward, to a dig pose
    std::vector<glm::vec2> (*throughHeap)(const GameplayLevel&);  // reversing past the heap
};

void PrintTo(const EmptyPass& p, std::ostream* os) { *os << "level " << p.level; }

const EmptyPass kEmptyPasses[] = {
    {1, [](const GameplayLevel& g) { return std::vector{g.ground(0, -6), g.ground(0, -1.5f), g.ground(1.2f, 1.8f),
                                                         g.ground(4, 3), g.ground(9.5f, 3)}; },
     [](const GameplayLevel& g) { return std::vector{g.ground(-0.5f, 3)}; }},
    {4, [](const GameplayLevel& g) { return std::vector{g.ground(0, -6), g.ground(0, 0), g.ground(-1.5f, 4.5f),
                                                         g.ground(-4.5f, 6.8f), g.ground(-7, 7), g.ground(-11, 7)}; },
     [](const GameplayLevel& g) { return std::vector{g.ground(2.5f, 7)}; }},
    {13, [](const GameplayLevel& g) { return std::vector{g.ground(0, -6), g.ground(0, 0), g.ground(1.5f, 4.2f),
                                                          g.ground(4, 6.3f), g.ground(8, 6.5f), g.ground(11, 6.5f)}; },
     [](const GameplayLevel& g) { return std::vector{g.ground(3.84f, 6.5f), g.ground(-3, 6.5f)}; }},
};

class EmptyBucket : public ::testing::TestWithParam<EmptyPass> {};

TEST_P(EmptyBucket, PassingTheHeapCountsNoDump) {
    GameplayLevel g(GetParam().level);
    MachineBot bot(g.s);
    ASSERT_TRUE(bot.drive(GetParam().toPose(g), false));
    bool stopped = false;
    ASSERT_TRUE(bot.drive(GetParam().throughHeap(g), true, 0.6f, [&] { return stopped = bot.frozen(); }));
    EXPECT_FALSE(stopped) << "a dump froze the machine on the way";
    bot.runUntil([] { return false; }, 7);
    EXPECT_FLOAT_EQ(bar(g), 0);
    EXPECT_EQ(LoadCue::of(g.s.rt())->dumps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EmptyBucket, ::testing::ValuesIn(kEmptyPasses));

TEST(EarthworksLevels, Level4TrenchAndPipes) {
    GameplayLevel g(4);
    MachineBot bot(g.s);
    // Round to the west of the trench, then back up to it: the trench lies behind the machine.
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(0, 0), g.ground(-1.5f, 4.5f), g.ground(-4.5f, 6.8f),
                           g.ground(-7, 7), g.ground(-11, 7)},
                          false));
    const glm::vec2 digPose = g.ground(-3.5f, 7);
    ASSERT_TRUE(bot.drive({digPose}, true));
    const std::vector<glm::vec2> toHeap{g.ground(2.5f, 7)};
    digAndDump(g, bot,
               {{g.at(0, 0.15f, 4), toHeap, {digPose}}, {g.at(0, 0.15f, 7), toHeap, {digPose}},
                {g.at(0, 0.15f, 10), toHeap, {}}},
               0.3f);
    ASSERT_TRUE(bot.runUntil([] { return tv::Log::count("Level Complete Fun") > 0; }, 6));
    for (int i = 1; i <= 3; ++i) {
        const std::string pipes = "Levels/Level04/Job/Pipes/";
        EXPECT_LT(glm::distance(g.s.object(pipes + "Pipe" + std::to_string(i)).transform().position(),
                                g.s.object(pipes + "Slot" + std::to_string(i)).transform().position()),
                  1e-3f)
            << "pipe " << i << " lies in the trench";
    }
    expectCompleted(g);
}

// Driven into the pipe rack, backwards from the north or forwards from the south, the machine
// is stopped at its edge, level on its wheels, never ramped up onto it.
struct RackRun {
    const char* what;
    std::vector<glm::vec2> (*approach)(const GameplayLevel&);  // forward
    bool reverse;
    float stopZ;      // the machine's centre stays beyond this z (level frame)
    float fromSouth;  // +1: stays north of stopZ; -1: south of it
};

void PrintTo(const RackRun& r, std::ostream* os) { *os << r.what; }

const RackRun kRackRuns[] = {
    {"backing from the north",
     [](const GameplayLevel& g) { return std::vector{g.ground(0, -6), g.ground(0, 1), g.ground(-2, 6), g.ground(-4.5f, 9.5f),
                                                      g.ground(-5, 12), g.ground(-5, 14.5f)}; },
     true, 6.8f, 1},
    {"forwards from the south",
     [](const GameplayLevel& g) { return std::vector{g.ground(0, -6), g.ground(-3, -3), g.ground(-5, -1)}; }, false,
     3.2f, -1},
};

class PipeRack : public ::testing::TestWithParam<RackRun> {};

TEST_P(PipeRack, StopsTheMachineInsteadOfRampingIt) {
    const RackRun& r = GetParam();
    GameplayLevel g(3);
    MachineBot bot(g.s);
    ASSERT_TRUE(bot.drive(r.approach(g), false));
    const float height = bot.position().y;
    // Full throttle across the rack; the drive gives up when the machine cannot get there.
    EXPECT_FALSE(bot.drive({g.ground(-5, r.reverse ? 1 : 11)}, r.reverse, 0.6f, {}, 8));
    const glm::vec3 p = bot.position() - g.root;
    EXPECT_GT((p.z - r.stopZ) * r.fromSouth, 0.0f) << "the machine crossed the rack: z " << p.z;
    EXPECT_NEAR(bot.position().y, height, 0.05f) << "lifted onto the rack";
    EXPECT_GT(g.s.object("Machine").transform().up().y, 0.995f) << "tilted";
}

INSTANTIATE_TEST_SUITE_P(Level3, PipeRack, ::testing::ValuesIn(kRackRuns));

TEST(EarthworksLevels, Level3LoadSixPipesOntoTheTruck) {
    GameplayLevel g(3);
    MachineBot bot(g.s);
    std::vector<PipeLinePicking*> zones;
    for (int n = 1; n <= 6; ++n)
        zones.push_back(&g.s.get<PipeLinePicking>("Levels/Level03/Job/Rack/Pipe" + std::to_string(n) + "/PickZone"));
    // North between the rack and the truck, round the rack's far end, then back in: the rack
    // lies behind the machine.
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(0, 1), g.ground(-2, 6), g.ground(-4.5f, 9.5f), g.ground(-5, 12),
                           g.ground(-5, 14.5f)},
                          false));
    ASSERT_TRUE(bot.drive({g.ground(-5, 9)}, true));
    const float zs[] = {3.5f, 4.1f, 4.7f, 5.3f, 5.9f, 6.5f};
    for (int k = 0; k < 6; ++k) {
        PipeLinePicking* zone = zones[static_cast<size_t>(k)];
        ASSERT_TRUE(bot.runUntil([&] { return zone->isActiveAndEnabled(); }, 5)) << k;
        ASSERT_TRUE(bot.reach(g.at(-4, 0.7f, zs[k]), [&] { return zone->notrepeat; })) << k;
        EXPECT_NEAR(bar(g), (k + 1) / 6.0f, 0.02f) << k;
    }
    ASSERT_TRUE(bot.runUntil([] { return tv::Log::count("Level Complete Fun") > 0; }, 5));
    for (int n = 1; n <= 6; ++n) {
        const tv::SceneObject& pipe = zones[static_cast<size_t>(n - 1)]->car.get()[0];
        EXPECT_EQ(pipe.parent()->name(), "Bed") << n;
        EXPECT_LT(glm::distance(pipe.transform().localPosition(),
                                g.s.object("Levels/Level03/Job/Truck/Bed/Slot" + std::to_string(n)).transform().localPosition()),
                  1e-3f)
            << n;
    }
    expectCompleted(g);
}

// After a sequence has turned the arm, the stick key moves the bucket on from where the
// sequence left it: the rear arm's stored angles were re-based, so nothing snaps back.
void expectArmContinues(GameplayLevel& g, const std::string& when) {
    auto& ra = g.s.get<RearArron>("Machine/Backhoe");
    const std::string boom = "Machine/Backhoe/arrow0/Arrow1/Arrow2";
    EXPECT_LT(ewtest::angleBetween(tv::quatFromEuler(ra.myRotation_Arrow2),
                                   g.s.object(boom).transform().localRotation()), 0.05f) << when;
    EXPECT_LT(ewtest::angleBetween(tv::quatFromEuler(ra.myRotation_Arrow3),
                                   g.s.object(boom + "/Arrow3").transform().localRotation()), 0.05f) << when;
    tv::SceneObject& bucket = g.s.object(boom + "/Arrow3/arrow5/Arrow4/Bracket/Bucket");
    const glm::vec3 before = bucket.transform().position();
    g.s.holdKey(ra.KeyAB_Arrow3);
    g.s.holdKey(ra.KeyFOR_Arrow3);
    g.s.runSeconds(0.1f);
    g.s.holdKey(ra.KeyAB_Arrow3, false);
    g.s.holdKey(ra.KeyFOR_Arrow3, false);
    g.s.frame();
    // 0.1 s of stick at its speed moves the bucket a few centimetres, a snap moves it metres.
    EXPECT_LT(glm::distance(bucket.transform().position(), before), 0.35f) << when;
}

TEST(EarthworksLevels, Level5PickUpTheStones) {
    GameplayLevel g(5);
    MachineBot bot(g.s);
    // Each stone is picked from a pose west of it, facing west; the tipper is reached by
    // backing east along z = -0.8, the line of its bed.
    const std::vector<glm::vec2> toBed{g.ground(-6, -0.8f), g.ground(3.5f, -0.8f)};
    std::vector<glm::vec2> start{g.ground(0, -6), g.ground(0, -1), g.ground(-1.5f, 3), g.ground(-4, 4.8f),
                                 g.ground(-7, 5), g.ground(-10, 5)};
    ASSERT_TRUE(bot.drive(start, false));
    ASSERT_TRUE(bot.drive({g.ground(-1, 5)}, true));
    auto frozen = [&] { return bot.frozen(); };
    auto free = [&] { return !bot.frozen(); };
    struct Pick {
        glm::vec3 stone;
        std::vector<glm::vec2> roundToBed;  // forward, from the pick pose onto the bed's line
        std::vector<glm::vec2> toNext;      // forward from the tipper, then reversing to the pose
        glm::vec2 pose;
    };
    const Pick picks[] = {
        {g.at(2, 0.2f, 5), {g.ground(-4, 4.8f), g.ground(-6.5f, 3), g.ground(-8, 0.5f), g.ground(-9.5f, -0.8f),
                            g.ground(-12, -0.8f)},
         {g.ground(-3, -0.8f), g.ground(-5.5f, 0.5f), g.ground(-7.5f, 3.5f), g.ground(-9, 6.3f), g.ground(-10.5f, 7),
          g.ground(-12.5f, 7)},
         g.ground(-5, 7)},
        {g.at(-2, 0.2f, 7), {g.ground(-8, 7), g.ground(-10, 5.5f), g.ground(-11, 2.5f), g.ground(-12, 0),
                             g.ground(-13, -0.8f), g.ground(-15, -0.8f)},
         {g.ground(-3, -0.8f), g.ground(-6, 0.5f), g.ground(-8.5f, 3), g.ground(-10.5f, 4), g.ground(-13, 4)},
         g.ground(-8, 4)},
        {g.at(-5, 0.2f, 4), {g.ground(-11, 4), g.ground(-13, 2.5f), g.ground(-14, 0.5f), g.ground(-15, -0.8f),
                             g.ground(-17, -0.8f)},
         {},
         {}},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Pick& p = picks[i];
        ASSERT_TRUE(bot.reach(p.stone, frozen)) << "pick " << i;
        ASSERT_TRUE(bot.runUntil(free, 10)) << i;
        expectArmContinues(g, "after pick " + std::to_string(i));
        ASSERT_TRUE(bot.centreSwing()) << i;
        ASSERT_TRUE(bot.drive(p.roundToBed, false)) << i;
        ASSERT_TRUE(bot.drive(toBed, true, 0.6f, frozen)) << i;
        ASSERT_TRUE(bot.frozen()) << "the dump began " << i;
        ASSERT_TRUE(bot.runUntil(free, 10)) << i;
        expectArmContinues(g, "after dump " + std::to_string(i));
        bot.runUntil([] { return false; }, 1.2f);
        EXPECT_NEAR(bar(g), (i + 1) / 3.0f, 1e-3) << i;
        if (i < 2) {
            ASSERT_TRUE(bot.drive(p.toNext, false)) << i;
            ASSERT_TRUE(bot.drive({p.pose}, true)) << i;
        }
    }
    ASSERT_TRUE(bot.runUntil([] { return tv::Log::count("Level Complete Fun") > 0; }, 7));
    expectCompleted(g);
}

TEST(EarthworksLevels, Level13HouseFoundation) {
    GameplayLevel g(13);
    MachineBot bot(g.s);
    // Facing east on a line through the skip, each spot behind and to the side of the swing
    // post; backing west brings the bucket over the skip. A dug spot is gone here, so each is
    // dug once, from its own line.
    struct Dig {
        glm::vec3 spot;
        glm::vec2 pose;
    };
    const Dig digs[] = {{g.at(0, 0.15f, 8), g.ground(3.84f, 6.5f)},
                        {g.at(-2, 0.15f, 4), g.ground(1.84f, 6)},
                        {g.at(2, 0.15f, 4), g.ground(5.84f, 5.5f)}};
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(0, 0), g.ground(1.5f, 4.2f), g.ground(4, 6.3f),
                           g.ground(8, 6.5f), g.ground(11, 6.5f)},
                          false));
    ASSERT_TRUE(bot.drive({digs[0].pose}, true));
    std::vector<Cycle> cycles;
    for (size_t i = 0; i < 3; ++i) {
        Cycle c{digs[i].spot, {g.ground(-3, digs[i].pose.y - g.root.z)}, {}};
        if (i < 2) c.toDig = {digs[i + 1].pose - glm::vec2(2.5f, 0), digs[i + 1].pose};
        cycles.push_back(c);
    }
    digAndDump(g, bot, cycles, 0.3f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(g.s.object("Levels/Level13/Job/Foundation/Spot" + std::to_string(i)).activeSelf()) << i;
    ASSERT_TRUE(bot.runUntil([] { return tv::Log::count("Level Complete Fun") > 0; }, 7));
    EXPECT_TRUE(g.s.object("Levels/Level13/Layout/House").activeSelf()) << "the house stands on its foundation";
    expectCompleted(g);
    EXPECT_EQ(Preferences::Instance().Level(), 1) << "after the last level the record wraps to level 1";
}

TEST(EarthworksLevels, Level7ClearTheTrafficJam) {
    GameplayLevel g(7);
    MachineBot bot(g.s);
    TrafficLifter* found = g.s.scene().findObjectOfType<TrafficLifter>();
    ASSERT_NE(found, nullptr);
    TrafficLifter& lifter = *found;
    ASSERT_TRUE(lifter.object().isDescendantOf(&g.s.object("Machine"))) << "the lifter rides on the loader";
    // Each car: up to it across the road with the loader at carrying height and lift it; back
    // off and drive round into the car park until the lifter is over the car's own part of
    // it (the first car deepest in), set it down there, then back out.
    const float carryAngle = 55, groundAngle = 70;
    struct Car {
        float x;                       // its place in the jam
        std::vector<glm::vec2> toPark;  // forward, after backing off
        float parkedBeyond;            // the lifter stops west of this x, in the park
    };
    const Car cars[] = {
        {-6, {g.ground(-8, 0), g.ground(-11, -3), g.ground(-13, -4)}, -11.5f},
        {0, {g.ground(-2.5f, 0.5f), g.ground(-6, -2), g.ground(-10, -4)}, -8.5f},
        {6, {g.ground(3, 0.5f), g.ground(-1, -1.5f), g.ground(-8, -4)}, -6.0f},
    };
    const glm::vec2 parkLo = g.ground(-14.5f, -8.5f), parkHi = g.ground(-5.5f, 0.5f);
    tv::SceneObject& grab = lifter.object();
    auto lifterOver = [&](float beyond) {
        return [&, beyond] {
            const glm::vec3 p = grab.transform().position();
            return p.x < g.root.x + beyond && p.x > parkLo.x && p.z > parkLo.y && p.z < parkHi.y;
        };
    };
    for (int i = 0; i < 3; ++i) {
        const Car& car = cars[i];
        ASSERT_TRUE(bot.setLoader(carryAngle)) << i;
        ASSERT_TRUE(bot.drive({g.ground(car.x * 0.5f, -4), g.ground(car.x, -1), g.ground(car.x, 3)}, false, 0.4f,
                              [&] { return lifter.value; }))
            << i;
        ASSERT_TRUE(lifter.value) << "car " << i << " lifted";
        const glm::vec3 back = bot.position() - bot.forward() * 3.0f;
        ASSERT_TRUE(bot.drive({{back.x, back.z}}, true)) << i;
        ASSERT_TRUE(bot.drive(car.toPark, false, 0.6f, lifterOver(car.parkedBeyond))) << i;
        ASSERT_TRUE(lifterOver(car.parkedBeyond)()) << "car " << i << " over the park";
        ASSERT_TRUE(bot.setLoader(groundAngle)) << i;
        ASSERT_TRUE(bot.runUntil([&] { return !lifter.value; }, 6)) << "car " << i << " set down";
        bot.runUntil([] { return false; }, 0.2f);
        EXPECT_NEAR(bar(g), std::min(1.0f, (i + 1) / 3.0f), 1e-3) << i;
        const glm::vec3 out = bot.position() - bot.forward() * 5.0f;
        if (i < 2) {  // after the third the level-complete panel holds the machine
            ASSERT_TRUE(bot.setLoader(carryAngle)) << i;
            ASSERT_TRUE(bot.drive({{out.x, out.z}, g.ground(0, -8)}, true)) << i;
        }
    }
    ASSERT_TRUE(bot.runUntil([] { return tv::Log::count("Level Complete Fun") > 0; }, 4));
    expectCompleted(g);
}

}  // namespace
