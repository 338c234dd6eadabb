// ui/UiImage.h — a UI element's picture or plain colour, filling its UiRect. Colour (alpha
// in .a) multiplies the picture; a fill shows part of it: horizontal or vertical from an
// edge, or radial 360 sweeping from an edge's middle (the progress bar and the star use
// fillAmount). Disabled (setEnabled(false)) or on a hidden object it neither draws nor
// catches pointers. Pictures are PNG files under content/. Pictures draw stretched.
// Does not handle input itself: a button or trigger on it or above it does.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/scene/AssetPath.h"

namespace tv {

class ReflectionRegistry;
class OverlayBuilder;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
class UiImage : public Component {
public:
    glm::vec4 color{1.0f};
    AssetPath picture;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;   // 0..1
    bool raycastTarget = true;  // catches pointers

    static void registerType(ReflectionRegistry& reg);

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    void setFillAmount(float f);
    void setColor(const glm::vec4& c) { color = c; }
    // A button's state colour, multiplied into the drawn colour.
    void setTint(const glm::vec4& t) { tint_ = t; }
    const glm::vec4& tint() const { return tint_; }

    // Appends this image, laid out in local rectangle [lo, hi] under `world`.
    void draw(OverlayBuilder& out, uint32_t texture, const glm::mat4& world, glm::vec2 lo, glm::vec2 hi) const;

private:
    glm::vec4 tint_{1.0f};
};

}  // namespace tv
