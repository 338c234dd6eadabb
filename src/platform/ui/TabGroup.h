// ui/TabGroup.h — tabs that show one page of controls at a time. Each tab has its button
// object (tinted selectedColor while its page shows) and the objects of its page; selecting a
// tab shows those and hides every other page's. The player picks with Select (wired to the tab
// buttons); game code proposes with Suggest, which gives way once the player has picked since
// the last ResetChoice, so an automatic switch never takes a set from under the player's thumbs.
// Does not lay out the tabs or know what is on a page.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;

struct TabPage {
    Ref<SceneObject> tab;                  // the tab's button; optional
    std::vector<Ref<SceneObject>> objects;  // shown while this tab is selected
};

class TabGroup : public Component {
public:
    std::vector<TabPage> pages;
    int selected = 0;                              // shown when the component starts
    glm::vec4 selectedColor{1.0f, 0.8f, 0.2f, 0.95f};
    glm::vec4 normalColor{0.1f, 0.1f, 0.12f, 0.55f};

    static void registerType(ReflectionRegistry& reg);
    void start() override;

    void Select(int index);   // the player's choice
    void Suggest(int index);  // the game's, unless the player has chosen
    void ResetChoice() { chosen_ = false; }
    bool chosenByPlayer() const { return chosen_; }

private:
    void show(int index);
    bool chosen_ = false;
};

}  // namespace tv
