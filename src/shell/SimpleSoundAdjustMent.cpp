/*
 * Reads the stored sound choice once, in start, and switches the source to match. A later change
 * of "Sound" has no effect here until a start runs again. A missing AS is logged only when a
 * choice is stored.
 */
#include "shell/SimpleSoundAdjustMent.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"

void SimpleSoundAdjustMent::registerType(tv::ReflectionRegistry& reg) {
    reg.component<SimpleSoundAdjustMent>("SimpleSoundAdjustMent").field("AS", &SimpleSoundAdjustMent::AS);
}

void SimpleSoundAdjustMent::start() {
    if (!tv::PlayerPrefs::hasKey("Sound")) return;
    tv::AudioSource* source = AS.get();
    if (!source) {
        tv::Log::warning("SimpleSoundAdjustMent " + object().path() + ": AS is not set");
        return;
    }
    source->setEnabled(tv::PlayerPrefs::getInt("Sound") == 1);
}
