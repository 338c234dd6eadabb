/*
 * Drives the audio engine on a loopback device, so sound is mixed by explicit time steps and can
 * be measured instead of heard. The fixture opens a new engine for each test, loads a tone of
 * known length and hands out voices. A test starts a voice, steps the engine with advance() and
 * reads the energy of lastOutput(), or counts frames until the voice ends. Settings given to a
 * voice show in the output of a later advance(), and a gain change needs one more frame to fade,
 * so the tests drop a frame before they measure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestClips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"

namespace {

using tv::AudioEngine;
using tv::AudioVoice;
using tv::VoiceSettings;
using tvtest::energyOf;

// Also the tolerance of the timing checks: an end is noticed only between whole frames, so it can
// be seen up to one frame late.
constexpr double kFrame = 1.0 / 60.0;

struct AudioEngineTest : ::testing::Test {
    std::shared_ptr<AudioEngine> engine;
    tv::ClipPtr tone;

    // A failed ASSERT here keeps the test body from running, so the tests can use engine and tone
    // without checking them.
    void SetUp() override {
        tv::Log::setEcho(false);
        // No skipping: without the loopback device none of the game's sound can be tested.
        auto made = AudioEngine::create({.output = tv::AudioOutput::Loopback});
        ASSERT_TRUE(made) << made.error().text();
        engine = *made;
        ASSERT_TRUE(engine->loopback());
        tone = engine->loadClip(tvtest::audioClipDir() + "/tone1s.wav");
        ASSERT_FALSE(tone->silent());
        ASSERT_DOUBLE_EQ(tone->lengthSeconds(), tvtest::kToneSeconds);
    }

    // Returns a voice that is set up but not started; the caller decides when to play.
    AudioVoice voice(const VoiceSettings& s = {}) {
        AudioVoice v = engine->createVoice();
        v.setClip(tone);
        v.apply(s);
        return v;
    }
    // Frames of kFrame until the voice falls silent; the game time that took.
    double secondsUntilEnd(const AudioVoice& v, double limit = 10.0) {
        // The limit keeps a voice that never ends from hanging the run; the time returned is then
        // about 10 s, which fails the caller's comparison.
        double t = 0;
        while (v.isPlaying() && t < limit) {
            engine->advance(kFrame);
            t += kFrame;
        }
        return t;
    }
    // Each call moves playback on by one frame, so a call whose result is ignored is there for the
    // step alone.
    double frameEnergy() {
        engine->advance(kFrame);
        return energyOf(engine->lastOutput()).total();
    }
};

// The tone ends every 60 frames, so the loop passes its join several times; a frame that drops out
// there fails at once.
TEST_F(AudioEngineTest, LoopKeepsPlayingWithoutGaps) {
    AudioVoice v = voice({.loop = true});
    v.play();
    for (int i = 0; i < 8 * 60; ++i) {  // eight seconds, eight times the clip
        ASSERT_GT(frameEnergy(), 0.1) << "frame " << i;
        ASSERT_TRUE(v.isPlaying()) << "frame " << i;
    }
}

struct PitchCase {
    float pitch;
    bool oneShot;
};
class AudioEnginePitch : public AudioEngineTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioEnginePitch, PitchScalesHowLongAClipLasts) {
    auto [pitch, oneShot] = GetParam();
    AudioVoice v = voice({.pitch = pitch});
    if (oneShot) {
        // Without a clip of its own the voice can be playing only through the one-shot, which must
        // still take the voice's pitch.
        v.setClip(nullptr);
        v.playOneShot(tone, 1.0f);
    } else {
        v.play();
    }
    ASSERT_TRUE(v.isPlaying());
    // Pitch 2 ends the one-second tone after 0.5 s, 0.5 after 2 s and 1.14 after about 0.877 s.
    EXPECT_NEAR(secondsUntilEnd(v), tvtest::kToneSeconds / pitch, kFrame + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioEnginePitch,
                         ::testing::Values(PitchCase{1.0f, false}, PitchCase{2.0f, false}, PitchCase{1.14f, false},
                                           PitchCase{2.0f, true}, PitchCase{0.5f, true}));

TEST_F(AudioEngineTest, PitchChangedMidwayChangesTheRestOnly) {
    AudioVoice v = voice();
    v.play();
    for (int i = 0; i < 30; ++i) engine->advance(kFrame);  // half the clip at pitch 1
    v.apply({.pitch = 2.0f});
    // 0.5 s of the tone is left and runs at double speed, so it takes 0.25 s; the half already
    // played is not counted again.
    EXPECT_NEAR(secondsUntilEnd(v), 0.25, kFrame + 1e-6);
}

TEST_F(AudioEngineTest, MuteSilencesButKeepsPlaying) {
    AudioVoice v = voice({.loop = true});
    v.play();
    EXPECT_GT(frameEnergy(), 0.1);
    v.apply({.loop = true, .mute = true});
    frameEnergy();  // OpenAL fades a gain change in over a few samples
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(frameEnergy(), 0.0);
        EXPECT_TRUE(v.isPlaying());
    }
    // apply() replaces the whole set of settings: leaving mute out turns it off, and loop has to
    // be repeated to stay on.
    v.apply({.loop = true});
    frameEnergy();
    EXPECT_GT(frameEnergy(), 0.1);
}

TEST_F(AudioEngineTest, GlobalPauseHoldsOneShotsAndLateStartsUntilResume) {
    AudioVoice shot = voice();
    shot.playOneShot(tone, 1.0f);
    for (int i = 0; i < 30; ++i) engine->advance(kFrame);  // half of it
    engine->setPaused(true);
    AudioVoice late = voice();
    late.play();  // started during the ad: waits for it
    // Three seconds is longer than either sound, so one that kept running under the pause would
    // end here.
    for (int i = 0; i < 3 * 60; ++i) {
        EXPECT_EQ(frameEnergy(), 0.0);
        ASSERT_TRUE(shot.isPlaying()) << "a paused one-shot must not end";
        ASSERT_TRUE(late.isPlaying());
    }
    engine->setPaused(false);
    EXPECT_NEAR(secondsUntilEnd(shot), 0.5, kFrame + 1e-6);
    EXPECT_TRUE(late.isPlaying()) << "the late start plays its whole length after the resume";
    // Waiting for the first sound also played the first half of this one, so of its 1 s only 0.5 s
    // remains.
    EXPECT_NEAR(secondsUntilEnd(late), 0.5, kFrame + 1e-6);
}

// A scene's sources start while it loads and its sound setting mutes them only as it starts,
// later in the frame: a sound card's mixer thread must not have the start before that.
TEST_F(AudioEngineTest, AStartReachesTheMixerOnlyAtTheFramesAdvanceWithTheSettingsOfThen) {
    for (const bool oneShot : {false, true}) {
        AudioVoice v = voice({.loop = true});
        if (oneShot) v.playOneShot(tone, 1.0f);
        else v.play();
        EXPECT_TRUE(v.isPlaying());
        // The voice already reports playing while nothing is mixed: the start is held until the
        // next advance().
        EXPECT_EQ(engine->audibleSources(), 0u) << "mixed before the frame set it up; one-shot " << oneShot;
        // Muted before the first advance(), so even the first frame must be exactly zero, with no
        // frame dropped for a fade.
        v.apply({.loop = true, .mute = true});
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(frameEnergy(), 0.0) << "frame " << i << "; one-shot " << oneShot;
            EXPECT_TRUE(v.isPlaying());
        }
        EXPECT_EQ(engine->audibleSources(), 0u);
        v.apply({.loop = true});
        frameEnergy();  // the gain fades in over a few samples
        EXPECT_GT(frameEnergy(), 0.1);
        EXPECT_EQ(engine->audibleSources(), 1u);
        // audibleSources() counts for the whole engine, so this sound must be gone before the next
        // round expects zero.
        v.stop();
    }
}

// Resume restarts what the pause held, and a voice stopped in between must no longer be among
// that.
TEST_F(AudioEngineTest, StopDuringPauseIsNotUndoneByResume) {
    AudioVoice v = voice({.loop = true});
    v.play();
    engine->advance(kFrame);
    engine->setPaused(true);
    v.stop();
    EXPECT_FALSE(v.isPlaying());
    engine->setPaused(false);
    EXPECT_FALSE(v.isPlaying());
    EXPECT_EQ(frameEnergy(), 0.0);
}

TEST_F(AudioEngineTest, OneShotsOverlapOnPooledSourcesAndReturnThere) {
    AudioVoice v = voice({.loop = true});
    v.play();
    engine->advance(kFrame);
    double alone = frameEnergy();
    v.playOneShot(tone, 1.0f);
    v.playOneShot(tone, 1.0f);
    // The pooled sources are taken in the playOneShot() call itself, before any advance().
    EXPECT_EQ(engine->oneShotSourcesInUse(), 2u);
    frameEnergy();
    // The one-shots start two frames after the clip, so their waves do not line up with it and the
    // energies do not simply add; hence the loose factor.
    EXPECT_GT(frameEnergy(), 1.5 * alone) << "one-shots sound on top of the clip";
    // 70 frames are about 1.17 s, enough for both one-second one-shots to end and give their
    // sources back.
    for (int i = 0; i < 70; ++i) engine->advance(kFrame);
    EXPECT_EQ(engine->oneShotSourcesInUse(), 0u);
    EXPECT_TRUE(v.isPlaying()) << "the looping clip goes on";
    v.playOneShot(tone, 1.0f);
    v.stop();
    EXPECT_FALSE(v.isPlaying()) << "stop also ends the one-shots";
    EXPECT_EQ(engine->oneShotSourcesInUse(), 0u);
    EXPECT_EQ(frameEnergy(), 0.0) << "and silences them";
}

TEST_F(AudioEngineTest, RendersExactlyTheGameTimeAskedFor) {
    // 13 ms is no whole number of frames at 44.1 kHz: the remainder carries over.
    ASSERT_EQ(engine->sampleRate(), 44100);
    // Each step is 573.3 frames. Dropping the fraction every time would lose about 300 frames over
    // the 1000 steps, far beyond the tolerance of one.
    for (int i = 0; i < 1000; ++i) engine->advance(0.013);
    EXPECT_NEAR(static_cast<double>(engine->framesRendered()), 13.0 * 44100, 1.0);
    size_t lastFrames = engine->lastOutput().size() / 2;  // stereo
    EXPECT_TRUE(lastFrames == 573 || lastFrames == 574) << lastFrames;
    // A step of zero renders nothing and must empty the last output, not leave the previous block
    // there.
    engine->advance(0.0);
    EXPECT_TRUE(engine->lastOutput().empty());
}

TEST_F(AudioEngineTest, PositionPansAroundTheListener) {
    AudioVoice v = voice({.loop = true, .spatial = true, .position = {4, 0, 0}});  // to the right (+X)
    v.play();
    engine->advance(kFrame);
    auto e = energyOf(engine->lastOutput());
    EXPECT_GT(e.right, 4 * e.left);
    // Turned round, the listener has the source on its left.
    engine->setListener({0, 0, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    engine->advance(kFrame);
    engine->advance(kFrame);
    e = energyOf(engine->lastOutput());
    EXPECT_GT(e.left, 4 * e.right);
    // Far away it is quieter; not spatial, it is centred.
    double near = e.total();
    // Ten times as far as before, so the energy must fall below a tenth.
    v.apply({.loop = true, .spatial = true, .position = {0, 0, 40}});
    engine->advance(kFrame);
    EXPECT_LT(frameEnergy(), near / 10);
    // The position stays at 40, so only the spatial flag differs: without it both direction and
    // distance must stop mattering.
    v.apply({.loop = true, .spatial = false, .position = {0, 0, 40}});
    engine->advance(kFrame);
    engine->advance(kFrame);
    e = energyOf(engine->lastOutput());
    EXPECT_NEAR(e.left, e.right, 1e-3 * e.total());
    EXPECT_GT(e.total(), near / 2);
}

// A file that is absent and one that is no WAV end the same way: loadClip() returns a silent clip,
// not null, so callers need no special case.
TEST_F(AudioEngineTest, UnreadableFileLogsOnceAndPlaysSilence) {
    for (const char* name : {"missing.wav", "garbage.wav"}) {
        tv::Log::clear();
        std::string path = tvtest::audioClipDir() + "/" + name;
        tv::ClipPtr clip = engine->loadClip(path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->silent());
        // The failed clip is cached like a good one, so the second request adds no log line.
        EXPECT_EQ(engine->loadClip(path), clip) << "cached";
        EXPECT_EQ(tv::Log::count(name), 1u) << name;
        AudioVoice v = engine->createVoice();
        v.setClip(clip);
        v.play();
        EXPECT_TRUE(v.isPlaying());
        EXPECT_EQ(frameEnergy(), 0.0);
        // A silent clip still takes time to play, so code waiting for the end sees a normal start
        // and finish. The frame stepped just above is covered by the tolerance.
        EXPECT_NEAR(secondsUntilEnd(v), AudioEngine::kSilentClipSeconds, kFrame + 1e-6);
    }
}

// A voice does not keep its engine alive: dropping the fixture's pointer makes it invalid.
TEST_F(AudioEngineTest, VoiceOutlivingItsEngineFallsSilent) {
    AudioVoice v = voice({.loop = true});
    v.play();
    engine.reset();
    EXPECT_FALSE(v.valid());
    EXPECT_FALSE(v.isPlaying());
    v.play();
    v.apply({.pitch = 2});
    v.stop();  // no-ops, no crash
}

TEST_F(AudioEngineTest, TwoEnginesMixApart) {
    auto other = *AudioEngine::create({.output = tv::AudioOutput::Loopback});
    AudioVoice a = voice({.loop = true});
    AudioVoice b = other->createVoice();
    // The clip is loaded again through the second engine, since the fixture's tone belongs to the
    // first.
    b.setClip(other->loadClip(tvtest::audioClipDir() + "/tone1s.wav"));
    a.play();
    other->advance(kFrame);
    // The first engine's voice has been started by now, so silence here shows that it does not
    // leak into the other mix.
    EXPECT_EQ(energyOf(other->lastOutput()).total(), 0.0) << "b has not started";
    EXPECT_GT(frameEnergy(), 0.1);
    b.play();
    other->advance(kFrame);
    EXPECT_GT(energyOf(other->lastOutput()).total(), 0.1);
}

}  // namespace
