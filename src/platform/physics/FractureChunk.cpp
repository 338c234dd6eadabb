/*
 * Turns a fixed wall piece into a free body and announces it. breakLoose marks the chunk loose,
 * moves it out of the wall, gives it a dynamic body, tells the physics system, applies the impulse
 * and only then emits the signals, so listeners see a finished loose chunk. Enabling, disabling
 * and changing destructible also report to the physics system through refresh.
 */
#include "platform/physics/FractureChunk.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FractureWall.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

bool FractureChunk::hasRigidbody() const { return object().getComponent<Rigidbody>() != nullptr; }

FractureWall* FractureChunk::wall() const {
    // The search starts at the parent, so a wall component on the chunk's own object is not found.
    SceneObject* p = object().parent();
    return p ? p->getComponentInParent<FractureWall>() : nullptr;
}

float FractureChunk::breakImpulse() const {
    FractureWall* w = wall();
    return w ? w->breakImpulse() : FractureWall::kDefaultBreakImpulse;
}

void FractureChunk::setDestructible(bool on) {
    destructible_ = on;
    refresh();
}

void FractureChunk::refresh() {
    if (!hasRuntime()) return;
    if (auto* system = runtime().get<PhysicsSystem>()) system->chunkChanged(*this);
}

void FractureChunk::onEnable() { refresh(); }

void FractureChunk::onDisable() { refresh(); }

void FractureChunk::breakLoose(const glm::vec3& impulse) {
    if (loose_ || !destructible_ || destroyed()) return;
    // Set before any signal goes out, so a listener that calls breakLoose again returns at the
    // check above.
    loose_ = true;
    // Looked up before the reparenting below, after which wall() would no longer find it.
    FractureWall* w = wall();
    SceneObject& o = object();
    // Out of the wall, so that it turns freely whatever the wall's scale.
    if (w) o.setParent(w->object().parent(), true);
    Rigidbody* body = o.getComponent<Rigidbody>();
    if (!body) body = &o.addComponent<Rigidbody>();
    body->setKinematic(false);
    if (w) {
        body->setMass(w->chunkMass());
        // Triggers keep their layer; only solid colliders move to the loose one.
        for (Collider* c : o.getComponents<Collider>())
            if (!c->isTrigger()) c->setLayer(w->looseLayer());
    }
    refresh();
    if (impulse != glm::vec3(0)) body->addForce(impulse, ForceMode::Impulse);
    if (w && w->looseLifetime() > 0) {
        SceneObject* self = &o;
        invoke("despawn", w->looseLifetime(), [self] {
            if (self->scene()) self->scene()->destroy(*self);
        });
    }
    // A listener may destroy this chunk, so the handle is tested before each later emit.
    Ref<FractureChunk> alive(this);
    cameLoose_.emit(*this);
    if (w && alive) {
        ++w->looseCount_;
        w->chunkLoose_.emit(*this);
    }
    if (alive && hasRuntime())
        if (auto* system = runtime().get<PhysicsSystem>()) system->chunkLoose().emit(*this);
}

void FractureChunk::registerType(ReflectionRegistry& reg) {
    reg.component<FractureChunk>("FractureChunk")
        .field("destructible", &FractureChunk::destructible_)
        .op("BreakLoose", &FractureChunk::BreakLoose);
}

}  // namespace tv
