// render/QualityGovernor.h — steps the quality level down by itself when frames stay slow.
// Fed one frame time at a time; over each window of a few seconds it takes the 95th
// percentile and, when that is over budget, answers the next lower level (high → medium →
// low). It never steps up: that is the player's choice on the settings screen, after which
// the owner calls restart(). Pure logic: the caller supplies the clock, so tests can too.
#pragma once
#include <optional>
#include <vector>

namespace tv {

struct QualityGovernorDesc {
    float budgetMs = 20.0f;      // a frame slower than this is over budget
    float percentile = 0.95f;    // of the window's frames
    float windowSeconds = 3.0f;  // judged once this much frame time has passed
    // Frame time not counted after a restart: the first frames after a load, an ad, a pause
    // or a new level upload and compile what they meet first, and say nothing of the rest.
    float settleSeconds = 0.5f;
};

class QualityGovernor {
public:
    explicit QualityGovernor(QualityGovernorDesc desc = {}) : desc_(desc) {}

    // One frame of `frameMs` at quality `level`; the level to step down to, if it is time.
    std::optional<int> addFrame(float frameMs, int level);
    // Forget the frames so far (a new level was chosen, or the game was away); the next
    // settleSeconds are not counted.
    void restart();

private:
    void clearWindow();

    QualityGovernorDesc desc_;
    std::vector<float> frames_;
    float windowMs_ = 0;
    float settleLeftMs_ = desc_.settleSeconds * 1000.0f;
};

}  // namespace tv
