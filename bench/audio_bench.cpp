// bench/audio_bench.cpp — the audio part of one 60 Hz headless frame: a busy site's
// sources synced and 1/60 s mixed on the loopback device.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"

#ifndef TARVOLIN_CONTENT_DIR
#define TARVOLIN_CONTENT_DIR "content"
#endif

static void BM_AudioMixFrame(benchmark::State& state) {
    tv::Log::setEcho(false);
    auto made = tv::AudioEngine::create({.output = tv::AudioOutput::Loopback});
    if (!made) {
        state.SkipWithError(made.error().text().c_str());
        return;
    }
    auto engine = *made;
    const char* clips[] = {"engine.wav", "hydraulic.wav", "drill.wav"};
    std::vector<tv::AudioVoice> voices;
    // The three clips are dealt out in turn, so with 8 voices the first two clips play three times
    // each and the drill twice.
    for (int i = 0; i < state.range(0); ++i) {
        voices.push_back(engine->createVoice());
        voices.back().setClip(engine->loadClip(std::string(TARVOLIN_CONTENT_DIR) + "/sounds/" + clips[i % 3]));
        voices.back().play();
    }
    float x = 0;
    for (auto _ : state) {
        // Shifting the sources sideways a little on each pass hands apply a changed position
        // instead of a repeat of the last frame's values.
        x += 0.01f;
        for (size_t i = 0; i < voices.size(); ++i)
            voices[i].apply({.pitch = 1.0f + 0.1f * (i % 3), .loop = true, .spatial = true, .position = {x, 0, 5.0f + i}});
        // The step is a fixed slice of audio time whatever the wall clock says, so iterations ask
        // for equal amounts of mixing.
        engine->advance(1.0 / 60.0);
    }
    state.counters["voices"] = static_cast<double>(voices.size());
}
BENCHMARK(BM_AudioMixFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
