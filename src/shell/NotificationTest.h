// shell/NotificationTest.h — the return reminders. When the game quits it schedules two local
// notifications inviting the player back, id 1 after 24 h and id 2 after 48 h; at creation
// and on every focus change (gained or lost) it first clears the shown ones, then cancels 1
// and 2. So a reminder only reaches a player who stays away after a quit. No fields; it
// lives on an object that survives scene loads, so the quit and focus calls always find it.
#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
class LocalNotifications;
struct Reminder;
}  // namespace tv

class NotificationTest : public tv::Component {
public:
    static constexpr int64_t kFirstDelayMs = 86'400'000;    // 24 h
    static constexpr int64_t kSecondDelayMs = 172'800'000;  // 48 h

    void awake() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

    // The reminder as it is scheduled (id 1 or 2).
    static tv::Reminder reminder(int id);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void removeReminders();
};
