// ui/FirstUseHints.h — the first time the player holds an on-screen control, a one-line hint
// of what it does (and its keys) shows in `bar` for showSeconds; the record remembers each hint
// ("Hint." + its first button's name), so it comes once per player. A hint covers a group of
// buttons (BOOM UP and BOOM DOWN share one). Off in a scripted run (a replay, a fixed frame
// time). Shows only: the button works the same with or without it.
// Does not lay out the bar or read the keyboard.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;
class TouchButton;
class UiText;

struct UseHint {
    std::vector<Ref<TouchButton>> buttons;
    std::string text;
};

class FirstUseHints : public Component {
public:
    static constexpr const char* kKeyPrefix = "Hint.";

    std::vector<UseHint> hints;
    Ref<SceneObject> bar;  // shown while a hint is up
    Ref<UiText> text;
    float showSeconds = 4;  // real seconds

    static void registerType(ReflectionRegistry& reg);
    void start() override;
    void update() override;

    static std::string keyFor(const UseHint& hint);
    const UseHint* showing() const { return shown_; }

private:
    const UseHint* shown_ = nullptr;
    float left_ = 0;
};

}  // namespace tv
