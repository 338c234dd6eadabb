/*
 * Keeps the stored fullscreen choice, the two indicators and the window in step. start applies the
 * stored value without writing it, while setFullscreen saves first and then applies, both through
 * apply.
 */
#include "shell/FullscreenSetting.h"

#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

void FullscreenSetting::registerType(tv::ReflectionRegistry& reg) {
    reg.component<FullscreenSetting>("FullscreenSetting")
        .field("FullscreenOn", &FullscreenSetting::FullscreenOn)
        .field("FullscreenOff", &FullscreenSetting::FullscreenOff)
        .op("setFullscreen", &FullscreenSetting::setFullscreen);
}

bool FullscreenSetting::stored() { return tv::PlayerPrefs::getInt(kKey, 0) != 0; }

void FullscreenSetting::start() { apply(stored()); }

void FullscreenSetting::setFullscreen(int value) {
    // Any non-zero value is stored as 1, so 5 and 1 leave the same preference.
    tv::PlayerPrefs::setInt(kKey, value != 0 ? 1 : 0);
    tv::PlayerPrefs::save();
    apply(value != 0);
}

void FullscreenSetting::apply(bool on) {
    if (FullscreenOn) FullscreenOn->setActive(on);
    if (FullscreenOff) FullscreenOff->setActive(!on);
    // The indicators have already switched by here, so a run with no renderer or window still
    // shows the choice.
    tv::RenderSystem* render = runtime().get<tv::RenderSystem>();
    if (render && render->window()) render->window()->setFullscreen(on);
}
