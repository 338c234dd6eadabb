// tasks/common/SiteActions.h — the small deeds the earthworks and special tasks share: freezing and
// releasing the machine's rigid body, the delayed show/hide routines (onoff, onoffmesh),
// the entry log line, the level bar, level completion and the marker switch, the current
// level. Free functions over engine objects; they keep no state.
// Each returns false when a reference it needs is missing, so a caller can end its step.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class GameManager;

namespace site {

// Every position and rotation constraint of the object's rigid body on (frozen) or off.
bool setMachineFrozen(tv::SceneObject* vehicle, bool frozen);

// A waiting routine run by `owner`: after `seconds` sets obj active or inactive.
void onoff(tv::Component& owner, tv::SceneObject* obj, bool value, float seconds);
// The same for obj's mesh renderer; the object stays active and keeps its collider.
// Without a mesh renderer the routine ends without effect.
void onoffmesh(tv::Component& owner, tv::SceneObject* obj, bool value, float seconds);

// For i in 0 … count − 1: movers[i] slides to the local position and Euler angles of poses[i]
// (shortest way) over `seconds`, linear, starting after i × stagger seconds. Both values are
// copied as local values, so a mover and its pose share a parent. False at the first missing
// entry (the movers before it are already under way).
bool slideToPoses(const std::vector<tv::Ref<tv::SceneObject>>& movers,
                  const std::vector<tv::Ref<tv::SceneObject>>& poses, size_t count, float seconds, float stagger,
                  tv::Component& owner);

// The diagnostic line written at a site's entry: the tag, then "True" or "False".
std::string entryLine(const tv::SceneObject& entering, bool locked);

// Animates the level bar's fill to `to` over `seconds` (0: the next tween update), linear.
bool fillBar(GameManager* gm, float to, float seconds);
bool completeLevel(GameManager* gm);
// The scene's screen-marker layer stops drawing: every marker disappears.
void markersOff();

// The progress record's current level.
int currentLevel();

// The scene's one GameManager (the tasks look it up when they start).
GameManager* findGameManager(const tv::Component& from);

}  // namespace site
