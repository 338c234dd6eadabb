// render/RenderComponent.h — the base of the engine's render components (mesh renderer,
// camera, light, scene lighting): while active and enabled they are signed in with the
// runtime's RenderSystem, so it never searches the scene for them. Without a RenderSystem
// (a bare headless runtime) they are plain data.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderSystem.h"

namespace tv {

template <class Self>
class RenderComponent : public Component {
public:
    void onEnable() override {
        if (auto* rs = RenderSystem::of(*this)) rs->add(static_cast<Self&>(*this));
    }
    void onDisable() override {
        if (system_) system_->remove(static_cast<Self&>(*this));
    }

protected:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;  // set while signed in
};

}  // namespace tv
