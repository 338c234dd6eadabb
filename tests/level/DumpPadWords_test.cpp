// Level 1's dump target has one name wherever the player reads of it: the level list's line and
// every first-run prompt say "dump pad", as the pad's DUMP HERE sign stands beside it; none
// speaks of a heap or of a bare "pad" the player would have to guess at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/FirstRunTutorial.h"
#include "platform/ui/UiText.h"
#include "support/GameplayLevel.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "pad" only as "dump pad", and no "heap".
void expectOneWord(const std::string& text) {
    const std::string t = lower(text);
    EXPECT_EQ(t.find("heap"), std::string::npos) << text;
    for (size_t at = t.find("pad"); at != std::string::npos; at = t.find("pad", at + 1))
        EXPECT_TRUE(at >= 5 && t.compare(at - 5, 5, "dump ") == 0) << text;
}

TEST(DumpPadWords, LevelOneNamesItsDumpTargetOneWay) {
    ewtest::GameplayLevel g(1);
    const std::string line =
        g.s.get<tv::UiText>("Overlay/LevelSelection/Scroll/Content/Entry01/Instruction/Text").text;
    EXPECT_NE(lower(line).find("dump pad"), std::string::npos) << line;
    expectOneWord(line);

    auto* tutorial = g.s.scene().findObjectOfType<FirstRunTutorial>();
    ASSERT_NE(tutorial, nullptr);
    int naming = 0;
    for (const TutorialPrompt& p : tutorial->prompts) {
        expectOneWord(p.text);
        if (lower(p.text).find("dump pad") != std::string::npos) ++naming;
    }
    EXPECT_GE(naming, 2) << "the prompts that send the bucket to the dump name it";

}

}  // namespace
