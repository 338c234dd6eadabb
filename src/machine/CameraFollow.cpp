/*
 * Angle arithmetic in degrees that keeps the orbit camera behind a heading and above the ground.
 */
#include "machine/CameraFollow.h"

#include <algorithm>
#include <cmath>

std::optional<float> headingYaw(const glm::vec3& forward) {
    if (std::fabs(forward.x) < 1e-4f && std::fabs(forward.z) < 1e-4f) return std::nullopt;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

float easeYawToward(float yaw, float heading, float rate, float dt) {
    // From yaw 350 to heading 10, −340 becomes +20, so the turn runs on through 360.
    float left = std::fmod(heading - yaw, 360.0f);
    if (left > 180) left -= 360;
    if (left < -180) left += 360;
    return yaw + left * (1.0f - std::exp(-rate * dt));
}

// A rise beyond the distance is clamped to 90 degrees.
float lowestPitchAbove(float rise, float distance) {
    return glm::degrees(std::asin(std::clamp(rise / distance, -1.0f, 1.0f)));
}
