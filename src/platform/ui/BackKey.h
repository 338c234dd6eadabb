// ui/BackKey.h — what Esc (and the phone's back button, the same virtual key 27) does on one
// screen: the open panel on top (UiPanel; the UI knows the draw order) gets its onBack
// (close it, resume, go back a page); with none open, `otherwise` fires (pause the game,
// open the exit dialog). One press does one thing. Its key works while a panel holds the game.
// Does not know what the panels are: each panel says what going back from it does.
#pragma once
#include "platform/core/Component.h"
#include "platform/scene/Event.h"

namespace tv {

class ReflectionRegistry;
class UiPanel;

class BackKey : public Component {
public:
    int key = 27;  // Esc / back
    Event otherwise;

    static void registerType(ReflectionRegistry& reg);
    void awake() override;
    void update() override;

    // One press: returns the panel that took it, or null for `otherwise`.
    UiPanel* Back();
};

}  // namespace tv
