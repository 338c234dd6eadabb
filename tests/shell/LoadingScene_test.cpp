// The loading screen: a background load held back until the 5 s bar is full, the real
// progress on its own bar, the cover at the switch and the scene 0.2 s later.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiImage.h"
#include "shell/LoadingScene.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

std::string loadingScene(const std::string& level) {
    return R"({"objects": [
      {"name": "Loader", "components": [{"type": "LoadingScene", "Image": "Canvas/Load", "fill": "Canvas/Time",
        "blackImage": "Canvas/Cover", "level": ")" + level + R"("}]},
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Load", "image": {"fillMethod": "Horizontal", "fillAmount": 0}},
        {"name": "Time", "image": {"fillMethod": "Horizontal", "fillAmount": 0}},
        {"name": "Cover", "active": false, "image": {"color": [0, 0, 0, 1]}}]}]})";
}

struct LoadingRun {
    tvtest::HeadlessScene s;
    explicit LoadingRun(const std::string& level, float timeScaleBefore = 1) {
        s.rt().time().setTimeScale(timeScaleBefore);
        s.loadJson(loadingScene(level));
    }
    LoadingScene& loader() { return s.get<LoadingScene>("Loader"); }
    float bar(const char* name) { return s.get<tv::UiImage>(std::string("Canvas/") + name).fillAmount; }
    bool arrived() { return s.rt().scene().find("Site/Sign") != nullptr; }  // in content/scenes/demo.json
};

TEST(LoadingScene, HoldsAQuickLoadUntilFiveSecondsThenCoversAndSwitches) {
    // A paused level left the time scale at 0: creation sets it back to 1.
    LoadingRun run("demo", 0);
    run.s.frame();
    EXPECT_FLOAT_EQ(run.s.rt().time().timeScale(), 1.0f);
    std::vector<float> progressSeen;
    if (run.loader().async) progressSeen.push_back(run.loader().async->progress());
    double readyAt = -1;
    double t = run.s.rt().time().time();
    const double begin = t;
    bool covered = false;
    while (!run.arrived() && t - begin < 7) {
        run.s.frame();
        t = run.s.rt().time().time();
        if (run.arrived()) break;
        auto& l = run.loader();
        if (l.async) progressSeen.push_back(l.async->progress());
        if (readyAt < 0 && run.bar("Load") == 1.0f) readyAt = t - begin;
        if (t - begin < 4.95) {
            EXPECT_FALSE(l.async && l.async->isDone()) << "activated at " << t - begin;
            EXPECT_FALSE(run.s.object("Canvas/Cover").activeSelf()) << t - begin;
            EXPECT_NEAR(run.bar("Time"), (t - begin) / 5.0, 0.05) << "the 5 s bar moves evenly";
        }
        if (!covered && run.s.object("Canvas/Cover").activeSelf()) {
            covered = true;
            EXPECT_NEAR(t - begin, 5.0, 0.06);
        }
    }
    ASSERT_TRUE(run.arrived());
    EXPECT_TRUE(covered);
    EXPECT_NEAR(t - begin, 5.2, 0.08);
    // The load reported its stages up to 0.9 and waited there for the release.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_FLOAT_EQ(progressSeen.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    EXPECT_NE(std::find_if(progressSeen.begin(), progressSeen.end(), [](float p) { return p > 0 && p < 0.9f; }),
              progressSeen.end());
    // The load itself was ready within a second; the screen still waited for the 5 s bar.
    EXPECT_GT(readyAt, 0);
    EXPECT_LT(readyAt, 1.0);
}

struct UnloadableLevel {
    const char* level;
    const char* logged;  // the one error line says this
};
struct LoadingSceneUnloadable : ::testing::TestWithParam<UnloadableLevel> {};

TEST_P(LoadingSceneUnloadable, KeepsTheScreenUpWithAFullBarAndLogsOnce) {
    // The level field is designer text: it names a scene, never a path to a file.
    auto c = GetParam();
    LoadingRun run(c.level);
    run.s.runSeconds(8);
    EXPECT_FALSE(run.loader().allow2);
    EXPECT_FLOAT_EQ(run.bar("Time"), 1.0f);
    EXPECT_FLOAT_EQ(run.bar("Load"), 0.0f);
    EXPECT_FALSE(run.s.object("Canvas/Cover").activeSelf());
    EXPECT_NE(run.s.rt().scene().find("Loader"), nullptr);
    EXPECT_EQ(run.s.rt().scene().find("Arrived"), nullptr) << "the file behind the path was not read";
    EXPECT_EQ(tv::Log::count("scene load failed"), 1u);
    EXPECT_TRUE(tv::Log::contains(c.logged)) << c.level;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LoadingSceneUnloadable,
    ::testing::Values(UnloadableLevel{"NoSuchScene", "NoSuchScene.json: cannot open file"},
                      UnloadableLevel{"../../tests/fixtures/shell/arrived", "is refused"},
                      UnloadableLevel{"arrived.json", "is refused"},
                      UnloadableLevel{"/work/tests/fixtures/shell/arrived.json", "is refused"}));

TEST(LoadingScene, ReadsTheProgressRecordAtCreation) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", 7);
    s.loadJson(loadingScene("NoSuchScene"));
    s.prefs().setInt("level", 2);  // later writes past the record do not count
    EXPECT_EQ(Preferences::Instance().Level(), 7);
}

}  // namespace
