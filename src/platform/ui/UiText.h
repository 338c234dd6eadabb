// ui/UiText.h — UTF-8 text drawn in its UiRect with DejaVu Sans (regular or bold): em size
// in canvas units, nine-way alignment, colour, word wrapping at the rectangle's width (text
// taller than the rectangle overflows it). The layout is kept until the text, size or
// rectangle changes. Disabled or hidden, it neither draws nor catches pointers.
// Does not own the font: UiSystem loads it once.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Font.h"

namespace tv {

class ReflectionRegistry;
class OverlayBuilder;
class UiTextures;

class UiText : public Component {
public:
    std::string text;
    float fontSize = 36;  // em, canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
    bool wrap = true;
    float lineSpacing = 1;
    bool raycastTarget = true;

    static void registerType(ReflectionRegistry& reg);

    void setText(std::string t) { text = std::move(t); }
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    // Lays out (when something changed) and appends the glyphs.
    void draw(OverlayBuilder& out, Font& font, UiTextures& textures, const glm::mat4& world, glm::vec2 lo,
              glm::vec2 hi, float pixelsPerUnit);
    // The last layout (for tests and for sizing).
    const TextLayout& layout(Font& font, glm::vec2 lo, glm::vec2 hi, float pixelsPerUnit);

private:
    struct Key {
        std::string text;
        float fontSize = 0, lineSpacing = 0, pixelsPerUnit = 0;
        glm::vec2 lo{0}, hi{0};
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    TextLayout layout_;
};

}  // namespace tv
