/*
 * Shows the busy dialog first and then queues a routine for the scene load, so start returns at
 * once instead of blocking for kSeconds.
 */
#include "shell/SplashScene.h"

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/schedule/Scheduler.h"
#include "shell/LevelSelection.h"

void SplashScene::registerType(tv::ReflectionRegistry& reg) { reg.component<SplashScene>("SplashScene"); }

void SplashScene::start() {
    LevelSelection::startDialog();
    startRoutine().wait(kSeconds).then([this] { runtime().scenes().loadScene("MainMenu"); });
}
