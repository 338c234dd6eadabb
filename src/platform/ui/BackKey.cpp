/*
 * Maps one key press to one reaction. On each frame update() asks the input for the key and hands
 * a press to Back(), which tests the steps in order through open(). The first step that passes
 * fires its event and ends the search, so list order is priority.
 */
#include "platform/ui/BackKey.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void BackKey::registerType(ReflectionRegistry& reg) {
    reg.structType<BackStep>("BackStep")
        .field("panel", &BackStep::panel)
        .field("onScreen", &BackStep::onScreen)
        .field("onBack", &BackStep::onBack);
    reg.component<BackKey>("BackKey")
        .field("key", &BackKey::key)
        .field("steps", &BackKey::steps)
        .field("otherwise", &BackKey::otherwise)
        .validate([](BackKey& b) -> Result<void> {
            if (b.key <= 0 || b.key >= keys::kCount) return fail("key: not a virtual key");
            // open() turns down a null panel, so a step without one could never fire.
            for (size_t i = 0; i < b.steps.size(); ++i)
                if (!b.steps[i].panel) return fail("steps[" + std::to_string(i) + "].panel: needs the panel it closes");
            return {};
        });
}

void BackKey::update() {
    if (runtime().input().getKeyDown(key)) Back();
}

bool BackKey::open(const BackStep& step) const {
    SceneObject* p = step.panel.get();
    if (!p || !p->activeInHierarchy()) return false;
    if (!step.onScreen) return true;
    const UiRect* rect = p->getComponent<UiRect>();
    const UiSystem* ui = UiSystem::of(runtime());
    if (!rect || !ui) return false;
    const glm::vec2 screen = ui->screenSize();
    const glm::vec2 a = rect->screenPoint({0, 0}), b = rect->screenPoint({1, 1});
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    // Overlap with the screen, each side clamped at 0 so that two negative sides cannot multiply
    // into a positive area. A panel 800 wide with 300 off the left edge keeps 500 of 800, so it
    // counts as open.
    const glm::vec2 in = glm::max(glm::min(hi, screen) - glm::max(lo, glm::vec2(0)), glm::vec2(0));
    const float area = (hi.x - lo.x) * (hi.y - lo.y);
    return area > 0 && in.x * in.y >= 0.5f * area;
}

int BackKey::Back() {
    for (size_t i = 0; i < steps.size(); ++i)
        if (open(steps[i])) {
            steps[i].onBack.fire();
            return static_cast<int>(i);
        }
    otherwise.fire();
    return -1;
}

}  // namespace tv
