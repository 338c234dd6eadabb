// level/saveposition.h — on the machine's root object: puts the machine on its saved spot when
// the gameplay scene is created (before any component starts), writes the spot back when the
// level is left (setposition), writes the fixed spawn at two level boundaries (resetposition),
// and slides the in-game level panel in and out, marking the current level's entries.
// Closing the panel gives back the world markers it took away (on a first run too).
// Choosing a level inside the panel is the picker's (LevelPickerList), not this.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}
class CarControllerEX;
class LevelPickerList;

class saveposition : public tv::Component {
public:
    bool cleardata = false;                  // test switch: wipe the store when the scene loads
    tv::Ref<tv::SceneObject> levelselection; // the level panel: open at anchored y 0, closed at 2978
    tv::Ref<tv::SceneObject> task1;          // first-run hint; it (image and all it holds) goes once a spot is saved
    tv::Ref<tv::SceneObject> select;         // panel marker: current level not yet completed
    tv::Ref<tv::SceneObject> alreadyselect;  // panel marker: current level completed
    tv::Ref<LevelPickerList> VS;             // the picker: Instruction / highlighted, entry 13 − n
    tv::Ref<CarControllerEX> ex;

    // The fixed spawn written by a reset, and the ground height every saved spot uses.
    static constexpr glm::vec3 kSpawnPosition{-85.8f, -7.42f, -32.33f};
    static constexpr float kGroundY = -7.42f;
    static constexpr float kPanelOpenY = 0.0f;
    static constexpr float kPanelClosedY = 2978.0f;

    void awake() override;

    void setposition();
    void resetposition();
    void bringlevelselection();
    void LevelBack();
    void movePosition();
    void visithelpsetting();
    void HudMarkersOn();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void markCurrentLevel();
    void slidePanel(float y);

    bool markersBeforePanel_ = false;  // the world markers were on when the panel opened
};
