// tests/support/UiTestScene.h — a headless scene with the UI installed on a screen of a
// chosen size, plus finger helpers that go through the same dispatch as the devices' events.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace uitest {

class UiScene {
public:
    explicit UiScene(const std::string& sceneJson, glm::ivec2 screen = {1920, 1080}, bool touchControls = false);

    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    tv::UiSystem& ui;

    // Queue a finger event (window pixels) for the next frame, then run that frame.
    void finger(tv::PointerPhase phase, int id, glm::vec2 windowPixels);
    void frame() { s.frame(1.0f / 60.0f); }
    // Window pixels of an element's point ((0.5, 0.5) = centre).
    glm::vec2 at(const std::string& path, glm::vec2 fraction = {0.5f, 0.5f});
};

}  // namespace uitest
