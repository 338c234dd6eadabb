/*
 * Loads scene and prefab files into a small test component and checks what arrives: field values,
 * references, event calls and, for bad input, the one error message. The fixture registers the
 * test types before any scene is read, since the loader finds components and fields by their
 * registered names. Rejected scenes are built straight through the loader, apart from the running
 * scene, while the later tests go through the scene manager with real files. Those cover the
 * switch itself: when it happens, what survives it and what is freed.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace {

// Scene files give the name, not the number; registerType below repeats these pairs, and the two
// lists have to agree.
enum class Axis { X = 0, Y = 1, Z = 2 };

// Puts a reference inside a struct inside a list, so the tests can see that references are
// resolved at that depth too.
struct Part {
    float size = 1;
    tv::Ref<tv::SceneObject> anchor;
};

// Carries one field of each kind the tests read. The defaults count as well: the prefab test
// expects 5 for a digTime that nobody set.
struct Spot : tv::Component {
    float digTime = 5;
    int count = 0;
    bool locked = false;
    std::string label;
    glm::vec3 offset{0};
    Axis axis = Axis::X;
    tv::Ref<tv::SceneObject> partner;
    tv::Ref<Spot> other;
    std::vector<Part> parts;
    tv::Event onDone;
    // Not registered as a field, so a scene file cannot set it; it changes only when Unlock runs,
    // which makes it proof that an event call arrived.
    int unlocks = 0;
    void Unlock() { ++unlocks; }
    void SetCount(int n) { count = n; }
    // The strings are the exact keys a scene file must use, capitals included: "digtime" is
    // rejected as an unknown field. Ops are registered apart from fields and are what an event's
    // "op" refers to.
    static void registerType(tv::ReflectionRegistry& reg) {
        reg.enumType<Axis>("Axis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
        reg.structType<Part>("Part").field("size", &Part::size).field("anchor", &Part::anchor);
        reg.component<Spot>("Spot")
            .field("digTime", &Spot::digTime)
            .field("count", &Spot::count)
            .field("locked", &Spot::locked)
            .field("label", &Spot::label)
            .field("offset", &Spot::offset)
            .field("axis", &Spot::axis)
            .field("partner", &Spot::partner)
            .field("other", &Spot::other)
            .field("parts", &Spot::parts)
            .field("onDone", &Spot::onDone)
            .op("Unlock", &Spot::Unlock)
            .op("SetCount", &Spot::SetCount)
            .validate([](Spot& s) -> tv::Result<void> {
                // The text starts with the field's name because the loader puts only the object
                // and the type in front, giving "Spot" Spot.digTime: must not be negative. Zero is
                // accepted.
                if (s.digTime < 0) return tv::fail("digTime: must not be negative");
                return {};
            });
    }
};

// Two types whose delayed calls cannot work: a misspelt name, and an op that needs an argument.
struct LateSpot : tv::Component {
    void Ring() {}
};
struct LateArgs : tv::Component {
    void RingAt(int) {}
};
// Registering the faulty names raises no error here. They are reported when a scene uses the type,
// so both types can be registered for every test in the fixture without disturbing scenes that
// leave them out.
void registerLateTypes(tv::ReflectionRegistry& reg) {
    reg.component<LateSpot>("LateSpot").op("Ring", &LateSpot::Ring).delayedCalls({"Rnig"});
    reg.component<LateArgs>("LateArgs").op("RingAt", &LateArgs::RingAt).delayedCalls({"RingAt"});
}

// The platform's own types come in with the headless scene and the test types are added in SetUp,
// so a test body may load a scene from its first line.
struct SceneFileTest : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    tvtest::TempDir tmp{"scene_file"};  // suites run side by side on one machine
    void SetUp() override {
        Spot::registerType(s.rt().registry());
        registerLateTypes(s.rt().registry());
    }
    // Returns the built scene without making it the running one. The name level03.json is only a
    // label for messages; no such file is read. Text that does not parse fails without that label,
    // so a mistyped case cannot pass for a proper rejection.
    tv::Result<std::unique_ptr<tv::Scene>> build(const std::string& text) {
        tv::SceneLoader loader(s.rt().registry(), s.rt().contentDir(), &s.rt());
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (...) {
            return tv::fail("unparsable test input");
        }
        return loader.build(doc, "level03.json");
    }
};

// References are written both ways, as a path ("Site/Dump") and as an id ("#dump"). Both point at
// an object that comes later in the file, so they can be resolved only once the objects after Spot
// are known.
TEST_F(SceneFileTest, ReadsEveryKindOfFieldAndWiresEvents) {
    s.loadJson(R"({"objects": [
      {"name": "Site", "children": [
        {"name": "Spot", "id": "spot", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
         "components": [{"type": "Spot", "digTime": 3.5, "count": 2, "locked": true, "label": "ä dig",
                         "offset": [1, 0, -1], "axis": "Z", "partner": "Site/Dump", "other": "#dump",
                         "parts": [{"size": 2, "anchor": "Site"}, {"size": 3}],
                         "onDone": [{"target": "#dump", "component": "Spot", "op": "Unlock"},
                                    {"target": "Site/Dump", "component": "Spot", "op": "SetCount", "args": [7]},
                                    {"target": "Site/Flag", "component": "SceneObject", "op": "SetActive", "args": [false]}]}]},
        {"name": "Dump", "id": "dump", "components": [{"type": "Spot"}]},
        {"name": "Flag"}
      ]}]})");
    auto& spot = s.get<Spot>("Site/Spot");
    auto& dump = s.get<Spot>("Site/Dump");
    EXPECT_FLOAT_EQ(spot.digTime, 3.5f);
    EXPECT_EQ(spot.count, 2);
    EXPECT_TRUE(spot.locked);
    EXPECT_EQ(spot.label, "ä dig");
    EXPECT_EQ(spot.offset, glm::vec3(1, 0, -1));
    EXPECT_EQ(spot.axis, Axis::Z);
    EXPECT_EQ(spot.partner.get(), &s.object("Site/Dump"));
    // The id names an object, but the field is a reference to a component, so it ends at the Spot
    // on that object; partner, an object reference, stops at the object.
    EXPECT_EQ(spot.other.get(), &dump);
    ASSERT_EQ(spot.parts.size(), 2u);
    EXPECT_EQ(spot.parts[0].anchor.get(), &s.object("Site"));
    EXPECT_FLOAT_EQ(spot.parts[1].size, 3);
    EXPECT_NEAR(s.object("Site/Spot").transform().localEulerAngles().y, 90, 1e-3);
    // One fire runs all three calls: Unlock takes unlocks from 0 to 1, SetCount stores its
    // argument 7 in Dump's count, and SetActive is called on the object Flag itself, which has no
    // component.
    spot.onDone.fire();
    EXPECT_EQ(dump.unlocks, 1);
    EXPECT_EQ(dump.count, 7);
    EXPECT_FALSE(s.object("Site/Flag").activeSelf());
}

// The message is compared as a part of the error, so a case may leave out the object's path where
// another case already covers it.
struct BadCase {
    const char* what;
    const char* scene;
    const char* message;  // the one error must contain this
};
// Takes the parameter interface alone because SceneFileTest already is a test; TestWithParam would
// bring in a second Test base.
struct BadSceneFile : SceneFileTest, ::testing::WithParamInterface<BadCase> {};

// The message must contain the case's text and begin with the file label. The object count is
// taken before the build, to show that a failed build left the running scene alone.
TEST_P(BadSceneFile, IsRejectedWholeWithOneMessageNamingFileObjectAndField) {
    auto c = GetParam();
    size_t before = s.scene().objectCount();
    auto r = build(c.scene);
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().text().find(c.message), std::string::npos) << c.what << ": " << r.error().text();
    EXPECT_EQ(r.error().text().rfind("level03.json: ", 0), 0u) << r.error().text();
    EXPECT_EQ(s.scene().objectCount(), before) << "nothing of a failed load reaches the running scene";
}

// The name is made from the description, with each character other than a letter or digit
// replaced, so descriptions must still differ afterwards or GoogleTest refuses the suite.
std::string caseName(const ::testing::TestParamInfo<BadCase>& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// Most cases break one thing in an otherwise valid scene. A duplicate id is blamed on the second
// object that uses it. A broken reference in a list of structs names only the list (Spot.parts),
// while a wrong type there also gives the index and the inner field (keys: [0]: time). "Reference
// without the component" finds object A and fails because A carries no Spot.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadSceneFile,
    ::testing::Values(
        BadCase{"unknown type", R"({"objects": [{"name": "Site", "children": [{"name": "Spot", "components": [{"type": "Nope"}]}]}]})",
                "\"Site/Spot\" unknown component type 'Nope'"},
        BadCase{"unknown field", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "digtime": 1}]}]})",
                "\"Spot\" Spot.digtime: unknown field"},
        BadCase{"wrong type", R"({"objects": [{"name": "Site", "children": [{"name": "Spot", "components": [{"type": "Spot", "digTime": "5"}]}]}]})",
                "\"Site/Spot\" Spot.digTime: expected number, got string"},
        BadCase{"whole number", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "count": 1.5}]}]})",
                "Spot.count: expected whole number"},
        BadCase{"bad enum", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "axis": "W"}]}]})",
                "Spot.axis: no value \"W\" in enum Axis"},
        BadCase{"broken reference", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "partner": "Site/Gone"}]}]})",
                "\"Spot\" Spot.partner: broken reference 'Site/Gone'"},
        BadCase{"reference without the component", R"({"objects": [{"name": "A"}, {"name": "Spot", "components": [{"type": "Spot", "other": "A"}]}]})",
                "Spot.other: broken reference: \"A\" has no such component"},
        BadCase{"broken reference in a list of structs", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "parts": [{"anchor": "X"}]}]}]})",
                "Spot.parts: broken reference 'X'"},
        BadCase{"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                "\"B\" id: duplicate id 'x'"},
        BadCase{"event op missing", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "onDone": [{"target": "Spot", "component": "Spot", "op": "Explode"}]}]}]})",
                "Spot.onDone: call 0: Spot has no operation 'Explode'"},
        BadCase{"event argument type", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "onDone": [{"target": "Spot", "component": "Spot", "op": "SetCount", "args": ["x"]}]}]}]})",
                "SetCount argument 0: expected int, got string"},
        BadCase{"misspelt delayed call", R"({"objects": [{"name": "Site", "children": [{"name": "Bell", "components": [{"type": "LateSpot"}]}]}]})",
                "\"Site/Bell\" LateSpot: delayed call 'Rnig': no such operation"},
        BadCase{"delayed call with arguments", R"({"objects": [{"name": "Bell", "components": [{"type": "LateArgs"}]}]})",
                "\"Bell\" LateArgs: delayed call 'RingAt': the operation takes arguments"},
        BadCase{"validation", R"({"objects": [{"name": "Spot", "components": [{"type": "Spot", "digTime": -1}]}]})",
                "\"Spot\" Spot.digTime: must not be negative"},
        BadCase{"unknown object key", R"({"objects": [{"name": "Spot", "colour": 3}]})", "\"Spot\" unknown key 'colour'"},
        BadCase{"missing prefab", R"({"objects": [{"name": "M", "prefab": "no_such_prefab"}]})", "\"M\" prefab: no_such_prefab.json: cannot open file"},
        BadCase{"wrong type inside a list of structs", R"({"objects": [{"name": "Spot", "components": [{"type": "KeyframeAnimation", "keys": [{"time": "a"}]}]}]})",
                "KeyframeAnimation.keys: [0]: time: expected number, got string"}),
    caseName);

// The same cut-off file is loaded twice: directly, where the error comes back to the caller, and
// through loadScene, where the failure is read from the log after the next frame.
TEST_F(SceneFileTest, BadJsonNamesTheFileAndLoadingKeepsTheRunningScene) {
    std::string path = tmp.path + "/tarvolin_bad_scene.json";
    std::ofstream(path) << "{\"objects\": [ {\"name\": \"A\" ";
    auto r = s.rt().scenes().loadSceneNow(path);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text().find("tarvolin_bad_scene.json: bad JSON"), std::string::npos) << r.error().text();

    s.loadJson(R"({"objects": [{"name": "Keep"}]})");
    s.rt().scenes().loadScene(tv::SceneFile{path});
    s.frame();
    EXPECT_NE(s.scene().find("Keep"), nullptr) << "a failed load at run time leaves the scene as it was";
    EXPECT_TRUE(tv::Log::contains("scene load failed"));
}

// Two instances of one prefab must not see each other. Their paths start at the instance's root,
// so "Dump" means Left/Dump in one and Right/Dump in the other.
TEST_F(SceneFileTest, PrefabInstancesResolveTheirOwnPathsAndTakeOverrides) {
    std::string dir = s.rt().contentDir() + "/prefabs";
    std::ofstream(dir + "/test_spot_pair.json") << R"({"name": "Pair", "children": [
        {"name": "Spot", "id": "spot", "components": [{"type": "Spot", "partner": "Dump", "other": "#dump"}]},
        {"name": "Dump", "id": "dump", "components": [{"type": "Spot"}]}]})";
    s.loadJson(R"({"objects": [
        {"prefab": "test_spot_pair", "name": "Left", "transform": {"position": [-5, 0, 0]}},
        {"prefab": "test_spot_pair", "name": "Right", "overrides": {"Spot": {"components": {"Spot": {"digTime": 9}}},
                                                                     "Dump": {"active": false}}}]})");
    // The instances are already built, so the file can go now, before any check, and does not stay
    // behind in the content folder.
    std::remove((dir + "/test_spot_pair.json").c_str());
    auto& left = s.get<Spot>("Left/Spot");
    auto& right = s.get<Spot>("Right/Spot");
    EXPECT_EQ(left.partner.get(), &s.object("Left/Dump"));
    // Both instances contain the id "dump". In one shared scope the second would be a duplicate
    // id, which the loader rejects.
    EXPECT_EQ(right.other.get(), &s.get<Spot>("Right/Dump")) << "ids are scoped to their prefab instance";
    EXPECT_FLOAT_EQ(left.digTime, 5);
    EXPECT_FLOAT_EQ(right.digTime, 9);
    // Spot has no transform of its own, so its world position is that of the instance's root,
    // moved to -5 by the scene.
    EXPECT_FLOAT_EQ(s.object("Left/Spot").transform().position().x, -5);
    EXPECT_FALSE(s.object("Right/Dump").activeSelf()) << "switched off in this instance only";
    EXPECT_TRUE(s.object("Left/Dump").activeSelf());
}

TEST_F(SceneFileTest, BackgroundLoadReportsProgressAndHoldsActivation) {
    std::string path = tmp.path + "/tarvolin_async_scene.json";
    std::ofstream(path) << R"({"name": "next", "objects": [{"name": "NewThing"}]})";
    s.loadJson(R"({"objects": [{"name": "Old"}]})");
    auto load = s.rt().scenes().loadSceneAsync(tv::SceneFile{path});
    // Set before the first frame runs, so the load has no chance to switch scenes before it is
    // held back.
    load->allowSceneActivation = false;
    float last = 0;
    // Thirty frames are allowed for the reading to finish. Progress may stand still between frames
    // but must not fall.
    for (int i = 0; i < 30; ++i) {
        s.frame();
        EXPECT_GE(load->progress(), last);
        last = load->progress();
    }
    // 0.9 is where a load that is ready waits for permission; the rest comes with the switch
    // itself. Until then the old scene runs on and nothing of the new one can be found in it.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(s.scene().find("Old"), nullptr);
    EXPECT_EQ(s.scene().find("NewThing"), nullptr);
    load->allowSceneActivation = true;
    // Once permission is given, a single frame is enough to finish the load and replace the scene.
    s.frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(s.scene().find("Old"), nullptr);
    EXPECT_NE(s.scene().find("NewThing"), nullptr);
    // The active name comes from the file's name without its extension, not from the "name":
    // "next" written inside it.
    EXPECT_EQ(s.rt().scenes().activeSceneName(), "tarvolin_async_scene");
}

// Loads the same file twice, so one Spot replaces another and the count must not change. If the
// freed one stayed listed, the count would be one higher.
TEST_F(SceneFileTest, LoadingOutsideAFrameForgetsTheOldScenesComponents) {
    std::string path = tmp.path + "/tarvolin_reload_scene.json";
    std::ofstream(path) << R"({"objects": [{"name": "Spot", "components": [{"type": "Spot"}]}]})";
    ASSERT_TRUE(s.rt().scenes().loadSceneNow(path));
    s.frame();
    size_t live = s.rt().componentCount();
    ASSERT_TRUE(s.rt().scenes().loadSceneNow(path));  // the old Spot is freed here, between frames
    EXPECT_EQ(s.rt().componentCount(), live) << "the freed component left the runtime's lists at once";
    // Running frames afterwards walks the runtime's lists again, where a pointer left to the freed
    // component would be used.
    s.runFrames(3);
    EXPECT_NE(s.scene().find("Spot"), nullptr);
}

// Manager and Level are made the same way and differ only in the keepAcrossLoads call, so that
// call alone decides which one is still there after the switch. The kept object is then found in
// the new scene, next to the objects from the file.
TEST_F(SceneFileTest, ObjectsKeptAcrossLoadsSurviveASceneSwitch) {
    auto& keeper = s.scene().createObject("Manager");
    s.rt().keepAcrossLoads(keeper);
    s.scene().createObject("Level");
    std::string path = tmp.path + "/tarvolin_next_scene.json";
    std::ofstream(path) << R"({"objects": [{"name": "Fresh"}]})";
    ASSERT_TRUE(s.rt().scenes().loadSceneNow(path));
    EXPECT_NE(s.scene().find("Manager"), nullptr);
    EXPECT_EQ(s.scene().find("Level"), nullptr);
    EXPECT_NE(s.scene().find("Fresh"), nullptr);
}

}  // namespace
