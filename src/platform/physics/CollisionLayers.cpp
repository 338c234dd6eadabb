/*
 * Keeps layer names, whose position is the layer's index, and one 32-bit row per layer saying
 * which others it meets.
 */
#include "platform/physics/CollisionLayers.h"

namespace tv {

CollisionLayers::CollisionLayers() {
    // Rows of layers not yet defined are filled too, so define() need not touch the masks.
    masks_.fill(kAll);
    for (const char* n : {"default", "machine", "ground", "triggers", "debris"}) names_.emplace_back(n);
    setCollides(indexOf("machine"), indexOf("debris"), false);
}

int CollisionLayers::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

int CollisionLayers::define(std::string_view name) {
    if (int i = indexOf(name); i >= 0) return i;
    if (count() >= kMaxLayers || name.empty()) return -1;
    names_.emplace_back(name);
    return count() - 1;
}

void CollisionLayers::setCollides(int a, int b, bool collide) {
    // Drops the -1 that indexOf gives for unknown names, and keeps the shifts below 32.
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
    auto set = [collide](uint32_t& m, int bit) { m = collide ? (m | (1u << bit)) : (m & ~(1u << bit)); };
    set(masks_[static_cast<size_t>(a)], b);
    set(masks_[static_cast<size_t>(b)], a);
}

// With the built-in layers, "default" and "ground" are bits 0 and 2, giving 5.
uint32_t CollisionLayers::maskOf(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (auto n : names)
        if (int i = indexOf(n); i >= 0) m |= 1u << i;
    return m;
}

}  // namespace tv
