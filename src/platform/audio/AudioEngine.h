// audio/AudioEngine.h — sound on OpenAL Soft: one output, a clip cache, voices, the listener
// and a global pause of every voice (for an ad covering the screen).
//
// Two outputs. Device: the default sound card, mixed in real time by OpenAL's own thread.
// Loopback (headless, or when no device opens): OpenAL Soft's ALC_SOFT_loopback device,
// mixed only when advance() asks, exactly dt × sampleRate frames each call with the fraction
// carried over; so "is playing", pitch and one-shot ends follow the game clock and tests
// run the same on any machine, without a sound card. Loopback output is kept for one call
// (lastOutput) so tests can measure it; it goes nowhere else.
//
// A voice or one-shot started between two advance() calls reaches the mixer at the next
// advance(), with whatever volume and mute it holds by then: the device's own thread never
// plays a sound before the frame that started it has set it up (a scene's sounds start as it
// loads, and the player's sound-off setting mutes them only as the scene starts).
//
// Does not know scenes or components (audio/AudioSystem joins those), does not stream,
// no effects or Doppler. World positions are game axes (+Z forward, left-handed); the
// conversion to OpenAL's right-handed axes happens here. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Result.h"

namespace tv {

struct PcmData;

enum class AudioOutput { Device, Loopback };

struct AudioEngineDesc {
    AudioOutput output = AudioOutput::Loopback;  // Device falls back to Loopback when none opens
    int sampleRate = 44100;                      // Hz, the loopback's mixing rate
};

class AudioEngine : public std::enable_shared_from_this<AudioEngine> {
public:
    // Fails only when neither the asked-for output nor the loopback device can be opened
    // (e.g. an OpenAL without ALC_SOFT_loopback).
    static Result<std::shared_ptr<AudioEngine>> create(const AudioEngineDesc& desc = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    const std::string& deviceName() const { return deviceName_; }

    // A 16-bit PCM WAV file, cached by path. Never null: a missing or damaged file logs one
    // error line (once per path) and gives a short silent clip.
    ClipPtr loadClip(const std::string& path);
    // The same short silence for a sound refused before reading (`why` is logged once).
    ClipPtr silentClip(const std::string& path, const std::string& why);
    AudioVoice createVoice();

    // The listener's world pose (game axes): its +Z is where it faces.
    void setListener(const glm::vec3& position, const glm::quat& rotation);

    // Pauses every voice where it is; voices played while paused wait for the resume.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Advances by dt seconds: sounds started since the last call begin, the loopback mixes
    // the seconds now; both outputs recycle finished one-shot sources.
    void advance(double dt);
    // Loopback: what the last advance() mixed, interleaved stereo floats. Empty for Device.
    const std::vector<float>& lastOutput() const { return output_; }
    uint64_t framesRendered() const { return framesRendered_; }

    size_t voiceCount() const { return voices_.size(); }
    // Sources the mixer is playing at a gain above 0 right now: what a sound card would let out.
    size_t audibleSources() const;
    size_t oneShotSourcesInUse() const;

    static constexpr int kMaxOneShotSources = 48;  // a pool shared by all voices
    static constexpr double kSilentClipSeconds = 0.5;

private:
    friend class AudioVoice;
    struct Key {
        explicit Key() = default;
    };

public:
    AudioEngine(Key, ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate, std::string name);

private:
    void bind() const;
    ClipPtr makeClip(const std::string& path, const PcmData& pcm, bool silent);

    // For AudioVoice.
    void releaseVoice(AudioVoiceState* v);
    void setVoiceClip(AudioVoiceState& v, const AudioClip* clip);
    void applyVoice(AudioVoiceState& v, const VoiceSettings& s);
    void playVoice(AudioVoiceState& v);
    void stopVoice(AudioVoiceState& v);
    void playOneShot(AudioVoiceState& v, const AudioClip& clip, const VoiceSettings& s, float volumeScale);
    bool voicePlaying(const AudioVoiceState& v) const;

    unsigned takeShotSource(AudioVoiceState& v);
    void applySource(unsigned source, const VoiceSettings& s, float volumeScale, bool loop) const;
    void start(unsigned source);
    bool sounding(unsigned source) const;
    void hold(unsigned source);
    void unhold(unsigned source);
    void startPending();
    void recycleShots();

    ALCdevice* device_;
    void (*renderSamples_)(ALCdevice*, void*, int) = nullptr;  // alcRenderSamplesSOFT, loopback only
    ALCcontext* context_;
    bool loopback_;
    int sampleRate_;
    std::string deviceName_;
    bool paused_ = false;
    double frameCarry_ = 0;  // loopback: the fraction of a frame not yet mixed
    uint64_t framesRendered_ = 0;
    std::vector<float> output_;
    std::unordered_map<std::string, ClipPtr> clips_;
    std::vector<std::unique_ptr<AudioVoiceState>> voices_;
    std::vector<unsigned> freeShots_;  // pooled one-shot sources not in use
    int shotSources_ = 0;              // pooled sources made so far
    std::vector<unsigned> held_;       // sources the global pause will resume
    std::vector<unsigned> pending_;    // started since the last advance(), rewound, not yet mixed
    bool warnedShotPool_ = false;
};

}  // namespace tv
