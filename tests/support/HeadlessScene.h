// tests/support/HeadlessScene.h — a headless runtime with the types a test names registered,
// an in-memory preference store and a loaded scene: the fixture most tests start from. A
// world that names no types gets the binary's defaults: in the engine's test binary the
// platform's types and subsystems, in the game's every game type and the game's subsystems
// (its main() sets them with setDefaults). Engine only: it includes no game code.
//   HeadlessScene scene{"tests/fixtures/dig_spot.json"};   // path relative to the repo
//   HeadlessScene scene{HeadlessScene::Json{R"({"objects": [...]})"}};
//   HeadlessScene scene{tv::registerPlatformTypes};        // engine types only
// A registration that reports a problem (ReflectionRegistry::problems) throws, as the game
// would refuse to start.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"

namespace tv {
class ReflectionRegistry;
}

namespace tvtest {

// The repository root (tests find fixtures and content through it).
std::string repoPath(const std::string& relative);

class HeadlessScene {
public:
    struct Json {
        std::string text;
    };
    struct NoSubsystems {};
    using RegisterTypes = void (*)(tv::ReflectionRegistry&);
    using AddSubsystems = void (*)(tv::Runtime&);
    // The types of a world that names none, and the subsystems of every world with any.
    static void setDefaults(RegisterTypes types, AddSubsystems subsystems);
    HeadlessScene();                                   // empty world
    explicit HeadlessScene(NoSubsystems);              // empty world without physics, audio, UI
    explicit HeadlessScene(const std::string& fileFromRepoRoot);
    explicit HeadlessScene(Json inlineScene);
    // The same with only the types `types` registers.
    explicit HeadlessScene(RegisterTypes types);
    HeadlessScene(RegisterTypes types, NoSubsystems);
    HeadlessScene(RegisterTypes types, const std::string& fileFromRepoRoot);
    HeadlessScene(RegisterTypes types, Json inlineScene);
    ~HeadlessScene();

    tv::Runtime& rt() { return *rt_; }
    tv::Scene& scene() { return rt_->scene(); }
    tv::Input& input() { return rt_->input(); }
    tv::PrefsStore& prefs() { return *prefs_; }

    tv::SceneObject& object(const std::string& path);
    template <class T>
    T& get(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }

    void frame(float dt = 1.0f / 60.0f) { rt_->frame(dt); }
    void runFrames(int n, float dt = 1.0f / 60.0f) { rt_->runFrames(n, dt); }
    void runSeconds(double s, float dt = 1.0f / 60.0f) { rt_->runSeconds(s, dt); }
    void stepFixed() { rt_->stepFixed(); }
    void holdKey(int key, bool held = true) { rt_->input().setTestKey(key, held); }
    void setAxis(const std::string& name, float v) { rt_->input().setTestAxis(name, v); }

    // Loads another scene now (throws with the loader's message on failure).
    void load(const std::string& fileFromRepoRoot);
    void loadJson(const std::string& text);

private:
    void init(RegisterTypes types, bool subsystems = true);
    std::unique_ptr<tv::PrefsStore> prefs_;
    std::unique_ptr<tv::Runtime> rt_;
};

}  // namespace tvtest
