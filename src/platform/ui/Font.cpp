/*
 * Turns UTF-8 text into textured quads, with glyphs from a TrueType file or from a built-in face.
 * Loading checks the bytes before stb_truetype sees them and keeps them, because baking and
 * measuring read them again later. Atlases are baked on first use, one per entry of kBakeSizes,
 * and stay in their slots. Layout picks an atlas, decodes the text, measures it in ems, breaks it
 * into lines and places the quads. Measuring and layout both overwrite scratch_, so its contents
 * last only until the next such call.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include <stb_easy_font.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/core/BoundedRead.h"
#include "platform/ui/TrueTypeCheck.h"

namespace tv {

namespace {

// The last code point is first + count - 1, so {32, 95} covers 32 to 126. A glyph's index in an
// atlas is its position in these ranges laid end to end; baking and FontAtlas::find must walk them
// in the same order.
struct CodeRange {
    uint32_t first, count;
};
// Latin text with its punctuation: ASCII, Latin-1, Latin Extended-A, dashes, quotes,
// bullet, ellipsis, euro, arrows, star.
constexpr CodeRange kRanges[] = {{32, 95}, {160, 224}, {0x2010, 0x18}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 1}};

// The pointer must be set: the built-in face has no stbtt_fontinfo, so advanceEm returns before it
// gets here for that face.
stbtt_fontinfo& infoOf(const std::shared_ptr<void>& p) { return *static_cast<stbtt_fontinfo*>(p.get()); }

constexpr size_t kMaxFontFileBytes = 32u << 20;

// The built-in face, in stb_easy_font's units: 10 to the em, capitals 7 tall from the top
// of the cell, lines 12 apart.
constexpr float kEasyEm = 10, kEasyBaseline = 7;

// Lists the 349 code points to be baked, so that checkTrueType examines the same set that bake
// later hands to stb_truetype.
std::vector<uint32_t> bakedCodepoints() {
    std::vector<uint32_t> cps;
    for (const auto& r : kRanges)
        for (uint32_t i = 0; i < r.count; ++i) cps.push_back(r.first + i);
    return cps;
}

// The low four bits of the table's advance field hold the width in units; the next bit is a
// vertical shift flag, so it is masked off.
int easyAdvance(uint32_t cp) {
    if (cp < 32 || cp > 126) cp = '?';
    return stb_easy_font_charinfo[cp - 32].advance & 15;
}

}  // namespace

// Must stay in ascending order, because atlasFor takes the first size that is large enough. The
// index here is also the slot in atlases_.
const std::vector<int> Font::kBakeSizes = {16, 32, 64};

// Adds up the counts of the ranges passed so far: 0x20AC comes after 95 + 224 + 24 glyphs, so its
// index is 343. Gives null for a code point outside the ranges, or when the glyphs are not filled
// in.
const BakedGlyph* FontAtlas::find(uint32_t cp) const {
    size_t base = 0;
    for (const auto& r : kRanges) {
        if (cp >= r.first && cp < r.first + r.count) {
            size_t i = base + (cp - r.first);
            return i < glyphs.size() ? &glyphs[i] : nullptr;
        }
        base += r.count;
    }
    return nullptr;
}

// Gathers six bits from each continuation byte: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
// 0xE9. A bad sequence becomes U+FFFD and decoding goes on.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if ((c >> 5) == 0x6) extra = 1, cp = c & 0x1F;
        else if ((c >> 4) == 0xE) extra = 2, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E) extra = 3, cp = c & 0x07;
        // A sequence cut off by the end of the text fails here, before its absent bytes are read.
        bool ok = extra > 0 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a good character right after it survives: C3 41 gives
            // U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

Result<std::shared_ptr<Font>> Font::load(const std::string& path) {
    auto bytes = readBoundedFile(path, kMaxFontFileBytes);
    if (!bytes) return fail("font " + bytes.error().text());
    return fromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), path);
}

Result<std::shared_ptr<Font>> Font::fromBytes(std::vector<uint8_t> ttf, const std::string& label) {
    // stb_truetype trusts every offset in the file: check what it will read first.
    TrueTypeLayout layout;
    std::string bad = checkTrueType(ttf.data(), ttf.size(), bakedCodepoints(), layout);
    if (!bad.empty()) return fail("font " + label + ": " + bad);
    std::shared_ptr<Font> f(new Font());
    // The bytes move into the font before stbtt_InitFont, which keeps a pointer to them. ttf_ must
    // not be changed or reallocated after that.
    f->ttf_ = std::move(ttf);
    auto info = std::make_shared<stbtt_fontinfo>();
    if (!stbtt_InitFont(info.get(), f->ttf_.data(), 0)) return fail("font " + label + ": not a TrueType file");
    // Read only what was checked: that character map, that kern table, no GPOS.
    info->index_map = static_cast<int>(layout.cmapSubtable);
    info->kern = static_cast<int>(layout.kern);
    info->gpos = 0;
    info->numGlyphs = layout.numGlyphs;
    f->numGlyphs_ = layout.numGlyphs;
    f->info_ = info;
    // Scaling to a one-pixel em turns font units into fractions of an em, so the metrics only need
    // multiplying by a font size. With 2048 units to the em, an ascent of 1900 becomes about 0.93.
    f->emScale_ = stbtt_ScaleForMappingEmToPixels(info.get(), 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
    f->ascent_ = asc * f->emScale_;
    f->descent_ = desc * f->emScale_;
    f->lineGap_ = gap * f->emScale_;
    f->atlases_.resize(kBakeSizes.size());
    return f;
}

// The metrics add up to the face's own line step: 0.8 + 0.3 + 0.1 = 1.2 em, or 12 units of 10 to
// the em.
std::shared_ptr<Font> Font::builtin() {
    static const std::shared_ptr<Font> face = [] {
        std::shared_ptr<Font> f(new Font());
        f->builtin_ = true;
        f->ascent_ = (kEasyBaseline + 1) / kEasyEm;
        f->descent_ = -3 / kEasyEm;
        f->lineGap_ = 1 / kEasyEm;
        f->atlases_.resize(kBakeSizes.size());
        return f;
    }();
    return face;
}

// The lock is held during the load, so callers racing for one path read it once. A failure is not
// cached and the next call tries again; a loaded font stays in the cache until the program ends.
// Two spellings of the same path count as two fonts.
Result<std::shared_ptr<Font>> Font::shared(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Font>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto f = load(path);
    if (!f) return f;
    cache[path] = *f;
    return *f;
}

// 18 pixels needs 15.3 and takes the 16 bake; 19 needs 16.15 and takes 32. Above about 75 pixels
// no size qualifies, so the largest is stretched.
const FontAtlas& Font::atlasFor(float pixels) {
    // Shrinking a bake a little stays sharp; stretching one blurs, so round up.
    size_t pick = kBakeSizes.size() - 1;
    for (size_t i = 0; i < kBakeSizes.size(); ++i)
        if (kBakeSizes[i] >= pixels * 0.85f) {
            pick = i;
            break;
        }
    return bake(pick);
}

// Fills the slot once, under the mutex, and never replaces it, so a returned reference holds as
// long as the font does.
const FontAtlas& Font::bake(size_t index) {
    std::lock_guard<std::mutex> lock(bakeMutex_);
    if (atlases_[index]) return *atlases_[index];
    auto atlas = std::make_unique<FontAtlas>();
    const int px = kBakeSizes[index];
    atlas->pixelSize = px;
    if (builtin_) {
        bakeBuiltin(*atlas);
        atlases_[index] = std::move(atlas);
        return *atlases_[index];
    }
    size_t total = 0;
    for (const auto& r : kRanges) total += r.count;
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> ranges;
    size_t base = 0;
    for (const auto& r : kRanges) {
        stbtt_pack_range pr{};
        // STBTT_POINT_SIZE makes the size mean the em rather than ascent to descent. Layout relies
        // on this when it scales by fontSize / pixelSize.
        pr.font_size = STBTT_POINT_SIZE(static_cast<float>(px));
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = static_cast<int>(r.count);
        // These pointers aim into packed, so it must not be resized before packing is done.
        pr.chardata_for_range = packed.data() + base;
        ranges.push_back(pr);
        base += r.count;
    }
    // Start from an area estimate and grow until every glyph fits.
    int w = 256, h = 128;
    while (static_cast<double>(w) * h < total * px * px * 0.55) (w <= h ? w : h) *= 2;
    // At 16 px the estimate is 349 * 256 * 0.55 = 49139 pixels, so 256x128 has already grown to
    // 256x256 here. A failed try doubles the shorter side and packs again into cleared pixels.
    for (int attempt = 0; attempt < 6; ++attempt) {
        atlas->pixels.assign(static_cast<size_t>(w) * h, 0);
        stbtt_pack_context ctx;
        if (!stbtt_PackBegin(&ctx, atlas->pixels.data(), w, h, 0, 1, nullptr)) break;
        // One range per call: given several, stb_truetype copies a missing code point's glyph
        // by its index in the first range that lacked one, which can lie past a later range.
        int ok = 1;
        for (auto& range : ranges) ok &= stbtt_PackFontRanges(&ctx, ttf_.data(), 0, &range, 1);
        stbtt_PackEnd(&ctx);
        if (ok) break;
        (w <= h ? w : h) *= 2;
    }
    atlas->width = w;
    atlas->height = h;
    atlas->glyphs.resize(total);
    for (size_t i = 0; i < total; ++i) {
        const auto& p = packed[i];
        // Box corners are atlas pixels; the offsets are bake pixels from the pen on the baseline,
        // with y pointing down.
        atlas->glyphs[i] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
    }
    atlases_[index] = std::move(atlas);
    return *atlases_[index];
}

// Runs with bakeMutex_ held by bake and needs pixelSize already set.
void Font::bakeBuiltin(FontAtlas& atlas) const {
    // Each printable ASCII character in its own cell of a grid, drawn from stb_easy_font's
    // quads; every other code point gets the '?' cell.
    const float scale = static_cast<float>(atlas.pixelSize) / kEasyEm;  // pixels per unit
    // The extra 2 leaves a one-pixel border round each cell against bleeding between neighbours.
    // At 32 px the scale is 3.2, so cells are 54x44 and the atlas is 864x264.
    const int cellW = static_cast<int>(std::ceil(16 * scale)) + 2;
    const int cellH = static_cast<int>(std::ceil(13 * scale)) + 2;
    constexpr int kColumns = 16;
    atlas.width = kColumns * cellW;
    atlas.height = 6 * cellH;
    atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    std::vector<BakedGlyph> ascii(95);
    std::vector<char> quads(64 * 64);
    for (int c = 32; c < 127; ++c) {
        const int cx = ((c - 32) % kColumns) * cellW + 1, cy = ((c - 32) / kColumns) * cellH + 1;
        char text[2] = {static_cast<char>(c), 0};
        // Drawn from one unit above the cell's top so raised marks keep their place.
        int n = stb_easy_font_print(0, 1, text, nullptr, quads.data(), static_cast<int>(quads.size()));
        for (int q = 0; q < n; ++q) {
            // stb_easy_font writes 64 bytes per quad, four vertices of 16 bytes each, so byte 32
            // is the corner opposite the first.
            const float* v0 = reinterpret_cast<const float*>(quads.data() + q * 64);
            const float* v2 = reinterpret_cast<const float*>(quads.data() + q * 64 + 32);
            int x0 = cx + static_cast<int>(std::lround(v0[0] * scale)), x1 = cx + static_cast<int>(std::lround(v2[0] * scale));
            int y0 = cy + static_cast<int>(std::lround(v0[1] * scale)), y1 = cy + static_cast<int>(std::lround(v2[1] * scale));
            // Cuts the right and bottom edges to the cell's inside, so rounding cannot paint into
            // the next cell.
            x1 = std::min(x1, cx + cellW - 2);
            y1 = std::min(y1, cy + cellH - 2);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) atlas.pixels[static_cast<size_t>(y) * atlas.width + x] = 255;
        }
        const float adv = static_cast<float>(easyAdvance(static_cast<uint32_t>(c))) * scale;
        // Because of that one-unit shift the baseline lies 7 + 1 = 8 units below the cell's top:
        // -25.6 pixels at 32 px.
        const float top = -(kEasyBaseline + 1) * scale;  // the cell's top, from the baseline
        ascii[c - 32] = {static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), static_cast<uint16_t>(cx + cellW - 2),
                         static_cast<uint16_t>(cy + cellH - 2), 0, top, static_cast<float>(cellW - 2), top + (cellH - 2), adv};
    }
    size_t total = 0;
    for (const auto& r : kRanges) total += r.count;
    // easyAdvance also falls back to '?', so the substitute's picture and its advance agree.
    atlas.glyphs.assign(total, ascii['?' - 32]);
    for (size_t i = 0; i < ascii.size(); ++i) atlas.glyphs[i] = ascii[i];  // kRanges starts with ASCII
}

int Font::glyphOf(uint32_t cp) const {
    int g = stbtt_FindGlyphIndex(&infoOf(info_), static_cast<int>(cp));
    // Only the baked ranges were checked; anything else reaching past the last glyph is '?'.
    return g > 0 && g < numGlyphs_ ? g : 0;
}

// The result is in ems. Kerning with next is added to this glyph's advance, so a caller passes 0
// when nothing follows on the line.
float Font::advanceEm(uint32_t cp, uint32_t next) const {
    if (builtin_) return static_cast<float>(easyAdvance(cp)) / kEasyEm;
    auto& info = infoOf(info_);
    int adv = 0, lsb = 0;
    int glyph = glyphOf(cp);
    if (glyph == 0) glyph = glyphOf('?');
    stbtt_GetGlyphHMetrics(&info, glyph, &adv, &lsb);
    float a = adv * emScale_;
    if (next) {
        int g2 = glyphOf(next);
        if (g2) a += stbtt_GetGlyphKernAdvance(&info, glyph, g2) * emScale_;
    }
    return a;
}

// Measures the text as one unbroken line. Trailing spaces count here, while layout leaves them out
// of a line's width.
float Font::lineWidth(std::string_view utf8, float fontSize) {
    decodeUtf8(utf8, scratch_);
    float w = 0;
    for (size_t i = 0; i < scratch_.size(); ++i)
        w += advanceEm(scratch_[i], i + 1 < scratch_.size() ? scratch_[i + 1] : 0) * fontSize;
    return w;
}

// Works with y pointing up, so rectMax.y is the top edge. The output keeps a pointer to the font's
// atlas, so the font must outlive it. Empty text still yields one line of zero width and full
// height.
void Font::layout(std::string_view utf8, const TextLayoutDesc& d, TextLayout& out) {
    out.glyphs.clear();
    out.lines = 0;
    out.extent = {0, 0};
    const float size = d.fontSize;
    const FontAtlas& atlas = atlasFor(size * d.pixelsPerUnit);
    out.atlas = &atlas;
    decodeUtf8(utf8, scratch_);
    const auto& cps = scratch_;
    const size_t n = cps.size();
    std::vector<float> adv(n);
    for (size_t i = 0; i < n; ++i) {
        // A newline takes no width and ends kerning, and a tab is as wide as a space. Advances
        // come from the font's metrics, not the bake, so line breaks do not depend on which atlas
        // was picked.
        uint32_t next = i + 1 < n && cps[i + 1] != '\n' ? cps[i + 1] : 0;
        adv[i] = cps[i] == '\n' ? 0.0f : advanceEm(cps[i] == '\t' ? ' ' : cps[i], next) * size;
    }

    // Break into lines: [start, end) with their widths (trailing spaces not counted).
    struct Line {
        size_t start, end;
        float width;
    };
    std::vector<Line> lines;
    const float limit = d.rectMax.x - d.rectMin.x;
    // Trims trailing blanks, so the space at a break does not push a centred or right-aligned line
    // off its place.
    auto widthOf = [&](size_t a, size_t b) {
        while (b > a && (cps[b - 1] == ' ' || cps[b - 1] == '\t')) --b;
        float w = 0;
        for (size_t i = a; i < b; ++i) w += adv[i];
        return w;
    };
    // lastBreak is the index just after the line's latest space; when it equals start there is no
    // space to break at.
    size_t start = 0, lastBreak = 0;
    float width = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = cps[i];
        if (c == '\n') {
            lines.push_back({start, i, widthOf(start, i)});
            start = lastBreak = i + 1;
            width = 0;
            continue;
        }
        bool space = c == ' ' || c == '\t';
        // A space never starts a wrap, it just hangs past the edge. i > start leaves at least one
        // character on each wrapped line, so even a rectangle narrower than a glyph makes
        // progress. The 0.01 absorbs rounding when text fits exactly.
        if (d.wrap && !space && i > start && width + adv[i] > limit + 0.01f) {
            size_t cut = lastBreak > start ? lastBreak : i;  // at the last space, else mid-word
            lines.push_back({start, cut, widthOf(start, cut)});
            start = lastBreak = cut;
            width = 0;
            // Characters between the cut and i already belong to the new line. With advances of 10
            // and a limit of 50, "aaa bbb" overflows at the second b: the cut is 4, the first line
            // is 30 wide, and the new one starts with 10.
            for (size_t k = start; k < i; ++k) width += adv[k];
        }
        width += adv[i];
        if (space) lastBreak = i + 1;
    }
    // Pushed even when empty, so text ending in a newline gets a last blank line.
    lines.push_back({start, n, widthOf(start, n)});

    // descent_ is negative below the baseline, so subtracting it adds to the height.
    const float lineHeight = (ascent_ - descent_ + lineGap_) * size * d.lineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    // The alignment value is row * 3 + column: 5 gives column 2, row 1, which is right-aligned and
    // vertically centred.
    const int col = static_cast<int>(d.alignment) % 3, row = static_cast<int>(d.alignment) / 3;
    // For the middle row, a rectangle from 0 to 100 with 40 of text gives a top of 70, so the
    // block runs down to 30. Taller text spills out equally above and below.
    float top = row == 0 ? d.rectMax.y
              : row == 1 ? (d.rectMin.y + d.rectMax.y + total) * 0.5f
                         : d.rectMin.y + total;
    // Converts bake pixels to layout units: size 20 from the 32 px bake gives 0.625.
    const float k = size / static_cast<float>(atlas.pixelSize);
    const glm::vec2 texel{1.0f / atlas.width, 1.0f / atlas.height};
    const BakedGlyph* fallback = atlas.find('?');
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        float x = col == 0 ? d.rectMin.x : col == 1 ? (d.rectMin.x + d.rectMax.x - L.width) * 0.5f : d.rectMax.x - L.width;
        // Half of the line gap goes above the ascent. lineSpacing only changes the step between
        // lines, so the first baseline keeps its distance from top.
        float baseline = top - lineHeight * static_cast<float>(li) - (lineGap_ * size * 0.5f) - ascent_ * size;
        for (size_t i = L.start; i < L.end; ++i) {
            uint32_t c = cps[i];
            if (c != ' ' && c != '\t') {
                const BakedGlyph* g = atlas.find(c);
                if (!g) g = fallback;
                if (g && g->x1 > g->x0) {
                    GlyphQuad q;
                    // The bake's y points down and the layout's up, so the lower edge comes from
                    // yoff2. uvMin.y therefore belongs to max.y.
                    q.min = {x + g->xoff * k, baseline - g->yoff2 * k};
                    q.max = {x + g->xoff2 * k, baseline - g->yoff * k};
                    q.uvMin = glm::vec2(g->x0, g->y0) * texel;
                    q.uvMax = glm::vec2(g->x1, g->y1) * texel;
                    out.glyphs.push_back(q);
                }
            }
            // The pen also moves past blanks and glyphs with empty boxes, which add no quad.
            x += adv[i];
        }
        out.extent.x = std::max(out.extent.x, L.width);
    }
    out.lines = static_cast<int>(lines.size());
    out.extent.y = total;
}

}  // namespace tv
