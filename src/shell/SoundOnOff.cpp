/*
 * Passes the wanted mute state through setMuted to the listed sources in order. Only onOff reads
 * or changes value; direct calls of onIt and offIt leave it as it was.
 */
#include "shell/SoundOnOff.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"

void SoundOnOff::registerType(tv::ReflectionRegistry& reg) {
    reg.component<SoundOnOff>("SoundOnOff")
        .field("obj", &SoundOnOff::obj)
        .op("onIt", &SoundOnOff::onIt)
        .op("offIt", &SoundOnOff::offIt)
        .op("onOff", &SoundOnOff::onOff);
}

void SoundOnOff::setMuted(bool muted) {
    for (size_t i = 0; i < obj.size(); ++i) {
        tv::AudioSource* source = obj[i] ? obj[i]->getComponent<tv::AudioSource>() : nullptr;
        if (!source) {
            tv::Log::warning("SoundOnOff " + object().path() + ": obj[" + std::to_string(i) + "] has no sound source");
            return;
        }
        source->mute = muted;
    }
}

void SoundOnOff::onIt() { setMuted(false); }
void SoundOnOff::offIt() { setMuted(true); }

// With value false at first, the first call mutes and the second unmutes.
void SoundOnOff::onOff() {
    if (value) {
        value = false;
        onIt();
    } else {
        value = true;
        offIt();
    }
}
