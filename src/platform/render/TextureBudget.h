// render/TextureBudget.h — how much memory the pictures a run loads may take. Each decoded
// image is checked before upload: one larger than kMaxSide, or one that would take the run
// past its budget, is halved (a 2x2 box filter) until it fits, with one log line naming it.
// Everything we ship (89 pictures, 38 MB as RGBA) fits whole; a damaged or oversized asset
// (an 8192-a-side PNG is 256 MB before its mipmaps) costs blur, not the phone's memory.
// Counts bytes as RGBA8 plus a third for mipmaps; knows nothing of GL.
#pragma once
#include <cstddef>
#include <string>

#include "platform/render/PngFile.h"

namespace tv {

class TextureBudget {
public:
    static constexpr int kMaxSide = 2048;
    static constexpr std::size_t kDefaultBytes = 128u << 20;
    static constexpr int kMinSide = 16;  // the smallest a picture is halved to

    explicit TextureBudget(std::size_t bytes = kDefaultBytes) : limit_(bytes) {}

    // Fits `image` (halving it as often as needed) and counts it as used. `label` names it
    // in the log line.
    void fit(RgbaImage& image, const std::string& label);
    std::size_t used() const { return used_; }
    std::size_t limit() const { return limit_; }

    // Bytes a picture of this size takes on the GPU with its mipmaps.
    static std::size_t costOf(int width, int height);
    // Half the size in each direction (odd edges rounded up), each pixel the mean of its 2x2.
    static RgbaImage halve(const RgbaImage& image);

private:
    std::size_t limit_;
    std::size_t used_ = 0;
};

}  // namespace tv
