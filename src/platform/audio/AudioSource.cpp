/*
 * Drives one engine voice from the component's fields. ensureVoice makes the voice on first need
 * and puts the source on the AudioSystem's list; sync then copies the fields and position to it,
 * each frame and before each play or one-shot. Without an available AudioSystem no voice is made,
 * and play does nothing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

// The cast picks the string overload of playOneShot. The check accepts equal distances, so 5 and 5
// pass while 5 and 3 fail.
void AudioSource::registerType(ReflectionRegistry& reg) {
    reg.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("playOneShot", static_cast<void (AudioSource::*)(const std::string&, float)>(&AudioSource::playOneShot))
        .validate([](AudioSource& s) -> Result<void> {
            if (s.volume < 0) return fail("volume: must not be negative");
            if (s.pitch < 0) return fail("pitch: must not be negative");
            if (s.minDistance < 0 || s.maxDistance < s.minDistance)
                return fail("maxDistance: needs 0 <= minDistance <= maxDistance");
            return {};
        });
}

AudioSystem* AudioSource::system() const { return hasRuntime() ? runtime().get<AudioSystem>() : nullptr; }

// Made on wake, or earlier when another component's awake plays this source first.
bool AudioSource::ensureVoice() {
    if (voice_.valid()) return true;
    AudioSystem* sys = system();
    if (!sys || !sys->available()) return false;
    voice_ = sys->createVoice();
    // Forgetting the old path makes the next sync set the clip on the new voice.
    loadedClip_.clear();
    sys->track(*this);
    return voice_.valid();
}

void AudioSource::awake() {
    if (ensureVoice()) sync();
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { voice_.stop(); }

void AudioSource::onDestroy() { voice_ = AudioVoice(); }

void AudioSource::sync() {
    if (!voice_.valid()) return;
    // Setting a clip stops the voice's source, so it is done only when the path changes; doing it
    // each frame would cut the sound off each time.
    if (clip.path != loadedClip_) {
        AudioSystem* sys = system();
        voice_.setClip(sys ? sys->clip(clip.path) : nullptr);
        loadedClip_ = clip.path;
    }
    voice_.apply({
        .volume = volume,
        .pitch = pitch,
        .loop = loop,
        .mute = mute,
        .spatial = spatial,
        .minDistance = minDistance,
        .maxDistance = maxDistance,
        .position = transform().position(),
    });
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || !ensureVoice()) return;
    // Synced first so that a clip or pitch changed just before play() is heard from the start.
    sync();
    voice_.play();
}

void AudioSource::stop() { voice_.stop(); }

void AudioSource::playOneShot(const std::string& clipPath, float volumeScale) {
    if (!isActiveAndEnabled() || clipPath.empty() || !ensureVoice()) return;
    sync();
    voice_.playOneShot(system()->clip(clipPath), volumeScale);
}

bool AudioSource::isPlaying() const { return voice_.isPlaying(); }

}  // namespace tv
