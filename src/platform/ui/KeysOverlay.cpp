/*
 * Turns the labelled keys of a keyboard map into one block of text per column. Each time the
 * component is enabled, onEnable() takes the map from the runtime's TouchControls, has layout()
 * group, merge and balance the entries, and writes the resulting strings into the texts in
 * `columns`. layout() is static and works only on its arguments, so its result does not depend on
 * any component.
 */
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
        std::vector<std::string> labels, keys;
        size_t column = 0;
    };
    std::vector<Group> groups;  // in order of first appearance
    for (const KeyHelp& h : map.help()) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == h.group; });
        if (g == groups.end()) {
            // Adding a group may reallocate the vector and invalidate `g`, so the iterator is
            // taken again from the end.
            groups.push_back({h.group, {}, {}});
            g = groups.end() - 1;
        }
        std::string keys;
        for (int k : h.keys) keys += (keys.empty() ? "" : " / ") + KeyboardMap::keyName(k);
        // Keys that do the same thing share a line ("Space / Left Shift   Brake").
        auto same = std::find(g->labels.begin(), g->labels.end(), h.label);
        // `labels` and `keys` run in parallel, so the position of the label found is also the
        // position of its key text.
        if (same != g->labels.end()) {
            g->keys[static_cast<size_t>(same - g->labels.begin())] += " / " + keys;
        } else {
            g->labels.push_back(h.label);
            g->keys.push_back(keys);
        }
    }
    // Biggest groups first, each into the column holding the fewest lines so far; a column
    // then lists its groups in their first-appearance order.
    std::vector<std::string> out(std::max<size_t>(1, columnCount));
    std::vector<size_t> lines(out.size(), 0), order(groups.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices leaves `groups` in first-appearance order for the output loop, and the
    // stable sort keeps groups of equal size in that order too.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return groups[a].labels.size() > groups[b].labels.size(); });
    for (size_t i : order) {
        // The leftmost column wins a tie. With groups of 5, 3 and 2 labels over two columns, the
        // first takes column 0 (7 lines), the second column 1 (5 lines), and the third also column
        // 1 (9 lines).
        const size_t column = static_cast<size_t>(std::min_element(lines.begin(), lines.end()) - lines.begin());
        groups[i].column = column;
        lines[column] += groups[i].labels.size() + 2;  // with its heading and a gap
    }
    for (const Group& g : groups) {
        std::string heading = g.name;
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string& text = out[g.column];
        // The group before already ended its last line, so this second newline leaves a blank line
        // between groups.
        if (!text.empty()) text += "\n";
        text += heading;
        for (size_t l = 0; l < g.labels.size(); ++l) text += "\n" + g.keys[l] + "   " + g.labels[l];
        text += "\n";
    }
    return out;
}

void KeysOverlay::onEnable() {
    if (!hasRuntime()) return;
    const TouchControls* touch = TouchControls::of(runtime());
    // Without touch controls there is no map to read, and the texts keep what they held.
    if (!touch) return;
    std::vector<std::string> texts = layout(touch->keyboardMap(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        if (UiText* t = columns[i].get()) t->setText(i < texts.size() ? texts[i] : std::string());
}

}  // namespace tv
