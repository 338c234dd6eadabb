// Sounds named by designer data: a damaged file, or one reached through a link out of
// content/, plays as silence with one log line; a good one inside plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

// One path as designer data would give it, and what must come of it; logged is read only when
// plays is false.
struct SoundCase {
    const char* path;
    bool plays;
    const char* logged;  // the one line, when silent
};
struct SoundPath : ::testing::TestWithParam<SoundCase> {};

// Builds a small content folder on disk, asks the audio system for the path twice, then checks the
// clip and the log.
TEST_P(SoundPath, IsSilentWithOneLineUnlessItIsAGoodFileInsideContent) {
    auto c = GetParam();
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal below clears what an earlier run may have left.
    const fs::path root = fs::temp_directory_path() / ("tarvolin-sound-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content/sounds");
    fs::create_directories(root / "outside");
    fs::copy_file(tvtest::repoPath("content/sounds/click.wav"), root / "content/sounds/click.wav");
    // A good sound, so only its place outside content/ can be the reason for refusing it.
    fs::copy_file(tvtest::repoPath("content/sounds/click.wav"), root / "outside/click.wav");
    // The path through this link has no ".." in it, so its text alone does not show that it leaves
    // content/.
    fs::create_directory_symlink(root / "outside", root / "content/sounds/elsewhere");
    // The explicit length of 16 is needed because the text holds zero bytes; without it the string
    // would end after the fifth byte.
    std::ofstream(root / "content/sounds/cut.wav", std::ios::binary) << std::string("RIFF\x10\0\0\0WAVEfmt ", 16);  // cut in the format chunk
    tv::Log::setEcho(false);
    tv::Log::clear();
    {
        // The inner block ends the audio system and then the runtime before their folder is
        // deleted.
        tv::RuntimeDesc desc;
        desc.headless = true;
        desc.contentDir = (root / "content").string();
        desc.dataDir = root.string();
        tv::Runtime rt(desc);
        tv::AudioSystem audio(rt, {.output = tv::AudioOutput::Loopback});
        auto clip = audio.clip(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_EQ(!clip->silent(), c.plays) << c.path;
        EXPECT_EQ(audio.clip(c.path), clip) << "asked again: the same clip, no second line";
        if (!c.plays) {
            // Counted after two requests, so a second attempt at loading would show as 2.
            EXPECT_EQ(tv::Log::count("plays as silence"), 1u) << c.path;
            EXPECT_EQ(tv::Log::count(c.logged), 1u) << c.path;
        }
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Paths, SoundPath,
                         ::testing::Values(SoundCase{"sounds/click.wav", true, ""},
                                           SoundCase{"sounds/elsewhere/click.wav", false, "'sounds/elsewhere/click.wav' is not a file inside content/"},
                                           SoundCase{"sounds/cut.wav", false, "no format chunk"},
                                           SoundCase{"sounds/none.wav", false, "cannot open: No such file or directory"}));

}  // namespace
