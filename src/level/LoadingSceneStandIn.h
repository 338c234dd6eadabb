// level/LoadingSceneStandIn.h — a bare loading screen for "LoadingScene" until the shell's
// real one (bars, the 5 s minimum, the cover) replaces that scene: it loads the scene named
// `level` in the background as soon as it starts and switches to it when loaded.
// Remove it with the stand-in scene file.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace tv {
class AsyncLoad;
class ReflectionRegistry;
}  // namespace tv

class LoadingSceneStandIn : public tv::Component {
public:
    std::string level = "Gameplay";

    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    std::shared_ptr<tv::AsyncLoad> async_;
};
