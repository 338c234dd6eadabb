/*
 * Builds argument lists for notify-send, systemd-run and systemctl and gives them to the process
 * launcher. The constructor looks the three programs up once, and an empty path switches off
 * whatever needs that program. show() starts notify-send directly, while handOff() wraps the same
 * notify-send arguments in a systemd-run timer and returns the unit name that withdraw() later
 * needs to stop it.
 */
#include "platform/services/DesktopNotifier.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/ProcessLauncher.h"

namespace tv {

namespace {

// Given to run() for systemd-run and systemctl; show() goes through start(), which is passed no
// limit.
constexpr std::chrono::milliseconds kHelperTimeout{3000};
constexpr std::string_view kUnitPrefix = "tarvolin-reminder-";

// An optional '-' and 1 to 19 digits, as std::to_string writes an int or int64_t.
bool integerText(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    // 19 digits is the length of the largest int64_t, 9223372036854775807. Only the shape is
    // checked, and a lone "-" fails here because nothing is left after the sign.
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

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
    // An address that is set but empty counts as unset, so the socket is tried next.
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
    const std::string unit = unitName(r.id, r.dueMs);
    // Rounded up so the timer is not set shorter than the delay: 1000 ms gives 1 s and 1001 ms
    // gives 2 s. A zero or negative delay becomes 1 s.
    const int64_t seconds = delayMs <= 0 ? 1 : (delayMs + 999) / 1000;
    std::vector<std::string> a{systemdRun_,
                               "--user",
                               "--quiet",
                               "--collect",
                               "--unit=" + unit,
                               "--on-active=" + std::to_string(seconds) + "s",
                               "--timer-property=AccuracySec=1s",
                               "--"};  // the command that follows is never read as options
    for (auto& s : notifyArgs(notifySend_, r)) a.push_back(s);
    auto code = launcher_.run(a, kHelperTimeout);
    // An error from the launcher is passed on, and a non-zero exit of systemd-run becomes an error
    // too, so a caller gets a unit name only when systemd-run reported success.
    if (!code) return code.error();
    if (*code != 0) return fail("systemd-run exited with " + std::to_string(*code));
    return unit;
}

void DesktopNotifier::withdraw(const std::string& unit) {
    // An empty unit marks a reminder that was not handed off, so it gets no warning.
    if (unit.empty() || systemctl_.empty()) return;
    // systemctl accepts glob patterns as unit names; after the prefix this check leaves only
    // digits and dashes, so one call cannot match several units.
    if (!isUnitName(unit)) {
        Log::warning("reminder timer not stopped: not a timer name of ours");
        return;
    }
    // A non-zero exit is not reported, since a timer that has already fired may be gone and
    // stopping it then fails.
    auto code = launcher_.run({systemctl_, "--user", "stop", "--", unit + ".timer"}, kHelperTimeout);
    if (!code) Log::warning("reminder timer " + unit + " not stopped: " + code.error().text());
}

std::string DesktopNotifier::unitName(int id, int64_t dueMs) {
    return std::string(kUnitPrefix) + std::to_string(id) + "-" + std::to_string(dueMs);
}

bool DesktopNotifier::isUnitName(std::string_view name) {
    if (name.substr(0, kUnitPrefix.size()) != kUnitPrefix) return false;
    name.remove_prefix(kUnitPrefix.size());
    // "<id>-<due>", either part possibly negative: the separator is the first '-' after
    // the id's first character.
    size_t dash = name.find('-', 1);
    // For "-7-5000" the search from index 1 finds the dash at index 2, which gives "-7" and
    // "5000". If nothing follows the prefix the search yields npos and the name is refused.
    return dash != std::string_view::npos && integerText(name.substr(0, dash)) && integerText(name.substr(dash + 1));
}

}  // namespace tv
