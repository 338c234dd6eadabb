// ui/UiPanel.h — a panel the player opens over the game or a menu: a card, a dialog, a page,
// a drawer. It is open while its object is active (and, with `onScreen`, for a panel that
// slides away instead of hiding, while at least half of its rectangle is on the screen).
// Open panels sign in with the UI, which thereby knows, with one rule for every panel:
//   - which is on top (drawn last): Esc closes that one, through its `onBack` (BackKey);
//   - whether a `modal` one is up: then the game's play keys and axes reach nothing (Input),
//     only the keys that work panels (Esc, the keys page's F1) do.
// Does not open, close or draw itself: its buttons and `onBack` do what closing means.
#pragma once
#include "platform/core/Component.h"
#include "platform/scene/Event.h"

namespace tv {

class ReflectionRegistry;

class UiPanel : public Component {
public:
    Event onBack;          // what Esc (the back key) does while this is the top open panel
    bool onScreen = false;  // open only while most of it is on the screen (it slides)
    bool modal = true;      // while open, the machine and the camera take no keys

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;
    void onDisable() override;

    bool isOpen() const;
};

}  // namespace tv
