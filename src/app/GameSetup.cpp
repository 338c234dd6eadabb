#include "app/GameSetup.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneManager.h"

void addEngineSubsystems(tv::Runtime& rt) {
    // Hook order is add order: physics steps before anything reads poses, audio mixes last.
    rt.add(std::make_unique<tv::AudioSystem>(rt));
}

tv::Result<void> setUpGame(tv::Runtime& rt, const AppOptions& opts) {
    (void)opts;
    addEngineSubsystems(rt);
    return {};
}

std::string firstSceneName(tv::Runtime& rt, const AppOptions& opts) {
    (void)opts;
    const auto& list = rt.scenes().buildList();
    return list.empty() ? std::string() : list.front();
}

int finishGame(tv::Runtime& rt, const AppOptions& opts) {
    (void)rt;
    if (!opts.screenshot.empty() && opts.headless) tv::Log::warning("--screenshot: headless runs draw nothing; no file written");
    return 0;
}
