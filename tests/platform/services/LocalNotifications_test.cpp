// The local-notification service: reminders by id in the data folder, cancelled and shown,
// and handed to the desktop where the session offers notifications and timers.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/LocalNotifications.h"
#include "support/RecordingLauncher.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kStart = 1'700'000'000'000;  // a wall-clock instant, ms
constexpr int64_t kHour = 3'600'000;

// A data folder, a clock set by hand and a launcher that records commands instead of running them.
// Several services opened from one world share all three, which is how a test plays a later run of
// the game.
struct NotesWorld {
    fs::path dir;
    int64_t now = kStart;
    tvtest::RecordingLauncher launcher;
    // Read when open() is called, so change it before that.
    bool bus = true;

    explicit NotesWorld(const char* tag) {
        static int counter = 0;
        // The process id and the counter make each folder unique, even for worlds with the same
        // tag.
        dir = fs::temp_directory_path() /
              ("tarvolin-notes-" + std::string(tag) + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        tv::Log::setEcho(false);
        tv::Log::clear();
    }
    ~NotesWorld() { fs::remove_all(dir); }

    // The service holds a pointer to the launcher, and its clock reads this world's now. The world
    // must therefore outlive the service, and moving now forward is seen by services already open.
    tv::LocalNotifications open() {
        return tv::LocalNotifications(
            {.dataDir = dir.string(), .launcher = &launcher, .clock = [this] { return now; }, .sessionBus = bus});
    }
};

tv::Reminder note(int id, std::string title = "Tarvolin!") {
    tv::Reminder r;
    r.id = id;
    r.title = std::move(title);
    r.message = "Play exciting new levels";
    r.largeIcon = "app_icon";
    r.accent = {255, 68, 68, 255};
    return r;
}

// The inner scope ends the first run, and the second service knows only what the file holds. Three
// schedules leave two reminders because id 2 was given twice.
TEST(LocalNotifications, KeepsRemindersByIdInTheDataFolderAcrossRuns) {
    NotesWorld w("keep");
    {
        auto notes = w.open();
        notes.schedule(note(1), 24 * kHour);
        notes.schedule(note(2), 48 * kHour);
        notes.schedule(note(2, "again"), 48 * kHour);  // the same id replaces, never doubles
    }
    auto later = w.open();
    ASSERT_EQ(later.pending().size(), 2u);
    const tv::Reminder* first = later.findPending(1);
    const tv::Reminder* second = later.findPending(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->dueMs, kStart + 24 * kHour);
    EXPECT_EQ(second->dueMs, kStart + 48 * kHour);
    EXPECT_EQ(second->title, "again");
    EXPECT_EQ(first->message, "Play exciting new levels");
    EXPECT_EQ(first->accent, (std::array<int, 4>{255, 68, 68, 255}));
    EXPECT_EQ(first->largeIcon, "app_icon");
    EXPECT_EQ(first->channel, "default");
    later.cancel(1);
    later.cancel(7);  // nothing pending under 7: nothing happens
    // Opened while the other service is still alive, so the cancellation must have reached the
    // file at once and not at shutdown.
    EXPECT_EQ(w.open().pending().size(), 1u);
    EXPECT_EQ(w.open().findPending(1), nullptr);
}

TEST(LocalNotifications, ShowsDueRemindersOnTheDesktopAndForgetsShownOnes) {
    NotesWorld w("show");
    w.launcher.withDesktop(false);  // notifier, no session timers
    auto notes = w.open();
    notes.schedule(note(1), 2000);
    notes.schedule(note(2), 5000);
    // One millisecond short of the 2000 that reminder 1 waits, so nothing is due; the next
    // millisecond makes it due, and a reminder counts as due at its exact time.
    w.now += 1999;
    EXPECT_EQ(notes.deliverDue(), 0);
    w.now += 1;
    EXPECT_EQ(notes.deliverDue(), 1);
    ASSERT_EQ(w.launcher.started.size(), 1u);
    // The "--" ends the options, so a title that begins with a dash is still taken as text.
    EXPECT_EQ(w.launcher.started[0], (std::vector<std::string>{"/usr/bin/notify-send", "--app-name=Tarvolin",
                                                               "--icon=app_icon", "--", "Tarvolin!",
                                                               "Play exciting new levels"}));
    ASSERT_EQ(notes.shown().size(), 1u);
    EXPECT_EQ(notes.shown()[0].id, 1);
    EXPECT_EQ(notes.shown()[0].shownAtMs, kStart + 2000);
    EXPECT_NE(notes.findPending(2), nullptr);
    notes.clearShown();
    // A newly opened service finds none either, so clearing also reaches the file.
    EXPECT_TRUE(w.open().shown().empty());
}

TEST(LocalNotifications, TheFrameLoopDeliversWithinASecond) {
    NotesWorld w("tick");
    w.launcher.withDesktop(false);
    auto notes = w.open();
    notes.schedule(note(3), 100);
    w.now += 100;
    // 59 frames of a sixtieth add up to less than a second, so no check is made although the
    // reminder is already due. Two more frames follow instead of one because the rounded float
    // steps may sum to just under 1.
    for (int i = 0; i < 59; ++i) notes.preRender(1.0f / 60);
    EXPECT_TRUE(notes.shown().empty());  // checked once a second, not every frame
    notes.preRender(1.0f / 60);
    notes.preRender(1.0f / 60);
    EXPECT_EQ(notes.shown().size(), 1u);
}

// Showing needs both the session bus and the programs. Each pass takes one of them away: first the
// bus, then the programs. The reminder still counts as delivered and moves to the shown list.
TEST(LocalNotifications, WithoutADesktopNothingIsStartedButTheListIsKept) {
    for (bool bus : {false, true}) {
        NotesWorld w("plain");
        w.bus = bus;
        if (!bus) w.launcher.withDesktop();  // programs there, but no session bus
        auto notes = w.open();
        notes.schedule(note(1), 10);
        w.now += 10;
        EXPECT_EQ(notes.deliverDue(), 1);
        EXPECT_EQ(w.launcher.count(), 0u) << "bus " << bus;
        EXPECT_EQ(notes.shown().size(), 1u);
    }
}

TEST(LocalNotifications, HandsRemindersToTheSessionsTimersAndWithdrawsThem) {
    NotesWorld w("timer");
    w.launcher.withDesktop();
    auto notes = w.open();
    notes.schedule(note(1), 24 * kHour);
    ASSERT_EQ(w.launcher.ran.size(), 1u);
    // The unit name joins the id and the due time, here tarvolin-reminder-1-1700086400000, so the
    // same reminder set for another time gets another name. The delay of 24 hours is passed on as
    // 86400 seconds.
    const std::string unit = "tarvolin-reminder-1-" + std::to_string(kStart + 24 * kHour);
    EXPECT_EQ(w.launcher.ran[0],
              (std::vector<std::string>{"/usr/bin/systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                                        "--on-active=86400s", "--timer-property=AccuracySec=1s",
                                        "/usr/bin/notify-send", "--app-name=Tarvolin", "--icon=app_icon", "--",
                                        "Tarvolin!", "Play exciting new levels"}));
    EXPECT_EQ(notes.findPending(1)->sessionUnit, unit);
    // Due while the game still runs: the timer shows it, not a second bubble from here.
    notes.schedule(note(2), 1000);
    w.now += 1000;
    // Counted as delivered although nothing is started here.
    EXPECT_EQ(notes.deliverDue(), 1);
    EXPECT_TRUE(w.launcher.started.empty());
    notes.cancel(1);
    // Stopping the timer unit withdraws the reminder from the session, where it would otherwise
    // still fire after being cancelled.
    EXPECT_EQ(w.launcher.ran.back(), (std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop", unit + ".timer"}));
    EXPECT_EQ(notes.findPending(1), nullptr);
}

TEST(LocalNotifications, ATimerTheSessionRefusesLeavesTheReminderToTheGame) {
    NotesWorld w("refused");
    w.launcher.withDesktop();
    // Makes each command that is run report failure, as a session that refuses the timer would.
    w.launcher.runExitCode = 1;
    auto notes = w.open();
    notes.schedule(note(1), 500);
    // An empty unit marks the reminder as the game's own to show, and so deliverDue() starts the
    // notifier itself below.
    EXPECT_EQ(notes.findPending(1)->sessionUnit, "");
    EXPECT_TRUE(tv::Log::contains("reminder 1 kept for this run only"));
    w.now += 500;
    notes.deliverDue();
    EXPECT_EQ(w.launcher.started.size(), 1u);  // shown from here instead
}

TEST(LocalNotifications, AHeadlessRunKeepsItsRemindersOffTheDesktop) {
    NotesWorld w("headless");
    tv::RuntimeDesc desc;
    desc.headless = true;
    desc.dataDir = w.dir.string();
    tv::Runtime rt(desc);
    auto& notes = tv::LocalNotifications::install(rt);
    // Installing twice gives the same service, so callers need not know who came first.
    EXPECT_EQ(&tv::LocalNotifications::install(rt), &notes);
    EXPECT_FALSE(notes.desktop().canShow());
    notes.schedule(note(1), 10);
    EXPECT_EQ(notes.filePath(), (w.dir / tv::LocalNotifications::kFileName).string());
    // The headless run keeps the desktop out of it but still writes its list, which a second
    // service reads from the same folder.
    EXPECT_EQ(w.open().pending().size(), 1u);
}

TEST(LocalNotifications, ADamagedFileIsMovedAsideAndTheRunGoesOn) {
    NotesWorld w("damaged");
    // Valid JSON, wrong type: the subtler damage.
    std::ofstream(w.dir / tv::LocalNotifications::kFileName) << R"({"pending": [{"id": "one", "due": 5}]})";
    // Opening copes with the damage by itself: the bad file is kept under a new name and the list
    // starts empty.
    auto notes = w.open();
    EXPECT_TRUE(notes.pending().empty());
    EXPECT_TRUE(tv::Log::contains("moved aside, starting with no reminders"));
    EXPECT_TRUE(fs::exists(w.dir / (std::string(tv::LocalNotifications::kFileName) + ".damaged")));
    // Scheduling afterwards writes a fresh file that can be read again.
    notes.schedule(note(1), 10);
    EXPECT_EQ(w.open().pending().size(), 1u);
}

}  // namespace
