/*
 * Sets up the level buttons once in start(), from the unlocked count in the progress record, then
 * reacts to taps. Choosing a level records it and hands over to the loading scene; going back only
 * swaps two panels. The click sound is borrowed from the main menu component in the same scene.
 */
#include "shell/LevelSelection.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "shell/MainMenuUI.h"
#include "level/Preferences.h"

void LevelSelection::registerType(tv::ReflectionRegistry& reg) {
    using L = LevelSelection;
    reg.component<LevelSelection>("LevelSelection")
        .field("pleaseWait", &L::pleaseWait)
        .field("mainMenu", &L::mainMenu)
        .field("levelSelection", &L::levelSelection)
        .field("levels", &L::levels)
        .field("lockSprite", &L::lockSprite)
        .field("multipleLocks", &L::multipleLocks)
        .field("multipleLockSprite", &L::multipleLockSprite)
        .op("btnSelectLevel", &L::btnSelectLevel)
        .op("btn_back", &L::btn_back)
        .op("PlaySound", &L::PlaySound);
}

void LevelSelection::start() {
    // The time scale is shared by the whole run, so a value left by an earlier scene is undone
    // here.
    runtime().time().setTimeScale(1);
    if (pleaseWait) pleaseWait->setActive(false);
    for (size_t i = 0; i < levels.size(); ++i) {
        tv::UiButton* button = levels[i].get();
        if (!button) {
            tv::Log::error("LevelSelection " + object().path() + ": levels[" + std::to_string(i) + "] is not set");
            // An unset element is skipped, and the buttons after it are still set up.
            continue;
        }
        // Read anew for each button, as the record may be changed under us.
        const int unlocked = Preferences::Instance().LevelUnlock();
        // The index starts at 0 while the record counts levels. With 3 unlocked, indexes 0 to 2
        // stay open and index 3 is locked, since 3 > 2. With 0 unlocked even the first is locked,
        // since 0 > -1.
        if (static_cast<int>(i) > unlocked - 1) {
            lock(i, *button);
            continue;
        }
        button->interactable = true;
        if (tv::SceneObject* l = button->object().find("lock")) l->setActive(false);
        else tv::Log::error("LevelSelection: " + button->object().path() + " has no \"lock\" child");
    }
}

void LevelSelection::lock(size_t index, tv::UiButton& button) {
    // Comes before the search for the child, so a button without lock art still ignores taps.
    button.interactable = false;
    tv::SceneObject* l = button.object().find("lock");
    tv::UiImage* image = l ? l->getComponent<tv::UiImage>() : nullptr;
    if (!image) {
        tv::Log::error("LevelSelection: " + button.object().path() + " has no \"lock\" child with an image");
        return;
    }
    // One shared picture, or one per level taken by the same index as the button. A list of 4
    // pictures covers indexes 0 to 3; index 4 is logged as level 5 and its image keeps the picture
    // it had.
    if (!multipleLocks) {
        image->picture = lockSprite;
    } else if (index < multipleLockSprite.size()) {
        image->picture = multipleLockSprite[index];
    } else {
        tv::Log::error("LevelSelection " + object().path() + ": multipleLockSprite has no picture for level " +
                       std::to_string(index + 1));
    }
}

void LevelSelection::btnSelectLevel(int levelNum) {
    PlaySound();
    startDialog();
    // This handler leaves the cover up; start() is what hides it, when the screen is next created.
    if (pleaseWait) pleaseWait->setActive(true);
    Preferences::Instance().Level(levelNum);
    runtime().scenes().loadScene("LoadingScene");
}

void LevelSelection::btn_back() {
    PlaySound();
    if (mainMenu) mainMenu->setActive(true);
    if (levelSelection) levelSelection->setActive(false);
}

void LevelSelection::startDialog() { tv::BusyIndicator::show(tv::BusyIndicator::Style::Large); }

void LevelSelection::PlaySound() {
    // Looked up on every click, and silent when the scene has no main menu.
    if (auto* menu = runtime().scene().findObjectOfType<MainMenuUI>()) menu->PlaySound();
}
