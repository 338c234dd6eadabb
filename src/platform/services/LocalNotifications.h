// services/LocalNotifications.h — the local-notification service: one-time reminders kept
// under caller-chosen integer ids in the data folder (notifications.json), so they outlive
// the run. schedule() files one due after a delay (replacing a pending one of the same id),
// cancel() drops a pending one, clearShown() forgets those already shown. Where the desktop
// offers notifications they are real ones: while the game runs, due reminders are shown each
// second; where the session can keep a timer, each reminder is also handed to it, so it is
// shown when due after the game has ended, and cancel() withdraws it there too.
//
//   auto& notes = tv::LocalNotifications::install(runtime());
//   notes.schedule({.id = 1, .title = "Tarvolin!", .message = "..."}, 86'400'000);
//
// Times are wall-clock milliseconds (a reminder is for the player's day, not game time).
// With dataDir "" nothing is written. Does not decide when to remind: the game does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/ReminderFile.h"

namespace tv {

class Runtime;
class ProcessLauncher;

struct LocalNotificationsDesc {
    std::string dataDir;                  // "" = memory only
    ProcessLauncher* launcher = nullptr;  // null = the system's fork/exec launcher
    std::function<int64_t()> clock;       // wall-clock ms since 1970; null = the system clock
    std::optional<bool> sessionBus;       // unset = look at the environment
};

class LocalNotifications : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Notifications;
    explicit LocalNotifications(LocalNotificationsDesc desc);

    // The run's service (data folder of the runtime), added on first call. A headless run
    // (tests, bots) keeps its reminders but never reaches the desktop. Call it where the
    // frame loop is not inside a subsystem hook (a component's awake or start).
    static LocalNotifications& install(Runtime& runtime);
    static LocalNotifications* of(Runtime& runtime);

    void schedule(Reminder reminder, int64_t delayMs);
    void cancel(int id);
    void clearShown();
    // Shows the pending reminders that are due now; returns how many.
    int deliverDue();

    const std::vector<Reminder>& pending() const { return book_.pending; }
    const std::vector<Reminder>& shown() const { return book_.shown; }
    const Reminder* findPending(int id) const;
    const std::string& filePath() const { return path_; }
    const DesktopNotifier& desktop() const { return desktop_; }
    int64_t now() const { return clock_(); }

    void preRender(float unscaledDt) override;

    static constexpr const char* kFileName = "notifications.json";

private:
    void save();

    std::string path_;
    std::function<int64_t()> clock_;
    DesktopNotifier desktop_;
    ReminderBook book_;
    float sinceCheck_ = 0;  // unscaled seconds
};

}  // namespace tv
