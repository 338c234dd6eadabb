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
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "support/HeadlessScene.h"
#include "support/MachineBot.h"
#include "support/SoilDigRig.h"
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
    // The edit writes to components[0], so the component that owns saveFile must stay first on the
    // Soil object. After a reorder the write would add the key to another component without any
    // error, and the shipped save name would stay in force.
    for (auto& o : scene["objects"])
        if (o["name"] == "Soil") o["components"][0]["saveFile"] = "";
    auto s = std::make_unique<tvtest::HeadlessScene>();
    s->loadJson(scene.dump());
    return s;
}

// Members are initialised in the order they are declared, so the scene has to come first: the
// references and the bot are all taken from it. They belong to the scene as loaded, so a test that
// resets the site must look its objects up again afterwards.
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
        // Both keys of the chord go down before any frame runs, and both come up after the last
        // one. The direction only picks the second key; the first is the same either way.
        s->holdKey(arm.KeyAB_Arrow4);
        s->holdKey(way > 0 ? arm.KeyBAK_Arrow4 : arm.KeyFOR_Arrow4);
        s->runSeconds(seconds, kFrame);
        s->holdKey(arm.KeyAB_Arrow4, false);
        s->holdKey(way > 0 ? arm.KeyBAK_Arrow4 : arm.KeyFOR_Arrow4, false);
    }
    // Drives the bucket down into the ground behind the machine until it holds `volume`.
    bool dig(double volume) {
        const glm::vec3 m = machine();
        // The target is fixed from where the machine stands at the call: 5 m behind it along z and
        // 0.6 m below world zero. The volume is an absolute load, so a caller that wants to add
        // soil must count in what the bucket already holds.
        const glm::vec3 into{m.x, -0.6f, m.z - 5.0f};
        return bot.reach(into, [&] { return rear.volume() >= volume; }, 40);
    }
    void checkBooks(const char* when) {
        // This is also called in the middle of a pour, so the total can only match if it counts
        // soil in the buckets and in the air as well as the ground.
        EXPECT_NEAR(terrain.totalVolume(), terrain.startVolume(), 1e-3) << when;
    }
};

}  // namespace

TEST(FreeDigSite, TheMachineStandsOnTheSoil) {
    Site site;
    const glm::vec3 at = site.terrain.toSite(site.machine());
    // The tolerance is wide here because the machine's origin need not lie exactly on the surface.
    // The second check is much tighter, as it compares the machine only with its own earlier
    // height.
    EXPECT_NEAR(at.y, site.terrain.grid().surfaceAt(at.x, at.z), 0.35f);
    site.s->runSeconds(2.0, kFrame);
    EXPECT_NEAR(site.terrain.toSite(site.machine()).y, at.y, 0.05f) << "it must not sink through";
}

TEST(FreeDigSite, TheRearBucketDigsCarriesAndPoursKeepingTheBooks) {
    Site site;
    const double before = site.terrain.groundVolume();
    // The bucket may already hold some soil after the settling time, so the goal is set relative
    // to this reading.
    const double held = site.rear.volume();
    ASSERT_TRUE(site.dig(held + 0.1)) << "rear bucket holds " << site.rear.volume();
    site.checkBooks("dug");
    // At least 0.1 m³ must have left the ground, less the same 1e-3 that the books allow: the
    // ground has to end more than 0.099 m³ below its first volume.
    EXPECT_LT(site.terrain.groundVolume(), before - 0.1 + 1e-3);
    EXPECT_LE(site.rear.volume(), site.rear.capacity + 1e-9);

    // Curl in and lift clear, then open the bucket: the load pours, falls and lands.
    site.curl(+1, 2.0f);
    const glm::vec3 m = site.machine();
    // The target height is 2 m but the condition is met above 1.2 m, so the arm need not arrive
    // exactly; it only has to be clear of the ground before the bucket opens.
    ASSERT_TRUE(site.bot.reach({m.x, 2.0f, m.z - 4.5f}, [&] { return site.bot.bucket().y > 1.2f; }, 30));
    const double carried = site.rear.volume();
    // The limit is a little under the 0.1 m³ dug, which leaves room for some spilling while the
    // bucket curls and lifts.
    EXPECT_GT(carried, 0.09);
    site.curl(-1, 4.0f);
    site.checkBooks("pouring");
    site.s->runSeconds(3.0, kFrame);
    EXPECT_LT(site.rear.volume(), 0.02) << "an open bucket keeps nothing";
    // With nothing left in the air, the books check that follows compares a finished state rather
    // than one in mid-fall.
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
    // Writes one JSON line a frame, numbered from 0, with the keys held in that frame. The
    // recorder goes in before the first runSeconds, so the replay also covers the second in which
    // the machine settles; without those lines the later keys would come too early.
    rt->setInputRecorder([&](const tv::InputFrame&) {
        nlohmann::json line = {{"frame", frame++}, {"keys", rt->input().testFrame().keysHeld}};
        out << line.dump() << "\n";
    });
    // The bot runs at the same step as the game that replays its keys. With another step the same
    // key lines would cover a different stretch of time and the ground would not match.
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
    // The load is carried 2.5 m to the side before the bucket opens, so it comes down beside the
    // hole and not back into it.
    bot.reach({m.x + 2.5f, 1.5f, m.z - 4.0f}, [&] { return bot.bucket().y > 1.0f; }, 30);
    s.holdKey(arm.KeyAB_Arrow4);
    s.holdKey(arm.KeyFOR_Arrow4);
    s.runSeconds(3.0, kStep);
    s.holdKey(arm.KeyFOR_Arrow4, false);
    s.holdKey(arm.KeyAB_Arrow4, false);
    s.runSeconds(3.0, kStep);  // all of it lands and slumps before the run ends
    // The recorder holds references to the output file and the frame counter, which are destroyed
    // before the scene at the end of this function, so it is taken off while they still exist.
    rt->setInputRecorder({});
    return s.get<SoilTerrain>("Soil").checksumText();
}

// One finished run of the game: its exit code, the soil part of its state dump, and its error
// output. The soil stays null when the run leaves no dump file.
struct GameRun {
    int code = -1;
    nlohmann::json soil;
    std::string log;
};

GameRun runGame(const std::string& args, const std::string& dir) {
    const std::string dump = dir + "/dump.json", err = dir + "/err.txt";
    // Callers use the same folder for several runs. Without this a run that wrote no dump would be
    // read as if it had produced the previous one's result.
    std::filesystem::remove(dump);
    const std::string cmd = std::string(TARVOLIN_BINARY) + " --headless --scene FreeDig --fixed-dt 0.02 " + args +
                            " --dump-state " + dump + " >/dev/null 2>" + err + " </dev/null";
    GameRun r;
    // std::system returns a wait status, not the exit code itself. On Linux a game that exits with
    // 1 gives 256 here, and the macro turns that back into 1.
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
    // The recorder wrote one line a frame, so the number of lines is the number of frames to play.
    // The game then stops on the same frame as the recording did.
    size_t frames = 0;
    {
        std::ifstream in(replay);
        for (std::string line; std::getline(in, line);) ++frames;
    }
    const std::string f = " --frames " + std::to_string(frames) + " --replay " + replay;

    // The bot's keys, played to the shipped game in place of a player's devices.
    GameRun first = runGame(f + " --data-dir " + dir.path + "/a", dir.path);
    GameRun second = runGame(f + " --data-dir " + dir.path + "/b", dir.path);
    // The same number of frames without a replay: a difference from the first run must then come
    // from the keys and not from the soil settling by itself.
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
    // The first run starts in a folder without a saved site. It gives both the checksum of an
    // untouched site and the file that the cases below damage.
    GameRun fresh = runGame(" --frames 3 --data-dir " + data, dir.path);
    ASSERT_EQ(fresh.code, 0) << fresh.log;
    const std::string file = data + "/freedig_site.bin";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string cases[] = {"cut short", "flipped byte", "not ours"};
    // The cases share one file and depend on their order. Each run moves the damaged file aside
    // and leaves a new one under the old name, which the next case damages in turn, so three cases
    // end with copies numbered 1 to 3.
    for (const std::string& c : cases) {
        {
            // Opening for both reading and writing keeps the contents, so only the byte at offset
            // 5000 changes. The inner braces close the stream before the file is resized or the
            // game reads it.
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

namespace {

// The drawn surface at site (x, z): the triangle of a patch's mesh under it, interpolated.
bool drawnHeight(tvtest::HeadlessScene& s, float x, float z, float& y) {
    std::vector<tv::MeshRenderer*> renderers;
    s.object("Soil").getComponentsInChildren<tv::MeshRenderer>(renderers);
    for (tv::MeshRenderer* r : renderers) {
        // Only active renderers with a mesh built at run time under the name "custom" are
        // searched. Their vertices are used as site coordinates, without any transform.
        if (!r->isActiveAndEnabled() || r->mesh != "custom") continue;
        const auto& v = r->vertices;
        for (size_t t = 0; t + 2 < r->indices.size(); t += 3) {
            const glm::vec3 a = v[r->indices[t]], b = v[r->indices[t + 1]], c = v[r->indices[t + 2]];
            // Everything is flattened to the x–z plane, so the y of these vectors holds the site's
            // z.
            const glm::vec2 p(x, z), ab(b.x - a.x, b.z - a.z), ac(c.x - a.x, c.z - a.z), ap(p.x - a.x, p.y - a.z);
            // This is twice the signed area of the triangle seen from above. Near zero the
            // triangle is a sliver or stands on edge, has no single height at a point, and would
            // make the division below blow up.
            const float det = ab.x * ac.y - ab.y * ac.x;
            if (std::fabs(det) < 1e-9f) continue;
            // u and w are the point's shares along the two edges from a. With a (0,0,0), b
            // (1,1,0), c (0,2,1) and the point (0.25, 0.5), det is 1, u is 0.25 and w is 0.5;
            // their sum is below 1, so the point is inside, and the height is 0 + 0.25·1 + 0.5·2 =
            // 1.25.
            const float u = (ap.x * ac.y - ap.y * ac.x) / det, w = (ab.x * ap.y - ab.y * ap.x) / det;
            // The small slack lets a point on a shared edge be found in spite of rounding; without
            // it both neighbours could turn it down.
            if (u < -1e-5f || w < -1e-5f || u + w > 1 + 1e-5f) continue;
            y = a.y + u * (b.y - a.y) + w * (c.y - a.y);
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(FreeDigSite, TheColliderIsTheDrawnSurface) {
    Site site;
    soil::SoilGrid& g = site.terrain.grid();
    // A trench, a dumped heap and the hollow the scene starts with, away from the machine.
    for (int k = 0; k < 12; ++k) g.cutEdge({4 + 0.2f * k, -0.8f, 4}, {4 + 0.2f * k, -0.8f, 7}, 100, {});
    g.deposit(-3, 8, 2.5);
    // The cuts and the heap were made straight on the grid, so the site needs frames to slump them
    // and bring the mesh and collider up to date before they are compared.
    site.s->runSeconds(1.0, kFrame);
    auto& physics = *site.s->rt().get<tv::PhysicsSystem>();
    int checked = 0;
    float worst = 0;
    // The uneven steps put the samples at differing places within the triangles rather than on a
    // regular pattern. They give 30 values of x and 27 of z, 810 points in all, well over the 500
    // asked for below.
    for (float x = -4.13f; x < 6.9f; x += 0.37f)
        for (float z = 2.11f; z < 13.0f; z += 0.41f) {
            tv::RaycastHit hit;
            const glm::vec3 from = site.terrain.toWorld({x, 9, z});
            // The ray starts 9 m up and reports the first thing it meets, so the sampled area has
            // to stay clear of the machine.
            ASSERT_TRUE(physics.raycast(from, {0, -1, 0}, hit, 30)) << x << ", " << z;
            float drawn = 0;
            ASSERT_TRUE(drawnHeight(*site.s, x, z, drawn)) << x << ", " << z;
            const float collided = site.terrain.toSite(hit.point).y;
            worst = std::max(worst, std::fabs(collided - drawn));
            // The collider may differ by 2 mm, as its height comes back through a ray cast and a
            // change of coordinates. The mesh is held to a tenth of a millimetre of the grid.
            EXPECT_NEAR(collided, drawn, 2e-3f) << x << ", " << z;
            EXPECT_NEAR(g.surfaceAt(x, z), drawn, 1e-4f) << x << ", " << z;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    int fx, fz;
    // The cut with k = 5 passed through x = 5 at a depth of 0.8 m, and z = 5.5 lies within its
    // length. If the trench had slumped shut, the comparison above would have covered no steep
    // walls.
    ASSERT_TRUE(g.nodeAt(5, 5.5f, fx, fz));
    EXPECT_LT(g.height(fx, fz), -0.7f) << "the trench is there to be met";
}

TEST(FreeDigSite, EachJobEndsWithTheCompletePanelAndTouchesNoProgress) {
    struct Case {
        int job;
        const char* done;
    };
    for (const Case c : {Case{1, "Trench done!"}, Case{2, "Pad done!"}}) {
        // Each job gets a site of its own, so ground cut for the trench cannot count towards the
        // pad.
        Site site;
        auto& flow = site.s->get<FreeDigSite>("FreeDig");
        const auto keysBefore = site.s->prefs().keys();
        flow.ChooseJob(c.job);
        // Jobs are numbered from 1 but stored from 0.
        SoilJob& job = *flow.jobs[c.job - 1]->getComponent<SoilJob>();
        ASSERT_TRUE(job.isActiveAndEnabled());
        site.s->runSeconds(0.5, kFrame);
        // A low share at the start shows that the completion further down comes from the cuts made
        // here.
        EXPECT_LT(job.measure().share, 0.5) << c.done << ": the site must not start done";
        EXPECT_FALSE(site.s->object("Overlay/LevelComplete").activeSelf());

        // Do the job straight on the grid: cut to depth along the line, or plane the pad.
        soil::SoilGrid& g = site.terrain.grid();
        if (c.job == 1) {
            // The line is followed from a fifth of its length before the start to a fifth past the
            // end, so both ends reach full depth. The room of 100 m³ keeps a cut from stopping
            // early.
            for (float t = -0.2f; t <= 1.2f; t += 0.02f) {
                const glm::vec3 p = glm::mix(job.from, job.to, t);
                g.cutEdge({p.x - 0.5f, -job.depth, p.z}, {p.x + 0.5f, -job.depth, p.z}, 100, {});
            }
        } else {
            for (float z = -job.halfSize.y - 0.5f; z <= job.halfSize.y + 0.5f; z += 0.1f) {
                // Each row begins half a metre outside the pad and ends half a metre beyond the
                // other side. With halfSize.x = 2 it starts at −2.5 from the centre, is 5 m long
                // and ends at +2.5.
                const glm::vec3 a = job.center + glm::vec3(-job.halfSize.x - 0.5f, job.level, z);
                g.cutEdge(a, a + glm::vec3(2 * job.halfSize.x + 1, 0, 0), 100, {});
            }
        }
        site.s->runSeconds(1.0, kFrame);
        EXPECT_TRUE(job.complete()) << c.done;
        EXPECT_TRUE(site.s->object("Overlay/LevelComplete").activeSelf()) << c.done;
        EXPECT_EQ(site.s->get<tv::UiText>("Overlay/LevelComplete/Panel/Title").text, c.done);
        EXPECT_FLOAT_EQ(site.s->get<tv::UiImage>("Canvas/HUD/GamePlay/Progress/FillBar").fillAmount, 1.0f);
        EXPECT_EQ(site.s->prefs().keys(), keysBefore) << "a free-dig job is no level";

        flow.btn_NextJob();
        // With two jobs the next one wraps round: 1 % 2 + 1 is 2, and 2 % 2 + 1 is 1.
        EXPECT_EQ(flow.chosenJob(), c.job % 2 + 1);
    }
}

TEST(FreeDigSite, ResetSiteAsksThenStartsTheWholeSiteOver) {
    // Taken from a separate scene that has run no frames, which is also the state the reset is
    // compared with after a single frame.
    const std::string fresh = openSite()->get<SoilTerrain>("Soil").checksumText();
    Site site;
    auto& flow = site.s->get<FreeDigSite>("FreeDig");
    const glm::vec3 spawn = site.machine();
    flow.ChooseJob(2);
    // Mid-site: a hole dug and a load carried, the machine driven off and its arm out.
    site.s->setAxis("Vertical", 1);
    site.s->runSeconds(3.0, kFrame);
    site.s->setAxis("Vertical", 0);
    // The machine gets time to roll to a stop, because the dig fixes its target from the machine's
    // position at that moment.
    site.s->runSeconds(1.5, kFrame);
    ASSERT_TRUE(site.dig(0.1));
    ASSERT_GT(glm::length(site.machine() - spawn), 1.5f) << "the machine must have moved for the check to mean anything";
    const std::string dug = site.terrain.checksumText();
    ASSERT_NE(dug, fresh);

    // The question first; CANCEL leaves everything as it was.
    flow.btn_ResetSite();
    EXPECT_TRUE(site.s->object("Overlay/ConfirmReset").activeSelf());
    // The game's clock stands still while the question is open. The frames run next must therefore
    // leave the ground alone, which the checksum after CANCEL confirms.
    EXPECT_FLOAT_EQ(site.s->rt().time().timeScale(), 0.0f);
    site.s->runSeconds(0.5, kFrame);
    flow.btn_ResetCancel();
    EXPECT_FALSE(site.s->object("Overlay/ConfirmReset").activeSelf());
    EXPECT_TRUE(site.s->object("Canvas/HUD/GamePlay").activeSelf());
    EXPECT_EQ(site.terrain.checksumText(), dug);

    // From the pause panel, CANCEL goes back to it.
    flow.btn_pause();
    // Asked from the pause panel, the question takes that panel's place, so CANCEL has to know
    // where it was opened and bring the panel back instead of the game view.
    flow.btn_ResetSite();
    EXPECT_FALSE(site.s->object("Overlay/Pause").activeSelf());
    flow.btn_ResetCancel();
    EXPECT_TRUE(site.s->object("Overlay/Pause").activeSelf());

    // RESET: the next frame holds a site as found, with the job still chosen.
    flow.btn_ResetSite();
    flow.btn_ResetConfirmed();
    // The reset takes effect in this frame. From here on the test looks its objects up by name and
    // builds a new bot, since the references in site were taken before the reset.
    site.s->frame(kFrame);
    auto& again = site.s->get<FreeDigSite>("FreeDig");
    auto& terrain = site.s->get<SoilTerrain>("Soil");
    EXPECT_EQ(terrain.checksumText(), fresh);
    EXPECT_DOUBLE_EQ(terrain.bucketVolume(), 0.0);
    EXPECT_FALSE(site.s->object("Overlay/ConfirmReset").activeSelf());
    EXPECT_FLOAT_EQ(site.s->rt().time().timeScale(), 1.0f);
    site.s->runSeconds(2.0, kFrame);
    EXPECT_EQ(again.chosenJob(), 2);
    EXPECT_LT(glm::length(site.s->object("Machine").transform().position() - spawn), 0.3f) << "back at the spawn";
    // The progress label must count from zero again, although the job itself is remembered.
    EXPECT_NE(site.s->get<tv::UiText>("Canvas/HUD/GamePlay/Progress/Label").text.find(": 0 / "), std::string::npos)
        << site.s->get<tv::UiText>("Canvas/HUD/GamePlay/Progress/Label").text;

    // The arm answers as on arrival: the bucket reaches down into the ground and digs.
    ewtest::MachineBot bot{*site.s, kFrame};
    auto& rear = site.s->get<SoilBucket>("SoilBuckets/Rear");
    const glm::vec3 m = site.s->object("Machine").transform().position();
    EXPECT_TRUE(bot.reach({m.x, -0.6f, m.z - 5.0f}, [&] { return rear.volume() >= 0.1; }, 40))
        << "rear bucket holds " << rear.volume();
}

TEST(FreeDigSite, TenMinutesOfDiggingMakeAndLoseNoSoil) {
    tvtest::SoilDigRig rig;
    const double start = rig.terrain->startVolume();
    // 10 · 60 · 50 is 30000 steps, ten minutes at fifty steps a second.
    for (int i = 0; i < 10 * 60 * 50; ++i) rig.step();
    EXPECT_GT(rig.pours, 100) << "it must have dug all the while";
    const double drift = std::fabs(rig.terrain->totalVolume() - start);
    // The first limit is relative and grows with the site: 100 m³ of soil would allow a drift of
    // 0.5 m³. The absolute limit after it is the stricter one for a site of more than 2 m³.
    EXPECT_LT(drift / start, 0.005);
    EXPECT_LT(drift, 0.01) << "m³: far inside the allowance";
}
