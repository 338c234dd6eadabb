// ui/Canvas.h — the root of a screen-overlay UI. Its children are laid out in canvas units
// of a reference resolution (1920×1080 landscape), scaled to the screen by matching width,
// height or a blend of both (0 = width, 1 = height, in log space, so a 4:3 or 21:9 screen
// keeps the layout proportions). Canvases draw in sortOrder, then scene order; later ones
// are on top and are hit first. Overlay canvases report no camera in pointer events.
// Does not lay out or draw by itself: UiSystem does, for every enabled canvas.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {

class ReflectionRegistry;

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};  // canvas units
    float matchWidthOrHeight = 0.5f;                  // 0 width … 1 height
    int sortOrder = 0;

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;
    void onDisable() override;

    // Screen pixels per canvas unit for a screen of this size.
    float scaleFor(glm::vec2 screenPixels) const { return matchScale(screenPixels, referenceResolution, matchWidthOrHeight); }
    static float matchScale(glm::vec2 screenPixels, glm::vec2 reference, float match);
    // Results of the last layout.
    float scaleFactor() const { return scale_; }
    glm::vec2 size() const { return size_; }  // canvas units covering the screen

private:
    friend class UiSystem;
    float scale_ = 1.0f;
    glm::vec2 size_{0.0f};
};

}  // namespace tv
