// ui/KeysOverlay.h — writes every labelled key of the keyboard map (TouchControls' map, read
// from content/input/keyboard.json) into its text columns each time it shows: one heading per
// group, then "keys   what they do" lines (keys that do the same share one), groups kept whole
// and spread over the columns so they come out about even. The overlay thus lists exactly the
// keys the map binds.
// Does not open or close itself (PanelToggle does) and draws nothing of its own.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {

class ReflectionRegistry;
class UiText;
class KeyboardMap;

class KeysOverlay : public Component {
public:
    std::vector<Ref<UiText>> columns;

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;

    // The lines of each column for a map (headings in capitals).
    static std::vector<std::string> layout(const KeyboardMap& map, size_t columnCount);
};

}  // namespace tv
