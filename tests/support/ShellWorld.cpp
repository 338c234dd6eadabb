/*
 * Runs the app's runtime in a headless scene over one preference file and steps it frame by frame.
 * start() opens the store, registers the services and then loads a scene; end() tears that down,
 * and restart() does both. The folder, launcher and nowMs outlive each run, so a later run sees
 * what an earlier one left. Helpers that go through rt() need start() first.
 */
#include "support/ShellWorld.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "ads/Preferences.h"
#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebLinks.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/UiSystem.h"
#include "shell/KeepAliveMarker.h"
#include "level/Preferences.h"
#include "shell/SettingControll.h"

namespace shelltest {

ShellWorld::ShellWorld(const std::string& tag) {
    static std::atomic<int> counter{0};
    // The process id separates parallel test processes, the counter separates worlds within one.
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvolin-shell-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dir_ = dir.string();
    launcher.withDesktop();
}

ShellWorld::~ShellWorld() {
    end();
    // With ec a failed delete is reported, not thrown; an exception leaving a destructor would end
    // the process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void ShellWorld::start(const std::string& sceneName) {
    if (!store_) store_ = tv::PrefsStore::open(dir_ + "/prefs.db");
    scene_ = std::make_unique<tvtest::HeadlessScene>();
    tv::Runtime& r = scene_->rt();
    r.setPrefs(store_.get());
    // Cleared after one use, so a restart() keeps what the last run saved.
    if (seed) {
        seed(*store_);
        seed = nullptr;
    }
    auto cfg = tv::loadServiceConfig(tvtest::repoPath("content/config.json"));
    if (!cfg) throw std::runtime_error(cfg.error().text());
    r.add(std::make_unique<tv::OutsideServices>(r, *cfg, dir_));
    r.add(std::make_unique<tv::WebLinks>(&launcher));
    // The clock reads nowMs at each call, so a test moves time by assigning it.
    r.add(std::make_unique<tv::LocalNotifications>(tv::LocalNotificationsDesc{
        .dataDir = dir_, .launcher = &launcher, .clock = [this] { return nowMs; }, .sessionBus = true}));
    if (auto b = r.scenes().loadBuildList(); !b) throw std::runtime_error(b.error().text());
    const std::string first = sceneName.empty() ? r.scenes().buildList().at(0) : sceneName;
    if (auto l = r.scenes().loadSceneNow(first); !l) throw std::runtime_error(l.error().text());
}

int ShellWorld::onDisk(const std::string& key) const {
    auto file = tv::PrefsStore::open(dir_ + "/prefs.db");
    // A store that cannot be opened also gives -1.
    return file ? file->getInt(key, -1) : -1;
}

void ShellWorld::restart(const std::string& sceneName) {
    end();
    start(sceneName);
}

void ShellWorld::end() {
    // The scene goes before the store because its runtime holds a raw pointer to it.
    if (scene_) {
        scene_->rt().shutdown();
        scene_.reset();  // the run leaves its store no longer in force
    }
    store_.reset();  // flushes, as the app does when it ends
}

tv::LocalNotifications& ShellWorld::notes() { return *tv::LocalNotifications::of(rt()); }
tv::UiSystem& ShellWorld::ui() { return tv::UiSystem::install(rt()); }
const tv::ServiceConfig& ShellWorld::config() { return tv::OutsideServices::of(rt())->config(); }

std::string ShellWorld::activeScene() { return rt().scenes().activeSceneName(); }

bool ShellWorld::active(const std::string& path) {
    tv::SceneObject* o = rt().scene().find(path);
    return o && o->activeInHierarchy();
}

bool ShellWorld::tap(const std::string& path) {
    tv::SceneObject* o = rt().scene().find(path);
    return o && ui().tap(*o);
}

bool ShellWorld::runUntil(const std::string& name, double seconds) {
    // Rounds to whole frames: 0.02 s is 1.2 frames, so 1 runs. If the scene is already active,
    // none do.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames && activeScene() != name; ++i) s().frame();
    return activeScene() == name;
}

}  // namespace shelltest
