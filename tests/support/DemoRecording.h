// tests/support/DemoRecording.h — keeps a bot's run as a level demo: with TARVOLIN_DEMO_DIR
// set, the input of every frame from the scene load on goes to DIR/levelNN.jsonl behind
// the level's start (see level/LevelDemo.h). The shipped demos in content/demos are made so:
//   TARVOLIN_DEMO_DIR=content/demos ./tarvolin_tests --gtest_filter='EarthworksLevels.*:...'
#pragma once
#include <cstdlib>
#include <fstream>
#include <memory>

#include "level/LevelDemo.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "support/HeadlessScene.h"

namespace tvtest {

inline void recordDemoIfAsked(HeadlessScene& s, const LevelDemo& start) {
    const char* dir = std::getenv("TARVOLIN_DEMO_DIR");
    if (!dir || !*dir) return;
    std::string file = LevelDemo::fileFor(start.level);
    file = std::string(dir) + "/" + file.substr(file.find('/') + 1);
    auto out = std::make_shared<std::ofstream>(file);
    *out << start.headerLine();
    auto frame = std::make_shared<uint64_t>(0);
    tv::Runtime* rt = &s.rt();
    rt->setInputRecorder([out, frame, rt](const tv::InputFrame& f) {
        // Keys a bot holds as a test's keyboard are the player's keys too: keep them.
        tv::InputFrame all = f;
        const tv::InputFrame& test = rt->input().testFrame();
        all.keysHeld.insert(all.keysHeld.end(), test.keysHeld.begin(), test.keysHeld.end());
        for (auto& [name, v] : test.axes) all.axes[name] += v;
        *out << LevelDemo::frameLine(all, (*frame)++, rt->time().unscaledDeltaTime());
    });
}

}  // namespace tvtest
