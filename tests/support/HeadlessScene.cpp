#include "support/HeadlessScene.h"

#include "platform/EngineSetup.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TempDir.h"

#ifndef TARVOLIN_TEST_DIR
// With this fallback repoPath("content") gives "tests/../content", which resolves only when the
// working directory is the repository root.
#define TARVOLIN_TEST_DIR "tests"
#endif

namespace tvtest {

std::string repoPath(const std::string& relative) { return std::string(TARVOLIN_TEST_DIR) + "/../" + relative; }

namespace {

// The files a world writes (reminders, event files, device id) go to one folder per test
// process: suites run side by side on one machine and must not read each other's.
const std::string& processDataDir() {
    static TempDir dir{"world-data"};
    return dir.path;
}

void engineSubsystems(tv::Runtime& rt) { tv::addEngineSubsystems(rt); }

// Set once by a test binary's main(), before any test runs.
HeadlessScene::RegisterTypes gDefaultTypes = tv::registerPlatformTypes;
HeadlessScene::AddSubsystems gSubsystems = engineSubsystems;

}  // namespace

void HeadlessScene::setDefaults(RegisterTypes types, AddSubsystems subsystems) {
    gDefaultTypes = types;
    gSubsystems = subsystems;
}

HeadlessScene::HeadlessScene() : HeadlessScene(gDefaultTypes) {}

HeadlessScene::HeadlessScene(NoSubsystems) : HeadlessScene(gDefaultTypes, NoSubsystems{}) {}

HeadlessScene::HeadlessScene(const std::string& file) : HeadlessScene(gDefaultTypes, file) {}

HeadlessScene::HeadlessScene(Json inlineScene) : HeadlessScene(gDefaultTypes, std::move(inlineScene)) {}

HeadlessScene::HeadlessScene(RegisterTypes types) { init(types); }

HeadlessScene::HeadlessScene(RegisterTypes types, NoSubsystems) { init(types, false); }

HeadlessScene::HeadlessScene(RegisterTypes types, const std::string& file) {
    init(types);
    load(file);
}

HeadlessScene::HeadlessScene(RegisterTypes types, Json inlineScene) {
    init(types);
    loadJson(inlineScene.text);
}

HeadlessScene::~HeadlessScene() = default;

void HeadlessScene::init(RegisterTypes types, bool subsystems) {
    tv::Log::setEcho(false);
    tv::Log::clear();  // tests read the log of their own world only
    prefs_ = tv::PrefsStore::openInMemory();
    tv::RuntimeDesc desc;
    desc.headless = true;
    desc.contentDir = repoPath("content");
    desc.dataDir = processDataDir();
    rt_ = std::make_unique<tv::Runtime>(desc);
    types(rt_->registry());
    if (!rt_->registry().problems().empty()) throw std::runtime_error(rt_->registry().problems().front());
    if (subsystems) gSubsystems(*rt_);
    rt_->setPrefs(prefs_.get());
    rt_->beginRun();  // what an earlier world of this process left in class statics goes
}

void HeadlessScene::load(const std::string& file) {
    auto r = rt_->scenes().loadSceneNow(repoPath(file));
    if (!r) throw std::runtime_error(r.error().text());
}

void HeadlessScene::loadJson(const std::string& text) {
    tv::SceneLoader loader(rt_->registry(), rt_->contentDir(), rt_.get());
    // The objects are built apart from the live scene and adopted only on success, so a failed
    // build adds nothing to it. Malformed text throws the JSON library's own parse error before
    // that.
    auto staged = loader.build(nlohmann::json::parse(text), "inline.json");
    if (!staged) throw std::runtime_error(staged.error().text());
    rt_->scene().adopt(**staged);
}

tv::SceneObject& HeadlessScene::object(const std::string& path) {
    tv::SceneObject* o = rt_->scene().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

}  // namespace tvtest
