/*
 * Returns a stateless callback that fills vertex and index lists from an object's MeshRenderer,
 * and reports false when it has no renderer, an unknown mesh name or no indices.
 */
#include "platform/physics/RendererMeshSource.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

MeshSource rendererMeshSource() {
    return [](const SceneObject& o, std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
        const MeshRenderer* r = o.getComponent<MeshRenderer>();
        if (!r) return false;
        if (r->mesh == "custom") {
            vertices = r->vertices;
            indices = r->indices;
            return !indices.empty();
        }
        // Built-in shapes are generated anew on each call, and just their positions are kept.
        auto kind = builtinMeshFromName(r->mesh);
        if (!kind) return false;
        MeshData mesh = makeBuiltinMesh(*kind);
        vertices.clear();
        for (auto& v : mesh.vertices) vertices.push_back(v.position);
        indices.assign(mesh.indices.begin(), mesh.indices.end());
        return !indices.empty();
    };
}

}  // namespace tv
