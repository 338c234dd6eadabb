// render/TextureStore.h — the GL textures renderers and the UI draw with, by id: 0 is plain
// white, content PNGs are loaded once by path (sRGB, mipmapped, repeating), UI images are
// uploaded as given (RGBA8, or one channel read as white with coverage in alpha).
// A missing, damaged or truncated file, or a path leaving the content folder (links
// followed), gives the magenta texture and one log line. Needs a current GL context.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/TextureBudget.h"

namespace tv {

class TextureStore {
public:
    explicit TextureStore(std::string contentDir);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    uint32_t forPath(const std::string& relativePath);
    // Trilinear (smooth between mip levels) or one mip level per pixel: half the texel reads,
    // which is most of a software renderer's cost on a textured site. Applies to content
    // textures loaded so far and later.
    void setTrilinear(bool trilinear);
    uint32_t upload(int width, int height, int channels, const uint8_t* pixels);
    unsigned glTexture(uint32_t id) const { return id < textures_.size() ? textures_[id] : textures_[0]; }
    uint32_t magenta() const { return magenta_; }
    // Loaded from textures/ground/: the lit shader breaks up their tiling.
    bool isGround(uint32_t id) const { return id < ground_.size() && ground_[id]; }

private:
    uint32_t add(unsigned glTexture);

    std::string contentDir_;
    std::vector<unsigned> textures_;  // index = id
    std::vector<bool> ground_;        // index = id
    std::vector<uint32_t> mipmapped_; // content textures, whose filter follows setTrilinear
    bool trilinear_ = true;
    std::unordered_map<std::string, uint32_t> byPath_;
    TextureBudget budget_;  // content pictures; the UI's own have theirs
    uint32_t magenta_ = 0;
};

// Turns an RGBA8 image upside down in place (GL rows run bottom-up, image files top-down).
void flipImageRows(uint8_t* rgba, int width, int height);

}  // namespace tv
