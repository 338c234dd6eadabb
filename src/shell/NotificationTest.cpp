/*
 * Schedules two reminders on quit and withdraws them whenever the game is created or changes
 * focus, so both steps must use the same ids, 1 and 2.
 */
#include "shell/NotificationTest.h"

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/services/LocalNotifications.h"

void NotificationTest::registerType(tv::ReflectionRegistry& reg) { reg.component<NotificationTest>("NotificationTest"); }

// Both reminders are alike except for the id, which is what cancel() later finds them by.
tv::Reminder NotificationTest::reminder(int id) {
    tv::Reminder r;
    r.id = id;
    r.title = "Tarvolin!";
    r.message = "Play exciting new levels";
    r.accent = {255, 68, 68, 255};
    r.sound = true;
    r.vibrate = true;
    r.lights = true;
    r.largeIcon = "app_icon";
    r.soundName = "";  // the device's default sound
    r.channel = "default";
    return r;
}

// The reminder service is the app's (added at set-up); without it there is nothing to clear.
void NotificationTest::awake() { removeReminders(); }

// The flag is ignored because clearing is harmless to repeat.
void NotificationTest::onApplicationFocus(bool) { removeReminders(); }

void NotificationTest::onApplicationQuit() {
    auto* notes = tv::LocalNotifications::of(runtime());
    if (!notes) return;
    notes->schedule(reminder(1), kFirstDelayMs);
    notes->schedule(reminder(2), kSecondDelayMs);
}

// A third reminder scheduled on quit would need its own cancel() here, or it would still appear
// while the player is back in the game.
void NotificationTest::removeReminders() {
    auto* notes = tv::LocalNotifications::of(runtime());
    if (!notes) return;
    notes->clearShown();
    notes->cancel(1);
    notes->cancel(2);
}
