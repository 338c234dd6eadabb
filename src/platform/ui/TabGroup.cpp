/*
 * Shows one page at a time, with every switch going through show(), which checks the index, hides
 * the other pages, shows the chosen one and tints the tabs. Select also marks the choice as the
 * player's, and that flag makes later Suggest calls do nothing until it is reset.
 */
#include "platform/ui/TabGroup.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiImage.h"

namespace tv {

void TabGroup::registerType(ReflectionRegistry& reg) {
    reg.structType<TabPage>("TabPage").field("tab", &TabPage::tab).field("objects", &TabPage::objects);
    reg.component<TabGroup>("TabGroup")
        .field("pages", &TabGroup::pages)
        .field("selected", &TabGroup::selected)
        .field("selectedColor", &TabGroup::selectedColor)
        .field("normalColor", &TabGroup::normalColor)
        .op("Select", &TabGroup::Select)
        .op("Suggest", &TabGroup::Suggest)
        .op("ResetChoice", &TabGroup::ResetChoice)
        .validate([](TabGroup& t) -> Result<void> {
            if (t.pages.empty()) return fail("pages: needs at least one page");
            // With three pages, 0 to 2 pass.
            if (t.selected < 0 || t.selected >= static_cast<int>(t.pages.size()))
                return fail("selected: " + std::to_string(t.selected) + " is not a page");
            return {};
        });
}

// Goes straight to show() rather than Select, so the starting page does not count as the player's
// choice and Suggest can still change it.
void TabGroup::start() { show(selected); }

void TabGroup::Select(int index) {
    chosen_ = true;
    show(index);
}

void TabGroup::Suggest(int index) {
    if (!chosen_) show(index);
}

void TabGroup::show(int index) {
    // Wired calls can pass any number, so a bad index is logged and the current page stays as it
    // is.
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        Log::warning(object().path() + " TabGroup: no page " + std::to_string(index));
        return;
    }
    selected = index;
    // Hide first, so an object shared by two pages stays shown with the selected one.
    for (size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int>(i) != index)
            for (auto& o : pages[i].objects)
                if (o) o->setActive(false);
    for (auto& o : pages[static_cast<size_t>(index)].objects)
        if (o) o->setActive(true);
    // A page without a tab object, or whose tab has no image, simply gets no tint.
    for (size_t i = 0; i < pages.size(); ++i)
        if (SceneObject* tab = pages[i].tab.get())
            if (auto* image = tab->getComponent<UiImage>())
                image->setColor(static_cast<int>(i) == index ? selectedColor : normalColor);
}

}  // namespace tv
