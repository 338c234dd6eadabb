/*
 * Gets six inward-facing planes from a view-projection matrix and tests spheres against them;
 * boundingSphere makes such spheres from a mesh's local bounds.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace tv {

Frustum::Frustum(const glm::mat4& m) {
    // Gribb & Hartmann: each plane is the last row plus or minus one of the others.
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[Left] = r3 + r0;
    planes_[Right] = r3 - r0;
    planes_[Bottom] = r3 + r1;
    planes_[Top] = r3 - r1;
    planes_[Near] = r3 + r2;
    planes_[Far] = r3 - r2;
    for (auto& p : planes_) {
        float len = glm::length(glm::vec3(p));
        // Unit normals make the plane equation a true distance, which intersects() compares with a
        // radius.
        if (len > 0) p /= len;
    }
}

bool Frustum::intersects(const Sphere& s) const {
    for (const glm::vec4& p : planes_) {
        // A centre 2 units outside a plane is rejected with radius 1 but kept with radius 3.
        if (glm::dot(glm::vec3(p), s.centre) + p.w < -s.radius) return false;
    }
    return true;
}

Sphere boundingSphere(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model) {
    glm::vec3 centre = 0.5f * (localMin + localMax);
    glm::vec3 half = 0.5f * (localMax - localMin);
    // The largest axis scale keeps the sphere big enough under uneven scaling.
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(centre, 1)), glm::length(half) * scale};
}

}  // namespace tv
