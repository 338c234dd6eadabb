#include "platform/ui/UiTextures.h"

#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/ui/Font.h"

namespace tv {

void UiTextures::setUploader(TextureUploader* uploader) {
    if (uploader == uploader_) return;
    uploader_ = uploader;
    pictures_.clear();
    atlases_.clear();
}

const UiPicture& UiTextures::picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    UiPicture& p = pictures_[path];
    if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
        Log::warning("ui picture \"" + path + "\": must name a file under content/");
        return p;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load((contentDir_ + "/" + path).c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::warning("ui picture \"" + path + "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable") +
                     "; drawn as plain colour");
        return p;
    }
    p.texture = uploader().uploadTexture(w, h, 4, pixels);
    p.size = {w, h};
    stbi_image_free(pixels);
    return p;
}

uint32_t UiTextures::atlas(const FontAtlas& a) {
    auto it = atlases_.find(&a);
    if (it != atlases_.end()) return it->second;
    uint32_t id = uploader().uploadTexture(a.width, a.height, 1, a.pixels.data());
    atlases_[&a] = id;
    return id;
}

}  // namespace tv
