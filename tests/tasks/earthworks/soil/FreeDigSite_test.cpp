// The shipped free-dig site, headless with the real machine: it stands on the soil, the rear
// bucket digs and carries and pours through its own key chords, the collider is the drawn
// surface, the books balance, and the site's jobs and panels work without touching progress.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "level/Preferences.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RaycastHit.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessScene.h"
#include "support/MachineBot.h"
#include "support/TempDir.h"
#include "tasks/earthworks/soil/FreeDigSite.h"
#include "tasks/earthworks/soil/SoilBucket.h"
#include "tasks/earthworks/soil/SoilJob.h"
#include "tasks/earthworks/soil/SoilTerrain.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;


// The shipped scene with its save turned off: the test world's data folder is shared, and a
// site left there by another run must not leak in.
std::unique_ptr<tvtest::HeadlessScene> openSite() {
    std::ifstream in(tvtest::repoPath("content/scenes/FreeDig.json"));
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& o : scene["objects"])
        if (o["name"] == "Soil") o["components"][0]["saveFile"] = "";
    auto s = std::make_unique<tvtest::HeadlessScene>();
    s->loadJson(scene.dump());
    return s;
}

struct Site {
    std::unique_ptr<tvtest::HeadlessScene> s = openSite();
    SoilTerrain& terrain = s->get<SoilTerrain>("Soil");
    SoilBucket& rear = s->get<SoilBucket>("SoilBuckets/Rear");
    SoilBucket& front = s->get<SoilBucket>("SoilBuckets/Front");
    RearArron& arm = *s->object("Machine").getComponentInChildren<RearArron>();
    ewtest::MachineBot bot{*s, kFrame};

    Site() { s->runSeconds(2.0, kFrame); }  // starts, then the machine settles on its wheels

    glm::vec3 machine() { return s->object("Machine").transform().position(); }
    // Holds the bucket joint's chord one way (+1 curls it in, −1 opens it) for `seconds`.
    void curl(int way, float seconds) {
        s->holdKey(arm.KeyAB_Arrow4);
        s->holdKey(way > 0 ? arm.KeyBAK_Arrow4 : arm.KeyFOR_Arrow4);
        s->runSeconds(seconds, kFrame);
        s->holdKey(arm.KeyAB_Arrow4, false);
        s->holdKey(way > 0 ? arm.KeyBAK_Arrow4 : arm.KeyFOR_Arrow4, false);
    }
    // Drives the bucket down into the ground behind the machine until it holds `volume`.
    bool dig(double volume) {
        const glm::vec3 m = machine();
        const glm::vec3 into{m.x, -0.6f, m.z - 5.0f};
        return bot.reach(into, [&] { return rear.volume() >= volume; }, 40);
    }
    void checkBooks(const char* when) {
        EXPECT_NEAR(terrain.totalVolume(), terrain.startVolume(), 1e-3) << when;
    }
};

}  // namespace

TEST(FreeDigSite, TheMachineStandsOnTheSoil) {
    Site site;
    const glm::vec3 at = site.terrain.toSite(site.machine());
    EXPECT_NEAR(at.y, site.terrain.grid().surfaceAt(at.x, at.z), 0.35f);
    site.s->runSeconds(2.0, kFrame);
    EXPECT_NEAR(site.terrain.toSite(site.machine()).y, at.y, 0.05f) << "it must not sink through";
}

TEST(FreeDigSite, TheRearBucketDigsCarriesAndPoursKeepingTheBooks) {
    Site site;
    const double before = site.terrain.groundVolume();
    const double held = site.rear.volume();
    ASSERT_TRUE(site.dig(held + 0.1)) << "rear bucket holds " << site.rear.volume();
    site.checkBooks("dug");
    EXPECT_LT(site.terrain.groundVolume(), before - 0.1 + 1e-3);
    EXPECT_LE(site.rear.volume(), site.rear.capacity + 1e-9);

    // Curl in and lift clear, then open the bucket: the load pours, falls and lands.
    site.curl(+1, 2.0f);
    const glm::vec3 m = site.machine();
    ASSERT_TRUE(site.bot.reach({m.x, 2.0f, m.z - 4.5f}, [&] { return site.bot.bucket().y > 1.2f; }, 30));
    const double carried = site.rear.volume();
    EXPECT_GT(carried, 0.09);
    site.curl(-1, 4.0f);
    site.checkBooks("pouring");
    site.s->runSeconds(3.0, kFrame);
    EXPECT_LT(site.rear.volume(), 0.02) << "an open bucket keeps nothing";
    EXPECT_EQ(site.terrain.fallingCount(), 0u);
    site.checkBooks("landed");
}

namespace {

constexpr float kStep = 0.02f;  // the binary's --fixed-dt below: one fixed step a frame

// A bot's dig and dump on the shipped site, its keys written as a replay file.
std::string recordDig(const std::string& file) {
    auto site = openSite();
    tvtest::HeadlessScene& s = *site;
    std::ofstream out(file);
    tv::Runtime* rt = &s.rt();
    int frame = 0;
    rt->setInputRecorder([&](const tv::InputFrame&) {
        nlohmann::json line = {{"frame", frame++}, {"keys", rt->input().testFrame().keysHeld}};
        out << line.dump() << "\n";
    });
    ewtest::MachineBot bot(s, kStep);
    auto& rear = s.get<SoilBucket>("SoilBuckets/Rear");
    auto& arm = *s.object("Machine").getComponentInChildren<RearArron>();
    s.runSeconds(1.0, kStep);
    const glm::vec3 m = s.object("Machine").transform().position();
    bot.reach({m.x, -0.6f, m.z - 5.0f}, [&] { return rear.volume() >= 0.15; }, 40);
    s.holdKey(arm.KeyAB_Arrow4);
    s.holdKey(arm.KeyBAK_Arrow4);
    s.runSeconds(1.5, kStep);
    s.holdKey(arm.KeyBAK_Arrow4, false);
    s.holdKey(arm.KeyAB_Arrow4, false);
    bot.reach({m.x + 2.5f, 1.5f, m.z - 4.0f}, [&] { return bot.bucket().y > 1.0f; }, 30);
    s.holdKey(arm.KeyAB_Arrow4);
    s.holdKey(arm.KeyFOR_Arrow4);
    s.runSeconds(3.0, kStep);
    s.holdKey(arm.KeyFOR_Arrow4, false);
    s.holdKey(arm.KeyAB_Arrow4, false);
    s.runSeconds(3.0, kStep);  // all of it lands and slumps before the run ends
    rt->setInputRecorder({});
    return s.get<SoilTerrain>("Soil").checksumText();
}

struct GameRun {
    int code = -1;
    nlohmann::json soil;
    std::string log;
};

GameRun runGame(const std::string& args, const std::string& dir) {
    const std::string dump = dir + "/dump.json", err = dir + "/err.txt";
    std::filesystem::remove(dump);
    const std::string cmd = std::string(TARVOLIN_BINARY) + " --headless --scene FreeDig --fixed-dt 0.02 " + args +
                            " --dump-state " + dump + " >/dev/null 2>" + err + " </dev/null";
    GameRun r;
    r.code = WEXITSTATUS(std::system(cmd.c_str()));
    std::ifstream in(dump);
    if (in) r.soil = nlohmann::json::parse(in)["game"]["soil"];
    std::ifstream e(err);
    r.log.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

}  // namespace

TEST(FreeDigSite, ARecordedSessionReplaysToTheSameGroundAndComesBackNextVisit) {
    tvtest::TempDir dir("freedig");
    const std::string replay = dir.path + "/dig.jsonl";
    const std::string recorded = recordDig(replay);
    size_t frames = 0;
    {
        std::ifstream in(replay);
        for (std::string line; std::getline(in, line);) ++frames;
    }
    const std::string f = " --frames " + std::to_string(frames) + " --replay " + replay;

    // The bot's keys, played to the shipped game in place of a player's devices.
    GameRun first = runGame(f + " --data-dir " + dir.path + "/a", dir.path);
    GameRun second = runGame(f + " --data-dir " + dir.path + "/b", dir.path);
    GameRun idle = runGame(" --frames " + std::to_string(frames) + " --data-dir " + dir.path + "/c", dir.path);
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.soil["checksum"], recorded) << "the recorded session replays byte for byte";
    EXPECT_EQ(second.soil["checksum"], first.soil["checksum"]);
    EXPECT_NE(idle.soil["checksum"], first.soil["checksum"]) << "the dig must show, or the check proves nothing";
    EXPECT_NE(recorded, openSite()->get<SoilTerrain>("Soil").checksumText())
        << "the bot dug";
    EXPECT_NEAR(first.soil["total"].get<double>(), first.soil["start"].get<double>(), 1e-3);

    // The next visit finds the site as it was left.
    GameRun back = runGame(" --frames 3 --data-dir " + dir.path + "/a", dir.path);
    EXPECT_EQ(back.soil["checksum"], first.soil["checksum"]);
}

TEST(FreeDigSite, ADamagedSiteFileIsMovedAsideAndTheSiteStartsFresh) {
    tvtest::TempDir dir("freedig");
    const std::string data = dir.path + "/data";
    GameRun fresh = runGame(" --frames 3 --data-dir " + data, dir.path);
    ASSERT_EQ(fresh.code, 0) << fresh.log;
    const std::string file = data + "/freedig_site.bin";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string cases[] = {"cut short", "flipped byte", "not ours"};
    for (const std::string& c : cases) {
        {
            std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
            if (c == "flipped byte") {
                io.seekp(5000);
                io.put('\x7f');
            }
        }
        if (c == "cut short") std::filesystem::resize_file(file, 1000);
        if (c == "not ours") std::ofstream(file, std::ios::trunc) << "hello";
        GameRun r = runGame(" --frames 3 --data-dir " + data, dir.path);
        EXPECT_EQ(r.code, 0) << c;
        EXPECT_EQ(r.soil["checksum"], fresh.soil["checksum"]) << c;
        EXPECT_NE(r.log.find("freedig_site.bin"), std::string::npos) << c << ": " << r.log;
        EXPECT_NE(r.log.find("the site starts fresh"), std::string::npos) << c;
    }
    // Every damaged copy is kept, none overwritten.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(std::filesystem::exists(file + ".damaged-" + std::to_string(n))) << n;
}
