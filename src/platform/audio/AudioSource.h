// audio/AudioSource.h — a sound source on a scene object: a clip (a WAV under content/) with
// volume, pitch, loop, mute, play-on-awake, and one-shots that overlap it. A spatial source
// sounds from its object's world position and follows it each frame; the default is not
// spatial, so a source on a UI object or far from the camera is never lost by accident.
//
// Field changes made in code (pitch, mute, clip…) reach the sound at the end of the frame,
// or at once on play(). A disabled source, or one on an inactive object, is silent: it stops
// when disabled and ignores play(); with playOnAwake it starts again when re-enabled. It
// needs the runtime's AudioSystem; without one it stays silent and isPlaying() is false.
#pragma once
#include <string>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"
#include "platform/scene/AssetPath.h"

namespace tv {

class ReflectionRegistry;
class AudioSystem;

class AudioSource : public Component {
public:
    AssetPath clip;              // e.g. "sounds/engine.wav"; empty = none
    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback rate: 2 plays twice as fast, an octave up
    bool loop = false;
    bool playOnAwake = true;     // plays when it becomes active and enabled
    bool mute = false;           // silent, but keeps playing (and isPlaying stays true)
    bool spatial = false;        // true: sounds from the object, fading with distance (the machine);
                                 // false: heard at the listener at full volume (UI, music)
    float minDistance = 1.0f;    // metres: full volume within
    float maxDistance = 500.0f;  // metres: no further fall-off beyond

    // The clip from its start (a restart if it already plays).
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // Plays a clip once over whatever this source plays, at volume × volumeScale.
    void playOneShot(const std::string& clipPath, float volumeScale);
    void playOneShot(const AssetPath& clipPath, float volumeScale = 1.0f) { playOneShot(clipPath.path, volumeScale); }
    // The clip or a one-shot is sounding (muted counts; so does waiting out a global pause).
    bool isPlaying() const;

    // Pushes the fields and the world position to the sound; AudioSystem calls it each frame.
    void sync();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void registerType(ReflectionRegistry& reg);

private:
    AudioSystem* system() const;
    bool ensureVoice();
    AudioVoice voice_;
    std::string loadedClip_;  // the path voice_ holds
};

}  // namespace tv
