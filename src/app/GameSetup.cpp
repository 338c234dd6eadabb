#include "app/GameSetup.h"

#include <memory>

#include "platform/EngineSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GamepadDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebLinks.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SaveWatch.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiSystem.h"
#include "level/DemoPlayback.h"
#include "level/Preferences.h"
#include "shell/FullscreenSetting.h"
#include "shell/SettingControll.h"

namespace {
constexpr const char* kGameplayScene = "Gameplay";  // the loading screen's `level` setting too
}  // namespace

void addGameSubsystems(tv::Runtime& rt) {
    // The store is open by now: the window opens as the settings screen last left it.
    tv::addEngineSubsystems(rt, {.fullscreen = FullscreenSetting::stored(),
                                 .onQualityStepDown = [&rt](int level) { qualitySteppedDown(rt, level); },
                                 .frameJudged = [&rt] { return judgesFrameTime(rt); }});
    // The game's own: the briefing's WATCH button plays a level demo through it.
    DemoPlayback::install(rt);
}

bool judgesFrameTime(tv::Runtime& rt) {
    // Menus, the consent screen, loading, a pause (the settings card) and ads draw little and
    // wait on the player: only play says whether this machine keeps up.
    if (rt.scenes().activeSceneName() != kGameplayScene || rt.scenes().loading()) return false;
    if (rt.time().timeScale() <= 0) return false;
    // A level the player picked in Settings is theirs: nothing steps it down again.
    if (SettingControll::qualityChosen()) return false;
    auto* services = rt.get<tv::OutsideServices>();
    return !services || !services->localAdNetwork().overlay();
}

void qualitySteppedDown(tv::Runtime& rt, int level) {
    // Kept apart from the player's "Quality": a level picked in Settings is never overwritten.
    tv::PlayerPrefs::setInt(SettingControll::kAutoQualityKey, level);
    tv::PlayerPrefs::save();
    SettingControll::applyStoredQuality(rt);
    tellPlayer(rt, std::string("Graphics set to ") + (level >= tv::kQualityMedium ? "MEDIUM" : "LOW") +
                       " to keep the game smooth; Settings can raise it again.");
}

void tellPlayer(tv::Runtime& rt, const std::string& message) {
    tv::Log::info("on screen: " + message);
    if (auto* notice = rt.get<tv::ScreenNotice>()) notice->show(message);
}

std::string progressNoticeFor(const tv::PrefsStore* store) {
    if (!store) return "";
    if (store->readOnly()) return "Your saved game is from a newer version of Tarvolin: progress is not saved this time.";
    if (!store->persistent()) return "Progress cannot be saved (the data folder cannot be written): it lasts until you quit.";
    return store->recovered();
}

std::string saveNoticeFor(bool failing, const std::string& why) {
    if (!failing) return "Progress saved again.";
    const bool full = why.find("full") != std::string::npos;
    return std::string("Progress could not be saved (") + (full ? "the disk is full" : "the save file cannot be written") +
           "): the game keeps trying.";
}

tv::Result<void> setUpGame(tv::Runtime& rt, const AppOptions& opts) {
    addGameSubsystems(rt);
    // A replay, a fixed frame time or a screenshot asks for the same frames every time: the
    // quality must not change under it because this machine happens to be slow.
    if (opts.fixedDt > 0 || !opts.replayFile.empty() || !opts.screenshot.empty())
        if (auto* rs = rt.get<tv::RenderSystem>()) rs->setAutoQuality(false);
    rt.setScripted(opts.fixedDt > 0 || !opts.replayFile.empty());

    // --- outside services (platform/services): ad network, analytics, attribution, social,
    // crash reporter, device id, screen sleep. Settings from content/config.json, or --config
    // FILE; a bad file stops the run with its one error. Event files go to the data folder.
    // An ad's overlay is built with the UI. ---
    // --config is the player's own choice of file; the shipped one is held to content/.
    auto configFile = opts.configFile.empty() ? rt.contentFile("config.json") : tv::Result<std::string>(opts.configFile);
    if (!configFile) return tv::fail(configFile.error().text());
    auto services = tv::loadServiceConfig(*configFile);
    if (!services) return tv::fail(services.error().text());
    rt.add(std::make_unique<tv::OutsideServices>(rt, std::move(*services), rt.dataDir()));
    // A save that fails is said on screen and retried until it reaches the disk.
    tv::SaveWatch::install(rt, [&rt](bool failing, const std::string& why) { tellPlayer(rt, saveNoticeFor(failing, why)); });
    // Web links and reminders are added here, at set-up; components only look them up.
    tv::WebLinks::install(rt);
    tv::LocalNotifications::install(rt);
    // --- end outside services ---
    return {};
}

std::string firstSceneName(tv::Runtime& rt, const AppOptions& opts) {
    // --- level flow: --level N plays level N at once. It goes through the progress record,
    // as the level picker does, so the gameplay scene activates that level's root. ---
    if (opts.level > 0) {
        Preferences::Instance().Level(opts.level);
        return kGameplayScene;
    }
    // --- end level flow ---
    const auto& list = rt.scenes().buildList();
    return list.empty() ? std::string() : list.front();
}

int finishGame(tv::Runtime& rt, const AppOptions& opts) {
    if (opts.screenshot.empty()) return 0;
    auto* rs = rt.get<tv::RenderSystem>();
    if (!rs || rs->headless()) {
        tv::Log::error("--screenshot: a headless run draws nothing; no file written");
        return 1;
    }
    if (auto r = rs->screenshot(opts.screenshot); !r) {
        tv::Log::error("--screenshot: " + r.error().text());
        return 1;
    }
    return 0;
}
