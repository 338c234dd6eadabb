// services/DesktopNotifier.h — shows reminders as real desktop notifications where the session
// offers them: notify-send on PATH and a DBus session bus. Where systemd-run is on PATH too, a
// reminder can be handed to the user session as a one-shot timer, so it is shown when due
// even though the game has ended; withdrawing stops that timer. Every program is started by
// fork/exec with an argument list (the texts are arguments, never a command line).
// Does not keep reminders (LocalNotifications does) and cannot take back a shown bubble.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/services/Reminder.h"

namespace tv {

class ProcessLauncher;

class DesktopNotifier {
public:
    DesktopNotifier(ProcessLauncher& launcher, bool sessionBus);

    // DBUS_SESSION_BUS_ADDRESS, or the user's bus socket under XDG_RUNTIME_DIR.
    static bool sessionBusFromEnvironment();

    bool canShow() const { return !notifySend_.empty() && sessionBus_; }
    bool canHandOff() const { return canShow() && !systemdRun_.empty() && !systemctl_.empty(); }

    Result<void> show(const Reminder& r);
    // A session timer that runs notify-send after `delayMs`; returns its unit name.
    Result<std::string> handOff(const Reminder& r, int64_t delayMs);
    // Stops a handed-off timer (nothing happens if it has already fired). A name that is not
    // one handOff() makes is refused with a warning: it may come from a tampered file.
    void withdraw(const std::string& unit);

    // The timer names handOff() makes, and only those: "tarvolin-reminder-<id>-<due ms>".
    static std::string unitName(int id, int64_t dueMs);
    static bool isUnitName(std::string_view name);

    static constexpr const char* kAppName = "Tarvolin";

private:
    ProcessLauncher& launcher_;
    bool sessionBus_;
    std::string notifySend_, systemdRun_, systemctl_;
};

}  // namespace tv
