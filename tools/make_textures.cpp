// tools/make_textures.cpp — paints the site's surface textures and writes them as PNG files
// into content/textures/, or into the folder given as the argument. Every picture is made here
// from tiling value noise and scattered cells with a fixed seed, so a run gives the same bytes
// each time. The sky's cloud cover is one of them (textures/sky/clouds.png): a sampled picture
// costs the software renderer far less per pixel than noise worked out in the shader. Ground textures (textures/ground/) tile seamlessly: the noise lattice wraps at the
// picture's edge, and the lit shader blends a second, rotated sample of them so a repeat is
// hard to spot across a wide field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 256;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// Integer hash: portable, so the files do not depend on the standard library's generators.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float unit(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise on a lattice of `cells` a side that wraps, so the picture tiles.
float tileNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = x - x0, ty = y - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) {
        return unit(static_cast<uint32_t>(((i % cells) + cells) % cells), static_cast<uint32_t>(((j % cells) + cells) % cells), seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += tileNoise(u, v, cells << o, seed + o * 101) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Distance to the nearest of `cells`² jittered points (wrapping), and that point's own value:
// pebbles and stones.
struct Cell {
    float distance;  // in cell widths
    float value;
};
Cell nearestCell(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cell best{9, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            uint32_t wx = static_cast<uint32_t>(((gx % cells) + cells) % cells), wy = static_cast<uint32_t>(((gy % cells) + cells) % cells);
            float px = gx + unit(wx, wy, seed), py = gy + unit(wx, wy, seed + 7);
            float d = std::hypot(x - px, y - py);
            if (d < best.distance) best = {d, unit(wx, wy, seed + 13)};
        }
    return best;
}

using Painter = std::function<Rgb(float u, float v)>;

bool write(const std::string& path, const Painter& paint) {
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgb c = paint((x + 0.5f) / kSize, (y + 0.5f) / kSize);
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
        }
    if (!stbi_write_png(path.c_str(), kSize, kSize, 3, px.data(), kSize * 3)) {
        std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Short grass with drier patches and darker tufts.
Rgb grass(float u, float v) {
    float patch = fbm(u, v, 4, 3, 11);
    float tuft = fbm(u, v, 32, 2, 12);
    float blade = tileNoise(u, v * 0.25f + u * 0.1f, 64, 13);
    Rgb lush{0.30f, 0.46f, 0.17f}, dry{0.55f, 0.52f, 0.28f};
    Rgb c = mix(lush, dry, std::clamp((patch - 0.45f) * 2.2f, 0.0f, 1.0f));
    return scale(c, 0.78f + tuft * 0.3f + blade * 0.12f);
}

// Packed earth with clods and small pebbles.
Rgb dirt(float u, float v) {
    float base = fbm(u, v, 4, 4, 21);
    float clod = fbm(u, v, 24, 2, 22);
    Cell pebble = nearestCell(u, v, 20, 23);
    Rgb dark{0.36f, 0.26f, 0.17f}, light{0.56f, 0.43f, 0.29f};
    Rgb c = mix(dark, light, base);
    c = scale(c, 0.85f + clod * 0.28f);
    if (pebble.distance < 0.22f) c = mix(c, Rgb{0.62f, 0.58f, 0.52f}, (0.22f - pebble.distance) * 3.5f * (0.5f + pebble.value * 0.5f));
    return c;
}

// Crushed stone: tight cells of grey and beige with dark gaps.
Rgb gravel(float u, float v) {
    Cell stone = nearestCell(u, v, 40, 31);
    Cell fine = nearestCell(u, v, 90, 32);
    Rgb grey{0.52f, 0.51f, 0.49f}, beige{0.64f, 0.58f, 0.48f};
    Rgb c = mix(grey, beige, stone.value);
    float edge = std::clamp((stone.distance - 0.35f) * 2.5f, 0.0f, 1.0f);
    c = scale(c, 1.05f - edge * 0.45f + (fine.value - 0.5f) * 0.12f);
    return scale(c, 0.9f + fbm(u, v, 4, 2, 33) * 0.2f);
}

// Worn asphalt: fine speckle over broad lighter wear.
Rgb tarmac(float u, float v) {
    float wear = fbm(u, v, 3, 3, 41);
    float speck = unit(static_cast<uint32_t>(u * kSize), static_cast<uint32_t>(v * kSize), 42);
    Cell chip = nearestCell(u, v, 70, 43);
    Rgb c = mix(Rgb{0.17f, 0.17f, 0.18f}, Rgb{0.30f, 0.30f, 0.30f}, wear * 0.8f);
    c = scale(c, 0.9f + speck * 0.2f);
    if (chip.distance < 0.15f && chip.value > 0.6f) c = mix(c, Rgb{0.45f, 0.44f, 0.42f}, 0.6f);
    return c;
}

// Poured concrete with faint board marks and stains.
Rgb concrete(float u, float v) {
    float stain = fbm(u, v, 4, 4, 51);
    float grain = fbm(u, v, 48, 2, 52);
    float board = 0.5f + 0.5f * std::sin(v * 6.2831853f * 4);
    Rgb c = mix(Rgb{0.58f, 0.57f, 0.54f}, Rgb{0.72f, 0.71f, 0.67f}, stain);
    return scale(c, 0.9f + grain * 0.15f - board * 0.03f);
}

// Split quarry rock: strata bands broken by cracks.
Rgb rock(float u, float v) {
    float warp = fbm(u, v, 4, 3, 61);
    float strata = 0.5f + 0.5f * std::sin((v + warp * 0.25f) * 6.2831853f * 6);
    Cell block = nearestCell(u, v, 6, 62);
    float crack = std::clamp(1.0f - block.distance * 3.0f, 0.0f, 1.0f);
    Rgb c = mix(Rgb{0.46f, 0.42f, 0.37f}, Rgb{0.66f, 0.61f, 0.54f}, strata * 0.6f + block.value * 0.4f);
    c = scale(c, 0.85f + fbm(u, v, 32, 2, 63) * 0.3f);
    return scale(c, 1.0f - crack * 0.05f - (block.distance > 0.6f ? 0.25f : 0.0f));
}

// Sawn planks (pallets, site hoarding): grain along u, a gap every quarter.
Rgb planks(float u, float v) {
    float board = std::fmod(v * 4, 1.0f);
    int index = static_cast<int>(v * 4);
    float grain = tileNoise(u * 0.5f, v * 4 + index * 0.37f, 16, 71 + index);
    Rgb c = mix(Rgb{0.55f, 0.40f, 0.24f}, Rgb{0.74f, 0.58f, 0.38f}, grain);
    c = scale(c, 0.92f + tileNoise(u, v, 128, 72) * 0.12f);
    if (board < 0.04f || board > 0.96f) c = scale(c, 0.45f);
    return c;
}

// Ribbed steel sheet (cabins, warehouse walls).
Rgb sheet(float u, float v) {
    float rib = 0.5f + 0.5f * std::cos(u * 6.2831853f * 8);
    float dirtiness = fbm(u, v, 4, 3, 81);
    Rgb c = scale(Rgb{0.86f, 0.86f, 0.84f}, 0.78f + rib * 0.22f);
    return mix(c, Rgb{0.60f, 0.56f, 0.50f}, std::clamp((dirtiness - 0.55f) * 1.5f, 0.0f, 1.0f) * (1 - v) * 0.7f);
}

// Soft cloud cover for the sky: broad puffs with finer edges; brightness is cover.
Rgb clouds(float u, float v) {
    float n = fbm(u, v, 4, 5, 91);
    float c = std::clamp((n - 0.42f) * 2.4f, 0.0f, 1.0f);
    return {c, c, c};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(TARVOLIN_CONTENT_DIR) + "/textures";
    struct Picture {
        const char* name;
        Painter paint;
    };
    const Picture pictures[] = {
        {"ground/grass.png", grass},       {"ground/dirt.png", dirt},       {"ground/gravel.png", gravel},
        {"ground/tarmac.png", tarmac},     {"ground/concrete.png", concrete}, {"rock.png", rock},
        {"planks.png", planks},            {"sheet.png", sheet},            {"sky/clouds.png", clouds},
    };
    std::error_code ec;
    std::filesystem::create_directories(folder + "/ground", ec);
    std::filesystem::create_directories(folder + "/sky", ec);
    for (const Picture& p : pictures)
        if (!write(folder + "/" + p.name, p.paint)) return 1;
    std::printf("make_textures: %zu pictures in %s\n", std::size(pictures), folder.c_str());
    return 0;
}
