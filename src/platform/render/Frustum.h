// render/Frustum.h — the six planes of a view-projection volume (GL clip space, depth −1..1)
// and sphere tests against them. Pure maths: used for camera and shadow culling alike.
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace tv {

struct Sphere {
    glm::vec3 centre{0};
    float radius = 0;
};

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProj);
    // True when some part of the sphere may be inside (conservative near the corners).
    bool intersects(const Sphere& s) const;

    enum Plane { Left, Right, Bottom, Top, Near, Far };
    const glm::vec4& plane(Plane p) const { return planes_[p]; }

private:
    std::array<glm::vec4, 6> planes_{};  // xyz inward normal, w offset; unit length
};

// The world-space bounding sphere of local bounds under a model matrix.
Sphere boundingSphere(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model);

}  // namespace tv
