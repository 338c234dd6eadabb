#include <gtest/gtest.h>

#include <memory>

#include "AudioTestClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

using tv::AudioSource;
using tvtest::energyOf;

constexpr float kFrame = 1.0f / 60.0f;

// A headless world with the audio system on the loopback device and a listener at the
// origin facing +Z.
struct AudioSourceTest : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    tv::AudioSystem* audio = nullptr;

    void SetUp() override {
        audio = s.rt().get<tv::AudioSystem>();  // the fixture adds it, as the app does
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(audio->available()) << "the loopback device must open headless";
        ASSERT_TRUE(audio->engine()->loopback());
        if (!s.rt().registry().find("AudioSource")) tv::registerAudioTypes(s.rt().registry());
        s.scene().createObject("Camera").addComponent<tv::AudioListener>();
    }
    AudioSource& source(const std::string& name, const std::string& clip, bool playOnAwake = false) {
        auto& o = s.scene().createObject(name);
        o.setActive(false);  // fields first, then wake, as a scene file does
        auto& src = o.addComponent<AudioSource>();
        src.clip.path = clip;
        src.playOnAwake = playOnAwake;
        o.setActive(true);
        return src;
    }
    double clipSeconds(const std::string& path) { return audio->clip(path)->lengthSeconds(); }
    double secondsUntilEnd(const AudioSource& src, double limit = 10.0) {
        double t = 0;
        while (src.isPlaying() && t < limit) {
            s.frame(kFrame);
            t += kFrame;
        }
        return t;
    }
    tvtest::Energy frameEnergy() {
        s.frame(kFrame);
        return energyOf(audio->engine()->lastOutput());
    }
};

TEST_F(AudioSourceTest, SceneFileSourcesPlayOnAwakeAndLoop) {
    s.loadJson(R"({"objects": [
        {"name": "Machine", "components": [{"type": "AudioSource", "clip": "sounds/engine.wav", "loop": true}]},
        {"name": "Cab", "components": [{"type": "AudioSource", "clip": "sounds/door.wav", "playOnAwake": false}]}
    ]})");
    auto& engine = s.get<AudioSource>("Machine");
    auto& cab = s.get<AudioSource>("Cab");
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_FALSE(cab.isPlaying());
    for (int i = 0; i < 5 * 60; ++i) {  // five loops of the engine hum
        ASSERT_GT(frameEnergy().total(), 0.0) << "frame " << i;
        ASSERT_TRUE(engine.isPlaying());
    }
    EXPECT_FALSE(cab.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnceEndsAfterItsLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f}) {
        auto& door = source("Door" + std::to_string(pitch), "sounds/door.wav");
        door.pitch = pitch;  // set in code just before play: play takes it
        door.play();
        ASSERT_TRUE(door.isPlaying());
        EXPECT_NEAR(secondsUntilEnd(door), clipSeconds("sounds/door.wav") / pitch, kFrame + 1e-4) << pitch;
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndInTheirOwnTime) {
    auto& cab = source("Cab", "sounds/engine.wav");
    cab.pitch = 2.0f;
    cab.playOneShot("sounds/door.wav", 0.7f);
    s.frame(0.1f);
    cab.playOneShot("sounds/door.wav", 0.7f);  // two presses: the sound twice, overlapping
    EXPECT_EQ(audio->engine()->oneShotSourcesInUse(), 2u);
    // The second press's door ends half its length (pitch 2) after that press.
    EXPECT_NEAR(secondsUntilEnd(cab), clipSeconds("sounds/door.wav") / 2.0, kFrame + 1e-4);
}

TEST_F(AudioSourceTest, CodeChangesReachTheSoundByTheEndOfTheFrame) {
    auto& hum = source("Hum", "sounds/engine.wav");
    hum.loop = true;
    hum.play();
    EXPECT_GT(frameEnergy().total(), 0.0);
    hum.mute = true;  // as the sound toggle does
    frameEnergy();    // the gain change fades in
    EXPECT_EQ(frameEnergy().total(), 0.0);
    EXPECT_TRUE(hum.isPlaying());
    hum.mute = false;
    hum.clip.path = "sounds/door.wav";  // a new clip stops the old one
    s.frame(kFrame);
    EXPECT_FALSE(hum.isPlaying());
    hum.play();
    EXPECT_TRUE(hum.isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceStopsAndIgnoresPlay) {
    auto& hum = source("Hum", "sounds/engine.wav", true);
    hum.loop = true;
    s.frame(kFrame);
    ASSERT_TRUE(hum.isPlaying());
    hum.setEnabled(false);
    EXPECT_FALSE(hum.isPlaying());
    hum.play();
    hum.playOneShot("sounds/door.wav", 1.0f);
    EXPECT_FALSE(hum.isPlaying());
    hum.setEnabled(true);  // plays on awake again, as when it first woke
    EXPECT_TRUE(hum.isPlaying());
}

// A controller that starts its object's sound when it wakes, before the source itself has.
struct StartsSoundOnAwake : tv::Component {
    void awake() override { object().getComponent<AudioSource>()->play(); }
};

TEST_F(AudioSourceTest, PlaysWhenAnotherComponentWakesFirst) {
    auto& o = s.scene().createObject("Machine");
    o.setActive(false);
    o.addComponent<StartsSoundOnAwake>();
    auto& src = o.addComponent<AudioSource>();
    src.clip.path = "sounds/engine.wav";
    src.playOnAwake = false;
    src.loop = true;
    o.setActive(true);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_GT(frameEnergy().total(), 0.0);
}

TEST_F(AudioSourceTest, FollowsItsObjectAroundTheListener) {
    auto& hum = source("Machine", "sounds/engine.wav");
    hum.loop = true;
    hum.spatial = true;
    hum.object().transform().setPosition({-5, 0, 2});  // left of the listener
    hum.play();
    frameEnergy();
    auto e = frameEnergy();
    EXPECT_GT(e.left, 4 * e.right);
    hum.object().transform().setPosition({5, 0, 2});  // drove to the right
    frameEnergy();
    e = frameEnergy();
    EXPECT_GT(e.right, 4 * e.left);
    // The listener turns with its camera: facing -Z, the machine is on its left again.
    s.object("Camera").transform().setEulerAngles({0, 180, 0});
    frameEnergy();
    e = frameEnergy();
    EXPECT_GT(e.left, 4 * e.right);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEverySourceUntilResume) {
    auto& cab = source("Cab", "");
    cab.playOneShot("sounds/door.wav", 1.0f);
    s.frame(0.2f);
    audio->setPaused(true);  // an ad covers the screen
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(frameEnergy().total(), 0.0);
        ASSERT_TRUE(cab.isPlaying()) << "a paused one-shot must not end";
    }
    audio->setPaused(false);
    EXPECT_NEAR(secondsUntilEnd(cab), clipSeconds("sounds/door.wav") - 0.2, kFrame + 1e-4);
}

TEST_F(AudioSourceTest, GameTimeScaleDoesNotStallSound) {
    // A paused game (time scale 0) still hears its sounds end, as a sound card would.
    s.rt().time().setTimeScale(0);
    auto& door = source("Door", "sounds/door.wav");
    door.play();
    EXPECT_NEAR(secondsUntilEnd(door), clipSeconds("sounds/door.wav"), kFrame + 1e-4);
}

TEST_F(AudioSourceTest, MissingClipLogsOnceAndPlaysSilence) {
    tv::Log::clear();
    s.loadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "sounds/no_such.wav"}]},
        {"name": "B", "components": [{"type": "AudioSource", "clip": "sounds/no_such.wav"}]}
    ]})");
    EXPECT_EQ(tv::Log::count("sounds/no_such.wav"), 1u);
    auto& a = s.get<AudioSource>("A");
    EXPECT_TRUE(a.isPlaying());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frameEnergy().total(), 0.0);
    EXPECT_GT(secondsUntilEnd(a), 0.0);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, BadFieldValuesRejectTheScene) {
    EXPECT_THROW(s.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "volume": -1}]}]})"),
                 std::runtime_error);
    EXPECT_THROW(
        s.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "../secret.wav"}]}]})"),
        std::runtime_error);
}

TEST(AudioSourceWithoutSystem, StaysSilentAndSafe) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes, tvtest::HeadlessScene::NoSubsystems{}};
    auto& src = s.scene().createObject("A").addComponent<AudioSource>();
    src.clip.path = "sounds/engine.wav";
    src.play();
    src.playOneShot("sounds/door.wav", 1.0f);
    s.frame(kFrame);
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
