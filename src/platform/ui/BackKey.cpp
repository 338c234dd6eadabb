/*
 * Polls one virtual key every frame and, on a press, fires either the top panel's onBack or the
 * fallback event, so one press never does both.
 */
#include "platform/ui/BackKey.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void BackKey::registerType(ReflectionRegistry& reg) {
    reg.component<BackKey>("BackKey")
        .field("key", &BackKey::key)
        .field("otherwise", &BackKey::otherwise)
        .validate([](BackKey& b) -> Result<void> {
            if (b.key <= 0 || b.key >= keys::kCount) return fail("key: not a virtual key");
            return {};
        });
}

// Registers the value the key has at awake; a key changed later is polled by update but not
// registered here.
void BackKey::awake() { runtime().input().addPanelKey(key); }

void BackKey::update() {
    if (runtime().input().getKeyDown(key)) Back();
}

UiPanel* BackKey::Back() {
    UiSystem* ui = UiSystem::of(runtime());
    if (UiPanel* top = ui ? ui->topPanel() : nullptr) {
        top->onBack.fire();
        return top;
    }
    otherwise.fire();
    return nullptr;
}

}  // namespace tv
