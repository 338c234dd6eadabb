// tasks/special/MissionUI.h — the mission briefing: a panel with the current level's picture
// (GameManager.instruction, index level − 1) that slides in (anchored y 105) when the briefing
// button is pressed and out again (anchored y 1537) on a second press or by itself 5 s after
// opening, each slide 0.1 s. The panel's close button switches the panel off and stops the
// closing by itself for the rest of the scene load. Opening also turns the world markers on.
// Timings are game time: a pending close waits while the game is paused.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class MissionUI : public tv::Component {
public:
    static constexpr float kShownY = 105;
    static constexpr float kHiddenY = 1537;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kAutoCloseSeconds = 5;

    tv::Ref<tv::SceneObject> panelMission;  // with an image and a UI rectangle
    tv::Ref<GameManager> gm;                // state: looked up when the component starts
    bool active = false;                    // state: the panel is slid in
    bool autoclose = true;                  // state: slide out by itself after opening

    void start() override;

    void btnOpenBriefing();
    void btnCloseBriefing();
    void close();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void slideTo(float y);
};
