// level/GameManager.h — the per-level outcome controller of the gameplay scene: the fade-in
// when a level begins, the task progress bar and the sounds the tasks use, level complete and
// game over (at most one outcome per scene load), pause and resume, the buttons that leave
// the level (next, replay, main menu), the machine's paint and the world-marker switch.
// Does not run any job: task components call LevelComplete / latelevelcomplete / GameOver.
// Leaving the level always goes through "LoadingScene" (or "MainMenu"); the level to play
// travels in the progress record.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/scene/AssetPath.h"
#include "platform/scene/Event.h"

namespace tv {
class AudioSource;
class UiImage;
class ReflectionRegistry;
class MarkerLayer;
class UiRect;
}  // namespace tv
class LevelManager;
class saveposition;

class GameManager : public tv::Component {
public:
    // Designer-set references.
    tv::Ref<tv::SceneObject> Hud_System_Parent;  // hidden while the level panel is open
    tv::Ref<tv::SceneObject> pnLevelComplete;    // next, replay, main menu, star
    tv::Ref<tv::SceneObject> pnGamePlay;         // driving and arm controls, pause button
    tv::Ref<tv::SceneObject> pnGameOver;
    tv::Ref<tv::SceneObject> pnPause;
    tv::Ref<LevelManager> levelManager;          // looked up at start when not set
    tv::Ref<tv::UiImage> blackscreen;              // full-screen cover, faded out at level begin
    tv::Event coverGone;                         // fired once that fade has cleared the screen
    tv::Ref<tv::MarkerLayer> HUD;                // world markers; only switched on and off here
    tv::Ref<tv::UiImage> levelcompletestar;        // filled over 6 s on completion
    std::vector<tv::AssetPath> instruction;      // briefing picture per level, index level − 1
    tv::Ref<saveposition> SP;
    tv::Ref<tv::UiImage> FillBar;                  // task progress, fill = done / total
    tv::Ref<tv::UiRect> ExColorBtn;              // the paint strip
    std::vector<tv::Ref<tv::SceneObject>> exparts;  // painted parts, each with a mesh renderer
    tv::Material exmaterialyellow;
    tv::Material exmaterialwhite;
    tv::Material exmaterialred;
    tv::Ref<tv::AudioSource> AC;
    tv::Ref<tv::AudioSource> wallbreak;

    // Own state.
    bool isOver = false;
    static tv::Ref<GameManager> instance;  // set at creation
    static bool non_reapeatLC;             // an outcome happened in this scene load
    static bool completelevelcheck;        // level 13 done and wrapped to 1: next must not advance

    void awake() override;
    void start() override;

    // Called by the tasks.
    void LevelComplete();
    void latelevelcomplete(float time);
    void GameOver();
    void Hud_System_Parent_Bool(bool value);

    // Buttons and designer-wired events.
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();
    void btn_moreFun();
    void changematerial(int i);
    void OnHudRenderer();
    void LateAdds();
    // The rectangle / object arguments are scene paths.
    void ABmoveF(std::string RT);
    void ABmoveB(std::string RT);
    void ABmoveS(std::string RT);
    void ExmoveF(std::string RT);  // moves ExColorBtn; the argument is not used
    void ExmoveB(std::string RT);
    void ontreetrigger(std::string obj);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    // The ways out of a level save where the machine stands, unless it has been in a hazard
    // in this scene load: then the spot saved last (where the level began, or where it was
    // completed) stays, so a replay never starts in the water.
    void saveSpotUnlessHazard();
    void setMarkers(bool on);
    void stopMachine();
    void paint(const tv::Material& material);
    void moveAnchoredX(tv::UiRect* rect, float x);
    tv::UiRect* findRect(const std::string& path, const char* op);
    void loadScene(const std::string& name);

    bool hazardEntered_ = false;  // GameOver was asked for in this scene load
    bool spawnReset_ = false;     // completing level 5 wrote the fixed spawn for level 6
};
