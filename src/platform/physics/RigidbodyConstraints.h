// physics/RigidbodyConstraints.h — the six freeze flags of a rigid body, on world axes. A
// frozen axis neither moves nor turns however hard the body is pushed; with all six set the
// body stands like a wall until released. Scene files write the flags by name.
#pragma once

namespace tv {

struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    static RigidbodyConstraints all() { return {true, true, true, true, true, true}; }
    static RigidbodyConstraints none() { return {}; }
    static RigidbodyConstraints position() { return {true, true, true, false, false, false}; }
    static RigidbodyConstraints rotation() { return {false, false, false, true, true, true}; }
    bool isAll() const { return *this == all(); }
    bool isNone() const { return *this == none(); }
    bool operator==(const RigidbodyConstraints&) const = default;
};

}  // namespace tv
