// The dig/dump handshake of the four pairs, on one fixture: a machine stand-in whose bucket
// trigger carries the four dig sites, a spot per pair, and a heap per pair.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "tasks/earthworks/PickStones.h"
#include "tasks/earthworks/Placedirt.h"
#include "tasks/earthworks/dighole.h"
#include "tasks/earthworks/digholepipe.h"
#include "tasks/earthworks/housedighole.h"
#include "tasks/earthworks/placedirtpipe.h"
#include "tasks/earthworks/placehousedirt.h"
#include "tasks/earthworks/placestones.h"
#include "EarthworksFixture.h"

namespace {

using ewtest::kFrame;
using tvtest::HeadlessScene;

const char* kFixture = "tests/fixtures/earthworks/sites.json";
const std::string kMachine = "Machine";
const std::string kBoom = "Machine/Swing/Boom";
const std::string kStick = kBoom + "/Stick";
const std::string kBucket = kStick + "/Bucket";
const std::string kLoad = kBucket + "/Load";
const std::string kBracket = kStick + "/Bracket";

// One dig/dump pair: how to reach its state, and what its tables make it do.
struct Pair {
    const char* name;
    int k;  // Spot<k>, Spare<k>, Heap<k>
    const char* tag;
    std::function<bool&(HeadlessScene&)> digLock, dumpLock;
    std::function<int32_t&()> digCount, dumpCount;
    float digSeconds;         // entry to the last step
    float releasedAfter;      // entry to the machine's release
    bool logsEntry;
    bool storesFixedAngles;   // (20,0,0) / (-28.15,0,0) during the dig
    bool storesFinalAngles;   // the joints' angles copied at the end
    bool resetsBracket;
    float completeDelay;      // after the third dump's end step
    bool markersOff;          // the third dump hides every marker
    bool countsAgain;         // the dump count restarts at the completion
};

template <class Dig, class Dump>
Pair pair(const char* name, int k, const char* tag) {
    Pair p{};
    p.name = name;
    p.k = k;
    p.tag = tag;
    p.digLock = [](HeadlessScene& s) -> bool& { return s.get<Dig>(kBucket).Lock; };
    p.dumpLock = [k](HeadlessScene& s) -> bool& { return s.get<Dump>("Site/Heap" + std::to_string(k)).Lock; };
    p.digCount = []() -> int32_t& { return Dig::count; };
    p.dumpCount = []() -> int32_t& { return Dump::count; };
    return p;
}

Pair withTimes(Pair p, float dig, float release, bool logs, bool fixed, bool final, bool bracket, float delay,
               bool markers, bool again = false) {
    p.digSeconds = dig;
    p.releasedAfter = release;
    p.logsEntry = logs;
    p.storesFixedAngles = fixed;
    p.storesFinalAngles = final;
    p.resetsBracket = bracket;
    p.completeDelay = delay;
    p.markersOff = markers;
    p.countsAgain = again;
    return p;
}

void PrintTo(const Pair& p, std::ostream* os) { *os << p.name; }

const Pair kPairs[] = {
    withTimes(pair<dighole, Placedirt>("dighole", 0, "Dirt1"), 7, 5.5f, true, false, true, true, 0, false),
    withTimes(pair<digholepipe, placedirtpipe>("digholepipe", 1, "Trench"), 5, 5, true, true, true, true, 4, true),
    withTimes(pair<housedighole, placehousedirt>("housedighole", 2, "HouseDirt"), 5, 5, false, true, true, true, 6,
              true),
    withTimes(pair<PickStones, placestones>("PickStones", 3, "Stone"), 5, 5, true, false, true, false, 6, true, true),
};

glm::vec3 at(HeadlessScene& s, const std::string& path) { return s.object(path).transform().position(); }

struct Sites : ::testing::TestWithParam<Pair> {
    std::unique_ptr<HeadlessScene> world = ewtest::openWorld(kFixture, 1);
    HeadlessScene& s = *world;
    const Pair& p = GetParam();
    std::string spot = "Site/Spot" + std::to_string(GetParam().k);
    std::string heap = "Site/Heap" + std::to_string(GetParam().k);

    RearArron& ra() { return s.get<RearArron>(kMachine); }
    bool spotDrawn(const std::string& path) { return s.get<tv::MeshRenderer>(path).enabled(); }
    float bar() { return s.get<tv::UiImage>("Hud/Bar").fillAmount; }
    void run(float seconds) { s.runSeconds(seconds, kFrame); }

    void digAt(const std::string& where) {
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, where));
        run(p.digSeconds + 0.3f);
    }
    // The bucket goes into the heap's volume (centred 1.5 m up) and the dump plays out.
    void dump() {
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, heap) + glm::vec3(0, 1.5f, 0));
        run(6.3f);
    }
};

TEST_P(Sites, AnotherTagOrALockedSiteChangesNothing) {
    // A spot with a tag no dig site wants.
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Odd"));
    s.runSeconds(3.5f, kFrame);
    EXPECT_FALSE(p.digLock(s));
    EXPECT_EQ(p.digCount(), 0);
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_TRUE(spotDrawn("Site/Odd"));
    // A locked dig site ignores its own spot, but the logging members still log.
    p.digLock(s) = true;
    tv::Log::clear();
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, spot));
    run(3.5f);
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_TRUE(spotDrawn(spot));
    EXPECT_EQ(p.digCount(), 0);
    EXPECT_EQ(tv::Log::count(std::string(p.tag) + "True"), p.logsEntry ? 1u : 0u);
    // A locked dump site ignores the bucket …
    p.dumpLock(s) = true;
    dump();
    EXPECT_FALSE(s.object(heap + "/Pile").activeSelf());
    EXPECT_EQ(p.dumpCount(), 0);
    // … and an open one ignores the machine's body (tag "Player").
    p.dumpLock(s) = false;
    ewtest::bringPartTo(s, kMachine, kMachine, at(s, heap) + glm::vec3(0, 1.5f, 0));
    run(1);
    EXPECT_FALSE(p.dumpLock(s));
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_FLOAT_EQ(bar(), 0);
}

TEST_P(Sites, AnEmptyBucketAtAFreshDumpSiteCountsNothing) {
    // Nothing was dug yet: passing the bucket through the heap is no load.
    dump();
    EXPECT_TRUE(p.dumpLock(s));
    EXPECT_EQ(p.dumpCount(), 0);
    EXPECT_FALSE(s.object(heap + "/Pile").activeSelf());
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    run(1.1f);
    EXPECT_FLOAT_EQ(bar(), 0);
    // After a dig the same pass dumps.
    digAt(spot);
    dump();
    EXPECT_TRUE(s.object(heap + "/Pile").activeSelf());
    EXPECT_EQ(p.dumpCount(), 1);
}

TEST_P(Sites, ADigLocksFreezesHidesTheSpotStoresTheAnglesAndUnlocksItsPartner) {
    const glm::vec3 before2 = ra().myRotation_Arrow2, before3 = ra().myRotation_Arrow3;
    ASSERT_NEAR(before2.x, 10, 1e-3);  // the stand-in's boom and stick start at 10 degrees
    p.dumpLock(s) = true;              // as after an earlier dump: the dig must clear it
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, spot));
    run(0.1f);
    EXPECT_TRUE(p.digLock(s));
    EXPECT_TRUE(ewtest::frozen(s, kMachine));
    EXPECT_EQ(p.digCount(), 1);
    EXPECT_TRUE(spotDrawn(spot));
    EXPECT_FALSE(s.object(kLoad).activeSelf());

    run(1.5f);  // 1.6 s: the first turn is over
    if (p.storesFixedAngles) {
        EXPECT_NEAR(ra().myRotation_Arrow3.x, 20, 1e-3);
    } else {
        EXPECT_NEAR(ra().myRotation_Arrow3.x, before3.x, 1e-3);
    }
    run(1.5f);  // 3.1 s
    EXPECT_FALSE(spotDrawn(spot));
    EXPECT_TRUE(s.object(spot).activeSelf()) << "outside level 13 the spot keeps its collider";
    EXPECT_TRUE(p.dumpLock(s)) << "the partner stays locked until the dig ends";

    run(p.releasedAfter - 3.1f - 0.2f);
    EXPECT_TRUE(ewtest::frozen(s, kMachine)) << "still frozen just before the release";
    run(p.digSeconds - p.releasedAfter + 0.4f);
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_TRUE(p.digLock(s)) << "the bucket stays loaded";
    EXPECT_FALSE(p.dumpLock(s));
    EXPECT_TRUE(s.object(kLoad).activeSelf());
    const glm::vec3 boom = s.object(kBoom).transform().localEulerAngles();
    const glm::vec3 stick = s.object(kStick).transform().localEulerAngles();
    EXPECT_LT(ewtest::angleBetween(s.object(kBoom).transform().localRotation(), glm::quat(1, 0, 0, 0)), 0.05f);
    if (p.storesFinalAngles) {
        EXPECT_NEAR(ra().myRotation_Arrow2.x, boom.x, 1e-3);
        EXPECT_NEAR(ra().myRotation_Arrow3.x, stick.x, 1e-3);
    } else {
        EXPECT_NEAR(ra().myRotation_Arrow2.x, before2.x, 1e-3);
        EXPECT_NEAR(ra().myRotation_Arrow3.x, before3.x, 1e-3);
    }
    const float bracketOff = ewtest::angleBetween(s.object(kBracket).transform().localRotation(),
                                                  tv::quatFromEuler({180, -90, 0}));
    EXPECT_EQ(bracketOff < 0.05f, p.resetsBracket) << bracketOff;
    EXPECT_NEAR(ra().myRotation_Arrow4.x, 0, 1e-3) << "the bucket's stored angle is never touched";

    // Loaded: the same spot (collider kept) cannot start a second dig.
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, heap) + glm::vec3(0, 10, 0));
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, spot));
    run(0.5f);
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_EQ(p.digCount(), 1);
}

TEST_P(Sites, ThreeDumpsFillTheBarByThirdsAndTheThirdCompletesTheLevelOnce) {
    tv::Log::clear();
    const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f};
    for (int cycle = 0; cycle < 3; ++cycle) {
        digAt(spot);  // the same spot each time: outside level 13 it can be dug again
        EXPECT_FALSE(ewtest::frozen(s, kMachine)) << cycle;
        dump();
        EXPECT_FALSE(ewtest::frozen(s, kMachine)) << cycle;
        EXPECT_TRUE(s.object(heap + "/Pile").activeSelf());
        EXPECT_FALSE(s.object(kLoad).activeSelf()) << "the load is gone from the bucket";
        EXPECT_FALSE(s.object(heap + "/Dust").activeSelf());
        EXPECT_FALSE(p.digLock(s)) << "the dig site is open again";
        EXPECT_EQ(p.digCount(), 0);
        run(1.1f);  // the bar moves over 1 s
        EXPECT_NEAR(bar(), expected[cycle], 1e-4) << cycle;
        // Each dump raises every pile child by 0.16 and squares it to 1 across.
        const glm::vec3 grown = s.object(heap + "/Pile/M5").transform().localScale();
        EXPECT_NEAR(grown.y, 0.2f + 0.16f * (cycle + 1), 1e-4);
        EXPECT_NEAR(grown.x, 1, 1e-4);
        if (cycle < 2) {
            EXPECT_EQ(tv::Log::count("Level Complete Fun"), 0u) << cycle;
        }
    }
    // 1.4 s past the third end step now; the outcome waits for its delay, not less.
    if (p.completeDelay > 2) {
        run(p.completeDelay - 2);
        EXPECT_EQ(tv::Log::count("Level Complete Fun"), 0u) << "0.6 s before it is due";
        run(2);
    } else {
        run(p.completeDelay);
    }
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 1u);
    EXPECT_EQ(tv::PlayerPrefs::getInt("Level1"), 1);
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 2);
    EXPECT_EQ(!tv::MarkerLayer::instance()->drawing, p.markersOff);

    // A fourth cycle: no second outcome. The bar stays full (4/3 shows full), except for the
    // stone pick, which started counting again at its completion.
    digAt(spot);
    dump();
    run(p.completeDelay + 1.2f);
    EXPECT_NEAR(bar(), p.countsAgain ? 1.0f / 3 : 1.0f, 1e-4);
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Sites, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- member-specific behaviour -------------------------------------------------------------

struct SiteSequences : ::testing::Test {
    std::unique_ptr<HeadlessScene> world;
    HeadlessScene& open(int level, const std::function<void(nlohmann::json&)>& edit = {}) {
        world = ewtest::openWorld(kFixture, level, edit);
        return *world;
    }
};

TEST_F(SiteSequences, AMissingReferenceEndsItsStepAndTheRestOfTheSequence) {
    // digholepipe without its partner: the end step stops at "clear the partner's Lock", so
    // the machine is never released and the bracket never reset.
    HeadlessScene& s = open(4, [](nlohmann::json& scene) {
        ewtest::node(scene, kBucket)["components"][1].erase("PD");
    });
    int after = 0;
    s.get<digholepipe>(kBucket).after.addListener([&] { ++after; });
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot1"));
    s.runSeconds(6, kFrame);
    EXPECT_EQ(after, 1) << "fired before the step reached the missing partner";
    EXPECT_TRUE(ewtest::frozen(s, kMachine));
    EXPECT_GT(ewtest::angleBetween(s.object(kBracket).transform().localRotation(), tv::quatFromEuler({180, -90, 0})),
              1.0f);
    EXPECT_EQ(tv::Log::count("step 5 ends early"), 1u);

    // A pile with five children: the dump stops growing it at the sixth and never ends.
    HeadlessScene& t = open(1, [](nlohmann::json& scene) {
        ewtest::node(scene, "Site/Heap0/Pile")["children"].erase(5);
    });
    t.get<Placedirt>("Site/Heap0").Lock = false;  // as after a dig
    ewtest::bringPartTo(t, kMachine, kBucket, at(t, "Site/Heap0") + glm::vec3(0, 1.5f, 0));
    t.runSeconds(8, kFrame);
    EXPECT_TRUE(t.get<Placedirt>("Site/Heap0").Lock);
    EXPECT_TRUE(ewtest::frozen(t, kMachine));
    EXPECT_TRUE(t.object("Site/Heap0/Dust").activeSelf()) << "the end step never ran";
    EXPECT_NEAR(t.object("Site/Heap0/Pile/M4").transform().localScale().y, 0.36f, 1e-4) << "children 0-4 grew";

    // A dig without its machine: the first step, freezing it, cannot be done and ends it.
    HeadlessScene& u = open(1, [](nlohmann::json& scene) { ewtest::node(scene, kBucket)["components"][0].erase("vehcile"); });
    ewtest::bringPartTo(u, kMachine, kBucket, at(u, "Site/Spot0"));
    u.runSeconds(6, kFrame);
    EXPECT_EQ(tv::Log::count("dighole: step 0 ends early"), 1u);
    EXPECT_FALSE(ewtest::frozen(u, kMachine));
}

TEST_F(SiteSequences, DigholeFreesTheMachineBeforeTheElbowIsHome) {
    HeadlessScene& s = open(1);
    auto& ra = s.get<RearArron>(kMachine);
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot0"));
    s.runSeconds(5.7f, kFrame);  // arm home at 5.5 s; elbow home at 7 s
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_FALSE(s.get<Placedirt>("Site/Heap0").Lock);
    EXPECT_NEAR(ra.myRotation_Arrow2.x, 10, 1e-3) << "no angles stored yet";
    EXPECT_GT(s.object(kStick).transform().localEulerAngles().x, 1.0f) << "the elbow is still returning";
    s.runSeconds(1.5f, kFrame);
    EXPECT_LT(ewtest::angleBetween(tv::quatFromEuler(ra.myRotation_Arrow2), glm::quat(1, 0, 0, 0)), 0.05f);
    EXPECT_LT(ewtest::angleBetween(tv::quatFromEuler(ra.myRotation_Arrow3), glm::quat(1, 0, 0, 0)), 0.05f);
}

TEST_F(SiteSequences, DigholeWithANegativeCountOnlyCountsAndHides) {
    HeadlessScene& s = open(1);
    int began = 0;
    s.get<dighole>(kBucket).events.addListener([&] { ++began; });
    s.get<dighole>(kBucket).setcount(-2);
    ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot0"));
    s.runSeconds(3.2f, kFrame);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(dighole::count, -1);
    EXPECT_FALSE(s.get<tv::MeshRenderer>("Site/Spot0").enabled());
    EXPECT_FALSE(ewtest::frozen(s, kMachine));
    EXPECT_FALSE(s.get<dighole>(kBucket).Lock);
    EXPECT_NEAR(s.object(kBoom).transform().localEulerAngles().x, 10, 1e-3) << "no animation";
}

TEST_F(SiteSequences, HousedigholeDeactivatesTheSpotOnLevel13Only) {
    for (int level : {13, 4}) {
        HeadlessScene& s = open(level);
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot2"));
        s.runSeconds(3.2f, kFrame);
        EXPECT_EQ(s.object("Site/Spot2").activeSelf(), level != 13) << level;
        EXPECT_FALSE(s.get<tv::MeshRenderer>("Site/Spot2").enabled() && level != 13) << level;
    }
}

TEST_F(SiteSequences, TheThirdPipeDumpCoversAndLaysThePipesOneSecondApart) {
    HeadlessScene& s = open(4);
    int processed = 0;
    s.get<placedirtpipe>("Site/Heap1").processcomplete.addListener([&] { ++processed; });
    auto slot = [&](int i) { return s.object("Site/Pipes/Slot" + std::to_string(i)).transform(); };
    auto pipe = [&](int i) { return s.object("Site/Pipes/Pipe" + std::to_string(i)).transform(); };
    for (int cycle = 0; cycle < 3; ++cycle) {
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot1"));
        s.runSeconds(5.3f, kFrame);
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Heap1") + glm::vec3(0, 1.5f, 0));
        s.runSeconds(3, kFrame);
        EXPECT_TRUE(s.get<placedirtpipe>("Site/Heap1").Lock);
        EXPECT_EQ(placedirtpipe::count, cycle) << "counted at the end step, not at entry";
        s.runSeconds(cycle < 2 ? 3.3f : 2.9f, kFrame);
    }
    EXPECT_EQ(processed, 0);
    s.runSeconds(0.2f, kFrame);  // 6.1 s into the third dump: its end step has run
    EXPECT_EQ(processed, 1);
    EXPECT_FALSE(tv::MarkerLayer::instance()->drawing);
    s.runSeconds(1.5f, kFrame);  // pipe 1 is 1.5 s into its 2 s slide, pipe 3 has not begun
    EXPECT_GT(glm::distance(pipe(1).localPosition(), slot(1).localPosition()), 0.1f);
    EXPECT_NEAR(glm::distance(pipe(3).localPosition(), glm::vec3(-4, 0.2f, 6)), 0, 1e-4);
    s.runSeconds(1.0f, kFrame);  // 2.5 s: pipe 1 in place, pipe 2 under way
    EXPECT_LT(glm::distance(pipe(1).localPosition(), slot(1).localPosition()), 1e-3f);
    EXPECT_LT(ewtest::angleBetween(pipe(1).localRotation(), slot(1).localRotation()), 0.05f);
    EXPECT_GT(glm::distance(pipe(2).localPosition(), slot(2).localPosition()), 0.1f);
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 0u);
    s.runSeconds(1.7f, kFrame);  // 4.2 s: every pipe and cover in place; the level completes at 4 s
    for (int i = 1; i <= 3; ++i) EXPECT_LT(glm::distance(pipe(i).localPosition(), slot(i).localPosition()), 1e-3f);
    for (int i = 1; i <= 2; ++i) {
        auto cover = s.object("Site/Pipes/Cover" + std::to_string(i)).transform();
        auto target = s.object("Site/Pipes/CoverSlot" + std::to_string(i)).transform();
        EXPECT_LT(glm::distance(cover.localPosition(), target.localPosition()), 1e-3f);
    }
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 1u);
    EXPECT_EQ(tv::PlayerPrefs::getInt("Level4"), 1);
}

TEST_F(SiteSequences, PlacestonesStartsCountingAgainAfterItCompletes) {
    HeadlessScene& s = open(5);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Spot3"));
        s.runSeconds(5.3f, kFrame);
        ewtest::bringPartTo(s, kMachine, kBucket, at(s, "Site/Heap3") + glm::vec3(0, 1.5f, 0));
        s.runSeconds(6.3f, kFrame);
    }
    EXPECT_EQ(placestones::count, 0);
    EXPECT_EQ(PickStones::count, 0);
    s.runSeconds(6.2f, kFrame);
    EXPECT_EQ(tv::PlayerPrefs::getInt("Level5"), 1);
}

}  // namespace
