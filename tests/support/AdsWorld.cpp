/*
 * Sets up a world in which ad code runs against simulated services, and a preference store on disk
 * that can be closed and reopened. The AdsWorld constructor settles the config first, then puts
 * audio, UI and services on the scene's runtime. Tests load their objects after that, and the
 * accessors reach the ad network and the event recorders through the services pointer kept here.
 */
#include "support/AdsWorld.h"

#include <stdexcept>

#include "ads/AdsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/LocalCrashReporter.h"
#include "platform/services/LocalRuntimeAnalytics.h"
#include "platform/services/LocalSocialSdk.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"
#include "shell/SettingControll.h"

namespace adstest {

const char* kManagersObject =
    R"({"name": "Managers", "components": [{"type": "AnalyticsEvents"}, {"type": "AdsManager"}]})";


AdsWorld::AdsWorld(std::function<void(tv::ServiceConfig&)> tweak) {
    config = repoConfig();
    config.socialInitDelay = 0;
    config.adNetwork.sdkInitDelay = 0;
    config.adNetwork.loadLatency = 0.25f;
    config.adNetwork.fillRate = 1;
    config.adNetwork.interstitialSeconds = 0.5f;
    config.adNetwork.rewardedSeconds = 0.5f;
    // Runs after the quick defaults, so a test's values win, and before OutsideServices is built
    // from the config. An empty function is skipped.
    if (tweak) tweak(config);
    tv::Runtime& rt = scene.rt();
    rt.add(std::make_unique<tv::AudioSystem>(rt));
    ui = &tv::UiSystem::install(rt);
    services = &rt.install(std::make_unique<tv::OutsideServices>(rt, config, dataDir));
}

AdsWorld::~AdsWorld() = default;

FileStore::FileStore(const std::string& tag) : dir(tag) { open(); }

// The body runs before the members are destroyed, so PlayerPrefs lets go of the pointer while the
// store still exists.
FileStore::~FileStore() { tv::PlayerPrefs::setStore(nullptr); }

void FileStore::open() {
    store = tv::PrefsStore::open(dir.path + "/prefs.db");
    tv::PlayerPrefs::setStore(store.get());
}

void FileStore::restart() {
    tv::PlayerPrefs::setStore(nullptr);
    // Closes the old connection first: the assignment in open() would otherwise release it only
    // after the second one had been opened on the same file.
    store.reset();
    open();
}

std::unique_ptr<tv::PrefsStore> FileStore::onDisk() const { return tv::PrefsStore::open(dir.path + "/prefs.db"); }

void AdsWorld::load(const std::string& sceneJson) { scene.loadJson(sceneJson); }

tv::SimulatedAdNetwork& AdsWorld::net() { return services->localAdNetwork(); }

AdsManager& AdsWorld::manager() {
    // A scene that creates the manager must be loaded before this call.
    if (!AdsManager::instance) throw std::runtime_error("no AdsManager");
    return *AdsManager::instance;
}

const tv::EventRecorder& AdsWorld::social() { return services->localSocial().recorder(); }
const tv::EventRecorder& AdsWorld::analytics() { return services->localAnalytics().recorder(); }
const tv::EventRecorder& AdsWorld::runtimeAnalytics() { return services->localRuntimeAnalytics().recorder(); }
const tv::EventRecorder& AdsWorld::attribution() { return services->localAttribution().recorder(); }
const tv::EventRecorder& AdsWorld::crash() { return services->localCrashReporter().recorder(); }

bool AdsWorld::tapClose() {
    tv::AdOverlay* overlay = net().overlay();
    // Short-circuits, so a missing overlay or button gives false without a tap.
    return overlay && overlay->closeButton() && ui->tap(*overlay->closeButton());
}

}  // namespace adstest
