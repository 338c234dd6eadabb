/*
 * Forwards voice calls to the engine that owns the voice's state, while holding that engine only
 * weakly. A call locks the weak pointer for its own duration and does nothing when the engine has
 * gone or the state is null. Clip and settings are also kept here, so an unchanged value is
 * dropped before it reaches the engine.
 */
#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioEngine.h"

namespace tv {

AudioVoice::AudioVoice(std::weak_ptr<AudioEngine> engine, AudioVoiceState* state)
    : engine_(std::move(engine)), state_(state) {}

AudioVoice::~AudioVoice() { release(); }

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : engine_(std::move(other.engine_)), state_(other.state_), clip_(std::move(other.clip_)),
      settings_(other.settings_) {
    // Without this, both handles would release the same state.
    other.state_ = nullptr;
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
    if (this != &other) {
        // Gives back the state held so far; once state_ is overwritten, this handle could no
        // longer release it.
        release();
        engine_ = std::move(other.engine_);
        state_ = other.state_;
        clip_ = std::move(other.clip_);
        settings_ = other.settings_;
        other.state_ = nullptr;
    }
    return *this;
}

void AudioVoice::release() {
    if (auto e = engine_.lock(); e && state_) e->releaseVoice(state_);
    engine_.reset();
    state_ = nullptr;
}

bool AudioVoice::valid() const { return state_ && !engine_.expired(); }

void AudioVoice::setClip(ClipPtr clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (auto e = engine_.lock(); e && state_) e->setVoiceClip(*state_, clip_.get());
}

void AudioVoice::apply(const VoiceSettings& settings) {
    // settings_ starts at the VoiceSettings defaults, so applying plain defaults to a new voice
    // makes no engine call.
    if (settings == settings_) return;
    settings_ = settings;
    if (auto e = engine_.lock(); e && state_) e->applyVoice(*state_, settings_);
}

void AudioVoice::play() {
    if (auto e = engine_.lock(); e && state_) e->playVoice(*state_);
}

void AudioVoice::stop() {
    if (auto e = engine_.lock(); e && state_) e->stopVoice(*state_);
}

void AudioVoice::playOneShot(const ClipPtr& clip, float volumeScale) {
    if (!clip) return;
    if (auto e = engine_.lock(); e && state_) e->playOneShot(*state_, *clip, settings_, volumeScale);
}

bool AudioVoice::isPlaying() const {
    auto e = engine_.lock();
    return e && state_ && e->voicePlaying(*state_);
}

}  // namespace tv
