#include "level/WatchDemo.h"

#include <filesystem>

#include "level/DemoPlayback.h"
#include "level/LevelDemo.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "level/Preferences.h"

void WatchDemo::registerType(tv::ReflectionRegistry& reg) {
    reg.component<WatchDemo>("WatchDemo")
        .field("banner", &WatchDemo::banner)
        .field("button", &WatchDemo::button)
        .op("btnWatch", &WatchDemo::btnWatch);
}

void WatchDemo::start() {
    if (tv::SceneObject* b = button.get()) {
        std::error_code ec;
        auto demo = runtime().contentFile(LevelDemo::fileFor(Preferences::Instance().Level()));
        b->setActive(demo && std::filesystem::is_regular_file(*demo, ec));
    }
    update();
}

void WatchDemo::update() {
    const DemoPlayback* demo = DemoPlayback::of(runtime());
    const bool on = demo && demo->playing();
    if (tv::SceneObject* b = banner.get(); b && b->activeSelf() != on) b->setActive(on);
    if (tv::SceneObject* w = button.get(); w && on && w->activeSelf()) w->setActive(false);
}

void WatchDemo::btnWatch() {
    if (DemoPlayback* demo = DemoPlayback::of(runtime()))
        demo->watch(Preferences::Instance().Level(), runtime().scenes().activeSceneName());
}
