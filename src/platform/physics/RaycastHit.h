// physics/RaycastHit.h — what a ray query found: where, facing which way, how far, and the
// collider (and through it the body and scene object) it met.
#pragma once
#include <glm/glm.hpp>

namespace tv {

class Collider;

struct RaycastHit {
    glm::vec3 point{0};       // world, metres
    glm::vec3 normal{0, 1, 0};  // world, unit length, facing the ray
    float distance = 0;       // metres from the ray origin
    Collider* collider = nullptr;
};

}  // namespace tv
