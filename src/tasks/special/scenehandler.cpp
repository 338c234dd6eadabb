/*
 * Plays a fixed sequence on one tree, from gripping it to fading the screen back in, as a relay of
 * tween completions. Every step finds the tree again through faketree, and the number of trees
 * done lives in count. About 10 s pass from treescene to the fall of the trunk: 1 s each for two
 * joint turns, 2 s of cutting, 2 s for the first move and 4 s for the last pose. The pieces fall
 * in separate timed routines that must stay in step with these tweens.
 */
#include "tasks/special/scenehandler.h"

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "tasks/common/SiteActions.h"
#include "tasks/special/MissionUI.h"
#include "tasks/special/SpecialActions.h"

namespace {

// Both the divisor of the progress bar and the count at which finishTree completes the level.
constexpr int kTrees = 3;

// Poses fitted to the machine's tree attachment and the shipped trees (local, degrees).
const glm::vec3 kHandGrip{170, -76.77301f, 0};
const glm::vec3 kHandRest{170, 0, 0};
const glm::vec3 kTreearmGrip{80, 0, 0};
const glm::vec3 kTreeHeldPosition{-0.3891476f, 0.3334993f, 0.2601673f};
const glm::vec3 kTreeHeldRotation{9.732f, 13.424f, 101.726f};
const glm::vec3 kTreeHeldScale{0.3287359f, 0.3287357f, 0.3287361f};
const glm::vec3 kTreearm2Cut{0, -85.25f, -32.58f};
const glm::vec3 kTreeCutPosition1{-1.34f, 0.14f, 0.45f};
const glm::vec3 kTreeCutPosition2{0.81f, 0.59f, 0.02f};

// The first group drops at once, 0.5 s apart, each hidden 5 s after its drop; the second
// starts 1 s into its step and its pieces are hidden 4 s after their drops.
constexpr size_t kFirstGroup = 4;
constexpr size_t kSecondGroup = 5;
// The last piece of the first group leaves 3 * 0.5 = 1.5 s after its step begins, inside that
// step's 2 s move. Keep it so: holdLastPose finds the second group at child indices 0 to 4 only
// because the first four pieces are already detached.
constexpr float kPieceStagger = 0.5f;

// Writes the joint-4 angles twice, into the controller's stored pose and onto the transform, so
// that the two agree. Without an Arrow4 only the stored pose changes.
void applyHand(RearArron& ra, const glm::vec3& angles) {
    ra.myRotation_Arrow4 = angles;
    if (ra.Arrow4) ra.Arrow4->transform().setLocalEulerAngles(angles);
}

}  // namespace

void scenehandler::start() {
    obj.reset(runtime().scene().findObjectOfType<RearArron>(true));
    gm.reset(site::findGameManager(*this));
    MUI.reset(runtime().scene().findObjectOfType<MissionUI>(true));
    count = 0;
}

void scenehandler::treescene(std::string tree) {
    tv::SceneObject* found = runtime().scene().find(tree);
    if (!found) {
        tv::Log::error(object().path() + " scenehandler.treescene: no tree '" + tree + "'");
        return;
    }
    treescene(*found);
}

// The tree is remembered before the check on obj, since every later step reads faketree instead of
// receiving the tree as an argument.
void scenehandler::treescene(tv::SceneObject& tree) {
    faketree.reset(&tree);
    if (!obj) return;
    applyHand(*obj, kHandGrip);
    turnArmToRest();
}

void scenehandler::turnArmToRest() {
    if (!arrow_1) return;
    runtime()
        .tweens()
        .rotateLocalEuler(*arrow_1, glm::vec3(0), 1)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { gripTree(); }));
}

// Joint 1 is stored through RA, which the scene assigns, while the hand pose goes through obj,
// which start looks up. The stored angles are written only after the tween has brought the joint
// to zero.
void scenehandler::gripTree() {
    if (!RA || !treearm) return;
    RA->myRotation_Arrow1 = glm::vec3(0);  // the arm controller keeps the new rest pose
    runtime()
        .tweens()
        .rotateLocalEuler(*treearm, kTreearmGrip, 1)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { startCutting(); }));
}

void scenehandler::startCutting() {
    tv::SceneObject* tree = faketree.get();
    if (!special::reparent(tree, treeparent.get())) return;
    tv::TweenSystem& tweens = runtime().tweens();
    // Rotation and position have zero duration and snap the tree into its held pose, while the
    // scale takes 1 s. The chain continues from the zero-length move, so the tree is still
    // shrinking or growing to size when the cutting joint starts to turn.
    tweens.rotateLocalEuler(*tree, kTreeHeldRotation, 0).setEase(tv::Ease::Linear);
    tweens.scaleLocal(*tree, kTreeHeldScale, 1);  // the default easing
    tweens.moveLocal(*tree, kTreeHeldPosition, 0)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { dropFirstGroup(); }));
}

// This step shows the particles and turns treearm2 for 2 s. No piece leaves the tree yet: the
// first four are scheduled by dropSecondGroup, when the turn completes.
void scenehandler::dropFirstGroup() {
    if (!treeparticle || !treearm2) return;
    treeparticle->setActive(true);
    runtime()
        .tweens()
        .rotateLocalEuler(*treearm2, kTreearm2Cut, 2)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { dropSecondGroup(); }));
}

// Pieces are looked up by child index now, not when their delays expire, so a piece that detaches
// later does not shift the others of its group. With firstDelay 1 and five pieces the drops come
// at 1, 1.5, 2, 2.5 and 3 s. A tree with fewer children schedules those it has and stops.
void scenehandler::dropPieces(size_t pieces, float firstDelay, float hideAfter) {
    tv::SceneObject* tree = faketree.get();
    if (!tree) return;
    for (size_t i = 0; i < pieces; ++i) {
        tv::SceneObject* piece = tree->child(i);
        if (!piece) return;
        const float d = firstDelay + kPieceStagger * static_cast<float>(i);
        addrigidbody(*piece, d);
        remove(*piece, d + hideAfter);
    }
}

void scenehandler::dropSecondGroup() {
    tv::SceneObject* tree = faketree.get();
    if (!tree) return;
    dropPieces(kFirstGroup, 0.0f, 5.0f);
    runtime()
        .tweens()
        .moveLocal(*tree, kTreeCutPosition1, 2)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { holdLastPose(); }));
}

// Schedules the second group and moves the tree after a 1 s delay, so the move ends at 3 s,
// together with the fifth drop. The zero-length move to the same position that follows serves as a
// 1 s pause, and the trunk is released at about 4 s.
void scenehandler::holdLastPose() {
    tv::SceneObject* tree = faketree.get();
    if (!tree) return;
    dropPieces(kSecondGroup, 1.0f, 4.0f);
    runtime()
        .tweens()
        .moveLocal(*tree, kTreeCutPosition2, 2)
        .setDelay(1)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] {
            tv::SceneObject* t = faketree.get();
            if (!t) return;
            runtime()
                .tweens()
                .moveLocal(*t, kTreeCutPosition2, 0)
                .setDelay(1)
                .setEase(tv::Ease::Linear)
                .onComplete(special::whileAlive(*this, [this] { letTrunkFall(); }));
        }));
}

void scenehandler::letTrunkFall() {
    tv::SceneObject* tree = faketree.get();
    if (!treeparticle || !tree) return;
    treeparticle->setActive(false);
    // Detached first, so that the trunk no longer follows the arm when it becomes a body.
    tree->setParent(nullptr);
    tree->addComponent<tv::Rigidbody>();
    tv::MeshCollider* trunk = tree->getComponent<tv::MeshCollider>();
    if (!trunk) trunk = &tree->addComponent<tv::MeshCollider>();
    trunk->setConvex(true);
    resetposition(1);
    tv::Log::info("after");
}

void scenehandler::addrigidbody(tv::SceneObject& piece, float time) {
    // The routine holds a Ref and tests it after the wait, so a piece destroyed in the meantime is
    // skipped.
    tv::Ref<tv::SceneObject> target(&piece);
    startRoutine().wait(time).then([target] {
        if (!target) return;
        target->setParent(nullptr);
        target->addComponent<tv::Rigidbody>();
        target->addComponent<tv::MeshCollider>().setConvex(true);
    });
}

void scenehandler::remove(tv::SceneObject& piece, float time) {
    tv::Ref<tv::SceneObject> target(&piece);
    startRoutine().wait(time).then([target] {
        if (target) special::setMeshShown(target.get(), false);
    });
}

// Also registered as an op, so a scene event can start the ending without the cutting; that counts
// as a tree too, because resetMachine raises count.
void scenehandler::resetposition(float time) {
    startRoutine().wait(time).then([this] {
        tv::UiImage* cover = gm ? gm->blackscreen.get() : nullptr;
        if (!cover) return;
        // Made transparent before it is activated; otherwise an alpha left from earlier could show
        // for a moment before the fade.
        cover->setAlpha(0);
        cover->object().setActive(true);
        tv::Ref<tv::UiImage> c(cover);
        runtime()
            .tweens()
            .value(cover->object(), 0.0f, 1.0f, 1,
                   [c](float a) {
                       if (c) c->setAlpha(a);
                   })
            .setEase(tv::Ease::Linear)
            .onComplete(special::whileAlive(*this, [this] { resetMachine(); }));
    });
}

void scenehandler::resetMachine() {
    // Counted ahead of the checks, so the tree stays counted even if a missing reference ends the
    // reset below.
    ++count;
    if (!site::setMachineFrozen(vehcile.get(), false)) return;
    if (!camerarig || !camera || !treearm || !treearm2) return;
    camerarig->setActive(true);
    camera->setActive(false);
    treearm->transform().setLocalEulerAngles(glm::vec3(0));
    treearm2->transform().setLocalEulerAngles(glm::vec3(0));
    tv::SceneObject* tree = faketree.get();
    if (!tree || !tree->child(0)) return;
    tree->child(0)->setActive(true);  // the remains: every piece before it has been cut off
    // Takes away the mesh collider that letTrunkFall found or added on the trunk.
    if (!special::removeCollider<tv::MeshCollider>(tree) || !obj) return;
    applyHand(*obj, kHandRest);
    treearm2->transform().setLocalEulerAngles(glm::vec3(0));
    if (!treeparticle) return;
    treeparticle->setActive(false);
    fadeIn();
}

void scenehandler::fadeIn() {
    tv::UiImage* cover = gm->blackscreen.get();
    if (!cover) return;
    // The result is ignored, so the fade-in goes on even if the bar could not be moved. The first
    // tree gives 1/3, the third 1.
    site::fillBar(gm.get(), static_cast<float>(count) / kTrees, 1);
    tv::Ref<tv::UiImage> c(cover);
    runtime()
        .tweens()
        .valueFrom(
            cover->object(), [c] { return c ? c->alpha() : 0.0f; }, 0.0f, 1,
            [c](float a) {
                if (c) c->setAlpha(a);
            })
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { finishTree(); }));
}

void scenehandler::finishTree() {
    if (!gm || !gm->blackscreen) return;
    gm->blackscreen->object().setActive(false);
    // Counts 1 and 2 hand over to the next briefing; 3 ends the level and starts the count again
    // from 0.
    if (count < kTrees) {
        if (!MUI) return;
        MUI->active = false;  // the next briefing press slides the panel in
    } else {
        gm->LevelComplete();
        site::markersOff();
        count = 0;
    }
    if (HUD_) HUD_->setActive(true);
}

// treescene is overloaded, so the cast selects the string version, which lets an event name a tree
// by its path. obj, gm, MUI and faketree are left out because start and treescene fill them.
void scenehandler::registerType(tv::ReflectionRegistry& reg) {
    using S = scenehandler;
    reg.component<scenehandler>("scenehandler")
        .field("arrow_1", &S::arrow_1)
        .field("treearm", &S::treearm)
        .field("treearm2", &S::treearm2)
        .field("treeparent", &S::treeparent)
        .field("treeparticle", &S::treeparticle)
        .field("vehcile", &S::vehcile)
        .field("camerarig", &S::camerarig)
        .field("camera", &S::camera)
        .field("HUD_", &S::HUD_)
        .field("RA", &S::RA)
        .field("count", &S::count)
        .op("treescene", static_cast<void (S::*)(std::string)>(&S::treescene))
        .op("resetposition", &S::resetposition);
}
