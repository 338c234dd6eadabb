// tasks/earthworks/SiteParts.h — what one dig or dump site class hands its runner: the members
// each act works on, as member pointers, null where the class has no such part. Every site
// class says its parts in one static `parts()` function; the runner (SiteSequence.h) reads
// only those, and registration checks each act of the class's plan against them, so a plan
// that needs a part its class lacks fails at start, naming the class and the act.
// The members every site has (Tag, Lock, events, after, vehcile, count) are used by name.
#pragma once
#include <bitset>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"
#include "tasks/earthworks/SitePlan.h"

class GameManager;
class RearArron;

namespace tv {
class ReflectionRegistry;
}

namespace earthworks {

template <class Site, class Partner>
struct SiteParts {
    using Object = tv::Ref<tv::SceneObject> Site::*;
    Object arm = nullptr;             // Turn(Arm): Arrow2 of the rear arm
    Object elbow = nullptr;           // Turn(Elbow): Arrow3
    Object hand = nullptr;            // Turn(Hand): the bucket
    Object load = nullptr;            // ShowLoad, HideLoad: the load in the bucket
    Object bracket = nullptr;         // SetBracket
    Object dirt = nullptr;            // ShowDirt, GrowPile, GrowTop: the pile
    Object particle = nullptr;        // ShowParticle, HideParticles
    Object loaderParticle = nullptr;  // ShowLoaderParticle, HideParticles
    tv::Ref<RearArron> Site::*rearArm = nullptr;        // StoreElbow, StoreArm, CopyAngles
    const char* rearArmField = "RA";                    // its field name in scene files
    tv::Ref<Partner> Site::*partner = nullptr;          // UnlockPartner, ResetPartnerCount
    tv::Ref<GameManager> Site::*gameManager = nullptr;  // FillBar, CompleteLevel
    tv::Event Site::*processComplete = nullptr;         // FireProcessComplete
    void (Site::*lateComplete)() = nullptr;             // LateComplete: the op it invokes later
    bool (Site::*extraplace)() = nullptr;               // Extraplace
    bool (Site::*layPipes)() = nullptr;                 // LayPipes
};

// The parts by kind, for the start-up check and its message.
enum class SitePart {
    Arm, Elbow, Hand, Load, Bracket, Dirt, Particle, LoaderParticle, RearArm, Partner, GameManager,
    ProcessComplete, LateComplete, Extraplace, LayPipes,
    Count
};
using SitePartSet = std::bitset<static_cast<size_t>(SitePart::Count)>;

const char* opName(Op op);
const char* sitePartName(SitePart part);
// The parts one act works on (none for the acts on members every site has).
SitePartSet partsNeeded(const Act& act);
// Every act of `plan` against what `className` provides; the first mismatch names the
// class, the step and the act.
tv::Result<void> checkPlan(const std::string& className, const SitePlan& plan, const SitePartSet& provided);

template <class Site, class Partner>
SitePartSet providedParts(const SiteParts<Site, Partner>& p) {
    SitePartSet s;
    auto mark = [&s](SitePart part, bool has) { s.set(static_cast<size_t>(part), has); };
    mark(SitePart::Arm, p.arm);
    mark(SitePart::Elbow, p.elbow);
    mark(SitePart::Hand, p.hand);
    mark(SitePart::Load, p.load);
    mark(SitePart::Bracket, p.bracket);
    mark(SitePart::Dirt, p.dirt);
    mark(SitePart::Particle, p.particle);
    mark(SitePart::LoaderParticle, p.loaderParticle);
    mark(SitePart::RearArm, p.rearArm);
    mark(SitePart::Partner, p.partner);
    mark(SitePart::GameManager, p.gameManager);
    mark(SitePart::ProcessComplete, p.processComplete);
    mark(SitePart::LateComplete, p.lateComplete);
    mark(SitePart::Extraplace, p.extraplace);
    mark(SitePart::LayPipes, p.layPipes);
    return s;
}

// Registration's check: a mismatch is a registry problem, so the game does not start.
void reportPlanProblems(tv::ReflectionRegistry& reg, const std::string& className, const SitePlan& plan,
                        const SitePartSet& provided);

template <class Site, class Partner>
void checkSitePlan(tv::ReflectionRegistry& reg, const std::string& className, const SitePlan& plan,
                   const SiteParts<Site, Partner>& parts) {
    reportPlanProblems(reg, className, plan, providedParts(parts));
}

}  // namespace earthworks
