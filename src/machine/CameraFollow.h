// machine/CameraFollow.h — the orbit camera's arithmetic for follow mode and for staying above
// the ground. Holds no state and reads no scene.
#pragma once
#include <optional>

#include <glm/glm.hpp>

// Yaw (degrees, the orbit's convention: 0 looks along +Z, 90 along +X) of a heading seen from
// above; nothing when the heading points straight up or down.
std::optional<float> headingYaw(const glm::vec3& forward);

// Moves an unbounded yaw toward a heading the short way round, by the share 1 − e^(−rate·dt)
// of what is left, so the ease is the same at any frame rate.
float easeYawToward(float yaw, float heading, float rate, float dt);

// The pitch (degrees) that puts a camera `distance` from its target `rise` metres above it.
float lowestPitchAbove(float rise, float distance);
