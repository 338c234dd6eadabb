/*
 * Joins scene components to the engine. Components add themselves through track when they wake or
 * get a voice; each frame audio() places the listener, syncs the live sources and then advances
 * the engine. If no engine could be made, engine_ stays null, and playback requests do nothing or
 * get an empty result.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace tv {

void registerAudioTypes(ReflectionRegistry& reg) {
    AudioSource::registerType(reg);
    AudioListener::registerType(reg);
}

AudioSystem::AudioSystem(Runtime& runtime)
    : AudioSystem(runtime, AudioEngineDesc{.output = runtime.headless() ? AudioOutput::Loopback : AudioOutput::Device}) {}

AudioSystem::AudioSystem(Runtime& runtime, const AudioEngineDesc& desc) : runtime_(runtime) {
    auto engine = AudioEngine::create(desc);
    if (engine) {
        engine_ = std::move(*engine);
        Log::info("audio: " + engine_->deviceName() + " at " + std::to_string(engine_->sampleRate()) + " Hz");
    } else {
        Log::error(engine.error().text() + "; the game runs without sound");
    }
}

// Voices held by components outlive us harmlessly: they see the engine gone and fall silent.
AudioSystem::~AudioSystem() = default;

void AudioSystem::setPaused(bool paused) {
    if (engine_) engine_->setPaused(paused);
}

bool AudioSystem::paused() const { return engine_ && engine_->paused(); }

// A path that contentFile refuses gets a silent clip cached under the content path, while an
// accepted one is cached under its full path. Null is returned only for an empty path or when
// there is no engine.
ClipPtr AudioSystem::clip(const std::string& contentPath) {
    if (!engine_ || contentPath.empty()) return nullptr;
    auto full = runtime_.contentFile(contentPath);
    if (!full) return engine_->silentClip(contentPath, "sound " + full.error().text());
    return engine_->loadClip(*full);
}

AudioVoice AudioSystem::createVoice() { return engine_ ? engine_->createVoice() : AudioVoice(); }

void AudioSystem::track(AudioSource& source) { sources_.emplace_back(&source); }

void AudioSystem::track(AudioListener& listener) { listeners_.emplace_back(&listener); }

// Destroyed listeners are dropped before the loop dereferences them. The first active one in the
// order of tracking wins, and the warning about several comes only once.
void AudioSystem::placeListener() {
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    AudioListener* chosen = nullptr;
    int active = 0;
    for (auto& l : listeners_) {
        if (!l->isActiveAndEnabled()) continue;
        if (!chosen) chosen = l.get();
        ++active;
    }
    if (active > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::warning("audio: " + std::to_string(active) + " active audio listeners; hearing from \"" +
                     chosen->object().path() + "\"");
    }
    if (chosen) engine_->setListener(chosen->transform().position(), chosen->transform().rotation());
}

void AudioSystem::audio(float) {
    if (!engine_) return;
    placeListener();
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    // Sources are synced before advance(), so a loopback mix uses this frame's positions and
    // settings.
    for (auto& s : sources_) s->sync();
    engine_->advance(runtime_.time().unscaledDeltaTime());
}

}  // namespace tv
