// tests/platform/audio/AudioTestClips.h — helpers the audio tests share: a temporary folder of
// tone WAVs with known lengths, and the energy of mixed output.
#pragma once
#include <string>
#include <vector>

namespace tvtest {

// A folder holding tone1s.wav (440 Hz, 1.0 s, mono 22050 Hz) and garbage.wav (not a WAV).
// Made once per test run; removed at exit.
const std::string& audioClipDir();
constexpr double kToneSeconds = 1.0;

struct Energy {
    double left = 0;
    double right = 0;
    double total() const { return left + right; }
};
// Sum of squares per channel of interleaved stereo floats.
Energy energyOf(const std::vector<float>& stereo);

}  // namespace tvtest
