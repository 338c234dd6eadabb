// tasks/earthworks/SitePlan.h — the table form of one dig or dump site's scripted job: a list
// of steps, each a list of acts done in order. An act either does something at once (lock,
// fire an event, freeze the machine…) or starts an animation whose completion runs a named
// step. The eight site classes differ only in their tables (SitePlans.cpp); one runner
// (SiteSequence.h) plays any of them.
//
// Plain data, no behaviour. Step indices count from 0 (step 0 runs at the trigger entry).
#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace earthworks {

// What an act does. Acts that need a designer reference end the sequence when it is unset.
enum class Op {
    // Entry bookkeeping.
    Lock,               // own Lock := true
    FireEvents,         // fire `events`
    Count,              // the class count += 1
    StopUnlessCounted,  // end the sequence here if the class count is below 1
    HideSpot,           // after `seconds`: the entering object's mesh renderer off
    HideSpotOrRemoveOn13,  // as HideSpot, but deactivate the object while the level is 13
    Freeze,             // every constraint of `vehcile`'s rigid body on
    Release,            // every constraint off
    // Joints and the rear arm controller's stored angles.
    Turn,               // rotate `part` to Euler `v` over `seconds` (linear, shortest way)
    StoreElbow,         // RA.myRotation_Arrow3 := v
    StoreArm,           // RA.myRotation_Arrow2 := v
    CopyAngles,         // the elbow's and arm's current local Euler angles into the stored angles
    SetBracket,         // Mounting_Hardware_Arrow4's local Euler angles := v at once
    // The load in the bucket and the partner site.
    ShowLoad,           // pickmesh active and the LOADED cue; with `seconds` >= 0, after a wait that long
    HideLoad,           // mesh inactive
    UnlockPartner,      // partner's Lock := false
    ResetPartnerCount,  // partner class's setcount(0)
    ResetOwnCount,      // own class count := 0
    FireAfter,          // fire `after`
    // The dump's pile and effects.
    ActivateSelf,       // the site's own scene object active
    ShowParticle,       // particle active
    ShowLoaderParticle, // loaderparticle active; with `seconds` >= 0, through a routine
    HideParticles,      // particle and loaderparticle inactive
    ShowDirt,           // dirt active
    GrowPile,           // children 0..5 of dirt: scale to (v.x, y + v.y, v.z) over `seconds`
    GrowTop,            // child 0 of dirt: the same animation once more; its end runs `then`
    // Progress and completion.
    FillBar,            // the level bar's fill to count / 3 over `seconds`, and the DUMPED cue
    CompleteLevel,      // GameManager.LevelComplete now
    LateComplete,       // own latelevelcomplete as a delayed call after `seconds`
    FireProcessComplete,
    Extraplace,
    LayPipes,
    MarkersOff,         // the screen-marker layer stops drawing
};

// Joints that Turn animates.
enum class Part { Arm, Elbow, Hand };

// Acts marked onThird run only when the class count has reached the dumps a level needs.
enum class When { Always, Third };

struct Act {
    Op op = Op::Lock;
    Part part = Part::Arm;   // Turn only
    glm::vec3 v{0.0f};       // angles in degrees; for the pile (x, rise in y, z)
    float seconds = -1.0f;   // duration or wait; < 0 = at once
    int then = -1;           // step run when the animation completes; -1 = none
    When when = When::Always;
};

struct Step {
    std::vector<Act> acts;
};

struct SitePlan {
    bool logsEntry = false;  // the "<tag><Lock>" diagnostic line on every entry
    std::vector<Step> steps;
};

// Table-writing shorthands.
constexpr Act act(Op op) { return Act{.op = op}; }
constexpr Act act(Op op, glm::vec3 v) { return Act{.op = op, .v = v}; }
// `seconds` as a wait (routines, delayed calls) …
constexpr Act later(Op op, float seconds) { return Act{.op = op, .seconds = seconds}; }
// … or as a duration (the bar).
constexpr Act over(Op op, float seconds) { return Act{.op = op, .seconds = seconds}; }
constexpr Act onThird(Op op, float seconds = -1.0f) { return Act{.op = op, .seconds = seconds, .when = When::Third}; }
constexpr Act turn(Part part, glm::vec3 euler, float seconds, int then = -1) {
    return Act{.op = Op::Turn, .part = part, .v = euler, .seconds = seconds, .then = then};
}
// The second scale animation on the pile's child 0, whose end runs `then`.
constexpr Act growTop(glm::vec3 rise, float seconds, int then) {
    return Act{.op = Op::GrowTop, .v = rise, .seconds = seconds, .then = then};
}
constexpr Act grow(glm::vec3 rise, float seconds) { return Act{.op = Op::GrowPile, .v = rise, .seconds = seconds}; }

// Dumps of one class that complete a level, and the bar's denominator.
constexpr int kDumpsPerLevel = 3;

}  // namespace earthworks
