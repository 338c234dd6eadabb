#include "platform/ui/KeysOverlay.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Runtime.h"
#include "platform/input/KeyboardMap.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

namespace tv {

void KeysOverlay::registerType(ReflectionRegistry& reg) {
    reg.component<KeysOverlay>("KeysOverlay").field("columns", &KeysOverlay::columns).validate([](KeysOverlay& k) -> Result<void> {
        if (k.columns.empty()) return fail("columns: needs at least one text");
        return {};
    });
}

std::vector<std::string> KeysOverlay::layout(const KeyboardMap& map, size_t columnCount) {
    struct Group {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Group> groups;
    for (const KeyHelp& h : map.help()) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == h.group; });
        if (g == groups.end()) {
            groups.push_back({h.group, {}});
            g = groups.end() - 1;
        }
        std::string keys;
        for (int k : h.keys) keys += (keys.empty() ? "" : " / ") + KeyboardMap::keyName(k);
        g->lines.push_back(keys + "   " + h.label);
    }
    size_t total = 0;
    for (const Group& g : groups) total += g.lines.size() + 2;
    std::vector<std::string> out(std::max<size_t>(1, columnCount));
    size_t column = 0, used = 0;
    for (const Group& g : groups) {
        // Start the next column once this one holds its share.
        if (used > 0 && used + g.lines.size() / 2 > (column + 1) * total / out.size() && column + 1 < out.size()) ++column;
        std::string heading = g.name;
        for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string& text = out[column];
        if (!text.empty()) text += "\n";
        text += heading;
        for (const std::string& l : g.lines) text += "\n" + l;
        text += "\n";
        used += g.lines.size() + 2;
    }
    return out;
}

void KeysOverlay::onEnable() {
    if (!hasRuntime()) return;
    const TouchControls* touch = TouchControls::of(runtime());
    if (!touch) return;
    std::vector<std::string> texts = layout(touch->keyboardMap(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        if (UiText* t = columns[i].get()) t->setText(i < texts.size() ? texts[i] : std::string());
}

}  // namespace tv
