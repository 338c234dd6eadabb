/*
 * Compares a breaker's declared stage count with the breaks its job needs and returns the mismatch
 * as text, empty when they agree.
 */
#include "tasks/special/DrillParts.h"

#include <cmath>

namespace special {

std::string drillPartsProblem(const std::string& className, bool hasStage, int32_t stages, float total) {
    if (!hasStage && stages == 0) return {};
    if (!hasStage) return className + ": " + std::to_string(stages) + " stages declared without a stage function";
    // Rounded up because breaks are whole: a total of 2.5 needs 3.
    const int32_t breaks = static_cast<int32_t>(std::ceil(total));
    if (stages != breaks)
        return className + ": stage effects for " + std::to_string(stages) + " breaks, but its job breaks " +
               std::to_string(breaks) + " rocks";
    return {};
}

}  // namespace special
