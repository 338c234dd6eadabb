// ui/UiTextures.h — the UI's textures: PNG pictures from content/ (decoded with stb_image,
// uploaded once) and font atlases, through a TextureUploader. Without a renderer (headless)
// a null uploader hands out made-up ids, so layout and draw lists still build and test.
// A missing or unreadable picture logs one line and draws as plain colour (texture 0).
// Does not draw; changing the uploader forgets every id so they upload again.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/render/Overlay2D.h"
#include "platform/render/TextureBudget.h"

namespace tv {

struct FontAtlas;

class NullTextureUploader : public TextureUploader {
public:
    uint32_t uploadTexture(int width, int height, int channels, const uint8_t* pixels) override { return next_++; }

private:
    uint32_t next_ = 1;
};

struct UiPicture {
    uint32_t texture = 0;  // 0: not loaded, draw plain colour
    glm::ivec2 size{0};    // pixels
};

class UiTextures {
public:
    explicit UiTextures(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    // nullptr: the built-in null uploader.
    void setUploader(TextureUploader* uploader);
    TextureUploader& uploader() { return uploader_ ? *uploader_ : null_; }

    const UiPicture& picture(const std::string& relativePath);
    uint32_t atlas(const FontAtlas& atlas);
    size_t pictureCount() const { return pictures_.size(); }
    const TextureBudget& budget() const { return budget_; }

private:
    std::string contentDir_;
    TextureUploader* uploader_ = nullptr;
    NullTextureUploader null_;
    std::unordered_map<std::string, UiPicture> pictures_;
    TextureBudget budget_;
    std::unordered_map<const FontAtlas*, uint32_t> atlases_;
};

}  // namespace tv
