// physics/ShapeChecks.h — small helpers the collider types share for checking designer values
// and sizing Bullet shapes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tv::shapes {

constexpr float kPi = 3.14159265358979f;

inline bool positive(float v) { return std::isfinite(v) && v > 0; }

inline std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Bullet keeps a collision margin inside box-like shapes; a small box needs a small one.
inline float marginFor(float smallestHalfExtent) { return std::min(0.04f, 0.2f * smallestHalfExtent); }

}  // namespace tv::shapes
