#include "platform/ui/BackKey.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void BackKey::registerType(ReflectionRegistry& reg) {
    reg.structType<BackStep>("BackStep").field("panel", &BackStep::panel).field("onBack", &BackStep::onBack);
    reg.component<BackKey>("BackKey")
        .field("key", &BackKey::key)
        .field("steps", &BackKey::steps)
        .field("otherwise", &BackKey::otherwise)
        .validate([](BackKey& b) -> Result<void> {
            if (b.key <= 0 || b.key >= keys::kCount) return fail("key: not a virtual key");
            for (size_t i = 0; i < b.steps.size(); ++i)
                if (!b.steps[i].panel) return fail("steps[" + std::to_string(i) + "].panel: needs the panel it closes");
            return {};
        });
}

void BackKey::update() {
    if (runtime().input().getKeyDown(key)) Back();
}

int BackKey::Back() {
    for (size_t i = 0; i < steps.size(); ++i)
        if (SceneObject* p = steps[i].panel.get(); p && p->activeInHierarchy()) {
            steps[i].onBack.fire();
            return static_cast<int>(i);
        }
    otherwise.fire();
    return -1;
}

}  // namespace tv
