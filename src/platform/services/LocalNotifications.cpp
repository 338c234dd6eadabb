/*
 * Keeps a book of pending and shown reminders, mirrored to a file after each change when there is
 * a data folder. A reminder is filed by schedule, handed to the desktop's session timer where
 * possible, and moved from pending to shown by deliverDue, which preRender calls about once a
 * second. An empty sessionUnit means no timer holds the reminder, so this process has to show it
 * itself.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/SystemProcessLauncher.h"

namespace tv {

namespace {

constexpr float kCheckSeconds = 1.0f;

int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ProcessLauncher& launcherOf(const LocalNotificationsDesc& d) {
    return d.launcher ? *d.launcher : SystemProcessLauncher::shared();
}

}  // namespace

LocalNotifications::LocalNotifications(LocalNotificationsDesc desc)
    : path_(desc.dataDir.empty() ? std::string() : desc.dataDir + "/" + kFileName),
      clock_(desc.clock ? std::move(desc.clock) : std::function<int64_t()>(systemNowMs)),
      desktop_(launcherOf(desc), desc.sessionBus ? *desc.sessionBus : DesktopNotifier::sessionBusFromEnvironment()) {
    if (path_.empty()) return;
    // A missing file reads as an empty book, so only an unreadable or invalid one gets past the
    // return below.
    auto book = readReminderFile(path_);
    if (book) {
        book_ = std::move(*book);
        return;
    }
    // A damaged list loses only reminders; keep the file for a look and start afresh.
    auto moved = moveAsideDamaged(path_);
    if (moved)
        Log::warning("notifications: " + book.error().text() + "; moved it to " + *moved + ", starting with no reminders");
    else
        Log::warning("notifications: " + book.error().text() + "; could not move it aside (" + moved.error().text() +
                     "), starting with no reminders");
}

LocalNotifications& LocalNotifications::install(Runtime& runtime) {
    if (LocalNotifications* n = of(runtime)) return *n;
    LocalNotificationsDesc desc;
    desc.dataDir = runtime.dataDir();
    if (runtime.headless()) desc.sessionBus = false;
    return runtime.install(std::make_unique<LocalNotifications>(std::move(desc)));
}

LocalNotifications* LocalNotifications::of(Runtime& runtime) { return runtime.get<LocalNotifications>(); }

const Reminder* LocalNotifications::findPending(int id) const {
    for (auto& r : book_.pending)
        if (r.id == id) return &r;
    return nullptr;
}

void LocalNotifications::schedule(Reminder reminder, int64_t delayMs) {
    // Drops a pending reminder of the same id along with its timer, so ids stay unique in the
    // list. The parameter is a copy, so a caller may pass what findPending returned although this
    // erases it.
    cancel(reminder.id);
    reminder.dueMs = clock_() + std::max<int64_t>(delayMs, 0);
    reminder.sessionUnit.clear();
    reminder.shownAtMs = 0;
    // Handed off before it is stored, so the saved entry carries the timer's name; without it a
    // later run could not withdraw the timer and would show the reminder a second time.
    if (desktop_.canHandOff()) {
        if (auto unit = desktop_.handOff(reminder, delayMs)) reminder.sessionUnit = *unit;
        else Log::warning("reminder " + std::to_string(reminder.id) + " kept for this run only: " + unit.error().text());
    }
    book_.pending.push_back(std::move(reminder));
    save();
}

void LocalNotifications::cancel(int id) {
    auto it = std::find_if(book_.pending.begin(), book_.pending.end(), [id](const Reminder& r) { return r.id == id; });
    if (it == book_.pending.end()) return;
    // Withdrawn first, because the erase destroys the entry that holds the timer's name.
    desktop_.withdraw(it->sessionUnit);
    book_.pending.erase(it);
    save();
}

void LocalNotifications::clearShown() {
    if (book_.shown.empty()) return;
    book_.shown.clear();
    save();
}

int LocalNotifications::deliverDue() {
    const int64_t now = clock_();
    int count = 0;
    for (auto it = book_.pending.begin(); it != book_.pending.end();) {
        if (it->dueMs > now) {
            ++it;
            continue;
        }
        // A handed-off reminder is the session timer's to show; showing it here too would
        // put the same bubble up twice.
        if (it->sessionUnit.empty() && desktop_.canShow())
            if (auto r = desktop_.show(*it); !r) Log::warning("reminder not shown: " + r.error().text());
        Log::info("reminder " + std::to_string(it->id) + " shown: " + Log::printable(it->title, 120));
        // The entry is moved from on the next line, so the log above and this stamp have to come
        // first. The erase then yields the following entry, which is why only the not-due branch
        // advances the iterator.
        it->shownAtMs = now;
        book_.shown.push_back(std::move(*it));
        it = book_.pending.erase(it);
        ++count;
    }
    if (count) save();
    return count;
}

void LocalNotifications::preRender(float unscaledDt) {
    sinceCheck_ += unscaledDt;
    // Time keeps adding up while nothing is pending, so after 5 idle seconds a new reminder is
    // looked at on the next frame. The reset to 0 means a 3-second frame causes one check, not
    // three.
    if (sinceCheck_ < kCheckSeconds || book_.pending.empty()) return;
    sinceCheck_ = 0;
    deliverDue();
}

void LocalNotifications::save() {
    if (path_.empty()) return;
    if (auto r = writeReminderFile(path_, book_); !r) Log::warning("notifications not saved: " + r.error().text());
}

}  // namespace tv
