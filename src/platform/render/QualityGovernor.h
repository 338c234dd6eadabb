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
};

class QualityGovernor {
public:
    explicit QualityGovernor(QualityGovernorDesc desc = {}) : desc_(desc) {}

    // One frame of `frameMs` at quality `level`; the level to step down to, if it is time.
    std::optional<int> addFrame(float frameMs, int level);
    // Forget the frames so far (a new level was chosen, or the game was away).
    void restart();

private:
    QualityGovernorDesc desc_;
    std::vector<float> frames_;
    float windowMs_ = 0;
};

}  // namespace tv
