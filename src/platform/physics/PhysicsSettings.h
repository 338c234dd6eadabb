// physics/PhysicsSettings.h — the designer's physics settings for a scene: gravity, extra
// collision layers and which layer pairs do not meet. Placed once in a scene (first, so that
// colliders find their layers); when enabled it applies itself to the PhysicsSystem.
//   {"type": "PhysicsSettings", "layers": ["rubble"],
//    "ignore": [{"a": "machine", "b": "rubble"}], "meet": [{"a": "machine", "b": "debris"}]}
// The built-in layers are default, machine, ground, triggers, debris; machine–debris does not
// meet unless listed under "meet". Unknown layer names are scene-file errors.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class CollisionLayers;

struct LayerPair {
    std::string a;
    std::string b;
};

class PhysicsSettings : public Component {
public:
    glm::vec3 gravity{0, -9.81f, 0};  // m/s²
    std::vector<std::string> layers;  // added after the built-in ones
    std::vector<LayerPair> ignore;    // pairs that pass through each other
    std::vector<LayerPair> meet;      // pairs that collide (applied after ignore)

    Result<void> check() const;
    // Writes the layers and matrix into `target` (check() passed).
    void applyTo(CollisionLayers& target) const;

    void onEnable() override;

    static void registerType(ReflectionRegistry& reg);
};

}  // namespace tv
