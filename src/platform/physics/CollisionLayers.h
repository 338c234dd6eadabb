// physics/CollisionLayers.h — named collision layers and the symmetric matrix of which layers
// meet. A pair whose layers do not meet neither collides nor reports trigger overlaps, and
// wheels do not stand on it. Knows no Bullet objects; the world's broadphase filter asks it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class CollisionLayers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr uint32_t kAll = 0xffffffffu;

    // "default", "machine", "ground", "triggers", "debris": every pair meets except
    // machine–debris, so loose wall chunks and rubble never push the machine about.
    CollisionLayers();

    int count() const { return static_cast<int>(names_.size()); }
    const std::string& name(int layer) const { return names_[static_cast<size_t>(layer)]; }
    int indexOf(std::string_view name) const;  // -1 when unknown
    // Adds a layer that meets every layer; returns its index (the existing one when already
    // defined), or -1 when all kMaxLayers are taken.
    int define(std::string_view name);

    bool collides(int a, int b) const { return (masks_[static_cast<size_t>(a)] >> b) & 1u; }
    void setCollides(int a, int b, bool collide);
    uint32_t mask(int layer) const { return masks_[static_cast<size_t>(layer)]; }
    // Bits of the named layers (unknown names are skipped).
    uint32_t maskOf(std::initializer_list<std::string_view> names) const;

private:
    std::vector<std::string> names_;
    std::array<uint32_t, kMaxLayers> masks_{};
};

}  // namespace tv
