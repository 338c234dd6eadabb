#include "level/JobBarLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "level/LevelManager.h"
#include "level/Preferences.h"

void JobBarLabel::registerType(tv::ReflectionRegistry& reg) {
    reg.component<JobBarLabel>("JobBarLabel")
        .field("bar", &JobBarLabel::bar)
        .field("label", &JobBarLabel::label)
        .field("shadow", &JobBarLabel::shadow)
        .field("totals", &JobBarLabel::totals)
        .field("units", &JobBarLabel::units);
}

// With total 3, a fill of 0.6666 gives 1.9998, which the added 0.001 lifts over 2, while 0.5 gives
// 1.501 and still reads "1/3".
std::string JobBarLabel::countText(float fill, int total, const std::string& unit) {
    // The bar slides to each step over a second: count a step once it is all but there
    // (float thirds never sum back to exactly 1).
    int done = static_cast<int>(std::floor(std::clamp(fill, 0.0f, 1.0f) * static_cast<float>(total) + 1e-3f));
    std::string text = std::to_string(std::min(done, total)) + "/" + std::to_string(total);
    return unit.empty() ? text : text + " " + unit;
}

void JobBarLabel::lateUpdate() {
    if (!bar || !label) return;
    // The level being played, not the record: the in-game picker writes its choice to the
    // record at once, before anything loads.
    const LevelManager* levels = runtime().scene().findObjectOfType<LevelManager>(true);
    const int level = levels && levels->curLevel > 0 ? levels->curLevel : Preferences::Instance().Level();
    if (level < 1 || level > static_cast<int>(totals.size()) || totals[level - 1] <= 0) return;
    const std::string unit = level <= static_cast<int>(units.size()) ? units[level - 1] : std::string();
    std::string text = countText(bar->fillAmount, totals[level - 1], unit);
    if (label->text == text) return;
    label->setText(text);
    if (shadow) shadow->setText(text);
}
