/*
 * Checks a font's bytes before a rasteriser that trusts them reads them. run() works inwards: the
 * table directory, the sizes and counts in the fixed tables, the character map, the kerning table,
 * then the outlines of the glyphs the given code points reach. Each stage relies on the ranges
 * proved by the earlier ones, because the byte getters do no checking, so the order matters. A
 * check returns an empty string when it passes and otherwise the first problem found, which ends
 * the run.
 */
#include "platform/ui/TrueTypeCheck.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace tv {

namespace {

// Composite glyphs name other glyphs; real fonts nest two or three deep and use a handful of
// parts. The part budget stops a small file from expanding into millions of outlines.
constexpr int kMaxCompositeDepth = 8;
constexpr int kMaxCompositeParts = 256;
// No glyph we draw is wider or taller than a few em.
constexpr int kMaxGlyphEms = 8;

struct Table {
    uint32_t offset = 0, length = 0;
    bool present() const { return length > 0 || offset > 0; }
};

// Big-endian reads over bytes it borrows, so the buffer must outlive it. Only has() looks at the
// size; a caller must have proved the range before using the getters.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    // Subtracting instead of adding at and count avoids wrap-around, and the first test keeps the
    // subtraction from going below zero. With 100 bytes and at 90, a count of 10 passes and 11
    // fails.
    bool has(uint64_t at, uint64_t count) const { return at <= n_ && count <= n_ - at; }
    uint16_t u16(uint64_t at) const { return static_cast<uint16_t>(d_[at] << 8 | d_[at + 1]); }
    uint32_t u32(uint64_t at) const {
        // The casts come before the shifts because a byte above 0x7F, promoted to int, would not
        // fit when moved up 24 bits.
        return static_cast<uint32_t>(d_[at]) << 24 | static_cast<uint32_t>(d_[at + 1]) << 16 | static_cast<uint32_t>(d_[at + 2]) << 8 | d_[at + 3];
    }
    const uint8_t* at(uint64_t p) const { return d_ + p; }

private:
    const uint8_t* d_;
    size_t n_;
};

// Works for one font and one run(): the members start at zero and are filled in as the stages
// pass, and the glyph checks depend on the counts and formats found earlier.
class Checker {
public:
    Checker(const uint8_t* d, size_t n) : r_(d, n), size_(n) {}

    std::string run(const std::vector<uint32_t>& cps, TrueTypeLayout& out) {
        if (size_ < 12) return "too short for a font";
        uint32_t version = r_.u32(0);
        if (version != 0x00010000u && version != 0x74727565u /* 'true' */) return "not a TrueType font (collections and CFF outlines are not read)";
        uint16_t numTables = r_.u16(4);
        // The directory starts at byte 12 with 16 bytes per table, so ten tables need 172 bytes.
        if (!r_.has(12, 16ull * numTables)) return "truncated table directory";
        for (uint16_t i = 0; i < numTables; ++i) {
            uint64_t e = 12 + 16ull * i;
            std::string tag(reinterpret_cast<const char*>(r_.at(e)), 4);
            if (tables_.count(tag)) continue;  // as the reader does: the first of a tag counts
            Table t{r_.u32(e + 8), r_.u32(e + 12)};
            if (!r_.has(t.offset, t.length)) return "table '" + tag + "' runs past the end of the file";
            tables_[tag] = t;
        }
        // From here on tables_[...] finds an existing entry for these tags; for an absent one it
        // would quietly insert an empty table at offset 0.
        for (const char* need : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
            if (!tables_.count(need)) return std::string("no '") + need + "' table";
        const Table head = tables_["head"], hhea = tables_["hhea"], maxp = tables_["maxp"], hmtx = tables_["hmtx"];
        // These minimum lengths cover the furthest fields read below: two bytes at 50 in 'head',
        // at 34 in 'hhea' and at 4 in 'maxp'.
        if (head.length < 54) return "damaged 'head' table";
        if (hhea.length < 36) return "damaged 'hhea' table";
        if (maxp.length < 6) return "damaged 'maxp' table";
        unitsPerEm_ = r_.u16(head.offset + 18);
        if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) return "damaged 'head' table (units per em)";
        locFormat_ = r_.u16(head.offset + 50);
        if (locFormat_ > 1) return "damaged 'head' table (glyph location format)";
        numGlyphs_ = r_.u16(maxp.offset + 4);
        if (numGlyphs_ == 0) return "no glyphs";
        uint16_t longMetrics = r_.u16(hhea.offset + 34);
        if (longMetrics == 0 || longMetrics > numGlyphs_) return "damaged 'hhea' table (metrics count)";
        // The first longMetrics glyphs take four bytes each and the rest two: 100 glyphs with 80
        // long entries need 320 + 40 = 360 bytes.
        if (hmtx.length < 4ull * longMetrics + 2ull * (numGlyphs_ - longMetrics)) return "'hmtx' table too short";
        const uint64_t locaEntry = locFormat_ == 0 ? 2 : 4;
        // One entry more than there are glyphs, since a glyph ends where the next one starts. For
        // 100 glyphs that is 202 bytes in the short format and 404 in the long one.
        if (tables_["loca"].length < locaEntry * (numGlyphs_ + 1ull)) return "'loca' table too short";
        std::string bad = checkCmap();
        if (!bad.empty()) return bad;
        bad = checkKern();
        if (!bad.empty()) return bad;

        // Every glyph the code points reach, and .notdef (drawn for missing ones).
        std::set<uint32_t> glyphs{0};
        for (uint32_t cp : cps) {
            // A map can yield any number, so the result is tested before it is used as a glyph
            // index. A code point with no mapping gives 0, which is already in the set.
            uint32_t g = glyphFor(cp);
            if (g >= numGlyphs_) return "code point " + std::to_string(cp) + " maps past the last glyph";
            glyphs.insert(g);
        }
        for (uint32_t g : glyphs) {
            // The budget is per requested glyph and is shared by all nesting levels beneath it.
            partsLeft_ = kMaxCompositeParts;
            bad = checkGlyph(g, 0);
            if (!bad.empty()) return "glyph " + std::to_string(g) + ": " + bad;
        }
        // Written only after everything has passed, so a refused font leaves the caller's layout
        // untouched.
        out.cmapSubtable = cmapSub_;
        out.kern = kern_;
        out.numGlyphs = numGlyphs_;
        return "";
    }

private:
    // Offset and length of glyph g inside the file; length 0 for an empty glyph.
    bool glyphRange(uint32_t g, uint64_t& start, uint64_t& length) {
        const Table loca = tables_["loca"], glyf = tables_["glyf"];
        uint64_t a, b;
        if (locFormat_ == 0) {
            // The short format stores half the real offset: a stored 150 means byte 300. The
            // caller must have checked g against numGlyphs_.
            a = 2ull * r_.u16(loca.offset + 2ull * g);
            b = 2ull * r_.u16(loca.offset + 2ull * g + 2);
        } else {
            a = r_.u32(loca.offset + 4ull * g);
            b = r_.u32(loca.offset + 4ull * g + 4);
        }
        // An end equal to the table's length is allowed, as the last glyph may finish there.
        if (a > b || b > glyf.length) return false;
        start = glyf.offset + a;
        length = b - a;
        return true;
    }

    // Chooses the map that glyphFor will read: format 12 beats format 4, and the first of equal
    // rank is kept. A candidate is checked only when it would improve on the choice so far, so a
    // damaged format 4 map fails the font when met first but is not examined once a format 12 map
    // has been accepted.
    std::string checkCmap() {
        const Table cmap = tables_["cmap"];
        if (cmap.length < 4) return "damaged 'cmap' table";
        uint16_t n = r_.u16(cmap.offset + 2);
        if (cmap.length < 4ull + 8ull * n) return "damaged 'cmap' table (encoding records)";
        uint32_t best = 0;
        int bestRank = 0;
        for (uint16_t i = 0; i < n; ++i) {
            uint64_t rec = cmap.offset + 4 + 8ull * i;
            uint16_t platform = r_.u16(rec), encoding = r_.u16(rec + 2);
            uint32_t off = r_.u32(rec + 4);
            bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            // Offsets count from the start of 'cmap'. A record that is not Unicode, or leaves no
            // room to read a format, is passed over rather than failing the font.
            if (!unicode || off > cmap.length || cmap.length - off < 4) continue;
            uint16_t format = r_.u16(cmap.offset + off);
            int rank = format == 12 ? 2 : format == 4 ? 1 : 0;
            if (rank > bestRank) {
                std::string bad = format == 12 ? checkFormat12(cmap, off) : checkFormat4(cmap, off);
                if (!bad.empty()) return bad;
                // Kept as an offset from the start of the file, not of the table.
                best = cmap.offset + off;
                bestRank = rank;
            }
        }
        if (!bestRank) return "no Unicode character map (format 4 or 12)";
        cmapSub_ = best;
        cmapFormat_ = r_.u16(best);
        return "";
    }

    std::string checkFormat12(const Table& cmap, uint32_t off) {
        uint64_t room = cmap.length - off;
        if (room < 16) return "damaged character map";
        uint64_t base = cmap.offset + off;
        uint32_t groups = r_.u32(base + 12);
        // Groups start at byte 16 and take 12 bytes each: first code, last code, first glyph. The
        // glyph numbers are not tested here; run() tests those its code points reach.
        if (room < 16 + 12ull * groups) return "damaged character map (groups)";
        // Sorted and apart, so a binary search and a walk find the same group.
        for (uint32_t i = 0; i < groups; ++i) {
            uint32_t first = r_.u32(base + 16 + 12ull * i), last = r_.u32(base + 20 + 12ull * i);
            // The second read is the previous group's last code: for i = 1 it is base + 20, the
            // last code of group 0.
            if (first > last || (i > 0 && first <= r_.u32(base + 8 + 12ull * i))) return "damaged character map (group order)";
        }
        return "";
    }

    // Segment data lies in four parallel arrays of two-byte values: ends from byte 14, then after
    // two spare bytes the starts, deltas and range offsets. glyphFor uses the same positions, so
    // the two must change together.
    std::string checkFormat4(const Table& cmap, uint32_t off) {
        uint64_t room = cmap.length - off;
        uint64_t base = cmap.offset + off;
        if (room < 14) return "damaged character map";
        uint16_t segX2 = r_.u16(base + 6);
        uint16_t segs = segX2 / 2;
        // The field holds twice the segment count, so an odd value cannot be right.
        if (segs == 0 || segX2 % 2) return "damaged character map (segments)";
        // The binary search runs on these three numbers: they must be the ones the segment
        // count implies, or the search leaves the table.
        uint16_t searchRange = 2, selector = 0;
        while (searchRange * 2 <= segX2) searchRange = static_cast<uint16_t>(searchRange * 2), ++selector;
        // For 39 segments segX2 is 78: the largest doubling that fits is 64, reached from 2 in 5
        // steps, leaving 78 - 64 = 14. The file must hold 64, 5 and 14.
        if (r_.u16(base + 8) != searchRange || r_.u16(base + 10) != selector || r_.u16(base + 12) != segX2 - searchRange)
            return "damaged character map (search parameters)";
        if (room < 16 + 8ull * segs) return "damaged character map (segment arrays)";
        for (uint16_t i = 0; i < segs; ++i) {
            uint16_t end = r_.u16(base + 14 + 2ull * i);
            uint16_t start = r_.u16(base + 16 + 2ull * segs + 2ull * i);
            uint16_t rangeOffset = r_.u16(base + 16 + 6ull * segs + 2ull * i);
            if (start > end) return "damaged character map (segment order)";
            if (i > 0 && end <= r_.u16(base + 14 + 2ull * (i - 1))) return "damaged character map (segment order)";
            if (rangeOffset) {
                // A range offset counts from its own position in the array. With 2 segments, i = 0
                // and an offset of 4, first is 16 + 12 + 0 + 4 = 32; codes 65 to 90 then need 32 +
                // 50 + 2 = 84 bytes.
                uint64_t first = 16 + 6ull * segs + 2ull * i + rangeOffset;
                if (first + 2ull * (end - start) + 2 > room) return "damaged character map (glyph array)";
            }
        }
        return "";
    }

    // Returns the glyph for a code point, or 0 when the map has none. A plain walk is enough
    // because the chosen map's order has already been checked.
    uint32_t glyphFor(uint32_t cp) const {
        uint64_t base = cmapSub_;
        if (cmapFormat_ == 12) {
            uint32_t groups = r_.u32(base + 12);
            for (uint32_t i = 0; i < groups; ++i) {
                uint64_t g = base + 16 + 12ull * i;
                uint32_t first = r_.u32(g), last = r_.u32(g + 4);
                // With first 0x4E00 mapped to glyph 200, code 0x4E05 gives 205.
                if (cp >= first && cp <= last) return r_.u32(g + 8) + (cp - first);
            }
            return 0;
        }
        if (cp > 0xFFFF) return 0;
        uint16_t segs = r_.u16(base + 6) / 2;
        for (uint16_t i = 0; i < segs; ++i) {
            uint16_t end = r_.u16(base + 14 + 2ull * i);
            // Ends ascend, so the first segment whose end reaches cp decides: if it starts after
            // cp, the code falls in a gap.
            if (cp > end) continue;
            uint16_t start = r_.u16(base + 16 + 2ull * segs + 2ull * i);
            if (cp < start) return 0;
            uint16_t delta = r_.u16(base + 16 + 4ull * segs + 2ull * i);
            uint16_t rangeOffset = r_.u16(base + 16 + 6ull * segs + 2ull * i);
            // The sum wraps at 65536, which lets a delta act as a negative number: 65 + 65507
            // gives glyph 36.
            if (!rangeOffset) return static_cast<uint16_t>(cp + delta);
            return r_.u16(base + 16 + 6ull * segs + 2ull * i + rangeOffset + 2ull * (cp - start));
        }
        return 0;
    }

    std::string checkKern() {
        auto it = tables_.find("kern");
        // Kerning is optional: without the table kern_ stays 0 and the font still passes.
        if (it == tables_.end()) return "";
        const Table k = it->second;
        // Read as stb_truetype reads it: only the first subtable, when it is horizontal.
        if (k.length < 4) return "damaged 'kern' table";
        if (r_.u16(k.offset + 2) >= 1) {
            if (k.length < 18) return "damaged 'kern' table";
            // Pairs start at byte 18 and take six bytes each, so 100 pairs need 618 bytes.
            if (r_.u16(k.offset + 8) == 1 && k.length < 18ull + 6ull * r_.u16(k.offset + 10)) return "'kern' table too short";
        }
        kern_ = k.offset;
        return "";
    }

    // A glyph's bounds in font units. The empty flag stays true for a glyph with no data, so a
    // composite skips the placement test for such a part.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty = true;
    };

    // The rasteriser sizes its bitmap from a glyph's box and trusts every point to lie in it.
    std::string checkGlyph(uint32_t g, int depth, Box* outBox = nullptr) {
        if (g >= numGlyphs_) return "refers to a glyph past the last";
        uint64_t start = 0, length = 0;
        if (!glyphRange(g, start, length)) return "outside the 'glyf' table";
        // No data is valid, as for a space, and outBox stays empty.
        if (length == 0) return "";
        if (length < 10) return "truncated";
        const uint64_t end = start + length;
        // The box sizes the glyph's place in the atlas: a turned-round or huge one breaks the packer.
        const int xMin = static_cast<int16_t>(r_.u16(start + 2)), yMin = static_cast<int16_t>(r_.u16(start + 4));
        const int xMax = static_cast<int16_t>(r_.u16(start + 6)), yMax = static_cast<int16_t>(r_.u16(start + 8));
        if (xMin > xMax || yMin > yMax) return "damaged bounding box";
        // At 1000 units per em a box may be up to 8000 units wide or high.
        if (xMax - xMin > kMaxGlyphEms * unitsPerEm_ || yMax - yMin > kMaxGlyphEms * unitsPerEm_) return "bounding box too large";
        const Box box{xMin, yMin, xMax, yMax, false};
        if (outBox) *outBox = box;
        int16_t contours = static_cast<int16_t>(r_.u16(start));
        // The sign of the count selects the form: positive for plain contours, negative for a
        // composite.
        if (contours > 0) return checkSimple(start, end, contours, box);
        if (contours == 0) return "";
        // A glyph that includes itself, directly or through others, also ends here instead of
        // recursing without limit.
        if (depth >= kMaxCompositeDepth) return "composite glyphs nested too deep (or in a loop)";
        uint64_t p = start + 10;
        // Each record is read in a fixed order: flags and part number, offsets as words or signed
        // bytes, then an optional scale. Every field moves p by its own size, so skipping one
        // would misread all that follows.
        while (true) {
            if (p + 4 > end) return "truncated composite";
            uint16_t flags = r_.u16(p), part = r_.u16(p + 2);
            p += 4;
            // Parts placed by matching points are not supported by the rasteriser.
            if (!(flags & 0x0002)) return "composite placed by points";
            float m[6] = {1, 0, 0, 1, 0, 0};  // as stb_truetype reads them
            if (flags & 0x0001) {
                if (p + 4 > end) return "truncated composite";
                m[4] = static_cast<int16_t>(r_.u16(p));
                m[5] = static_cast<int16_t>(r_.u16(p + 2));
                p += 4;
            } else {
                if (p + 2 > end) return "truncated composite";
                m[4] = static_cast<int8_t>(*r_.at(p));
                m[5] = static_cast<int8_t>(*r_.at(p + 1));
                p += 2;
            }
            // Two whole bits and fourteen of fraction: 0x4000 is 1, 0x2000 is 0.5 and 0xC000 is
            // -1.
            auto f2dot14 = [&](uint64_t at) { return static_cast<int16_t>(r_.u16(at)) / 16384.0f; };
            if (flags & 0x0008) {
                if (p + 2 > end) return "truncated composite";
                m[0] = m[3] = f2dot14(p);
                p += 2;
            } else if (flags & 0x0040) {
                if (p + 4 > end) return "truncated composite";
                m[0] = f2dot14(p);
                m[3] = f2dot14(p + 2);
                p += 4;
            } else if (flags & 0x0080) {
                if (p + 8 > end) return "truncated composite";
                for (int k = 0; k < 4; ++k) m[k] = f2dot14(p + 2 * k);
                p += 8;
            }
            if (part >= 0x8000) return "refers to a glyph past the last";
            // After the decrement 256 parts leave 0 and pass; the 257th goes below zero.
            if (--partsLeft_ < 0) return "composite with too many parts";
            Box partBox;
            std::string bad = checkGlyph(part, depth + 1, &partBox);
            if (!bad.empty()) return bad;
            if (!partBox.empty) {
                // These lengths multiply the whole result again, offset included, to follow
                // stb_truetype's arithmetic. With m[0] = 0.5, the other terms zero and x = 100, tx
                // is 0.5 * 50 = 25.
                const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
                // Corners are enough: the transform is affine, so if all four land inside the box,
                // whatever lies between them does too. Bit 0 picks the x side and bit 1 the y
                // side.
                for (int corner = 0; corner < 4; ++corner) {
                    const float x = static_cast<float>(corner & 1 ? partBox.x1 : partBox.x0);
                    const float y = static_cast<float>(corner & 2 ? partBox.y1 : partBox.y0);
                    const float tx = sx * (m[0] * x + m[2] * y + m[4]), ty = sy * (m[1] * x + m[3] * y + m[5]);
                    // Two units of slack on each side: a box from 0 to 500 accepts -2 to 502.
                    if (!(tx >= box.x0 - 2 && tx <= box.x1 + 2 && ty >= box.y0 - 2 && ty <= box.y1 + 2))
                        return "composite part outside its bounding box";
                }
            }
            // This bit says another part follows.
            if (!(flags & 0x0020)) return "";
        }
    }

    // Walks a plain outline in file order: contour ends, instructions, flags, all x values, then
    // all y values. The later arrays have no stored position, so p must have consumed the earlier
    // ones exactly.
    std::string checkSimple(uint64_t start, uint64_t end, int contours, const Box& box) {
        uint64_t p = start + 10;
        if (p + 2ull * contours + 2 > end) return "truncated contour list";
        uint32_t last = 0;
        for (int i = 0; i < contours; ++i) {
            uint32_t e = r_.u16(p + 2ull * i);
            // Strictly rising ends give each contour at least one point and make the last end the
            // highest index: ends 3 and 7 mean 8 points.
            if (i > 0 && e <= last) return "damaged contour list";
            last = e;
        }
        uint32_t points = last + 1;
        p += 2ull * contours;
        uint16_t instructions = r_.u16(p);
        p += 2 + instructions;
        if (p > end) return "truncated instructions";
        std::vector<uint8_t> flags(points);
        for (uint32_t i = 0; i < points;) {
            if (p >= end) return "truncated flags";
            uint8_t f = *r_.at(p++);
            flags[i++] = f;
            if (f & 0x08) {
                if (p >= end) return "truncated flags";
                uint8_t repeat = *r_.at(p++);
                // The count is of extra copies, so 4 covers five points in all. A run that would
                // pass the last point is cut off, keeping the writes inside the vector.
                for (uint8_t k = 0; k < repeat && i < points; ++k) flags[i++] = f;
            }
        }
        // One pass for x and one for y, which differ only in their bits: 0x02 pairs with 0x10, and
        // 0x04 with 0x20.
        for (uint8_t shortBit : {uint8_t(0x02), uint8_t(0x04)}) {
            const uint8_t sameBit = static_cast<uint8_t>(shortBit << 3);
            const int lo = shortBit == 0x02 ? box.x0 : box.y0, hi = shortBit == 0x02 ? box.x1 : box.y1;
            int32_t v = 0;
            for (uint32_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit) {
                    if (p + 1 > end) return "truncated coordinates";
                    int32_t d = *r_.at(p);
                    // In the one-byte form the second bit is the sign: a byte of 12 moves by +12
                    // with it and -12 without.
                    v += flags[i] & sameBit ? d : -d;
                    p += 1;
                } else if (!(flags[i] & sameBit)) {
                    // In the other form a set bit means the coordinate repeats and takes no bytes;
                    // only a clear one is followed by a two-byte difference.
                    if (p + 2 > end) return "truncated coordinates";
                    v += static_cast<int16_t>(r_.u16(p));
                    p += 2;
                }
                // The test sees the sum cut to 16 bits: 40000 becomes -25536.
                const int16_t stored = static_cast<int16_t>(v);
                if (stored < lo || stored > hi) return "a point outside the bounding box";
            }
        }
        // A contour of one off-curve point makes the rasteriser look one point past the last.
        uint32_t first = 0;
        for (int i = 0; i < contours; ++i) {
            // Read again from the list, as p has moved on. Ends 3 and 4 make the second contour
            // the single point 4.
            uint32_t e = r_.u16(start + 10 + 2ull * i);
            if (e == first && !(flags[first] & 0x01)) return "damaged contour (one point, off the curve)";
            first = e + 1;
        }
        return "";
    }

    Reader r_;
    size_t size_;
    std::map<std::string, Table> tables_;
    uint16_t locFormat_ = 0;
    uint32_t numGlyphs_ = 0;
    uint32_t cmapSub_ = 0;
    uint16_t cmapFormat_ = 0;
    uint32_t kern_ = 0;
    int partsLeft_ = 0;
    int unitsPerEm_ = 0;
};

}  // namespace

// Outlines are checked only for the given code points and glyph 0, so a pass says nothing about
// other characters' outlines. Drawing more of them needs another call with the larger list.
std::string checkTrueType(const uint8_t* data, size_t size, const std::vector<uint32_t>& codepoints, TrueTypeLayout& out) {
    return Checker(data, size).run(codepoints, out);
}

}  // namespace tv
