/*
 * Keeps the pictures a run loads within a memory limit by shrinking them before they are counted.
 * fit() weighs an image with costOf() against what used_ leaves free, calls halve() until it
 * passes or gets down to kMinSide, then adds the final cost to used_. Nothing lowers used_ again,
 * so pictures loaded late are the likelier ones to shrink.
 */
#include "platform/render/TextureBudget.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace tv {

std::size_t TextureBudget::costOf(int width, int height) {
    const std::size_t base = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The levels add 1/4 + 1/16 + ..., about a third: 1024x1024 costs 4194304 + 1398101 = 5592405
    // bytes.
    return base + base / 3;
}

RgbaImage TextureBudget::halve(const RgbaImage& in) {
    RgbaImage out;
    out.width = std::max(1, (in.width + 1) / 2);
    out.height = std::max(1, (in.height + 1) / 2);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Clamping repeats the last column or row of an odd edge: width 5 becomes
                        // 3, and output column 2 reads column 4 twice.
                        const int sx = std::min(in.width - 1, 2 * x + dx), sy = std::min(in.height - 1, 2 * y + dy);
                        sum += in.pixels[(static_cast<std::size_t>(sy) * in.width + sx) * 4 + c];
                    }
                // Adding 2 rounds to nearest; four samples of 255 still give 255.
                out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

void TextureBudget::fit(RgbaImage& image, const std::string& label) {
    const int w0 = image.width, h0 = image.height;
    // Pictures at kMinSide are counted even when they don't fit, so used_ may pass limit_; the
    // unsigned subtraction would then wrap.
    const std::size_t left = used_ < limit_ ? limit_ - used_ : 0;
    auto tooBig = [&] {
        return std::max(image.width, image.height) > kMaxSide || costOf(image.width, image.height) > left;
    };
    while (tooBig() && std::max(image.width, image.height) > kMinSide) image = halve(image);
    if (image.width != w0 || image.height != h0)
        Log::warning("render: picture '" + Log::printable(label, 120) + "' is " + std::to_string(w0) + "x" + std::to_string(h0) +
                     ", above the texture budget; drawn at " + std::to_string(image.width) + "x" + std::to_string(image.height));
    used_ += costOf(image.width, image.height);
}

}  // namespace tv
