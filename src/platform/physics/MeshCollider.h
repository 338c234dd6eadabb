// physics/MeshCollider.h — a collider from triangles: a static triangle mesh, or its convex
// hull when `convex` is set (the form a moving body needs). The triangles are the
// collider's own `vertices`/`indices` when given, otherwise the object's drawn mesh through
// the PhysicsSystem's mesh source (the app wires that to the renderer). A mesh without
// triangles is refused: a scene-file error at load, one log line at run time.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace tv {

class MeshCollider : public Collider {
public:
    Kind kind() const override { return Kind::Mesh; }
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }  // object space, metres
    const std::vector<int>& indices() const { return indices_; }           // three per triangle
    // Own triangles; empty vertices and indices mean "take the object's drawn mesh".
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    // The triangles in use (own or from the mesh source), for tests and debug drawing.
    const std::vector<glm::vec3>& usedVertices() const;
    const std::vector<int>& usedIndices() const;

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3& scale) const override;

    static void registerType(ReflectionRegistry& reg);

private:
    friend class PhysicsSystem;
    static Result<void> checkTriangles(const std::vector<glm::vec3>& v, const std::vector<int>& i, const char* what);

    bool convex_ = false;
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    // Filled by the system from its mesh source when the collider has no triangles of its own.
    std::vector<glm::vec3> sourcedVertices_;
    std::vector<int> sourcedIndices_;
};

}  // namespace tv
