// audio/AudioVoiceState.h — the engine's own record of one voice: its OpenAL source and the
// pooled one-shot sources still sounding on it. Private to AudioEngine and AudioVoice.
#pragma once
#include <vector>

namespace tv {

struct AudioVoiceState {
    struct Shot {
        unsigned source = 0;
        float volumeScale = 1.0f;
    };
    unsigned source = 0;  // 0 when OpenAL ran out of sources: the voice stays silent
    bool hasClip = false;
    std::vector<Shot> shots;  // oldest first
};

}  // namespace tv
