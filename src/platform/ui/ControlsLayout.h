// ui/ControlsLayout.h — the player's own layout of the on-screen controls. Every control
// under the designer-set roots is movable: a fixed-size UI rectangle (its anchors meet at a
// point) whose object takes presses (a hold button, an axis button, a stick, the wheel, a
// toggle). A control is known by its scene path, so the layout holds whatever the controls
// prefab contains; entries for paths that no longer exist are skipped.
//   - beginEdit pauses the game's time and shows the edit panel (a full-screen catcher above the controls, so no
//     control fires): a finger dragged on a control moves it; dragged from its bottom-right
//     corner it resizes it. A control never leaves the screen nor shrinks below minSize.
//   - endEdit gives the time scale back, hides the panel and stores the layout (text, JSON of path → x, y, w, h in
//     canvas units, then the anchor x, y) under storeKey; start applies the stored one over the designer's.
//     A moved control is anchored to the screen edge (or middle) it was left nearest, so it keeps
//     its place by that edge at every window shape.
//   - resetLayout puts back the designer's layout and forgets the stored one; resetPicked puts
//     back the picked control only.
// Whatever the store holds, a size is kept between minSize and maxSize, and every visible control
// is kept on screen, again whenever the window changes shape or another set of controls shows.
// Does not draw the controls or feed input: they keep doing that themselves.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;
class UiRect;

class ControlsLayout : public Component, public PointerHandler {
public:
    std::vector<Ref<SceneObject>> roots;  // what holds the movable controls
    Ref<SceneObject> editPanel;           // shown while editing; catches every pointer
    Ref<UiRect> selection;                // optional frame drawn over the picked control
    std::string storeKey = "ControlsLayout";
    float minSize = 48;                   // canvas units, each side
    float maxSize = 600;                  // canvas units, each side
    float handle = 0.3f;                  // fraction of a control, from its bottom-right corner, that resizes

    static void registerType(ReflectionRegistry& reg);
    void start() override;
    void lateUpdate() override;

    void beginEdit();
    void endEdit();
    void resetLayout();
    void resetPicked();
    bool editing() const { return editing_; }

    // The movable controls, by path (inactive ones too: a hidden control keeps its place).
    std::vector<UiRect*> movables() const;

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEventData& e) override;
    void onPointerMove(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

private:
    struct Place {
        glm::vec2 position, size, anchor;
    };
    void place(UiRect& r, const Place& p);
    void anchorToNearestEdge(UiRect& r);
    // One layout, then every visible control moved back inside the screen.
    void keepAllOnScreen();
    UiRect* pick(glm::vec2 screen) const;
    void moveBy(UiRect& r, glm::vec2 screenDelta);
    void resizeBy(UiRect& r, glm::vec2 screenDelta);
    void keepOnScreen(UiRect& r);
    void showSelection();
    void save();
    void applyStored();

    std::map<std::string, Place> defaults_;
    bool editing_ = false;
    bool started_ = false;
    int pointer_ = -100;
    UiRect* picked_ = nullptr;
    bool resizing_ = false;
    float timeScaleBefore_ = 1;
    glm::vec2 checkedScreen_{0};  // the screen size and visible count the last check saw
    size_t checkedVisible_ = 0;
};

}  // namespace tv
