// WAV sounds from arbitrary bytes: a clip or one message, never a read past the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pcm = tv::decodeWav(std::vector<uint8_t>(data, data + size));
    if (pcm && (pcm->channels < 1 || pcm->channels > 2 || pcm->samples.size() % pcm->channels)) __builtin_trap();
    return 0;
}
