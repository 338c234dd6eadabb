// tasks/special/DrillParts.h — what a rock breaker class hands the drilling it shares
// (RockDrill.h) beyond the common fields: its stage effects, as a member pointer, null for a
// class that has none, and how many breaks they cover. Each breaker says its parts in one
// static `parts()` function; registration checks them, so a breaker whose stage effects do
// not cover the breaks its job needs (or that names a count without the function) stops the
// run at start, naming the class.
#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/ReflectionRegistry.h"

namespace special {

template <class Drill>
struct DrillParts {
    // Effects of the break that finds `brokenBefore` rocks broken, before the bar moves;
    // false ends that break at a missing piece.
    bool (Drill::*stage)(int32_t brokenBefore) = nullptr;
    int32_t stages = 0;  // breaks with stage effects, from the first
};

// The registration's check: the stage effects cover exactly the breaks of the job (the
// default-made instance's `total`).
std::string drillPartsProblem(const std::string& className, bool hasStage, int32_t stages, float total);

template <class Drill>
void checkDrillParts(tv::ReflectionRegistry& reg, const std::string& className, const DrillParts<Drill>& parts) {
    const Drill sample;
    std::string problem = drillPartsProblem(className, parts.stage != nullptr, parts.stages, sample.total);
    if (!problem.empty()) reg.reportProblem(problem);
}

}  // namespace special
