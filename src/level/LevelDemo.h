// level/LevelDemo.h — a shipped "watch how" demonstration of one level: where the level
// starts (the progress record a player arriving at its spawn has) and the input of every
// frame from there, keys and axes only, with each frame's time step. A JSON-lines file:
//   {"demo": {"level": 1, "unlocked": 1, "spawn": [x, y, z], "heading": 0}}
//   {"frame": 0, "dt": 0.0333, "keys": [...], "axes": {...}, "pointers": []}   one per frame
// The frame lines are the recorder's own, so the replay device plays them back.
// Does not load scenes or play itself: a caller seeds the store, loads the gameplay scene
// and feeds the frames with their time steps.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace tv {
class PrefsStore;
struct InputFrame;
}  // namespace tv

struct LevelDemo {
    int level = 1;
    int unlocked = 1;        // "levelUnlock" when the demo starts
    glm::vec3 spawn{0};      // the machine's saved position, world
    float heading = 0;       // its saved yaw, degrees
    std::vector<float> dts;  // seconds, one per frame
    std::string frames;      // the frame lines, as the replay device reads them

    // content/demos/levelNN.jsonl, relative to content/.
    static std::string fileFor(int level);
    static tv::Result<LevelDemo> parse(const std::string& text, const std::string& label);
    static tv::Result<LevelDemo> load(const std::string& path);

    // The progress record of a player standing at the level's start.
    void seed(tv::PrefsStore& store) const;

    // Lines for a recorder: the header, then one per frame.
    std::string headerLine() const;
    static std::string frameLine(const tv::InputFrame& frame, uint64_t index, float dt);
};
