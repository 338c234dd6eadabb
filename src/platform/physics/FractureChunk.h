// physics/FractureChunk.h — one piece of a pre-fractured wall. It stays where it stands (a
// static collider) until a contact impulse of at least its wall's breakImpulse frees it, or
// breakLoose() is called; then it leaves the wall, gets a dynamic Rigidbody of the wall's
// chunkMass, moves to the wall's looseLayer and reports "came loose" exactly once: its own
// cameLoose signal, then its wall's chunkLoose, then the PhysicsSystem's chunkLoose.
// A chunk that is not `destructible` never comes loose.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Signal.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class FractureWall;

class FractureChunk : public Component {
public:
    bool destructible() const { return destructible_; }
    void setDestructible(bool on);
    bool isLoose() const { return loose_; }
    bool hasRigidbody() const;
    FractureWall* wall() const;
    float breakImpulse() const;  // N·s of contact impulse in one step that frees it

    // Frees the chunk now; `impulse` (N·s, world) is handed to its new body.
    void breakLoose(const glm::vec3& impulse = glm::vec3(0));
    void BreakLoose() { breakLoose(); }

    Signal<FractureChunk&>& cameLoose() { return cameLoose_; }

    void onEnable() override;
    void onDisable() override;

    static void registerType(ReflectionRegistry& reg);

private:
    void refresh();

    bool destructible_ = true;
    bool loose_ = false;
    Signal<FractureChunk&> cameLoose_;
};

}  // namespace tv
