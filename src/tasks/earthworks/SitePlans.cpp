/*
 * Each job is a table that SiteSequence plays: a trigger entry runs step 0, and a later step
 * starts only when an animation whose `then` names its index completes. Acts within a step start
 * in order without waiting for earlier animations, so `then` is what orders work in time. The
 * indices are positions in the same plan, so inserting or moving a step means renumbering them;
 * one past the end quietly ends the job. Every plan sets its own Lock and clears its partner's
 * near the end, which lets a dig and its dump take turns.
 */
#include "tasks/earthworks/SitePlans.h"

namespace earthworks {

namespace {

constexpr glm::vec3 kRest{0, 0, 0};
constexpr glm::vec3 kCurled{-90, -90, 0};          // the bucket closed on its load
// Shares y and z with kOpenTilted, as kCurled does with kOpen, so tipping the bucket changes x
// alone, from -90 to 0. Edit the pairs together or the dump also twists the bucket.
constexpr glm::vec3 kCurledTilted{-90, -79.313f, -8.248f};  // stones: bucket turned to scoop
constexpr glm::vec3 kOpen{0, -90, 0};               // the bucket tipped open
constexpr glm::vec3 kOpenTilted{0, -79.313f, -8.248f};
constexpr glm::vec3 kBracketRest{180, -90, 0};
// The y target is worked out from the child's scale when the act starts, so piles build up: a
// child at 0.5 grows to 0.66, and to 0.82 on the next dump.
constexpr glm::vec3 kPileRise{1, 0.16f, 1};         // x, z scale become 1; y grows by 0.16
// Counted from entry because the hiding acts sit in step 0. In kDigholepipePlan that is when the
// three one-second turns end and the load shows.
constexpr float kHideSpotAfter = 3;                 // seconds from entry

}  // namespace

// ---- dig sites ----------------------------------------------------------------------------

const SitePlan kDigholePlan{
    .logsEntry = true,
    .steps = {
        /*0 entry*/ {{act(Op::FireEvents), act(Op::Count), later(Op::HideSpot, kHideSpotAfter),
                      act(Op::StopUnlessCounted), act(Op::Freeze), act(Op::Lock),
                      turn(Part::Arm, {-14.494f, 0, 0}, 1, 1)}},
        /*1*/ {{turn(Part::Elbow, {25.296f, 0, 0}, 2, 2)}},
        /*2*/ {{later(Op::ShowLoad, 1), turn(Part::Hand, kCurled, 2, 3)}},
        /*3 parallel return*/ {{turn(Part::Arm, kRest, 0.5f, 4), turn(Part::Elbow, kRest, 2, 5)}},
        /*4 arm home*/ {{act(Op::Release), act(Op::UnlockPartner), act(Op::FireAfter)}},
        /*5 elbow home*/ {{act(Op::SetBracket, kBracketRest), act(Op::CopyAngles)}},
    }};

// Each stored angle repeats the target of the turn that has just ended, so change both together.
// The rear arm reference must be set: if it is null, StoreElbow ends the job at step 1, and the
// unlock and Release in step 5 are not reached.
const SitePlan kDigholepipePlan{
    .logsEntry = true,
    .steps = {
        /*0 entry*/ {{act(Op::Lock), act(Op::FireEvents), act(Op::Count), later(Op::HideSpot, kHideSpotAfter),
                      act(Op::Freeze), turn(Part::Elbow, {20, 0, 0}, 1, 1)}},
        /*1*/ {{act(Op::StoreElbow, {20, 0, 0}), turn(Part::Arm, {-28.15f, 0, 0}, 1, 2)}},
        /*2*/ {{act(Op::StoreArm, {-28.15f, 0, 0}), turn(Part::Hand, kCurled, 1, 3)}},
        /*3*/ {{act(Op::ShowLoad), turn(Part::Arm, kRest, 1, 4)}},
        /*4*/ {{turn(Part::Elbow, kRest, 1, 5)}},
        /*5 end*/ {{act(Op::FireAfter), act(Op::UnlockPartner), act(Op::Release), act(Op::SetBracket, kBracketRest),
                    act(Op::CopyAngles)}},
    }};

// The level is tested at entry, when the act runs, not when the 3 seconds are up.
const SitePlan kHousedigholePlan{
    .logsEntry = false,
    .steps = {
        /*0 entry*/ {{act(Op::Lock), act(Op::FireEvents), act(Op::Count),
                      later(Op::HideSpotOrRemoveOn13, kHideSpotAfter), act(Op::Freeze),
                      turn(Part::Elbow, {20, 0, 0}, 1, 1)}},
        /*1*/ {{act(Op::StoreElbow, {20, 0, 0}), turn(Part::Arm, {-28.15f, 0, 0}, 1, 2)}},
        /*2*/ {{act(Op::StoreArm, {-28.15f, 0, 0}), turn(Part::Hand, kCurled, 1, 3)}},
        /*3*/ {{act(Op::ShowLoad), turn(Part::Arm, kRest, 1, 4)}},
        /*4*/ {{turn(Part::Elbow, kRest, 1, 5)}},
        /*5 end*/ {{act(Op::FireAfter), act(Op::UnlockPartner), act(Op::Release), act(Op::SetBracket, kBracketRest),
                    act(Op::CopyAngles)}},
    }};

// The rear arm controller is first needed by CopyAngles, placed last so that an unset reference
// costs only the copy: the partner is already unlocked and the machine released.
const SitePlan kPickStonesPlan{
    .logsEntry = true,
    .steps = {
        /*0 entry*/ {{act(Op::Lock), act(Op::FireEvents), act(Op::Count), later(Op::HideSpot, kHideSpotAfter),
                      act(Op::Freeze), turn(Part::Elbow, {20, 0, 0}, 1, 1)}},
        /*1*/ {{turn(Part::Arm, {-28.15f, 0, 0}, 1, 2)}},
        /*2*/ {{turn(Part::Hand, kCurledTilted, 1, 3)}},
        /*3*/ {{act(Op::ShowLoad), turn(Part::Arm, kRest, 1, 4)}},
        /*4*/ {{turn(Part::Elbow, kRest, 1, 5)}},
        // The pick turns the joints itself; the copy re-bases the arm so the next key does not snap it back.
        /*5 end*/ {{act(Op::FireAfter), act(Op::UnlockPartner), act(Op::Release), act(Op::CopyAngles)}},
    }};

// ---- dump sites ---------------------------------------------------------------------------

const SitePlan kPlacedirtPlan{
    .steps = {
        /*0 entry*/ {{act(Op::Count), act(Op::FireEvents), act(Op::Lock), act(Op::Freeze), act(Op::ShowParticle),
                      turn(Part::Arm, kRest, 1, 1)}},
        /*1*/ {{turn(Part::Hand, kOpen, 2, 2)}},
        /*2 pile*/ {{act(Op::ShowDirt), grow(kPileRise, 3), act(Op::ActivateSelf), later(Op::ShowLoaderParticle, 1),
                     growTop(kPileRise, 3, 3)}},
        /*3 end*/ {{act(Op::HideLoad), act(Op::Release), act(Op::ResetPartnerCount), act(Op::UnlockPartner),
                    act(Op::HideParticles), act(Op::FireAfter), over(Op::FillBar, 1),
                    onThird(Op::CompleteLevel),
                    act(Op::SetBracket, kBracketRest), act(Op::CopyAngles)}},
    }};

// Count waits until the end step here, but must stay ahead of FillBar and the first onThird act.
// On the third dump the count goes from 2 to 3, the bar fills to 3/3 and the onThird acts run;
// counted any later, the bar would show 2/3.
const SitePlan kPlacedirtpipePlan{
    .steps = {
        /*0 entry*/ {{act(Op::FireEvents), act(Op::Lock), act(Op::Freeze), act(Op::ShowParticle),
                      turn(Part::Arm, kRest, 1, 1)}},
        /*1*/ {{turn(Part::Hand, kOpen, 2, 2)}},
        /*2 pile*/ {{act(Op::ShowDirt), grow(kPileRise, 3), act(Op::ShowLoaderParticle), growTop(kPileRise, 3, 3)}},
        /*3 end*/ {{act(Op::HideLoad), act(Op::Release), act(Op::ResetPartnerCount), act(Op::UnlockPartner),
                    act(Op::HideParticles), act(Op::FireAfter), act(Op::Count), over(Op::FillBar, 1),
                    onThird(Op::FireProcessComplete), onThird(Op::Extraplace), onThird(Op::LayPipes),
                    onThird(Op::MarkersOff), onThird(Op::LateComplete, 4),
                    act(Op::SetBracket, kBracketRest), act(Op::CopyAngles)}},
    }};

// The closing Hand turn has no `then`, and CopyAngles runs right after it starts. That is fine
// because the copy reads only the elbow and arm.
const SitePlan kPlacehousedirtPlan{
    .steps = {
        /*0 entry*/ {{act(Op::Count), act(Op::FireEvents), act(Op::Lock), act(Op::Freeze), act(Op::ShowParticle),
                      turn(Part::Arm, kRest, 1, 1)}},
        /*1*/ {{turn(Part::Hand, kOpen, 2, 2)}},
        /*2 pile*/ {{act(Op::ShowDirt), grow(kPileRise, 3), act(Op::ShowLoaderParticle), growTop(kPileRise, 3, 3)}},
        /*3 end*/ {{act(Op::HideLoad), act(Op::Release), act(Op::ResetPartnerCount), act(Op::UnlockPartner),
                    act(Op::HideParticles), act(Op::FireAfter), over(Op::FillBar, 1),
                    onThird(Op::FireProcessComplete), onThird(Op::ResetPartnerCount), onThird(Op::MarkersOff),
                    onThird(Op::LateComplete, 6),
                    turn(Part::Hand, kOpen, 0.5f), act(Op::CopyAngles)}},
    }};

// ResetOwnCount must follow FillBar, which would otherwise show 0/3. The onThird acts after it
// still run, because the runner tests the count once per step, at FireProcessComplete, and keeps
// the result.
const SitePlan kPlacestonesPlan{
    .steps = {
        /*0 entry*/ {{act(Op::Count), act(Op::FireEvents), act(Op::Lock), act(Op::Freeze), act(Op::ShowParticle),
                      turn(Part::Arm, kRest, 1, 1)}},
        /*1*/ {{turn(Part::Hand, kOpenTilted, 2, 2)}},
        /*2 pile*/ {{act(Op::ShowDirt), grow(kPileRise, 3), later(Op::ShowLoaderParticle, 0),
                     growTop(kPileRise, 3, 3)}},
        /*3 end*/ {{act(Op::HideLoad), act(Op::Release), act(Op::ResetPartnerCount), act(Op::UnlockPartner),
                    act(Op::HideParticles), act(Op::FireAfter), over(Op::FillBar, 1),
                    onThird(Op::FireProcessComplete), onThird(Op::ResetOwnCount), onThird(Op::ResetPartnerCount),
                    onThird(Op::MarkersOff), onThird(Op::LateComplete, 6), act(Op::CopyAngles)}},
    }};

}  // namespace earthworks
