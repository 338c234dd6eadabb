/*
 * Turns a string into coloured glyph quads for the 2D overlay. Drawing first gets glyph boxes in
 * the rectangle's own units from a cached layout, then moves their corners through the world
 * matrix and appends them to the builder. Colour and matrix are applied at that second stage, so
 * fading or moving the element reuses the cached glyphs.
 */
#include "platform/ui/UiText.h"

#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/OverlayBuilder.h"
#include "platform/ui/UiTextures.h"

namespace tv {

void UiText::registerType(ReflectionRegistry& reg) {
    reg.enumType<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                            {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    reg.component<UiText>("UiText")
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("bold", &UiText::bold)
        .field("alignment", &UiText::alignment)
        .field("color", &UiText::color)
        .field("wrap", &UiText::wrap)
        .field("lineSpacing", &UiText::lineSpacing)
        .field("raycastTarget", &UiText::raycastTarget)
        .validate([](UiText& t) -> Result<void> {
            // The negated test also rejects NaN, which fontSize <= 0 would let through.
            if (!(t.fontSize > 0)) return fail("fontSize: must be positive");
            return {};
        });
}

const TextLayout& UiText::layout(Font& font, glm::vec2 lo, glm::vec2 hi, float pixelsPerUnit) {
    // bold has no entry of its own; switching weight causes a new layout only when the caller
    // passes a different Font, compared by address.
    Key k{text, fontSize, lineSpacing, pixelsPerUnit, lo, hi, alignment, wrap, &font};
    // A layout without an atlas is tried again on each call, even when the key matches.
    if (!(k == key_) || !layout_.atlas) {
        TextLayoutDesc d;
        d.fontSize = fontSize;
        d.pixelsPerUnit = pixelsPerUnit;
        d.rectMin = lo;
        d.rectMax = hi;
        d.alignment = alignment;
        d.wrap = wrap;
        d.lineSpacing = lineSpacing;
        font.layout(text, d, layout_);
        key_ = std::move(k);
    }
    return layout_;
}

void UiText::draw(OverlayBuilder& out, Font& font, UiTextures& textures, const glm::mat4& world, glm::vec2 lo,
                  glm::vec2 hi, float pixelsPerUnit) {
    if (text.empty() || color.a <= 0 || fontSize <= 0) return;
    const TextLayout& l = layout(font, lo, hi, pixelsPerUnit);
    if (!l.atlas || l.glyphs.empty()) return;
    const uint32_t tex = textures.atlas(*l.atlas);
    auto at = [&](float x, float y) {
        glm::vec4 w = world * glm::vec4(x, y, 0.0f, 1.0f);
        return glm::vec2(w.x, w.y);
    };
    for (const GlyphQuad& g : l.glyphs) {
        // y points up while v grows downwards, so max.y pairs with uvMin.y: a box from (10,20) to
        // (18,32) starts at (10,32) with uvMin.
        const OverlayVertex q[4] = {{at(g.min.x, g.max.y), {g.uvMin.x, g.uvMin.y}},
                                    {at(g.max.x, g.max.y), {g.uvMax.x, g.uvMin.y}},
                                    {at(g.max.x, g.min.y), {g.uvMax.x, g.uvMax.y}},
                                    {at(g.min.x, g.min.y), {g.uvMin.x, g.uvMax.y}}};
        out.quad(tex, true, q, color);
    }
}

}  // namespace tv
