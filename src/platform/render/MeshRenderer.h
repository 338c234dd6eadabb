// render/MeshRenderer.h — draws a mesh at its object with a material. The mesh is a built-in
// shape by name ("box", "cylinder", "sphere", "capsule", "plane", "cone", "wedge"; sizes in
// MeshData.h) or "custom" with vertices and triangle indices from the scene file.
// Disabling the component hides the mesh; the object and its collider stay.
// Works headless (fields, enable flag) but draws only when a RenderSystem runs.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

namespace tv {

class ReflectionRegistry;

class MeshRenderer : public RenderComponent<MeshRenderer> {
public:
    std::string mesh = "box";
    // "custom" only: object-space vertices (metres) and three indices per triangle; normals
    // and uvs are optional, one per vertex.
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    Material material;
    bool castShadows = true;
    // The lowest quality level (0 low, 3 medium, 5 high) this mesh is drawn at; below it the
    // mesh is neither drawn nor casts. Small dressing sets medium so low quality stays cheap.
    int minQuality = 0;

    // Call after changing `mesh` or the custom geometry at run time.
    void meshChanged() { meshDirty_ = true; }

    void onDestroy() override;

    static void registerType(ReflectionRegistry& reg);

private:
    friend class RenderSystem;
    size_t slot_ = 0;                 // index in the system's list
    // Resolved by the system when it gathers; `mesh`/texture changes are noticed by value.
    std::string resolvedMesh_;
    std::string resolvedTexture_;
    uint32_t meshId_ = 0;
    uint32_t customMeshId_ = 0;
    uint32_t textureId_ = 0;
    bool meshDirty_ = true;
    bool textureResolved_ = false;
    bool meshFailed_ = false;
    unsigned boundsVersion_ = 0;
    bool boundsValid_ = false;
    Sphere bounds_;
    bool mirrored_ = false;
    bool doubleSided_ = false;
};

}  // namespace tv
