// ui/Font.h — a TrueType face (DejaVu Sans) baked with stb_truetype into one-channel atlases
// at a few pixel sizes, and the layout of UTF-8 text in a rectangle: line breaks, word
// wrapping, nine-way alignment, kerning. Layout works in canvas units (+y up); the atlas
// nearest the drawn pixel size is used. Baked atlases are immutable and shared by every
// UI in the process (tests make many runtimes). Code points the face or the baked ranges
// lack draw as '?'. A font file is checked before stb_truetype reads it; a damaged one is an
// error, and the built-in face (stb_easy_font's blocky ASCII, no file) stands in for it.
// Does not upload textures or draw (UiText and UiSystem do).
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace tv {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct BakedGlyph {
    uint16_t x0, y0, x1, y1;     // atlas texels
    float xoff, yoff, xoff2, yoff2;  // bake pixels from the pen, +y down
    float advance;               // bake pixels
};

// One face baked at one em size.
struct FontAtlas {
    int pixelSize = 0;  // em size in bake pixels
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // A8, top row first
    // Glyphs of the baked ranges, by range then offset.
    std::vector<BakedGlyph> glyphs;
    const BakedGlyph* find(uint32_t codepoint) const;
};

struct GlyphQuad {
    glm::vec2 min, max;      // canvas units, +y up
    glm::vec2 uvMin, uvMax;  // uvMin at the glyph's top-left
};

struct TextLayoutDesc {
    float fontSize = 32;         // em, canvas units
    float pixelsPerUnit = 1;     // screen pixels per canvas unit (picks the atlas)
    glm::vec2 rectMin{0}, rectMax{0};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;       // × the face's line height
};

struct TextLayout {
    const FontAtlas* atlas = nullptr;
    std::vector<GlyphQuad> glyphs;
    int lines = 0;
    glm::vec2 extent{0};  // widest line and total height, canvas units
};

class Font {
public:
    // Loads and parses the file (the face stays in memory; atlases bake on first use).
    static Result<std::shared_ptr<Font>> load(const std::string& path);
    // The same from bytes in memory; `label` names them in the error.
    static Result<std::shared_ptr<Font>> fromBytes(std::vector<uint8_t> ttf, const std::string& label);
    // The process-wide face for a file, loaded once.
    static Result<std::shared_ptr<Font>> shared(const std::string& path);
    // The face drawn when no font file can be read: ASCII only, needs no file.
    static std::shared_ptr<Font> builtin();
    bool isBuiltin() const { return builtin_; }

    // The atlas whose size best serves text drawn at `pixels` em.
    const FontAtlas& atlasFor(float pixels);
    const std::vector<int>& bakeSizes() const { return kBakeSizes; }

    void layout(std::string_view utf8, const TextLayoutDesc& desc, TextLayout& out);
    // Width in canvas units of one line of text at an em size (no wrapping).
    float lineWidth(std::string_view utf8, float fontSize);

    float ascent() const { return ascent_; }    // em
    float descent() const { return descent_; }  // em, negative
    float lineGap() const { return lineGap_; }  // em

private:
    Font() = default;
    const FontAtlas& bake(size_t index);
    void bakeBuiltin(FontAtlas& atlas) const;
    float advanceEm(uint32_t cp, uint32_t next) const;
    int glyphOf(uint32_t cp) const;

    static const std::vector<int> kBakeSizes;
    std::vector<uint8_t> ttf_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo
    bool builtin_ = false;
    int numGlyphs_ = 0;
    float emScale_ = 0;           // font units → em
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::mutex bakeMutex_;
    std::vector<std::unique_ptr<FontAtlas>> atlases_;  // by bake size index
    std::vector<uint32_t> scratch_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out);

}  // namespace tv
