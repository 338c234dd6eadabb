// Damaged scene and prefab files: each is one message naming the file, the object path and the
// field, by every road a scene arrives (now, at the end of a frame, in the background), and the
// running scene stays as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/SceneManager.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

// Writes open depth times, then inner, then close depth times, so nested("[", "]", 2, "") gives
// [[]] and a depth of 0 gives inner alone.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Objects nested `depth` deep through "children", each named "N".
std::string deepObjects(int depth) {
    // Each object adds two levels of JSON, itself and its "children" list, on top of the outer
    // object and its "objects" list. A depth of 70 is therefore 142 levels of JSON, and 4000 is
    // 8002; the cases below count on that difference.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// The text is a std::string because some cases are put together at run time. The description also
// becomes the test's name, by way of caseName.
struct FaultCase {
    const char* what;
    std::string text;
    std::string message;  // the one error contains this
};

// Holds a running scene and one damaged file on disk. The process id in the file name keeps test
// processes that run side by side from overwriting each other's file.
struct SceneFault : ::testing::TestWithParam<FaultCase> {
    tvtest::HeadlessScene s;
    std::string path = (fs::temp_directory_path() / ("tarvolin-fault-" + std::to_string(getpid()) + ".json")).string();
    void SetUp() override {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before a test loads it. Binary mode keeps the bytes as written, which the line and
        // column numbers in the messages depend on.
        std::ofstream(path, std::ios::binary) << GetParam().text;
        s.loadJson(R"({"objects": [{"name": "Keep", "children": [{"name": "Child"}]}]})");
        // Cleared last, so that nothing logged while setting up enters the counts below.
        tv::Log::clear();
    }
    void TearDown() override { fs::remove(path); }
    // Called after each road that reports through the log. It ends by clearing the log, because
    // the next road again expects exactly one failure; without that the second call would count
    // two.
    void expectNothingLost(const char* road) {
        EXPECT_NE(s.scene().find("Keep/Child"), nullptr) << road << ": the running scene stays";
        EXPECT_EQ(tv::Log::count("scene load failed"), 1u) << road;
        EXPECT_TRUE(tv::Log::contains(GetParam().message)) << road;
        EXPECT_FALSE(tv::Log::contains("json.exception")) << road << ": no library text";
        tv::Log::clear();
    }
};

// The direct load hands its error back, while the other two roads are judged by the log. The log
// is not cleared after the direct load, so the single failure counted at the end of the frame also
// proves that loadSceneNow did not log one itself.
TEST_P(SceneFault, IsOneMessageByEveryRoadAndTheRunningSceneStays) {
    const FaultCase& c = GetParam();
    const std::string file = fs::path(path).filename().string();
    auto now = s.rt().scenes().loadSceneNow(path);
    ASSERT_FALSE(now) << c.what;
    // rfind with a start of 0 can match only at the very beginning, so this asks for the bare file
    // name, without its folder, as the prefix of the message.
    EXPECT_EQ(now.error().text().rfind(file + ": ", 0), 0u) << now.error().text();
    EXPECT_NE(now.error().text().find(c.message), std::string::npos) << c.what << ": " << now.error().text();
    EXPECT_EQ(now.error().text().find("json.exception"), std::string::npos) << now.error().text();

    // The failure is looked for only after frame(), since this road does its work at the end of a
    // frame.
    s.rt().scenes().loadScene(tv::SceneFile{path});
    s.frame();
    expectNothingLost("end of frame");

    auto load = s.rt().scenes().loadSceneAsync(tv::SceneFile{path});
    // The background load has to have failed within these four frames; the log is read straight
    // afterwards.
    s.runFrames(4);
    EXPECT_TRUE(load->failed());
    EXPECT_LT(load->progress(), 0.9f) << "a failed background load never reports ready";
    expectNothingLost("background");
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so anything else
// becomes an underscore: "a list for a scene" turns into a_list_for_a_scene. Two descriptions must
// not become the same name. The cast is needed because isalnum is undefined for a negative char.
std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// Numbers fail at different limits: 1e999 is beyond a double, 1e300 fits a double but not a float,
// and 3000000000 is above the 32-bit maximum of 2147483647. Columns count from 1 and point at the
// start of the value, or one past the end when the text stops: 27 characters give column 28. The
// 70 objects make 142 levels of JSON, under the limit of 160, so the limit of 64 objects answers;
// 4000 objects meet the JSON limit first. The first message ends at 115 because the bracket after
// it closes the raw string.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneFault,
    ::testing::Values(
        FaultCase{"number beyond any type in a field",
                  R"({"objects": [{"name": "Site", "children": [{"name": "Sign", "components": [{"type": "KeyframeAnimation", "speed": 1e999}]}]}]})",
                  R"("Site/Sign" KeyframeAnimation.speed: number 1e999 is too large (line 1, column 115)"},
        FaultCase{"negative number beyond any type in a list",
                  "{\"objects\": [{\"name\": \"Sign\",\n \"transform\": {\"position\": [0, -1e999, 0]}}]}",
                  R"("Sign" transform.position[1]: number -1e999 is too large (line 2, column 32))"},
        FaultCase{"number beyond a float",
                  R"({"objects": [{"name": "Sign", "components": [{"type": "KeyframeAnimation", "keys": [{"time": 1e300}]}]}]})",
                  R"("Sign" KeyframeAnimation.keys: [0]: time: number too large)"},
        FaultCase{"number beyond an int", R"({"objects": [{"name": "Hud", "canvas": {"sortOrder": 3000000000}}]})",
                  "\"Hud\" Canvas.sortOrder: number out of 32-bit range"},
        FaultCase{"scene name of the wrong type", R"({"name": 5, "objects": []})", "name: expected string, got number"},
        FaultCase{"objects of the wrong type", R"({"name": "x", "objects": {"a": 1}})", "objects: expected list, got object"},
        FaultCase{"a list for a scene", "[1, 2]", "expected a scene object with \"objects\", got list"},
        FaultCase{"object name of the wrong type", R"({"objects": [{"name": "Site", "children": [{"name": ["x"]}]}]})",
                  "\"Site/\" name: expected string, got list"},
        FaultCase{"transform of the wrong type", R"({"objects": [{"name": "Sign", "transform": [0, 1, 0]}]})",
                  "\"Sign\" transform: expected object"},
        FaultCase{"section type of the wrong type", R"({"objects": [{"name": "Sign", "collider": {"type": 3}}]})",
                  "\"Sign\" collider.type: expected string, got number"},
        FaultCase{"event component of the wrong type",
                  R"({"objects": [{"name": "B", "button": {"onClick": [{"target": "B", "op": "SetActive", "component": 7}]}}]})",
                  "UiButton.onClick: call 0: component: expected type name, got number"},
        FaultCase{"objects nested past the limit", deepObjects(70), "children: nested deeper than 64 objects"},
        FaultCase{"JSON nested thousands deep", R"({"objects": [{"name": "Deep", "components": [{"type": "KeyframeAnimation", "keys": )" +
                                                    nested("[", "]", 5000, "") + "}]}]}",
                  "\"Deep\" KeyframeAnimation.keys[0][0][0][0][0]"},
        FaultCase{"objects nested thousands deep in JSON", deepObjects(4000), "\"N/N/N/.../N/N/N\" children: nested deeper than 160 levels"},
        FaultCase{"text that ends early", R"({"objects": [ {"name": "A" )", "bad JSON: the text ends early (line 1, column 28, in \"A\")"},
        FaultCase{"stray character", "{\"objects\": [\n  {\"name\": \"A\"}}\n]}", "bad JSON: unexpected '}' (line 2, column 16)"},
        FaultCase{"bytes that are not text", std::string("{\"objects\": [{\"name\": \"\xff\xfe\"}]}"), "bad JSON: unexpected"}),
    caseName);

// Reading starts at address 0, which is not mapped, so Linux answers with an input/output error
// although the open succeeded. A reader that checked only the open would return an empty text
// here. The second argument is the name the message begins with.
TEST(SceneFaultOnDisk, AFileThatFailsWhileBeingReadIsSaidSoNotTakenAsEmpty) {
    auto text = tv::readTextFile("/proc/self/mem", "mem");  // opens, then every read fails
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().text(), "mem: cannot read: Input/output error");
}

// The error must name the prefab's file and the path inside it, "Job/Sign", not the scene's file
// or the instance's path "Levels/L3". That sends the reader to the file that has to be mended.
TEST(SceneFaultInPrefab, IsReportedAgainstThePrefabFile) {
    tvtest::HeadlessScene s;
    const std::string name = "test_fault_" + std::to_string(getpid());
    // A scene names a prefab without folder or extension, so the file has to lie in the content
    // folder's prefabs; the process id keeps its name apart from other runs.
    const std::string prefab = s.rt().contentDir() + "/prefabs/" + name + ".json";
    std::ofstream(prefab) << R"({"name": "Job", "children": [{"name": "Sign", "components": [{"type": "KeyframeAnimation", "speed": 1e999}]}]})";
    const std::string scene = (fs::temp_directory_path() / (name + "_scene.json")).string();
    std::ofstream(scene) << R"({"objects": [{"name": "Levels", "children": [{"name": "L3", "prefab": ")" + name + R"("}]}]})";
    auto r = s.rt().scenes().loadSceneNow(scene);
    // Both files go before the assertions, because a failed ASSERT returns at once and would leave
    // the damaged prefab in the content folder.
    fs::remove(prefab);
    fs::remove(scene);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text().rfind(name + ".json: \"Job/Sign\" KeyframeAnimation.speed: number 1e999 is too large", 0), 0u)
        << r.error().text();
}

}  // namespace
