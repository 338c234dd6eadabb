// level/updateHand.h — holds the rear arm's fourth joint at a fixed stored orientation while
// a designer flag asks for it: `zero` stores (170, 0, 0), `right` stores (170, −76.77301, z).
// It only overwrites RearArron's stored angle; RearArron applies it to the joint.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class ReflectionRegistry;
}
class RearArron;

class updateHand : public tv::Component {
public:
    bool zero = false;
    bool right = false;
    tv::Ref<RearArron> obj;
    glm::vec3 v{0};  // degrees about x, y, z

    void update() override;
    // Stores v as the bucket joint's angle and turns the joint there at once.
    void setmyRotation_Arrow4();

    static void registerType(tv::ReflectionRegistry& reg);
};
