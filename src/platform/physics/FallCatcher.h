// physics/FallCatcher.h — the floor under the world. The ground's collider ends somewhere;
// a body that leaves it would fall for ever. Every non-kinematic body that drops `depth`
// metres below the top of `ground`'s box collider is put back, at rest, on the last pose it
// held over the ground's area (at least `margin` metres in from its edge). Poses are taken
// five times a second; a body never seen over the ground is left alone.
//   {"type": "FallCatcher", "ground": "Site/Ground", "depth": 10}
#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;
class Rigidbody;

class FallCatcher : public Component {
public:
    Ref<SceneObject> ground;  // holds the box collider the world stands on
    float depth = 10;         // metres below the ground's top that count as fallen
    float margin = 3;         // metres in from the area's edge a safe pose must be

    void fixedUpdate() override;
    int caught() const { return caught_; }  // bodies put back so far
    // Whether a body placed at `x, z` would stand on the ground's area (`margin` in from its
    // edge); true when there is no ground to judge by.
    bool standsOnGround(const glm::vec3& at) const;

    static void registerType(ReflectionRegistry& reg);

private:
    struct Area {
        glm::vec2 min{0}, max{0};
        float top = 0;
    };
    struct SafePose {
        Ref<Rigidbody> body;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    bool groundArea(Area& out) const;
    SafePose* poseOf(const Rigidbody& body);

    std::vector<SafePose> safe_;
    int step_ = 0;
    int caught_ = 0;
};

}  // namespace tv
