// audio/WavFile.h — reads and writes RIFF/WAVE files of 16-bit PCM, mono or stereo: the one
// format our clips use. Reading checks every size against the bytes present, so a truncated
// or damaged file is an error message, never a read past the end. No compressed formats,
// no 8/24/32-bit or float samples, no resampling.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace tv {

struct PcmData {
    int sampleRate = 22050;        // frames per second
    int channels = 1;              // 1 or 2, interleaved
    std::vector<int16_t> samples;  // frames × channels

    size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

Result<PcmData> decodeWav(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encodeWav(const PcmData& pcm);

// A minute of 48 kHz stereo is 11 MB; our longest sound is a few seconds.
constexpr size_t kMaxWavFileBytes = 64u << 20;
// Errors leave out the path (the caller names the sound): "cannot open: No such file or directory".
Result<PcmData> readWavFile(const std::string& path);
Result<void> writeWavFile(const std::string& path, const PcmData& pcm);

}  // namespace tv
