#include "app/GameSetup.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/Runtime.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebLinks.h"
#include "shell/Preferences.h"

namespace {
constexpr const char* kGameplayScene = "Gameplay";  // the loading screen's `level` setting too
}  // namespace

void addEngineSubsystems(tv::Runtime& rt) {
    // Hook order is add order: physics steps before anything reads poses, audio mixes last.
    rt.add(std::make_unique<tv::PhysicsSystem>());
    tv::RenderSystemDesc render;
    render.headless = rt.headless();
    auto rs = tv::RenderSystem::create(rt, render);
    if (!rs) {
        // No display or no GL 3.3: play on without a window rather than not at all.
        tv::Log::warning("no window (" + rs.error().text() + "); running without one");
        render.headless = true;
        rs = tv::RenderSystem::create(rt, render);
    }
    if (rs) rt.add(std::move(*rs));
    rt.add(std::make_unique<tv::ParticleSystem>(rt));  // dust and splashes; steps headless too

    // --- UI toolkit and touch-control layer (platform/ui, platform/input) ---
    // UiSystem hands pointer and finger events to the canvases, then TouchControls feeds the
    // virtual keys and axes from the on-screen controls, the wheel and content/input/keyboard.json.
    // Both poll after the window's devices; the UI's overlay is handed to the renderer.
    tv::TouchControls::install(rt);  // adds the UiSystem first
    // --- end UI ---

    rt.add(std::make_unique<tv::AudioSystem>(rt));
}

tv::Result<void> setUpGame(tv::Runtime& rt, const AppOptions& opts) {
    addEngineSubsystems(rt);

    // --- outside services (platform/services): ad network, analytics, attribution, social,
    // crash reporter, device id, screen sleep. Settings from content/config.json, or --config
    // FILE; a bad file stops the run with its one error. Event files go to the data folder.
    // Added after the UI: an ad's overlay is built with it. ---
    const std::string configFile = opts.configFile.empty() ? rt.contentPath("config.json") : opts.configFile;
    auto services = tv::loadServiceConfig(configFile);
    if (!services) return tv::fail(services.error().text());
    rt.add(std::make_unique<tv::OutsideServices>(rt, std::move(*services), rt.dataDir()));
    // Web links and reminders are added here, outside any frame, rather than on a
    // component's first use mid-frame.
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
