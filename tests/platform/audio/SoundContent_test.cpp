/*
 * Decodes the listed game sounds and holds them to the same limits on format, length and loudness.
 * One pass over the samples gathers both the squared sum and the jumps between neighbours, and the
 * loops flag then picks which rule the ending must meet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/WavFile.h"
#include "support/HeadlessScene.h"

namespace {

struct SoundCase {
    const char* file;
    bool loops;
};

class SoundContent : public ::testing::TestWithParam<SoundCase> {};

// The clips tools/make_sounds wrote: small, in the one format we read, audible, and either a
// seamless loop or ending on silence.
TEST_P(SoundContent, IsASmallCleanClip) {
    auto [file, loops] = GetParam();
    auto pcm = tv::readWavFile(tvtest::repoPath(std::string("content/sounds/") + file));
    ASSERT_TRUE(pcm) << file << ": " << pcm.error().text();
    EXPECT_EQ(pcm->sampleRate, 22050);
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_GE(pcm->lengthSeconds(), 0.1);
    EXPECT_LE(pcm->lengthSeconds(), 2.0);

    const auto& s = pcm->samples;
    double sum = 0;
    std::vector<int> steps;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i > 0) steps.push_back(std::abs(s[i] - s[i - 1]));
    }
    // Root mean square must pass about 983 of 32768. A single full-scale sample in a second of
    // silence gives only about 221 and would fail.
    EXPECT_GT(std::sqrt(sum / s.size()), 0.03 * 32768) << "audible";
    int largestStep = *std::max_element(steps.begin(), steps.end());
    // In a loop the last sample is followed by the first: with a largest inner step of 900, an end
    // at 500 and a start at -300 pass, since they differ by 800.
    if (loops)
        EXPECT_LE(std::abs(s.back() - s.front()), largestStep) << "the loop seam jumps more than the sound ever does";
    else
        EXPECT_LE(std::abs(s.back()), 64) << "a one-shot ends on silence";
}

INSTANTIATE_TEST_SUITE_P(Clips, SoundContent,
                         ::testing::Values(SoundCase{"engine.wav", true}, SoundCase{"hydraulic.wav", true},
                                           SoundCase{"drill.wav", true}, SoundCase{"door.wav", false},
                                           SoundCase{"crumble.wav", false}, SoundCase{"click.wav", false},
                                           SoundCase{"success.wav", false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // engine.wav becomes engine.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
