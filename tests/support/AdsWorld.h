// tests/support/AdsWorld.h — a headless run with the outside services (content/config.json made
// quick: no SDK delay, short loads, full fill unless a test says otherwise), the UI (the ad
// overlay needs it) and a headless audio system, event files in a fresh data folder, and the
// shared records and managers of earlier tests forgotten.
//   AdsWorld w{[](tv::ServiceConfig& c) { c.adNetwork.fillRate = 0; }};
//   w.load(R"({"objects": [...]})");   // managers first: kManagers
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ServiceConfig.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace tv {
class PrefsStore;
class OutsideServices;
class SimulatedAdNetwork;
class UiSystem;
class EventRecorder;
}  // namespace tv
class AdsManager;

namespace adstest {

// An object holding the analytics catalogue and the ad manager, as the early scene has.
extern const char* kManagersObject;

using tvtest::freshDir;
using tvtest::repoConfig;
using tvtest::TempDir;

// A preference store on disk, the run's store while it lives; restart() closes and opens it
// again as a new run would (the shared records are forgotten too).
struct FileStore {
    explicit FileStore(const std::string& tag);
    ~FileStore();
    void restart();
    // A second connection: it reads only what was flushed.
    std::unique_ptr<tv::PrefsStore> onDisk() const;
    tv::PrefsStore* operator->() const { return store.get(); }

    TempDir dir;
    std::unique_ptr<tv::PrefsStore> store;

private:
    void open();
};

class AdsWorld {
public:
    explicit AdsWorld(std::function<void(tv::ServiceConfig&)> tweak = {});
    ~AdsWorld();

    // Adds a scene's objects (the whole JSON text) to the running world.
    void load(const std::string& sceneJson);
    void run(double seconds) { scene.runSeconds(seconds); }

    TempDir dir{"ads"};  // first: it outlives the runtime and the SDK threads writing into it
    tvtest::HeadlessScene scene;
    const std::string& dataDir = dir.path;
    tv::ServiceConfig config;
    tv::OutsideServices* services = nullptr;
    tv::UiSystem* ui = nullptr;

    tv::SimulatedAdNetwork& net();
    AdsManager& manager();
    // What each recipient got.
    const tv::EventRecorder& social();
    const tv::EventRecorder& analytics();
    const tv::EventRecorder& runtimeAnalytics();
    const tv::EventRecorder& attribution();
    const tv::EventRecorder& crash();
    // Clicks the ad's close button through the UI's pointer path; false when none is shown.
    bool tapClose();
};


}  // namespace adstest
