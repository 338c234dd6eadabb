// ui/TrueTypeCheck.h — checks a TrueType file before stb_truetype reads it. stb_truetype trusts
// every offset in the file, so a truncated or damaged font would make it read outside the
// buffer or recurse for ever. This walks exactly what Font asks of it: the table directory,
// head, hhea, maxp, hmtx, loca, the Unicode cmap subtable (format 4 or 12), the kern table,
// and the outline of every glyph the given code points reach (composites included, to a
// fixed depth). GPOS is not read: Font takes its kerning from the kern table.
// Does not check hinting, names or any table Font does not use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct TrueTypeLayout {
    uint32_t cmapSubtable = 0;  // file offset of the checked Unicode subtable
    uint32_t kern = 0;          // file offset of a checked kern table, 0 if none
    int numGlyphs = 0;
};

// "" when the font is safe to hand on for these code points, else what is wrong.
std::string checkTrueType(const uint8_t* data, size_t size, const std::vector<uint32_t>& codepoints, TrueTypeLayout& out);

}  // namespace tv
