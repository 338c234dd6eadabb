/*
 * Carries a scene's physics settings into the running PhysicsSystem when the component is enabled.
 * check() rehearses the layer list on a scratch CollisionLayers, so a bad list is refused before
 * the live one is touched. applyTo() then writes names and pairs, and the system refilters what is
 * already in its world.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSystem.h"

namespace tv {

// Layers are defined on the probe before the pairs are looked up, so a pair may name a built-in
// layer or one from this very list.
Result<void> PhysicsSettings::check() const {
    CollisionLayers probe;
    for (size_t i = 0; i < layers.size(); ++i)
        if (probe.define(layers[i]) < 0)
            return fail("layers: [" + std::to_string(i) + "] '" + layers[i] + "' is empty or one too many (" +
                        std::to_string(CollisionLayers::kMaxLayers) + " layers at most)");
    auto known = [&probe](const std::vector<LayerPair>& list, const char* name) -> Result<void> {
        for (size_t i = 0; i < list.size(); ++i)
            for (const std::string* n : {&list[i].a, &list[i].b})
                if (probe.indexOf(*n) < 0)
                    return fail(std::string(name) + ": [" + std::to_string(i) + "] unknown layer '" + *n + "'");
        return {};
    };
    if (auto r = known(ignore, "ignore"); !r) return r;
    if (auto r = known(meet, "meet"); !r) return r;
    return {};
}

// Names come first, or indexOf() would not find the new layers; a pair listed in both lists ends
// up colliding because meet is written last.
void PhysicsSettings::applyTo(CollisionLayers& target) const {
    for (auto& n : layers) target.define(n);
    for (auto& p : ignore) target.setCollides(target.indexOf(p.a), target.indexOf(p.b), false);
    for (auto& p : meet) target.setCollides(target.indexOf(p.a), target.indexOf(p.b), true);
}

void PhysicsSettings::onEnable() {
    if (!hasRuntime()) return;
    auto* system = runtime().get<PhysicsSystem>();
    if (!system) return;
    if (auto r = check(); !r) {
        Log::error("\"" + object().path() + "\" PhysicsSettings." + r.error().text() + " (settings not applied)");
        return;
    }
    applyTo(system->layers());
    // Objects added earlier were filtered by the old matrix, so they are refiltered once the new
    // one is complete.
    system->layersChanged();
    system->setGravity(gravity);
}

void PhysicsSettings::registerType(ReflectionRegistry& reg) {
    reg.structType<LayerPair>("LayerPair").field("a", &LayerPair::a).field("b", &LayerPair::b);
    reg.component<PhysicsSettings>("PhysicsSettings")
        .field("gravity", &PhysicsSettings::gravity)
        .field("layers", &PhysicsSettings::layers)
        .field("ignore", &PhysicsSettings::ignore)
        .field("meet", &PhysicsSettings::meet)
        .validate([](PhysicsSettings& s) { return s.check(); });
}

}  // namespace tv
