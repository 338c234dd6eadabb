/*
 * Proves that recorded input plays back to the same result, first inside the test process and then
 * with the real binary. A scripted device drives a component whose position depends on keys, axes
 * and pointers, while a recorder writes each input frame to a file; a second run takes its input
 * from that file and the two state dumps are compared as text. Damaged recordings must name the
 * offending line, and bad command lines must exit with code 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/StateDump.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/scene/ReflectionRegistry.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace {

// Moves with the keys and axes it reads, so any input difference shows in the dump.
struct Walker : tv::Component {
    void update() override {
        auto& in = runtime().input();
        float dt = runtime().time().deltaTime();
        glm::vec3 p = transform().localPosition();
        if (in.getKey('w')) p.z += 2 * dt;
        // Counts the press and not the hold, so the replay has to reproduce the frame on which a
        // key goes down, not just which keys are held.
        if (in.getKeyDown('j')) p.y += 1;
        p.x += in.getAxis("Horizontal") * dt;
        for (auto& e : in.pointerEvents())
            if (e.phase == tv::PointerPhase::Down) p.x += e.x * 0.001f;
        transform().setLocalPosition(p);
    }
};

// A scripted "player" standing in for the window's devices.
struct ScriptedDevice : tv::InputDevice {
    int frame = 0;
    void poll(tv::InputFrame& f) override {
        ++frame;
        // Every value comes from the frame number alone, so the script is the same on every run.
        // The periods 7, 11, 13 and 17 share no factor, which keeps the inputs drifting against
        // each other: w is held on frames 1 to 3, then 7 to 10, and the axis moves between -0.4
        // and about 0.52.
        if (frame % 7 < 4) f.keysHeld.push_back('w');
        if (frame % 11 == 0) f.keysHeld.push_back('j');
        f.axes["Horizontal"] = (frame % 13) / 13.0f - 0.4f;
        // The position changes with the frame: the press on frame 17 has x = 117 and moves the
        // walker by 0.117, so a press replayed with another position shows in the dump.
        if (frame % 17 == 0) f.pointers.push_back({tv::PointerPhase::Down, 0, 100.0f + frame, 50});
    }
};

// One complete run in a fresh scene, returned as its state dump. A null device or replay, or an
// empty path, leaves that part out; with all three left out the walker gets no input from here.
std::string runOnce(tv::InputDevice* device, tv::InputDevice* replay, const std::string& recordPath) {
    tvtest::HeadlessScene s;
    s.scene().createObject("Walker").addComponent<Walker>();
    std::unique_ptr<tv::InputRecorder> rec;
    if (!recordPath.empty()) {
        rec = std::move(*tv::InputRecorder::open(recordPath));
        // The callback holds a reference to rec, so no frame may run once rec is reset below.
        s.rt().setInputRecorder([&](const tv::InputFrame& f) { rec->write(f); });
    }
    if (device) s.rt().addInputDevice(device);
    if (replay) s.rt().setReplay(replay);
    s.prefs().setInt("Level", 3);
    s.runFrames(240, 1.0f / 60.0f);
    // Destroys the recorder before returning, because the caller opens the same file straight
    // away.
    rec.reset();
    return buildStateDump(s.rt(), {"Walker"}).dump(2);
}

TEST(RecordReplay, AReplayEndsInTheSameStateDumpByteForByte) {
    tvtest::TempDir dir{"record_replay"};  // suites run side by side on one machine
    std::string path = dir.path + "/record_replay.jsonl";
    ScriptedDevice player;
    std::string live = runOnce(&player, nullptr, path);
    auto replay = tv::ReplayDevice::open(path);
    ASSERT_TRUE(replay) << replay.error().text();
    // One recorded frame for each of the 240 frames run; a recorder that skipped frames without
    // input would fall short.
    EXPECT_EQ((*replay)->frameCount(), 240u);
    std::string replayed = runOnce(nullptr, replay->get(), "");
    EXPECT_EQ(live, replayed);
    EXPECT_NE(live.find("\"Walker\""), std::string::npos);
    std::string idle = runOnce(nullptr, nullptr, "");
    EXPECT_NE(live, idle) << "the input must matter, or the comparison proves nothing";
}

TEST(RecordReplay, ADamagedReplayFileNamesItsLine) {
    // The first two lines are valid, so the error has to count lines to arrive at 3.
    auto r = tv::ReplayDevice::fromText("{\"keys\": [119]}\n{\"keys\": [119]}\n{\"keys\": \"w\"}\n", "run.jsonl");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "run.jsonl:3: keys: expected list");
    auto broken = tv::ReplayDevice::fromText("{\"keys\": [1]}\n{\"keys\": [1\n", "run.jsonl");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().text(), "run.jsonl:2: not a JSON line");
    auto phase = tv::ReplayDevice::fromText("{\"pointers\": [{\"phase\": \"hover\"}]}\n", "run.jsonl");
    ASSERT_FALSE(phase);
    EXPECT_NE(phase.error().text().find("run.jsonl:1: pointers: unknown phase 'hover'"), std::string::npos);
}

// The binary itself: options, exit codes, a deterministic headless replay.
std::string readFile(const std::string& p) {
    // A file that can't be opened reads as an empty string, so callers have to check for that
    // themselves.
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shell splits args, so paths in them must not contain spaces. Gives the exit code, or -1 if
// the shell did not exit normally, which can't be mistaken for the 0 or 2 the tests expect.
int runBinary(const std::string& args) {
    std::string cmd = std::string(TARVOLIN_BINARY) + " " + args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(CommandLine, BadOptionsGiveUsageAndExit2) {
    for (const char* args : {"--bogus", "--frames", "--frames -3", "--frames x", "--level 0", "--level 14", "--fixed-dt 0",
                             "--screenshot a.png", "--replay /nonexistent/file.jsonl --headless --frames 1", "--headless --scene"})
        EXPECT_EQ(runBinary(args), 2) << args;
}

TEST(CommandLine, HeadlessReplayWithFixedDtRepeatsExactly) {
    tvtest::TempDir tmp{"cli_replay"};
    std::string dir = tmp.path + "/";
    std::string input = dir + "cli_input.jsonl";
    {
        std::ofstream out(input);
        // One line for each of the 60 frames: no key when i is a multiple of 3, otherwise 119, the
        // code of w. The key is thus pressed and released again and again instead of being held
        // throughout.
        for (int i = 0; i < 60; ++i) out << "{\"keys\": [" << (i % 3 ? "119" : "") << "]}\n";
    }
    std::string data = dir + "cli_data", seed = dir + "cli_seed";
    std::string base = "--headless --frames 60 --fixed-dt 0.02 --replay " + input + " --watch Site/Sign --data-dir " + data;
    // Both runs start from the same saved data: a first start stamps wall-clock values
    // (the first-launch date) that a replay cannot and should not reproduce.
    std::system(("rm -rf " + seed).c_str());
    ASSERT_EQ(runBinary("--headless --frames 1 --data-dir " + seed), 0) << "one frame is a run";
    std::system(("rm -rf " + data + " && cp -r " + seed + " " + data).c_str());
    ASSERT_EQ(runBinary(base + " --dump-state " + dir + "a.json"), 0);
    // The first run may have written to its data folder, so the seed is copied afresh before the
    // second.
    std::system(("rm -rf " + data + " && cp -r " + seed + " " + data).c_str());
    ASSERT_EQ(runBinary(base + " --dump-state " + dir + "b.json"), 0);
    std::string a = readFile(dir + "a.json");
    // Two missing dumps would both read as empty and compare equal, so this check has to come with
    // the comparison.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readFile(dir + "b.json"));
    EXPECT_NE(a.find("\"frame\": 60"), std::string::npos);
}

}  // namespace
