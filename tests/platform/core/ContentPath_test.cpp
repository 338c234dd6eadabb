// Paths from designer data land inside content/ after links are followed, or are refused; and
// the loaders built on that (scene names, prefabs, pictures, sounds) refuse with one line and
// fall back, the running scene untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/ContentPath.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiTextures.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

// A content folder with a scene, a prefab and a picture, a link that stays inside and links
// that lead out to a folder holding the same files.
struct ContentFolder {
    // The process id keeps test processes that run side by side out of each other's folders. The
    // three paths build on one another, so their order of declaration matters.
    fs::path root = fs::temp_directory_path() / ("tarvolin-content-" + std::to_string(getpid()));
    fs::path content = root / "content";
    fs::path outside = root / "outside";
    ContentFolder() {
        // A run that died before its destructor may have left a folder under the same process id;
        // the links created below would fail on names that already exist.
        fs::remove_all(root);
        for (const char* d : {"scenes", "prefabs", "ui"}) fs::create_directories(content / d);
        fs::create_directories(outside);
        // The same file exists inside and outside, so a refused path cannot be explained by a
        // missing target: only where it lands differs.
        for (const fs::path& dir : {content / "scenes", outside})
            std::ofstream(dir / "Menu.json") << R"({"objects": [{"name": "Menu"}]})";
        for (const fs::path& dir : {content / "prefabs", outside}) std::ofstream(dir / "crate.json") << R"({"name": "Crate"})";
        fs::copy_file(tvtest::repoPath("content/ui/star.png"), content / "ui/star.png");
        fs::copy_file(tvtest::repoPath("content/ui/star.png"), outside / "star.png");
        // "elsewhere" leads out of content/ and "pictures" leads back into it, so a check that
        // refused every link would fail just as one that ignored links would.
        fs::create_directory_symlink(outside, content / "elsewhere");
        fs::create_directory_symlink(content / "ui", content / "pictures");
        // Here the link is the file itself and not a folder on the way to it; its path looks like
        // any ordinary scene.
        fs::create_symlink(outside / "Menu.json", content / "scenes/Linked.json");
        fs::create_symlink(outside / "crate.json", content / "prefabs/linked_crate.json");
    }
    ~ContentFolder() { fs::remove_all(root); }
};

struct PathCase {
    const char* relative;
    bool inside;
};
// The folder is a member, so each row gets a newly built one, removed again when that row's test
// ends.
struct ContentPathTest : ::testing::TestWithParam<PathCase> {
    ContentFolder folder;
};

TEST_P(ContentPathTest, LandsInsideAfterLinksOrIsRefused) {
    auto c = GetParam();
    auto r = tv::confineToContent(folder.content.string(), c.relative);
    EXPECT_EQ(bool(r), c.inside) << c.relative;
    // Branches on the actual result and not on c.inside, so a wrong outcome is reported without
    // reading a value or an error that is not there.
    if (r) {
        // Seen from the real content folder, an inside file gives "ui/star.png", whose first part
        // is "ui", while an outside one would give "../outside/star.png". The folder is made
        // canonical because the temporary directory may itself be reached through a link.
        EXPECT_EQ(fs::path(*r).lexically_relative(fs::canonical(folder.content)).begin()->string() != "..", true) << *r;
    } else {
        EXPECT_NE(r.error().text().find("is not a file inside content/"), std::string::npos) << r.error().text();
    }
}

// The verdict is about where a path lands, not whether a file is there: "ui/missing.png" passes.
// ".." is allowed as long as the path ends inside, so "ui/../scenes/Menu.json" passes and
// "ui/../../outside/star.png" does not. The empty path and "." name no file below content/ and are
// refused.
INSTANTIATE_TEST_SUITE_P(Paths, ContentPathTest,
                         ::testing::Values(PathCase{"ui/star.png", true}, PathCase{"pictures/star.png", true},
                                           PathCase{"ui/../scenes/Menu.json", true}, PathCase{"ui/missing.png", true},
                                           PathCase{"../outside/star.png", false}, PathCase{"elsewhere/star.png", false},
                                           PathCase{"scenes/Linked.json", false}, PathCase{"ui/../../outside/star.png", false},
                                           PathCase{"/etc/passwd", false}, PathCase{"", false}, PathCase{".", false}));

struct ContentWorld {
    // Declared before rt, so it is destroyed after it: the files outlive the runtime that was
    // pointed at them.
    ContentFolder folder;
    std::unique_ptr<tv::Runtime> rt;
    ContentWorld() {
        tv::Log::setEcho(false);
        tv::Log::clear();
        tv::RuntimeDesc desc;
        desc.headless = true;
        desc.contentDir = folder.content.string();
        desc.dataDir = folder.root.string();
        rt = std::make_unique<tv::Runtime>(desc);
        EXPECT_TRUE(rt->scenes().loadSceneNow("Menu"));
        // Drops what start-up and the first load logged, so the tests can ask for exact counts of
        // lines.
        tv::Log::clear();
    }
};

// The second field is a piece of the expected log line, which tells apart the different reasons
// for a refusal.
struct NameCase {
    const char* name;
    const char* logged;
};
struct SceneNameTest : ::testing::TestWithParam<NameCase> {};

TEST_P(SceneNameTest, ADesignerNameOnlyNamesASceneInContent) {
    auto c = GetParam();
    ContentWorld w;
    w.rt->scenes().loadScene(c.name);
    // loadScene is only a request here; a frame is run so that the load is tried before the
    // checks.
    w.rt->frame(1.0f / 60);
    EXPECT_EQ(w.rt->scenes().activeSceneName(), "Menu") << c.name;
    EXPECT_NE(w.rt->scene().find("Menu"), nullptr);
    // Exactly one line: neither silence nor a repeat would pass.
    EXPECT_EQ(tv::Log::count("scene load failed"), 1u);
    EXPECT_TRUE(tv::Log::contains(c.logged)) << c.name;
}

// "Menu.json" and "scenes/Menu" are refused as names although the scene they hint at exists.
// "Linked" is a well-formed name, so it gets as far as the path check and fails there, with the
// other message.
INSTANTIATE_TEST_SUITE_P(
    Names, SceneNameTest,
    ::testing::Values(NameCase{"../outside/Menu", "is refused"}, NameCase{"Menu.json", "is refused"},
                      NameCase{"scenes/Menu", "is refused"}, NameCase{"Linked", "is not a file inside content/"},
                      NameCase{"", "empty scene name"}));

TEST(SceneNames, ABuildListWithAPathIsRefusedWholeAndAUserFileStillLoads) {
    ContentWorld w;
    // The bad entry sits between two good ones, so a loader that kept the good part would be
    // noticed. The error counts from zero, hence [1].
    std::ofstream(w.folder.content / "scenes/build.json") << R"(["Menu", "../outside/Menu", "Menu"])";
    // Gives the manager a known list first, so the check below can tell an untouched list from an
    // emptied one.
    w.rt->scenes().setBuildList({"Menu"});
    auto r = w.rt->scenes().loadBuildList();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text().find("build.json: [1]: scene name \"../outside/Menu\" is refused"), std::string::npos) << r.error().text();
    EXPECT_EQ(w.rt->scenes().buildList(), std::vector<std::string>{"Menu"}) << "the list before stays";
    // The command line's --scene FILE is the user's own choice: any path.
    EXPECT_TRUE(w.rt->scenes().loadSceneNow((w.folder.outside / "Menu.json").string()));
}

TEST(PrefabPaths, APrefabLinkedOutsideIsRefusedWithOneMessage) {
    ContentWorld w;
    tv::SceneLoader loader(w.rt->registry(), w.rt->contentDir(), w.rt.get());
    // The control case: a real prefab loads through the same loader, so the refusal that follows
    // is due to the link and not to the set-up.
    auto inside = loader.build(nlohmann::json::parse(R"({"objects": [{"name": "A", "prefab": "crate"}]})"), "site.json");
    EXPECT_TRUE(inside) << inside.error().text();
    auto r = loader.build(nlohmann::json::parse(R"({"objects": [{"name": "B", "prefab": "linked_crate"}]})"), "site.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "site.json: \"B\" prefab: 'prefabs/linked_crate.json' is not a file inside content/");
}

TEST(PicturePaths, APictureLinkedOutsideDrawsPlainWithOneLine) {
    ContentWorld w;
    tv::UiTextures textures(w.folder.content.string());
    EXPECT_NE(textures.picture("pictures/star.png").texture, 0u) << "a link that stays inside is fine";
    EXPECT_EQ(textures.picture("elsewhere/star.png").texture, 0u);
    // Asked a second time on purpose: the picture is still refused, but the log must hold one line
    // and not one per request, as a screen drawn each frame would otherwise fill it.
    EXPECT_EQ(textures.picture("elsewhere/star.png").texture, 0u);
    EXPECT_EQ(tv::Log::count("ui picture 'elsewhere/star.png' is not a file inside content/"), 1u);
}

// The input maps are content too: a link from content/input/ to a file elsewhere is refused
// with one line, and nothing of the foreign file reaches the log.
TEST(InputMapPaths, MapsLinkedOutsideAreRefusedAndNotRead) {
    ContentWorld w;
    fs::create_directories(w.folder.content / "input");
    // The odd key is a marker: if a reader parsed this file and complained about its fields, the
    // key could turn up in the log and fail the last check.
    std::ofstream(w.folder.outside / "foreign.json") << R"({"secret_from_elsewhere": 1})";
    for (const char* name : {"keyboard.json", "gamepad.json"})
        fs::create_symlink(w.folder.outside / "foreign.json", w.folder.content / "input" / name);
    tv::TouchControls::install(*w.rt);
    tv::GamepadControls::install(*w.rt);
    EXPECT_EQ(tv::Log::count("keyboard map 'input/keyboard.json' is not a file inside content/"), 1u);
    EXPECT_EQ(tv::Log::count("gamepad map 'input/gamepad.json' is not a file inside content/"), 1u);
    EXPECT_FALSE(tv::Log::contains("secret_from_elsewhere"));
}

// A prefab that holds eight of another, nine deep, would make 8^9 objects: the load stops at
// the cap with one message instead of running for minutes while memory grows.
TEST(PrefabFanOut, StopsAtTheCapWithOneMessage) {
    ContentWorld w;
    std::ofstream(w.folder.content / "prefabs/fan0.json") << R"({"name": "Leaf"})";
    // Level n holds eight of level n-1, so fan1 has 8 leaves and fan2 has 8 fan1 with 64 leaves.
    // Counting every level, fan9 would come to 153,391,689 objects from ten tiny files.
    for (int level = 1; level <= 9; ++level) {
        std::string children;
        // The comma goes before every child but the first, because JSON allows no trailing one.
        for (int i = 0; i < 8; ++i) children += std::string(i ? "," : "") + R"({"prefab": "fan)" + std::to_string(level - 1) + R"("})";
        std::ofstream(w.folder.content / ("prefabs/fan" + std::to_string(level) + ".json")) << R"({"name": "Fan", "children": [)" << children << "]}";
    }
    tv::SceneLoader loader(w.rt->registry(), w.rt->contentDir(), w.rt.get());
    auto r = loader.build(nlohmann::json::parse(R"({"objects": [{"name": "Site", "prefab": "fan9"}]})"), "site.json");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text().find("objects in one scene (a prefab that fans out?); not loaded"), std::string::npos) << r.error().text();
    // Below the cap the same prefabs load whole: 1 + 8 + 64 + 512 objects.
    auto small = loader.build(nlohmann::json::parse(R"({"objects": [{"name": "Site", "prefab": "fan3"}]})"), "site.json");
    ASSERT_TRUE(small) << small.error().text();
}

}  // namespace
