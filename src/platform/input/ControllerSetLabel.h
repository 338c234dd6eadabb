// input/ControllerSetLabel.h — says on screen which control set a game controller's sticks
// work ("STICKS: LOADER"), shown while the controller is in use and for `linger` seconds after
// its last input, so a player with a controller in hand always knows what the sticks move and
// that the shoulder buttons change it. Hidden while no controller is used.
//   {"type": "ControllerSetLabel", "panel": "Canvas/HUD/GamePlay/PadSet", "text": "Canvas/HUD/GamePlay/PadSet/Text"}
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;
class UiText;

class ControllerSetLabel : public Component {
public:
    Ref<SceneObject> panel;  // shown while the controller is in use
    Ref<UiText> text;        // "STICKS: <set>"
    float linger = 8;        // seconds after the controller's last input

    void start() override;
    void update() override;

    static std::string textFor(const std::string& setName);
    static void registerType(ReflectionRegistry& reg);

private:
    float left_ = 0;
};

}  // namespace tv
