/*
 * Builds a scene from JSON, installs the UI on it at a chosen screen size, and feeds it finger
 * events one frame at a time.
 */
#include "support/UiTestScene.h"

#include "platform/input/TouchControls.h"

namespace uitest {

namespace {
tv::UiSystem& installUi(tvtest::HeadlessScene& s, glm::ivec2 screen, bool touch) {
    if (touch) tv::TouchControls::install(s.rt());
    tv::UiSystem& ui = tv::UiSystem::install(s.rt());
    ui.setScreenSize(screen);
    return ui;
}
}  // namespace

// The scene is declared before the UI reference, so its runtime already exists when installUi uses
// it.
UiScene::UiScene(const std::string& sceneJson, glm::ivec2 screen, bool touchControls)
    : s(tv::registerPlatformTypes, tvtest::HeadlessScene::Json{sceneJson}), ui(installUi(s, screen, touchControls)) {}

// Each call advances one frame, so a press and its release take two.
void UiScene::finger(tv::PointerPhase phase, int id, glm::vec2 p) {
    ui.inject({phase, id, p.x, p.y, 0});
    frame();
}

glm::vec2 UiScene::at(const std::string& path, glm::vec2 fraction) { return ui.windowPointOf(s.object(path), fraction); }

}  // namespace uitest
