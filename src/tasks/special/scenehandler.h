// tasks/special/scenehandler.h — the tree-clearing cut-scene of level 2. treescene(tree),
// bound to a tree trigger's event, turns the arm to rest, grips the tree on the tree
// attachment, carries it while its nine pieces drop one after another, lets the trunk fall,
// fades to black, puts the machine and its arm back into the driving pose (camera, HUD,
// stored joint angles, the machine released), moves the bar by thirds and fades in again.
// The third tree completes the level. A chain of timed animations, each step starting the
// next when it completes, plus the waiting routines addrigidbody, remove and resetposition.
// The chain is not guarded: the starting trigger is expected to fire once per tree.
// A missing reference ends the chain at the step that needs it.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}  // namespace tv
class GameManager;
class MissionUI;
class RearArron;

class scenehandler : public tv::Component {
public:
    tv::Ref<tv::SceneObject> arrow_1;       // the rear arm's first joint, turned to rest first
    tv::Ref<tv::SceneObject> treearm;       // tree attachment joint turned before the grip
    tv::Ref<tv::SceneObject> treearm2;      // tree attachment joint turned while cutting
    tv::Ref<tv::SceneObject> treeparent;    // holder the tree is made a child of
    tv::Ref<tv::SceneObject> treeparticle;  // shown while cutting
    tv::Ref<tv::SceneObject> vehcile;       // the machine; released at the end
    tv::Ref<tv::SceneObject> camerarig;     // the normal camera, back on at the end
    tv::Ref<tv::SceneObject> camera;        // the cut-scene camera, off at the end
    tv::Ref<tv::SceneObject> HUD_;          // shown again at the end
    tv::Ref<RearArron> RA;                  // its stored joint-1 angles are reset
    tv::Ref<RearArron> obj;                 // state: the scene's arm controller
    tv::Ref<GameManager> gm;                // state
    tv::Ref<MissionUI> MUI;                 // state
    tv::Ref<tv::SceneObject> faketree;      // state: the tree of the running sequence
    int count = 0;                          // trees cleared in this scene load

    void start() override;

    // Starts the sequence for the tree at this scene path (a leading '/' is allowed).
    void treescene(std::string tree);
    void treescene(tv::SceneObject& tree);

    // After `time` s: the piece leaves the tree and falls as a body with a convex mesh collider.
    void addrigidbody(tv::SceneObject& piece, float time);
    // After `time` s: the piece's mesh renderer is switched off.
    void remove(tv::SceneObject& piece, float time);
    // After `time` s: fade out, reset the machine, count the tree, fade in.
    void resetposition(float time);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void turnArmToRest();
    void gripTree();
    void startCutting();
    void dropFirstGroup();
    void dropSecondGroup();
    void holdLastPose();
    void letTrunkFall();
    void resetMachine();
    void fadeIn();
    void finishTree();
    void dropPieces(size_t pieces, float firstDelay, float hideAfter);
};
