// machine/TwinLevers.h — the optional twin-lever mode of the rear arm: two on-screen sticks
// (TouchStick) instead of reaching for the arm's buttons, in the ISO (excavator) or SAE
// (backhoe) pattern. The patterns are designer data (content/input/lever_patterns.json):
// each lever direction holds the chord of one joint direction, the same keys the buttons
// hold, so no controller knows the levers exist. The choice is stored under "Levers"
// (0 off, 1 ISO, 2 SAE) and also gives a game controller's sticks their pattern (ISO while
// the levers are off).
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/StickChords.h"

namespace tv {
class ReflectionRegistry;
class SceneObject;
class TouchStick;
class UiText;
}  // namespace tv

class TwinLevers : public tv::Component {
public:
    static constexpr const char* kStoreKey = "Levers";
    enum Mode { Off = 0, Iso = 1, Sae = 2 };

    tv::Ref<tv::TouchStick> leftStick;
    tv::Ref<tv::TouchStick> rightStick;
    tv::Ref<tv::SceneObject> levers;               // shown while the mode is not Off
    std::vector<tv::Ref<tv::SceneObject>> marks;   // optional: one per mode, the chosen one shown
    tv::Ref<tv::UiText> leftCaption, rightCaption;  // optional: show what each lever works
    std::string patternsFile = "input/lever_patterns.json";  // under content/

    static void registerType(tv::ReflectionRegistry& reg);
    void start() override;

    // The settings buttons: store the mode and apply it at once.
    void setLevers(int mode);
    // Reads the stored mode and applies it.
    void apply();
    static int storedMode();
    static const char* patternName(int mode) { return mode == Sae ? "SAE" : "ISO"; }

private:
    bool loadPatterns();
    tv::StickPatterns patterns_;
    bool loaded_ = false;
};
