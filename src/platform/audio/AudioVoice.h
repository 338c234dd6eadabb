// audio/AudioVoice.h — a handle to one playing channel of the AudioEngine: a clip with its
// volume, pitch, loop, mute and place, plus one-shots that overlap on it. A voice made
// without an engine, or one whose engine has gone, is inert: calls do nothing and it never
// plays. Move-only; releasing it frees its OpenAL sources. Main thread only.
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"

namespace tv {

class AudioEngine;
struct AudioVoiceState;

struct VoiceSettings {
    float volume = 1.0f;          // linear gain, 0..1; below 0 counts as 0
    float pitch = 1.0f;           // playback-rate factor (2 = an octave up, twice as fast); below 0 counts as 0
    bool loop = false;            // the main clip only; one-shots never loop
    bool mute = false;            // silent but still playing
    bool spatial = false;         // true: at `position`, panned and fading with distance
    float minDistance = 1.0f;     // metres: full volume within
    float maxDistance = 500.0f;   // metres: no further fall-off beyond
    glm::vec3 position{0.0f};     // world, metres (game axes)

    bool operator==(const VoiceSettings&) const = default;
};

class AudioVoice {
public:
    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // True while the engine that made it is alive.
    bool valid() const;

    // Changing the clip stops the main clip (not the one-shots). nullptr = no clip.
    void setClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }
    // Applied to the main clip and every one-shot still sounding.
    void apply(const VoiceSettings& settings);
    const VoiceSettings& settings() const { return settings_; }

    // The main clip from its start (a restart when it already plays). No clip: nothing.
    void play();
    // Stops the main clip and every one-shot of this voice.
    void stop();
    // Plays `clip` once on a pooled extra source, over whatever else this voice plays,
    // at volume × volumeScale and this voice's pitch.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    // The main clip or a one-shot sounds, or is held by the global pause and will resume.
    bool isPlaying() const;

private:
    friend class AudioEngine;
    AudioVoice(std::weak_ptr<AudioEngine> engine, AudioVoiceState* state);
    void release();

    std::weak_ptr<AudioEngine> engine_;
    AudioVoiceState* state_ = nullptr;  // owned by the engine
    ClipPtr clip_;
    VoiceSettings settings_;
};

}  // namespace tv
