// scene/AssetPath.h — a reference to a file under content/ (a sound, a texture, a prefab).
// Loading and the fallback for a missing file belong to whoever uses it; each resolves the
// path with confineToContent (core/ContentPath.h), so a link out of content/ is refused too.
#pragma once
#include <string>

namespace tv {

struct AssetPath {
    std::string path;  // relative to the content folder, e.g. "sounds/engine.wav"
    bool empty() const { return path.empty(); }
    bool operator==(const AssetPath&) const = default;
};

}  // namespace tv
