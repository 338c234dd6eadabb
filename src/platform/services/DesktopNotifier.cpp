#include "platform/services/DesktopNotifier.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/ProcessLauncher.h"

namespace tv {

namespace {

constexpr std::chrono::milliseconds kHelperTimeout{3000};

// notify-send's arguments after the program: options, then "--" so a title that starts
// with '-' stays a title.
std::vector<std::string> notifyArgs(const std::string& program, const Reminder& r) {
    std::vector<std::string> a{program, std::string("--app-name=") + DesktopNotifier::kAppName};
    if (!r.largeIcon.empty()) a.push_back("--icon=" + r.largeIcon);
    if (!r.sound) a.push_back("--hint=boolean:suppress-sound:true");
    a.push_back("--");
    a.push_back(r.title);
    a.push_back(r.message);
    return a;
}

}  // namespace

DesktopNotifier::DesktopNotifier(ProcessLauncher& launcher, bool sessionBus)
    : launcher_(launcher),
      sessionBus_(sessionBus),
      notifySend_(launcher.find("notify-send")),
      systemdRun_(launcher.find("systemd-run")),
      systemctl_(launcher.find("systemctl")) {}

bool DesktopNotifier::sessionBusFromEnvironment() {
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus) return true;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir) return false;
    struct stat st {};
    return stat((std::string(runtimeDir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

Result<void> DesktopNotifier::show(const Reminder& r) {
    if (!canShow()) return fail("no desktop notifications in this session");
    return launcher_.start(notifyArgs(notifySend_, r));
}

Result<std::string> DesktopNotifier::handOff(const Reminder& r, int64_t delayMs) {
    if (!canHandOff()) return fail("the session cannot keep a timer");
    // The id and due time make the name unique, so an old timer never blocks a new one.
    const std::string unit = "tarvolin-reminder-" + std::to_string(r.id) + "-" + std::to_string(r.dueMs);
    const int64_t seconds = delayMs <= 0 ? 1 : (delayMs + 999) / 1000;
    std::vector<std::string> a{systemdRun_,
                               "--user",
                               "--quiet",
                               "--collect",
                               "--unit=" + unit,
                               "--on-active=" + std::to_string(seconds) + "s",
                               "--timer-property=AccuracySec=1s"};
    for (auto& s : notifyArgs(notifySend_, r)) a.push_back(s);
    auto code = launcher_.run(a, kHelperTimeout);
    if (!code) return code.error();
    if (*code != 0) return fail("systemd-run exited with " + std::to_string(*code));
    return unit;
}

void DesktopNotifier::withdraw(const std::string& unit) {
    if (unit.empty() || systemctl_.empty()) return;
    auto code = launcher_.run({systemctl_, "--user", "stop", unit + ".timer"}, kHelperTimeout);
    if (!code) Log::warning("reminder timer " + unit + " not stopped: " + code.error().text());
}

}  // namespace tv
