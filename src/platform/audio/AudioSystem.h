// audio/AudioSystem.h — the runtime's audio part: owns the AudioEngine, hands out voices and
// content clips to AudioSource components, and at the end of each frame syncs every source,
// places the listener and advances the mix. Headless runs mix on the loopback device by the
// frame clock; windowed runs use the sound card (or the loopback when none opens).
//
// The mix advances by the unscaled frame time: like a sound card, it does not slow down with
// the game's time scale; pausing the game's sound is setPaused (an ad covering the screen).
// A missing or broken sound file logs once and plays as silence. If OpenAL cannot open any
// output, one error line is logged and every source stays silent.
//
//   rt.add(std::make_unique<tv::AudioSystem>(rt));               // app set-up
//   rt.get<tv::AudioSystem>()->setPaused(true);                   // ad shown
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"

namespace tv {

class Runtime;
class ReflectionRegistry;
class AudioSource;
class AudioListener;

class AudioSystem : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Audio;
    // Loopback when the runtime is headless, else the default device.
    explicit AudioSystem(Runtime& runtime);
    AudioSystem(Runtime& runtime, const AudioEngineDesc& desc);
    ~AudioSystem() override;

    // False when no OpenAL output could be opened (all sources silent).
    bool available() const { return engine_ != nullptr; }
    AudioEngine* engine() const { return engine_.get(); }

    // Global pause of every source and one-shot; sources played meanwhile wait for resume.
    void setPaused(bool paused);
    bool paused() const;

    // A clip by content-relative path ("sounds/door.wav"), cached. "" gives nullptr.
    ClipPtr clip(const std::string& contentPath);
    AudioVoice createVoice();

    // Sources and listeners join when they wake; dead ones drop out by themselves.
    void track(AudioSource& source);
    void track(AudioListener& listener);

    void audio(float dt) override;

private:
    void placeListener();

    Runtime& runtime_;
    std::shared_ptr<AudioEngine> engine_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    bool warnedListeners_ = false;
};

// Registers AudioSource and AudioListener.
void registerAudioTypes(ReflectionRegistry& reg);

}  // namespace tv
