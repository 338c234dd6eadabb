/*
 * Checks a site's plan against the parts its class provides, before the plan is run. For each act,
 * partsNeeded gives the set of required parts, checkPlan removes the provided ones, and whatever
 * remains is turned into an error text with the help of the two name functions. reportPlanProblems
 * passes that text to the registry. Nothing here keeps state or touches the scene.
 */
#include "tasks/earthworks/SiteParts.h"

#include "platform/scene/ReflectionRegistry.h"

namespace earthworks {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out an
// Op added without a name.
const char* opName(Op op) {
    switch (op) {
        case Op::Lock: return "Lock";
        case Op::FireEvents: return "FireEvents";
        case Op::Count: return "Count";
        case Op::StopUnlessCounted: return "StopUnlessCounted";
        case Op::HideSpot: return "HideSpot";
        case Op::HideSpotOrRemoveOn13: return "HideSpotOrRemoveOn13";
        case Op::Freeze: return "Freeze";
        case Op::Release: return "Release";
        case Op::Turn: return "Turn";
        case Op::StoreElbow: return "StoreElbow";
        case Op::StoreArm: return "StoreArm";
        case Op::CopyAngles: return "CopyAngles";
        case Op::SetBracket: return "SetBracket";
        case Op::ShowLoad: return "ShowLoad";
        case Op::HideLoad: return "HideLoad";
        case Op::UnlockPartner: return "UnlockPartner";
        case Op::ResetPartnerCount: return "ResetPartnerCount";
        case Op::ResetOwnCount: return "ResetOwnCount";
        case Op::FireAfter: return "FireAfter";
        case Op::ActivateSelf: return "ActivateSelf";
        case Op::ShowParticle: return "ShowParticle";
        case Op::ShowLoaderParticle: return "ShowLoaderParticle";
        case Op::HideParticles: return "HideParticles";
        case Op::ShowDirt: return "ShowDirt";
        case Op::GrowPile: return "GrowPile";
        case Op::GrowTop: return "GrowTop";
        case Op::FillBar: return "FillBar";
        case Op::CompleteLevel: return "CompleteLevel";
        case Op::LateComplete: return "LateComplete";
        case Op::FireProcessComplete: return "FireProcessComplete";
        case Op::Extraplace: return "Extraplace";
        case Op::LayPipes: return "LayPipes";
        case Op::MarkersOff: return "MarkersOff";
    }
    // Reached only for a value that matches no case above.
    return "?";
}

const char* sitePartName(SitePart part) {
    switch (part) {
        case SitePart::Arm: return "arm";
        case SitePart::Elbow: return "elbow";
        case SitePart::Hand: return "hand";
        case SitePart::Load: return "load";
        case SitePart::Bracket: return "bracket";
        case SitePart::Dirt: return "dirt";
        case SitePart::Particle: return "particle";
        case SitePart::LoaderParticle: return "loader particle";
        case SitePart::RearArm: return "rear arm";
        case SitePart::Partner: return "partner";
        case SitePart::GameManager: return "game manager";
        case SitePart::ProcessComplete: return "process-complete event";
        case SitePart::LateComplete: return "late level completion";
        case SitePart::Extraplace: return "extra placing";
        case SitePart::LayPipes: return "pipe laying";
        // Count is the number of parts and not a part itself; it is listed to keep the switch
        // complete without a default.
        case SitePart::Count: break;
    }
    return "?";
}

// An act that needs several parts gets one bit for each: CopyAngles sets elbow, arm and rear arm.
SitePartSet partsNeeded(const Act& act) {
    SitePartSet s;
    // A part's enumerator value is its bit position, here and in the sets that checkPlan compares.
    auto need = [&s](SitePart p) { s.set(static_cast<size_t>(p)); };
    switch (act.op) {
        case Op::Turn:
            // Turn is the one op whose need depends on the act's own part field; anything other
            // than Arm or Elbow counts as the hand.
            need(act.part == Part::Arm ? SitePart::Arm : act.part == Part::Elbow ? SitePart::Elbow : SitePart::Hand);
            break;
        case Op::StoreElbow:
        case Op::StoreArm: need(SitePart::RearArm); break;
        case Op::CopyAngles:
            need(SitePart::Elbow);
            need(SitePart::Arm);
            need(SitePart::RearArm);
            break;
        case Op::SetBracket: need(SitePart::Bracket); break;
        case Op::ShowLoad:
        case Op::HideLoad: need(SitePart::Load); break;
        case Op::UnlockPartner:
        case Op::ResetPartnerCount: need(SitePart::Partner); break;
        case Op::ShowParticle: need(SitePart::Particle); break;
        case Op::ShowLoaderParticle: need(SitePart::LoaderParticle); break;
        case Op::HideParticles:
            need(SitePart::Particle);
            need(SitePart::LoaderParticle);
            break;
        case Op::ShowDirt:
        case Op::GrowPile:
        case Op::GrowTop: need(SitePart::Dirt); break;
        case Op::FillBar:
        case Op::CompleteLevel: need(SitePart::GameManager); break;
        case Op::LateComplete: need(SitePart::LateComplete); break;
        case Op::FireProcessComplete: need(SitePart::ProcessComplete); break;
        case Op::Extraplace: need(SitePart::Extraplace); break;
        case Op::LayPipes: need(SitePart::LayPipes); break;
        // Ops such as Lock, Freeze or FireAfter end here with an empty set and pass the check for
        // every class. A new op that uses an optional part needs its own case, or its absence goes
        // unnoticed.
        default: break;  // members every site has
    }
    return s;
}

// Stops at the first act that lacks a part, so a plan with several gaps reports them one at a
// time. An empty plan passes.
tv::Result<void> checkPlan(const std::string& className, const SitePlan& plan, const SitePartSet& provided) {
    for (size_t step = 0; step < plan.steps.size(); ++step)
        for (const Act& a : plan.steps[step].acts) {
            // For a class that provides arm, elbow, hand, load and partner, CopyAngles leaves only
            // the rear arm in this set.
            const SitePartSet missing = partsNeeded(a) & ~provided;
            if (missing.none()) continue;
            // Finds the lowest missing part. The loop ends inside the set because the none() test
            // above has ruled out an empty one.
            size_t first = 0;
            while (!missing.test(first)) ++first;
            // Steps are numbered from 0, so "step 2" is the third step of the plan. If an act
            // lacks several parts, only the first is named.
            return tv::fail(className + ": step " + std::to_string(step) + " act " + opName(a.op) + " needs the " +
                            sitePartName(static_cast<SitePart>(first)) + ", which " + className +
                            " does not provide");
        }
    return {};
}

void reportPlanProblems(tv::ReflectionRegistry& reg, const std::string& className, const SitePlan& plan,
                        const SitePartSet& provided) {
    // A failed check becomes a problem entry in the registry and registration carries on; a good
    // plan leaves no trace.
    if (auto r = checkPlan(className, plan, provided); !r) reg.reportProblem(r.error().text());
}

}  // namespace earthworks
