/*
 * Plays an endless dig-and-dump scene as a chain of tweens. start enters at step 1; the completion
 * of each step's tween calls step with the next number, and step 13 goes back to the beginning
 * through repeat. No separate state is kept: the pending tween is the place in the script. A
 * missing part starts no tween, so the chain simply stops there.
 */
#include "tasks/special/exanimation.h"

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/special/SpecialActions.h"

namespace {

constexpr int kPiles = 6;

const glm::vec3 kDigSpot{69.27f, 13.27426f, -282.85f};
const glm::vec3 kDumpSpot{66.49f, 13.27426f, -280.45f};
const glm::vec3 kArmDown{-20, 0, 0};
const glm::vec3 kElbowIn{7.66f, 0, 0};
const glm::vec3 kElbowOut{90, 0, 0};
const glm::vec3 kHandDig{-31.5f, -79.313f, -8.248f};
const glm::vec3 kHandCurled{-120, -79.313f, -8.248f};
const glm::vec3 kHandOpen{0, -79.313f, -8.248f};
const glm::vec3 kFacingDump{0, 0, 0};
const glm::vec3 kFacingDig{0, -49.198f, 0};

}  // namespace

void exanimation::start() { repeat(); }

void exanimation::repeat() { step(1); }

void exanimation::step(int n) {
    tv::TweenSystem& tweens = runtime().tweens();
    // The lambda holds a plain this, so it is wrapped to do nothing once the component has gone.
    auto next = [this](int m) { return special::whileAlive(*this, [this, m] { step(m); }); };
    auto move = [&](tv::Ref<tv::SceneObject>& o, const glm::vec3& to, int then) {
        if (!o) return;
        tweens.moveLocal(*o, to, speed).setEase(tv::Ease::Linear).onComplete(next(then));
    };
    // A `then` of 0 starts the turn without a follow-up. The null result lets step 13 notice a
    // missing part.
    auto turn = [&](tv::Ref<tv::SceneObject>& o, const glm::vec3& to, int then) -> tv::Tween* {
        if (!o) return nullptr;
        tv::Tween& t = tweens.rotateLocalEuler(*o, to, speed).setEase(tv::Ease::Linear);
        if (then > 0) t.onComplete(next(then));
        return &t;
    };
    switch (n) {
        case 1: move(vehcile, kDigSpot, 2); break;
        case 2: turn(arm, kArmDown, 3); break;
        case 3: turn(elbow, kElbowIn, 4); break;
        case 4: turn(hand, kHandDig, 5); break;
        case 5:
            // The hand's mesh appears before the arm swings back from -20 to 0 degrees, so it is
            // visible during the whole lift.
            if (!handmesh) return;
            handmesh->setActive(true);
            turn(arm, glm::vec3(0), 6);
            break;
        case 6: turn(hand, kHandCurled, 7); break;
        case 7: move(vehcile, kDumpSpot, 8); break;
        case 8: turn(vehcile, kFacingDump, 9); break;
        case 9: turn(elbow, kElbowOut, 10); break;
        case 10: turn(hand, kHandOpen, 11); break;
        case 11: {
            if (!particle || !dirt) return;
            particle->setActive(true);
            dirt->setActive(true);
            // All seven growths start from the heights of this moment; pile 0 has two.
            for (int i = 0; i <= kPiles; ++i) {
                // i runs from 0 to 6 and 6 % 6 is 0, so the last growth lands on pile 0 again.
                // Only that one carries the follow-up; giving it to all seven would start step 12
                // seven times.
                tv::SceneObject* pile = dirt->child(static_cast<size_t>(i % kPiles));
                if (!pile) return;
                // The target builds on the present height, so the piles grow further with each
                // round, while x and z go to 1.
                glm::vec3 to{1, pile->transform().localScale().y + kGrowStep, 1};
                tv::Tween& t = tweens.scaleLocal(*pile, to, kGrowSeconds).setEase(tv::Ease::Linear);
                if (i == kPiles) t.onComplete(next(12));
            }
            break;
        }
        case 12:
            if (!particle) return;
            particle->setActive(false);
            turn(vehcile, kFacingDig, 13);
            break;
        case 13:
            // Both turns run side by side, and repeat starts the drive to the dig spot at once
            // without waiting for them. Steps 2 and 3 later aim at the same two angles, so each
            // still takes its time before the hand digs.
            if (!turn(arm, kArmDown, 0) || !turn(elbow, kElbowIn, 0)) return;
            repeat();
            break;
        default: break;
    }
}

void exanimation::registerType(tv::ReflectionRegistry& reg) {
    reg.component<exanimation>("exanimation")
        .field("vehcile", &exanimation::vehcile)
        .field("arm", &exanimation::arm)
        .field("elbow", &exanimation::elbow)
        .field("hand", &exanimation::hand)
        .field("handmesh", &exanimation::handmesh)
        .field("particle", &exanimation::particle)
        .field("dirt", &exanimation::dirt)
        .field("speed", &exanimation::speed)
        .op("repeat", &exanimation::repeat);
}
