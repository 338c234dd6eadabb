/*
 * Caches uploaded textures for the UI, pictures by path and font atlases by address. A lookup
 * returns the cached entry or uploads through the current uploader and remembers the result.
 * Texture ids belong to the uploader that issued them, so switching it empties both caches and the
 * budget together.
 */
#include "platform/ui/UiTextures.h"

#include "platform/core/ContentPath.h"
#include "platform/core/Log.h"
#include "platform/render/PngFile.h"
#include "platform/ui/Font.h"

namespace tv {

void UiTextures::setUploader(TextureUploader* uploader) {
    // Setting the same uploader again keeps the caches; otherwise clearing them invalidates
    // references that picture() returned earlier.
    if (uploader == uploader_) return;
    uploader_ = uploader;
    pictures_.clear();
    atlases_.clear();
    budget_ = TextureBudget();  // every picture uploads again
}

const UiPicture& UiTextures::picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    // The entry exists before anything can fail, so a bad path stays cached with texture 0 and
    // size 0 and is neither read nor logged again until the uploader changes.
    UiPicture& p = pictures_[path];
    auto full = confineToContent(contentDir_, path);
    if (!full) {
        Log::warning("ui picture " + full.error().text() + "; drawn as plain colour");
        return p;
    }
    auto img = readPngFile(*full);
    if (!img) {
        Log::warning("ui picture \"" + path + "\": " + img.error().text() + "; drawn as plain colour");
        return p;
    }
    // Layout keeps the picture's own size; only the texture behind it may be smaller.
    p.size = {img->width, img->height};
    budget_.fit(*img, path);
    p.texture = uploader().uploadTexture(img->width, img->height, 4, img->pixels.data());
    return p;
}

uint32_t UiTextures::atlas(const FontAtlas& a) {
    // The key is the atlas's address, so pixels changed later in the same atlas are not uploaded
    // again.
    auto it = atlases_.find(&a);
    if (it != atlases_.end()) return it->second;
    uint32_t id = uploader().uploadTexture(a.width, a.height, 1, a.pixels.data());
    atlases_[&a] = id;
    return id;
}

}  // namespace tv
