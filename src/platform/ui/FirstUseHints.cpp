/*
 * Polls the hinted buttons each frame; a held one whose stored key is still 0 gets its text shown
 * and the countdown started. shown_ points into hints, so that vector must keep its elements in
 * place while a hint is up.
 */
#include "platform/ui/FirstUseHints.h"

#include "platform/core/Runtime.h"
#include "platform/input/TouchButton.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

namespace tv {

void FirstUseHints::registerType(ReflectionRegistry& reg) {
    reg.structType<UseHint>("UseHint").field("buttons", &UseHint::buttons).field("text", &UseHint::text);
    reg.component<FirstUseHints>("FirstUseHints")
        .field("hints", &FirstUseHints::hints)
        .field("bar", &FirstUseHints::bar)
        .field("text", &FirstUseHints::text)
        .field("showSeconds", &FirstUseHints::showSeconds)
        .validate([](FirstUseHints& h) -> Result<void> {
            if (!h.bar || !h.text) return fail("bar, text: needs where the hint shows");
            for (const UseHint& hint : h.hints)
                if (hint.buttons.empty() || !hint.buttons.front()) return fail("hints: each needs its buttons");
            return {};
        });
}

std::string FirstUseHints::keyFor(const UseHint& hint) {
    const TouchButton* first = hint.buttons.empty() ? nullptr : hint.buttons.front().get();
    // Uses the object's name, not its scene path, so groups whose first buttons share a name also
    // share one record.
    return std::string(kKeyPrefix) + (first ? first->object().name() : "");
}

void FirstUseHints::start() { bar->setActive(false); }

void FirstUseHints::update() {
    if (shown_ && (left_ -= runtime().time().unscaledDeltaTime()) <= 0) {
        shown_ = nullptr;
        bar->setActive(false);
    }
    // Comes after the countdown, so a hint that is already up still expires.
    if (runtime().scripted()) return;
    for (const UseHint& hint : hints) {
        if (&hint == shown_) continue;
        bool held = false;
        for (const auto& b : hint.buttons) held = held || (b && b->held());
        if (!held || PlayerPrefs::getInt(keyFor(hint), 0) != 0) continue;
        // Stored before the bar appears, so closing the game during the hint does not bring it
        // back.
        PlayerPrefs::setInt(keyFor(hint), 1);
        PlayerPrefs::save();
        shown_ = &hint;
        left_ = showSeconds;
        text->setText(hint.text);
        bar->setActive(true);
        // One hint per frame: if a second group is held too, its hint replaces this one on the
        // next update and restarts the countdown.
        return;
    }
}

}  // namespace tv
