/*
 * Gives a component's custom mesh back to the RenderSystem's library on destruction, and registers
 * the fields together with a validator for the mesh choice.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshData.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void MeshRenderer::onDestroy() {
    // RenderSystem::resolve sets this id when it adds custom geometry; 0 means the library holds
    // nothing of ours.
    if (!customMeshId_) return;
    if (auto* rs = RenderSystem::of(*this)) rs->meshes().remove(customMeshId_);
    customMeshId_ = 0;
}

void MeshRenderer::registerType(ReflectionRegistry& reg) {
    reg.component<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("vertices", &MeshRenderer::vertices)
        .field("indices", &MeshRenderer::indices)
        .field("normals", &MeshRenderer::normals)
        .field("uvs", &MeshRenderer::uvs)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("minQuality", &MeshRenderer::minQuality)
        .validate([](MeshRenderer& r) -> Result<void> {
            if (r.mesh == "custom") {
                // Built only to learn whether the geometry is acceptable, then dropped;
                // RenderSystem::resolve builds its own copy.
                auto m = makeCustomMesh(r.vertices, r.indices, r.normals, r.uvs);
                if (!m) return fail(m.error().text());
                return {};
            }
            if (!builtinMeshFromName(r.mesh))
                return fail("mesh: unknown mesh '" + r.mesh +
                            "' (box, cylinder, sphere, capsule, plane, cone, wedge or custom)");
            return {};
        });
}

}  // namespace tv
