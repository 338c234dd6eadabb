// level/LevelPickerList.h — the in-game level picker: sits beside the platform's vertical
// snapping scroll view on the level panel, whose pages are the level entries. An entry's
// button records the chosen level in the progress record at once (levelnumber); the play
// button loads "LoadingScene", which starts whatever level the record holds.
// The lists run in reverse level order: entry i belongs to level 13 − i. On screen the pages
// read the other way, as a player counts: level 1 on top, level 13 at the bottom; every level
// is listed and playable alike (no bonus tag: the bonus marker stays hidden).
// It opens the scroll view on the current level's page. Does not slide the panel or mark it on
// open (saveposition does) and keeps no state.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class UiImage;
class ReflectionRegistry;
}  // namespace tv

class LevelPickerList : public tv::Component {
public:
    std::vector<tv::Ref<tv::SceneObject>> Instruction;  // per-level description, entry 0 = level 13
    std::vector<tv::Ref<tv::SceneObject>> highlighted;  // per-level highlight, indexed the same
    tv::Ref<tv::SceneObject> select;                    // shown for a level not yet completed
    tv::Ref<tv::SceneObject> alreadyselect;             // shown for a completed level
    tv::Ref<tv::UiImage> selectImage;
    tv::Ref<tv::UiImage> alreadyselectImage;
    tv::Ref<tv::UiImage> bonusImage;  // kept hidden

    static constexpr int kLevelCount = 13;
    // The scroll view's page that shows a level: level 1's is the first.
    static constexpr int pageOf(int level) { return level - 1; }

    void start() override;

    void levelnumber(int number);
    void levelplay();
    void Update_Buttons(int Level);  // the argument is not used
    void removeinstruction();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void markCompleted(int level);
};
