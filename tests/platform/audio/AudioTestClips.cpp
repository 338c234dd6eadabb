/*
 * On the first call for its path, writes a one-second tone and a text file named as a WAV into a
 * temporary folder keyed by process id, and sums squared samples of interleaved stereo so tests
 * can compare the two sides.
 */
#include "AudioTestClips.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/audio/WavFile.h"

namespace tvtest {
namespace {

struct ClipDir {
    std::string path;
    ClipDir() {
        path = (std::filesystem::temp_directory_path() / ("tarvolin_audio_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path);
        tv::PcmData tone;
        tone.sampleRate = 22050;
        tone.samples.resize(static_cast<size_t>(tone.sampleRate * kToneSeconds));
        for (size_t i = 0; i < tone.samples.size(); ++i)
            tone.samples[i] = static_cast<int16_t>(12000 * std::sin(6.283185307 * 440.0 * i / tone.sampleRate));
        if (!tv::writeWavFile(path + "/tone1s.wav", tone)) throw std::runtime_error("cannot write test clip");
        std::ofstream(path + "/garbage.wav") << "this is not a sound";
    }
    ~ClipDir() {
        // With an error_code, a failed removal is ignored instead of thrown from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& audioClipDir() {
    static ClipDir dir;
    return dir.path;
}

Energy energyOf(const std::vector<float>& stereo) {
    Energy e;
    // Stopping at i + 1 drops an odd trailing sample and lets an empty vector give zeros without
    // wrapping the unsigned size.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        e.left += static_cast<double>(stereo[i]) * stereo[i];
        e.right += static_cast<double>(stereo[i + 1]) * stereo[i + 1];
    }
    return e;
}

}  // namespace tvtest
