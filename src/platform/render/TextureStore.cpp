/*
 * Owns the GL textures and hands out ids that index textures_. A content path goes through
 * forPath(): cache lookup, confinement to the content folder, decoding, budget, row flip, upload
 * with mipmaps. Raw pixels go through upload(), which uses neither cache nor budget. Entries are
 * not removed before the destructor, so an id keeps its meaning for the life of the store, and the
 * GL context has to be current until the store is gone.
 */
#include "platform/render/TextureStore.h"

#include <cstring>
#include <string>

#include <epoxy/gl.h>
#include "platform/core/ContentPath.h"
#include "platform/core/Log.h"
#include "platform/render/PngFile.h"

namespace tv {


void flipImageRows(uint8_t* rgba, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from the outside inwards; with height 5 it swaps 0 with 4 and 1 with 3, and the
    // middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba + y * row;
        uint8_t* b = rgba + (height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
}

TextureStore::TextureStore(std::string contentDir) : contentDir_(std::move(contentDir)) {
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t magenta[16] = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
    // Has to come first: 0 is what forPath() returns for an empty path, upload() for a bad image,
    // and what glTexture() falls back to.
    upload(1, 1, 4, white);  // id 0 by construction
    magenta_ = upload(2, 2, 4, magenta);
}

TextureStore::~TextureStore() {
    for (unsigned t : textures_) glDeleteTextures(1, &t);
}

uint32_t TextureStore::add(unsigned glTex) {
    textures_.push_back(glTex);
    return static_cast<uint32_t>(textures_.size() - 1);
}

uint32_t TextureStore::upload(int width, int height, int channels, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels || (channels != 1 && channels != 4)) {
        Log::error("render: uploadTexture was given a bad image (" + std::to_string(width) + "x" + std::to_string(height) +
                   ", " + std::to_string(channels) + " channels); using white");
        return 0;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 wide would
    // be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels == 4) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Reads as white with the coverage in alpha, however a shader samples it.
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // This texture has no mipmaps, and GL's default minifying filter needs them; without this line
    // it would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return add(t);
}

uint32_t TextureStore::forPath(const std::string& rel) {
    if (rel.empty()) return 0;
    // Failed paths are cached too, as the magenta id, so a bad file is logged once and not tried
    // again.
    if (auto it = byPath_.find(rel); it != byPath_.end()) return it->second;
    uint32_t id = magenta_;
    auto full = confineToContent(contentDir_, rel);
    // The file is read only once the path is confined; otherwise the path's own error is carried
    // along and reported below.
    auto img = full ? readPngFile(*full) : Result<RgbaImage>(full.error());
    if (!full) {
        Log::error("render: texture " + full.error().text() + "; using magenta");
    } else if (!img) {
        Log::error("render: texture '" + rel + "': " + img.error().text() + "; using magenta");
    } else {
        // Goes before the flip and the upload, as halving replaces the pixels and the width and
        // height both of them use.
        budget_.fit(*img, rel);
        // Files run top row first; uv (0, 0) is the image's bottom-left corner.
        flipImageRows(img->pixels.data(), img->width, img->height);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Albedo is authored in sRGB; sampling returns linear values for the lighting.
        // Ground textures cover most of the view: they stay as stored and the lit shader
        // squares them, one multiply a pixel rather than a software renderer's decode of
        // every texel it filters.
        const bool ground = rel.rfind("textures/ground/", 0) == 0;
        glTexImage2D(GL_TEXTURE_2D, 0, ground ? GL_RGBA8 : GL_SRGB8_ALPHA8, img->width, img->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img->pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeat: flowing water scrolls its offset for ever.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        id = add(t);
        mipmapped_.push_back(id);
        if (ground) {
            // Grows only when a ground texture arrives; isGround() answers false for ids past the
            // end. The new id is textures_.size() - 1, so it fits.
            ground_.resize(textures_.size(), false);
            ground_[id] = true;
        }
    }
    byPath_[rel] = id;
    return id;
}

void TextureStore::setTrilinear(bool trilinear) {
    if (trilinear == trilinear_) return;
    trilinear_ = trilinear;
    // Textures from upload() are left out: they have no mip levels for these filters to read.
    for (uint32_t id : mipmapped_) {
        glBindTexture(GL_TEXTURE_2D, textures_[id]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
}

}  // namespace tv
