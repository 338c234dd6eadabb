// level/JobBarLabel.h — writes the job's count over the progress bar ("2/3 loads"), worked
// out from the bar's fill and the current level's total and unit, so it follows every task
// that moves the bar without any task knowing of it. Light text with a dark copy a little
// offset under it reads on both the bar's orange and its dark track.
// Counts for the level the scene activated (LevelManager), never the picker's choice; a
// level without a total keeps the text as is.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
class UiImage;
class UiText;
}  // namespace tv

class JobBarLabel : public tv::Component {
public:
    tv::Ref<tv::UiImage> bar;           // the progress bar whose fill is read
    tv::Ref<tv::UiText> label;          // the text shown
    tv::Ref<tv::UiText> shadow;         // optional: the same text, dark, under it
    std::vector<int> totals;            // per level (index = level − 1): steps of the job
    std::vector<std::string> units;     // per level: what a step is ("loads", "rocks" …)

    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

    // "2/3 loads": the steps done for a fill (0..1) of a job of `total` steps.
    static std::string countText(float fill, int total, const std::string& unit);
};
