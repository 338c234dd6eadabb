/*
 * Keeps the picker's buttons in step with the progress record. start() shows whether the stored
 * level is completed and scrolls to its page; levelnumber() checks the chosen entry, shows its
 * state and stores it; levelplay() then only changes the scene, so the choice travels through the
 * record and not as an argument. markCompleted() switches whole objects, while Update_Buttons()
 * switches images held in separate references.
 */
#include "level/LevelPickerList.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiImage.h"
#include "level/Preferences.h"

namespace {

void setActive(const tv::Ref<tv::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

void setImage(const tv::Ref<tv::UiImage>& image, bool enabled) {
    if (image) image->setEnabled(enabled);
}

}  // namespace

void LevelPickerList::registerType(tv::ReflectionRegistry& reg) {
    using L = LevelPickerList;
    reg.component<LevelPickerList>("LevelPickerList")
        .field("Instruction", &L::Instruction)
        .field("highlighted", &L::highlighted)
        .field("select", &L::select)
        .field("alreadyselect", &L::alreadyselect)
        .field("selectImage", &L::selectImage)
        .field("alreadyselectImage", &L::alreadyselectImage)
        .field("bonusImage", &L::bonusImage)
        .op("levelnumber", &L::levelnumber)
        .op("levelplay", &L::levelplay)
        .op("Update_Buttons", &L::Update_Buttons)
        .op("removeinstruction", &L::removeinstruction);
}

void LevelPickerList::start() {
    setImage(bonusImage, false);
    // The number comes unchecked from the record, hence the range test before pageOf: level 13
    // gives page 12, but a stored 0 would give page -1.
    const int level = Preferences::Instance().Level();
    markCompleted(level);
    // The panel opens on the current level's page rather than on level 1's.
    if (auto* view = object().getComponent<tv::SnapScrollView>(); view && level >= 1 && level <= kLevelCount)
        view->goToPage(pageOf(level), false);
}

void LevelPickerList::levelnumber(int number) {
    // An entry wired to a level that does not exist would leave the record unplayable.
    if (number < 1 || number > kLevelCount) {
        tv::Log::error(object().path() + " LevelPickerList.levelnumber: no level " + std::to_string(number));
        return;
    }
    markCompleted(number);
    // This setter saves at once, so the choice is kept even if the play button is not pressed
    // afterwards.
    Preferences::Instance().Level(number);
    Update_Buttons(number);
}

void LevelPickerList::levelplay() { runtime().scenes().loadScene("LoadingScene"); }

void LevelPickerList::Update_Buttons(int) {
    setImage(selectImage, true);
    setImage(alreadyselectImage, true);
    setImage(bonusImage, false);
}

// Switches off every entry, the current level's included. Nothing in this class turns one on
// again; saveposition::markCurrentLevel does that.
void LevelPickerList::removeinstruction() {
    for (auto& o : Instruction) setActive(o, false);
    for (auto& o : highlighted) setActive(o, false);
}

void LevelPickerList::markCompleted(int level) {
    // One reading drives both calls, so the two objects always get opposite states.
    const bool done = Preferences::LevelCompleted(level);
    setActive(alreadyselect, done);
    setActive(select, !done);
}
