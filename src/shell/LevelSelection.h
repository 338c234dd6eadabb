// shell/LevelSelection.h — the main menu's level selection: one button per level (element i is
// level i + 1), usable up to the highest unlocked level of the progress record; the rest
// ignore taps and show their "lock" child with the lock picture. A level button plays the
// click, shows the busy indicator and the please-wait cover, writes the chosen `Level` to
// the record (and so to disk) and only then asks for "LoadingScene". A button without a
// "lock" child, or a missing lock picture, is logged as a setup error and left locked.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/AssetPath.h"

namespace tv {
class UiButton;
class ReflectionRegistry;
}  // namespace tv

class LevelSelection : public tv::Component {
public:
    tv::Ref<tv::SceneObject> pleaseWait;      // cover while the next scene loads
    tv::Ref<tv::SceneObject> mainMenu;        // the panel to go back to
    tv::Ref<tv::SceneObject> levelSelection;  // this panel
    std::vector<tv::Ref<tv::UiButton>> levels;
    tv::AssetPath lockSprite;                 // "" = the lock child keeps its own drawing
    bool multipleLocks = false;
    std::vector<tv::AssetPath> multipleLockSprite;

    void start() override;

    void btnSelectLevel(int levelNum);
    void btn_back();
    void PlaySound();
    static void startDialog();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void lock(size_t index, tv::UiButton& button);
};
