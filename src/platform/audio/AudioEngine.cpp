/*
 * Plays sounds through OpenAL, either on the real output device or on a loopback device that mixes
 * into memory at the pace of the game clock. Files become cached clips, and a voice owns one
 * source for its main sound plus borrowed sources for overlapping one-shots. Starting a sound only
 * queues its source; the next advance() starts the queue together, mixes when on loopback, and
 * then takes back finished one-shots. Pausing moves playing and queued sources to a held list that
 * the resume plays again. The OpenAL context is shared process state, so entry points bind this
 * engine's context before touching sources or buffers.
 */
#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioVoiceState.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

namespace tv {
namespace {

// Game axes are left-handed (+Z forward); OpenAL's are right-handed with -Z forward.
// Mirroring Z keeps +X on the listener's right in both.
glm::vec3 toAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Opens a device that mixes on request instead of playing. On success the caller owns both the
// device and the context; each failure after the device opens closes it first.
Result<std::pair<ALCdevice*, ALCcontext*>> openLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail("OpenAL has no loopback device (ALC_SOFT_loopback missing)");
    // Extension functions are looked up by name at run time, and the null device means the lookup
    // works before any device is open.
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!openDevice || !formatSupported || !alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"))
        return fail("OpenAL loopback functions not found");
    ALCdevice* device = openDevice(nullptr);
    if (!device) return fail("cannot open the OpenAL loopback device");
    if (!formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return fail("OpenAL loopback cannot mix stereo float at " + std::to_string(sampleRate) + " Hz");
    }
    // The attribute list is pairs ended by a zero. Stereo float must match both the check above
    // and the buffer advance() fills, two floats per frame.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return fail("cannot create an OpenAL context on the loopback device");
    }
    return std::make_pair(device, context);
}

}  // namespace

// Prefers the real device when asked for, and otherwise, or when that fails, falls back to
// loopback, so a machine without sound hardware still gets a working engine. Only a failed
// loopback or a sample rate outside 8000 to 192000 Hz is an error.
Result<std::shared_ptr<AudioEngine>> AudioEngine::create(const AudioEngineDesc& desc) {
    if (desc.sampleRate < 8000 || desc.sampleRate > 192000)
        return fail("audio sample rate " + std::to_string(desc.sampleRate) + " Hz is out of range");
    if (desc.output == AudioOutput::Device) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            if (ALCcontext* context = alcCreateContext(device, nullptr)) {
                const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
                ALCint rate = 0;
                alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
                // The device may run at its own rate, so that one is recorded; the requested rate
                // stands in only when the query gives nothing positive.
                return std::make_shared<AudioEngine>(Key{}, device, context, false, rate > 0 ? rate : desc.sampleRate,
                                                     name ? name : "default");
            }
            alcCloseDevice(device);
        }
        Log::warning("audio: no output device opens; mixing silently on the game clock");
    }
    auto lb = openLoopback(desc.sampleRate);
    if (!lb) return fail("audio: " + lb.error().text());
    return std::make_shared<AudioEngine>(Key{}, lb->first, lb->second, true, desc.sampleRate, "loopback");
}

AudioEngine::AudioEngine(Key, ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate, std::string name)
    : device_(device), context_(context), loopback_(loopback), sampleRate_(sampleRate), deviceName_(std::move(name)) {
    if (loopback_)
        renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    // The context must be current before the distance model and listener are set, since both are
    // stored in the context.
    bind();
    // Close to the usual game-engine roll-off: full volume within minDistance, then 1/d.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    setListener(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a source.
// The context is released as current before it is destroyed, but only if it is this engine's.
AudioEngine::~AudioEngine() {
    bind();
    for (auto& v : voices_) {
        for (auto& shot : v->shots) alSourceStop(shot.source);
        if (v->source) alDeleteSources(1, &v->source);
    }
    // One-shot sources still in use join the free ones, so a single call deletes the whole pool.
    for (auto& v : voices_)
        for (auto& shot : v->shots) freeShots_.push_back(shot.source);
    if (!freeShots_.empty()) alDeleteSources(static_cast<ALsizei>(freeShots_.size()), freeShots_.data());
    for (auto& [path, clip] : clips_) {
        ALuint b = clip->alBuffer();
        alDeleteBuffers(1, &b);
    }
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Several engines may live at once (tests); OpenAL has one current context per process.
void AudioEngine::bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// The path is the cache key. A failed load is cached too, as a silent clip, so a missing file is
// read and logged once rather than at every play.
ClipPtr AudioEngine::loadClip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto pcm = readWavFile(path);
    // A readable file without samples is treated as a failure, so it also ends up as the silent
    // clip.
    if (pcm && pcm->frameCount() == 0) pcm = fail("no samples");
    if (!pcm) return silentClip(path, "cannot load " + path + ": " + pcm.error().text());
    ClipPtr clip = makeClip(path, *pcm, false);
    clips_.emplace(path, clip);
    return clip;
}

ClipPtr AudioEngine::silentClip(const std::string& path, const std::string& why) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    Log::error("audio: " + why + "; it plays as silence");
    PcmData silence;
    silence.samples.assign(static_cast<size_t>(silence.sampleRate * kSilentClipSeconds), 0);
    ClipPtr clip = makeClip(path, silence, true);
    clips_.emplace(path, clip);
    return clip;
}

ClipPtr AudioEngine::makeClip(const std::string& path, const PcmData& pcm, bool silent) {
    bind();
    ALuint buffer = 0;
    // Reading the error clears whatever an earlier call left behind, so the check below reports
    // only this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) Log::error("audio: OpenAL refused the samples of " + path);
    return std::make_shared<AudioClip>(path, buffer, pcm.lengthSeconds(), pcm.sampleRate, pcm.channels, silent);
}

AudioVoice AudioEngine::createVoice() {
    bind();
    auto state = std::make_unique<AudioVoiceState>();
    alGetError();
    alGenSources(1, &state->source);
    if (alGetError() != AL_NO_ERROR) {
        // Source 0 marks a voice without a main source. The voice methods test for it, so such a
        // voice can be used normally and simply makes no sound of its own.
        state->source = 0;
        Log::error("audio: out of OpenAL sources; a sound source stays silent");
    }
    AudioVoiceState* raw = state.get();
    voices_.push_back(std::move(state));
    AudioVoice voice(weak_from_this(), raw);
    applyVoice(*raw, VoiceSettings{});
    return voice;
}

void AudioEngine::releaseVoice(AudioVoiceState* v) {
    bind();
    stopVoice(*v);
    if (v->source) alDeleteSources(1, &v->source);
    auto it = std::find_if(voices_.begin(), voices_.end(), [v](auto& p) { return p.get() == v; });
    if (it != voices_.end()) voices_.erase(it);
}

void AudioEngine::setVoiceClip(AudioVoiceState& v, const AudioClip* clip) {
    if (!v.source) return;
    bind();
    // OpenAL only swaps the buffer of a stopped source; a new clip stops the old one.
    alSourceStop(v.source);
    // Dropping the source from the held and pending lists cancels a start that was still waiting,
    // so the voice must be played again after a clip change.
    unhold(v.source);
    alSourcei(v.source, AL_BUFFER, clip ? static_cast<ALint>(clip->alBuffer()) : 0);
    v.hasClip = clip != nullptr;
}

void AudioEngine::applySource(unsigned source, const VoiceSettings& s, float volumeScale, bool loop) const {
    // Each factor is clamped on its own, so two negative values cannot multiply into a positive
    // gain. Volume 0.5 with scale 0.8 gives 0.4.
    float gain = s.mute ? 0.0f : std::max(0.0f, s.volume) * std::max(0.0f, volumeScale);
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, std::max(0.0f, s.pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A non-spatial sound is placed relative to the listener at distance zero, so moving the
    // listener never changes it.
    alSourcei(source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
    glm::vec3 p = s.spatial ? toAl(s.position) : glm::vec3(0.0f);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    float minD = std::max(0.0f, s.minDistance);
    alSourcef(source, AL_REFERENCE_DISTANCE, minD);
    // The maximum is never below the minimum: 5 and 2 become 5 and 5.
    alSourcef(source, AL_MAX_DISTANCE, std::max(minD, s.maxDistance));
}

void AudioEngine::applyVoice(AudioVoiceState& v, const VoiceSettings& s) {
    bind();
    if (v.source) applySource(v.source, s, 1.0f, s.loop);
    // Each one-shot keeps its own volume scale, so new voice settings reach it without losing that
    // scale. One-shots never loop, or they would never be recycled.
    for (auto& shot : v.shots) applySource(shot.source, s, shot.volumeScale, false);
}

// A started source waits, rewound: for the resume while paused, else for the next advance().
void AudioEngine::start(unsigned source) {
    alSourceRewind(source);
    if (paused_) hold(source);
    else if (std::find(pending_.begin(), pending_.end(), source) == pending_.end()) pending_.push_back(source);
}

void AudioEngine::startPending() {
    if (pending_.empty()) return;
    // One call, so sounds started in the same frame begin at the same sample.
    alSourcePlayv(static_cast<ALsizei>(pending_.size()), pending_.data());
    pending_.clear();
}

// Playing a voice that already sounds restarts it from the beginning, because start() rewinds the
// source.
void AudioEngine::playVoice(AudioVoiceState& v) {
    if (!v.source || !v.hasClip) return;
    bind();
    start(v.source);
}

void AudioEngine::stopVoice(AudioVoiceState& v) {
    bind();
    if (v.source) {
        alSourceStop(v.source);
        unhold(v.source);
    }
    for (auto& shot : v.shots) {
        alSourceStop(shot.source);
        unhold(shot.source);
        // Detaching the buffer leaves a returned source clean for its next clip; OpenAL allows
        // this only once the source has stopped.
        alSourcei(shot.source, AL_BUFFER, 0);
        freeShots_.push_back(shot.source);
    }
    v.shots.clear();
}

// Tries a free source, then a new one up to the limit, then this voice's own oldest one-shot.
// Returns 0 when the voice has none to give up, and playOneShot then drops the sound.
unsigned AudioEngine::takeShotSource(AudioVoiceState& v) {
    if (!freeShots_.empty()) {
        unsigned s = freeShots_.back();
        freeShots_.pop_back();
        return s;
    }
    if (shotSources_ < kMaxOneShotSources) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR) {
            ++shotSources_;
            return s;
        }
    }
    if (!warnedShotPool_) {
        warnedShotPool_ = true;
        Log::warning("audio: too many overlapping one-shots; the oldest is cut short");
    }
    // Steal this voice's oldest one-shot.
    if (v.shots.empty()) return 0;
    // New shots are appended and removals keep the order, so the front is the oldest.
    unsigned s = v.shots.front().source;
    alSourceStop(s);
    unhold(s);
    v.shots.erase(v.shots.begin());
    return s;
}

void AudioEngine::playOneShot(AudioVoiceState& v, const AudioClip& clip, const VoiceSettings& s, float volumeScale) {
    bind();
    unsigned source = takeShotSource(v);
    if (!source) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip.alBuffer()));
    applySource(source, s, volumeScale, false);
    v.shots.push_back({source, volumeScale});
    start(source);
}

// A source counts as sounding while it waits to start or is held by a pause, not only while OpenAL
// plays it. Without that, recycleShots() would reclaim one-shots during a pause.
bool AudioEngine::sounding(unsigned source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    if (state == AL_INITIAL && std::find(pending_.begin(), pending_.end(), source) != pending_.end()) return true;
    if (!paused_ || (state != AL_PAUSED && state != AL_INITIAL)) return false;
    return std::find(held_.begin(), held_.end(), source) != held_.end();
}

// Counts only sources playing right now with gain above zero, so muted, queued and paused ones are
// left out. Distance is not considered.
size_t AudioEngine::audibleSources() const {
    bind();
    size_t n = 0;
    auto count = [&](unsigned s) {
        ALint state = AL_STOPPED;
        ALfloat gain = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        alGetSourcef(s, AL_GAIN, &gain);
        if (state == AL_PLAYING && gain > 0) ++n;
    };
    for (auto& v : voices_) {
        if (v->source) count(v->source);
        for (auto& shot : v->shots) count(shot.source);
    }
    return n;
}

bool AudioEngine::voicePlaying(const AudioVoiceState& v) const {
    bind();
    if (v.source && sounding(v.source)) return true;
    for (auto& shot : v.shots)
        if (sounding(shot.source)) return true;
    return false;
}

void AudioEngine::hold(unsigned source) {
    if (std::find(held_.begin(), held_.end(), source) == held_.end()) held_.push_back(source);
}

void AudioEngine::unhold(unsigned source) {
    std::erase(held_, source);
    std::erase(pending_, source);
}

void AudioEngine::setPaused(bool paused) {
    if (paused == paused_) return;
    bind();
    if (paused) {
        std::vector<ALuint> playing;
        auto collect = [&](ALuint s) {
            ALint state = AL_STOPPED;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) playing.push_back(s);
        };
        for (auto& v : voices_) {
            if (v->source) collect(v->source);
            for (auto& shot : v->shots) collect(shot.source);
        }
        // One call, so the device's mixer sees every source stop at the same sample.
        if (!playing.empty()) alSourcePausev(static_cast<ALsizei>(playing.size()), playing.data());
        held_ = std::move(playing);
        // Started this frame and not yet mixed: they wait for the resume too.
        held_.insert(held_.end(), pending_.begin(), pending_.end());
        // Emptied so that an advance() during the pause does not start them.
        pending_.clear();
    } else {
        std::vector<ALuint> resume;
        for (ALuint s : held_) {
            ALint state = AL_STOPPED;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            // A source that has stopped is skipped, since playing it would start it again from the
            // beginning.
            if (state == AL_PAUSED || state == AL_INITIAL) resume.push_back(s);
        }
        if (!resume.empty()) alSourcePlayv(static_cast<ALsizei>(resume.size()), resume.data());
        held_.clear();
    }
    paused_ = paused;
}

void AudioEngine::setListener(const glm::vec3& position, const glm::quat& rotation) {
    bind();
    glm::vec3 p = toAl(position);
    // With no rotation, game forward (0,0,1) becomes (0,0,-1) and up stays (0,1,0), which is
    // OpenAL's default orientation.
    glm::vec3 at = toAl(rotation * glm::vec3(0, 0, 1));
    glm::vec3 up = toAl(rotation * glm::vec3(0, 1, 0));
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioEngine::advance(double dt) {
    bind();
    startPending();
    if (loopback_ && renderSamples_) {
        output_.clear();
        if (std::isfinite(dt) && dt > 0) {
            // The fraction of a frame left over is carried on, so rounding never drifts from the
            // game clock. At 44100 Hz with dt 0.016, 705.6 gives 705 frames and carries 0.6; the
            // next step wants 706.2, gives 706 and carries 0.2.
            double want = frameCarry_ + dt * sampleRate_;
            auto frames = static_cast<uint64_t>(std::floor(want));
            frameCarry_ = want - static_cast<double>(frames);
            if (frames > 0) {
                output_.resize(frames * 2);
                renderSamples_(device_, output_.data(), static_cast<ALCsizei>(frames));
                framesRendered_ += frames;
            }
        }
    }
    recycleShots();
}

void AudioEngine::recycleShots() {
    for (auto& v : voices_) {
        auto& shots = v->shots;
        for (size_t i = 0; i < shots.size();) {
            if (sounding(shots[i].source)) {
                ++i;
                continue;
            }
            alSourcei(shots[i].source, AL_BUFFER, 0);
            freeShots_.push_back(shots[i].source);
            // The index stays put after an erase, because the next shot has moved into this place.
            shots.erase(shots.begin() + static_cast<long>(i));
        }
    }
}

size_t AudioEngine::oneShotSourcesInUse() const {
    size_t n = 0;
    for (auto& v : voices_) n += v->shots.size();
    return n;
}

}  // namespace tv
