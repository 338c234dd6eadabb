// Font files from arbitrary bytes. stb_truetype is compiled into this target (not taken from
// the shared library) so the sanitizers see its every read: a font that passes our checks
// must bake and lay out without one going astray.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = tv::Font::fromBytes(std::vector<uint8_t>(data, data + size), "fuzz.ttf");
    if (!font) return 0;
    tv::Font& f = **font;
    const tv::FontAtlas& atlas = f.atlasFor(16);
    if (atlas.width <= 0 || atlas.pixels.size() != static_cast<size_t>(atlas.width) * atlas.height) __builtin_trap();
    tv::TextLayout out;
    tv::TextLayoutDesc desc;
    desc.fontSize = 16;
    desc.rectMax = {200, 100};
    f.layout("Level 3 — dig here: AV Wa To «€» ☆ \xF0\x9F\x9A\x9C \xFF", desc, out);
    (void)f.lineWidth("Tarvolin ÄÖÜ ← →", 16);
    return 0;
}
