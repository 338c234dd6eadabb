// audio/AudioClip.h — one loaded sound: its samples in an OpenAL buffer and what we know of
// them. Made and cached by AudioEngine::loadClip; a clip that failed to load is a short
// silent one (silent() is true) so that playing it goes on quietly. Clips do not play
// themselves; voices play them.
#pragma once
#include <memory>
#include <string>

namespace tv {

class AudioClip {
public:
    AudioClip(std::string path, unsigned buffer, double lengthSeconds, int sampleRate, int channels, bool silent)
        : path_(std::move(path)), buffer_(buffer), length_(lengthSeconds), rate_(sampleRate), channels_(channels),
          silent_(silent) {}

    const std::string& path() const { return path_; }
    double lengthSeconds() const { return length_; }  // at pitch 1
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // The stand-in for a file that could not be read.
    bool silent() const { return silent_; }
    unsigned alBuffer() const { return buffer_; }

private:
    std::string path_;
    unsigned buffer_;
    double length_;
    int rate_;
    int channels_;
    bool silent_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tv
