// The keep-alive marker: the first marked object survives every scene load, later ones go.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "shell/KeepAliveMarker.h"
#include "support/HeadlessScene.h"

namespace {

TEST(KeepAliveMarker, OnlyTheFirstMarkedObjectOfTheRunSurvives) {
    tvtest::HeadlessScene s;
    tv::Log::clear();
    s.loadJson(R"({"objects": [{"name": "Managers", "components": [{"type": "KeepAliveMarker"}]},
                               {"name": "Other", "components": [{"type": "KeepAliveMarker"}]}]})");
    s.frame();
    EXPECT_TRUE(tv::Log::contains("Dont destroy : Managers"));
    EXPECT_TRUE(tv::Log::contains("Dont destroy : Other"));
    EXPECT_EQ(s.rt().scene().find("Other"), nullptr) << "a second marked object, even a different one";
    ASSERT_NE(s.rt().scene().find("Managers"), nullptr);
    // Another scene: the survivor stays; the same object arriving again removes itself.
    ASSERT_TRUE(s.rt().scenes().loadSceneNow(tvtest::repoPath("tests/fixtures/shell/arrived.json")));
    EXPECT_NE(s.rt().scene().find("Managers"), nullptr);
    s.loadJson(R"({"objects": [{"name": "Managers", "components": [{"type": "KeepAliveMarker"}]}]})");
    s.frame();
    EXPECT_EQ(s.rt().scene().findObjectsOfType<KeepAliveMarker>().size(), 1u);
}

}  // namespace
