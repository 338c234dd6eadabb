// The local-notification service: reminders by id in the data folder, cancelled and shown,
// and handed to the desktop where the session offers notifications and timers.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/LocalNotifications.h"
#include "support/RecordingLauncher.h"
#include "platform/services/ReminderFile.h"

namespace {

// Reads the whole file in binary mode, so the damaged copies can be compared byte for byte.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace fs = std::filesystem;

constexpr int64_t kStart = 1'700'000'000'000;  // a wall-clock instant, ms
constexpr int64_t kHour = 3'600'000;

// The surroundings of one test: a data folder, a clock that stands still until the test changes
// now, and a launcher whose lists of commands the test reads. The service from open() holds a
// pointer to the launcher and a clock that reads this object, so the world must outlive it.
struct NotesWorld {
    fs::path dir;
    int64_t now = kStart;
    tvtest::RecordingLauncher launcher;
    bool bus = true;

    explicit NotesWorld(const char* tag) {
        // Loops build several worlds with the same tag; the counter gives each its own folder, and
        // the process id keeps test programs running side by side apart.
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("tarvolin-notes-" + std::string(tag) + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // A folder left behind by an earlier process with the same id would otherwise bring its
        // reminders into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        tv::Log::setEcho(false);
        tv::Log::clear();
    }
    ~NotesWorld() { fs::remove_all(dir); }

    tv::LocalNotifications open() {
        // Each call makes a new service over the same folder, which is how the tests imitate a
        // later run. The clock reads now on each call, so changing it also moves time for a
        // service that is already open.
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

TEST(LocalNotifications, KeepsRemindersByIdInTheDataFolderAcrossRuns) {
    NotesWorld w("keep");
    {
        auto notes = w.open();
        notes.schedule(note(1), 24 * kHour);
        notes.schedule(note(2), 48 * kHour);
        notes.schedule(note(2, "again"), 48 * kHour);  // the same id replaces, never doubles
    }
    // The first service ended with the block above, so what this one knows was read from the file.
    auto later = w.open();
    ASSERT_EQ(later.pending().size(), 2u);
    const tv::Reminder* first = later.findPending(1);
    const tv::Reminder* second = later.findPending(2);
    ASSERT_TRUE(first && second);
    // schedule takes a delay, but the reminder keeps a moment: kStart plus 24 hours, in
    // milliseconds.
    EXPECT_EQ(first->dueMs, kStart + 24 * kHour);
    EXPECT_EQ(second->dueMs, kStart + 48 * kHour);
    EXPECT_EQ(second->title, "again");
    EXPECT_EQ(first->message, "Play exciting new levels");
    EXPECT_EQ(first->accent, (std::array<int, 4>{255, 68, 68, 255}));
    EXPECT_EQ(first->largeIcon, "app_icon");
    // note() sets no channel, so this is the value a reminder has when none was chosen.
    EXPECT_EQ(first->channel, "default");
    later.cancel(1);
    later.cancel(7);  // nothing pending under 7: nothing happens
    // A fresh service has to see one reminder left, so the cancel must have reached the file and
    // not just the list in memory.
    EXPECT_EQ(w.open().pending().size(), 1u);
    EXPECT_EQ(w.open().findPending(1), nullptr);
}

TEST(LocalNotifications, ShowsDueRemindersOnTheDesktopAndForgetsShownOnes) {
    NotesWorld w("show");
    w.launcher.withDesktop(false);  // notifier, no session timers
    auto notes = w.open();
    notes.schedule(note(1), 2000);
    notes.schedule(note(2), 5000);
    // The first reminder is due at 2000 ms. At 1999 nothing is delivered; one millisecond later it
    // is, so the due time itself counts as due.
    w.now += 1999;
    EXPECT_EQ(notes.deliverDue(), 0);
    w.now += 1;
    EXPECT_EQ(notes.deliverDue(), 1);
    ASSERT_EQ(w.launcher.started.size(), 1u);
    // The -- ends the options, so a title or message that begins with a dash is still taken as
    // text.
    EXPECT_EQ(w.launcher.started[0], (std::vector<std::string>{"/usr/bin/notify-send", "--app-name=Tarvolin",
                                                               "--icon=app_icon", "--", "Tarvolin!",
                                                               "Play exciting new levels"}));
    ASSERT_EQ(notes.shown().size(), 1u);
    EXPECT_EQ(notes.shown()[0].id, 1);
    EXPECT_EQ(notes.shown()[0].shownAtMs, kStart + 2000);
    EXPECT_NE(notes.findPending(2), nullptr);
    // The check below opens a new service, so clearing must also be saved to the file.
    notes.clearShown();
    EXPECT_TRUE(w.open().shown().empty());
}

TEST(LocalNotifications, TheFrameLoopDeliversWithinASecond) {
    NotesWorld w("tick");
    w.launcher.withDesktop(false);
    auto notes = w.open();
    notes.schedule(note(3), 100);
    w.now += 100;
    // 59 frames of 1/60 s stay short of one second. Two more follow, since sixty rounded float
    // steps may add up to slightly less than 1.
    for (int i = 0; i < 59; ++i) notes.preRender(1.0f / 60);
    EXPECT_TRUE(notes.shown().empty());  // checked once a second, not every frame
    notes.preRender(1.0f / 60);
    notes.preRender(1.0f / 60);
    EXPECT_EQ(notes.shown().size(), 1u);
}

TEST(LocalNotifications, WithoutADesktopNothingIsStartedButTheListIsKept) {
    // Covers both halves of a missing desktop: programs without a session bus, then a bus without
    // programs.
    for (bool bus : {false, true}) {
        NotesWorld w("plain");
        w.bus = bus;
        if (!bus) w.launcher.withDesktop();  // programs there, but no session bus
        auto notes = w.open();
        notes.schedule(note(1), 10);
        w.now += 10;
        // The reminder still counts as delivered and moves to the shown list, although no program
        // is started for it.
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
    // The name joins the id and the due time in milliseconds: 1700000000000 + 86400000 gives
    // tarvolin-reminder-1-1700086400000.
    const std::string unit = "tarvolin-reminder-1-" + std::to_string(kStart + 24 * kHour);
    // The timer gets the remaining delay in seconds, 24 * 3600 = 86400, not the due time. What
    // follows the first -- is the command to run when it elapses, and that command has its own --
    // before the title and message.
    EXPECT_EQ(w.launcher.ran[0],
              (std::vector<std::string>{"/usr/bin/systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                                        "--on-active=86400s", "--timer-property=AccuracySec=1s", "--",
                                        "/usr/bin/notify-send", "--app-name=Tarvolin", "--icon=app_icon", "--",
                                        "Tarvolin!", "Play exciting new levels"}));
    EXPECT_EQ(notes.findPending(1)->sessionUnit, unit);
    // Due while the game still runs: the timer shows it, not a second bubble from here.
    notes.schedule(note(2), 1000);
    w.now += 1000;
    // The return value counts the reminder as delivered even though the session's timer, not this
    // process, puts it on the screen.
    EXPECT_EQ(notes.deliverDue(), 1);
    EXPECT_TRUE(w.launcher.started.empty());
    notes.cancel(1);
    // systemd-run made a timer and a service under this name. Stopping the timer is what keeps the
    // notification from being started later.
    EXPECT_EQ(w.launcher.ran.back(), (std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop", "--", unit + ".timer"}));
    EXPECT_EQ(notes.findPending(1), nullptr);
}

TEST(LocalNotifications, ATimerTheSessionRefusesLeavesTheReminderToTheGame) {
    NotesWorld w("refused");
    w.launcher.withDesktop();
    // A non-zero exit code plays the part of a session that will not take the timer.
    w.launcher.runExitCode = 1;
    auto notes = w.open();
    notes.schedule(note(1), 500);
    // A reminder with a unit name is left for its timer to show, as in the test above. After a
    // refusal there is no timer, so the name must stay empty or nothing would show the reminder.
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
    // Installing twice on one runtime returns the same service, so separate callers work on one
    // list.
    EXPECT_EQ(&tv::LocalNotifications::install(rt), &notes);
    EXPECT_FALSE(notes.desktop().canShow());
    notes.schedule(note(1), 10);
    EXPECT_EQ(notes.filePath(), (w.dir / tv::LocalNotifications::kFileName).string());
    // Being headless only keeps reminders off the screen: the list is still written, and another
    // service on the folder reads it.
    EXPECT_EQ(w.open().pending().size(), 1u);
}

// A title read back from the file reaches the log escaped: it cannot forge a line of its own.
TEST(LocalNotifications, ATitleFromTheFileIsLoggedEscaped) {
    NotesWorld w("title");
    w.launcher.withDesktop(false);
    {
        auto notes = w.open();
        // The title holds a real newline followed by text shaped like a log line.
        notes.schedule(note(1, "Back soon?\n[error] prefs: forged line"), 100);
    }
    // Drops what scheduling logged, so the checks below see only lines written after the title is
    // read back.
    tv::Log::clear();
    auto notes = w.open();  // the title as the file holds it
    w.now += 100;
    ASSERT_EQ(notes.deliverDue(), 1);
    // The doubled backslash makes the expected text contain the four characters \x0a, not a line
    // break.
    EXPECT_TRUE(tv::Log::contains("reminder 1 shown: Back soon?\\x0a[error] prefs: forged line"));
    for (const std::string& line : tv::Log::lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(LocalNotifications, ADamagedFileIsMovedAsideAndTheRunGoesOn) {
    NotesWorld w("damaged");
    const std::string file = (w.dir / tv::LocalNotifications::kFileName).string();
    // Valid JSON, wrong type: the subtler damage.
    std::ofstream(file) << R"({"pending": [{"id": "one", "due": 5}]})";
    auto notes = w.open();
    EXPECT_TRUE(notes.pending().empty());
    EXPECT_TRUE(tv::Log::contains("; moved it to " + file + ".damaged-1, starting with no reminders"));
    EXPECT_TRUE(fs::exists(file + ".damaged-1"));
    // With the damaged file out of the way its old name is free again, and the next save must
    // produce a file that loads.
    notes.schedule(note(1), 10);
    EXPECT_EQ(w.open().pending().size(), 1u);
    // A second damage keeps its own copy: the first is never overwritten.
    std::ofstream(file) << "second damage";
    // The service is dropped at once; opening it is enough to find the damage and move the file.
    w.open();
    EXPECT_EQ(readText(file + ".damaged-1"), R"({"pending": [{"id": "one", "due": 5}]})");
    EXPECT_EQ(readText(file + ".damaged-2"), "second damage");
}

TEST(LocalNotifications, ADamagedFileThatCannotMoveIsNotSaidToHaveMoved) {
    NotesWorld w("stuck");
    const std::string file = (w.dir / tv::LocalNotifications::kFileName).string();
    std::ofstream(file) << "damaged";
    // Every name it could move to is taken by a folder that cannot be replaced by a file.
    for (int n = 1; n <= 10000; ++n) fs::create_directory(file + ".damaged-" + std::to_string(n));
    w.open();
    // The search for a free name has to end by 10000. If it went on to .damaged-10001, that name
    // would be free and the move would succeed.
    EXPECT_FALSE(tv::Log::contains("moved it to"));
    EXPECT_TRUE(tv::Log::contains("could not move it aside (no free name left), starting with no reminders"));
}

// Timer names read back from the file reach systemctl; only the names we make get there.
struct UnitCase {
    const char* unit;
    // True when isUnitName must accept the name, in which case cancelling must pass it on to
    // systemctl.
    bool ours;
};

TEST(LocalNotifications, OnlyOurOwnTimerNamesReachSystemctl) {
    // An accepted name is the prefix, a whole-number id, a dash and a due time, where either
    // number may have a minus sign. In tarvolin-reminder-2--1 the id is 2 and the due time is -1.
    // Both numbers must be there and nothing may follow them.
    const UnitCase cases[] = {
        {"tarvolin-reminder-1-1700086400000", true},
        {"tarvolin-reminder--3-42", true},            // a negative id
        {"tarvolin-reminder-2--1", true},             // a due time before 1970
        {"--kill-whom=all", false},                   // an option
        {"-H attacker", false},
        {"tarvolin-reminder-1-1700086400000.timer --now", false},
        {"tarvolin-reminder-1-17000864000x0", false},
        {"tarvolin-reminder-1", false},
        {"tarvolin-reminder--", false},
        {"tarvolin-reminder-1-", false},
        {"tarvolin-reminder-1-12345678901234567890", false},  // 20 digits: longer than any time
        {"other-unit-1-2", false},
        {"tarvolin-reminder-1-2\nExecStart=/bin/sh", false},
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(tv::DesktopNotifier::isUnitName(c.unit), c.ours) << c.unit;
        // A world for each case starts with an empty command list and a cleared log, so the counts
        // below belong to this name alone.
        NotesWorld w("unit");
        w.launcher.withDesktop();
        // The file is written directly because schedule makes its own unit names and could not
        // store a foreign one. The second reminder has no unit and shows that one bad field does
        // not cost the rest of the list.
        nlohmann::json file = {{"pending", {{{"id", 1}, {"due", kStart + kHour}, {"title", "Tarvolin!"}, {"session_unit", c.unit}},
                                            {{"id", 2}, {"due", kStart + 2 * kHour}, {"title", "Tarvolin!"}}}}};
        std::ofstream(w.dir / tv::LocalNotifications::kFileName) << file.dump();
        auto notes = w.open();
        // The reminder itself is kept either way: only a foreign name is dropped, with a warning.
        ASSERT_EQ(notes.pending().size(), 2u) << c.unit;
        EXPECT_EQ(notes.findPending(1)->sessionUnit, c.ours ? c.unit : "") << c.unit;
        EXPECT_EQ(tv::Log::count("session_unit is not a timer name of ours"), c.ours ? 0u : 1u) << c.unit;
        // Cancelling is the step that would pass the stored name to systemctl: one stop command
        // for an accepted name, none for a dropped one.
        notes.cancel(1);
        if (c.ours) {
            ASSERT_EQ(w.launcher.ran.size(), 1u);
            EXPECT_EQ(w.launcher.ran[0], (std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop", "--",
                                                                   std::string(c.unit) + ".timer"}));
        } else {
            EXPECT_TRUE(w.launcher.ran.empty()) << c.unit;
        }
        // Cancelling reminder 1 saves the list again, so reminder 2 is looked up through a new
        // service to see that it is still in the file.
        EXPECT_NE(w.open().findPending(2), nullptr) << "the other reminder is never lost";
    }
}

// Each damaged file is one message naming the file and the field, never a library's text.
struct BadReminderFile {
    const char* text;
    // Once an id has been read, the message names that reminder, as in "pending: reminder 1:
    // title". While the id itself is bad, only the list can be named.
    const char* message;
};

TEST(ReminderFile, EachDamagedFileGivesOneMessageNamingTheField) {
    // Several numbers test the limits. 3000000000 is whole but above 2147483647, the largest
    // 32-bit int, so it is no valid id. 18446744073709551615 is 2^64 - 1, too large for a signed
    // 64-bit time. 1e999 exceeds what a double can hold, so the JSON itself is refused and no
    // field is named.
    const BadReminderFile cases[] = {
        {"", "n.json: not a JSON object"},
        {"[1, 2]", "n.json: not a JSON object"},
        {R"({"pending": 5})", "n.json: pending: expected a list"},
        {R"({"shown": [7]})", "n.json: shown: expected objects"},
        {R"({"pending": [{"due": 5}]})", "n.json: pending: id: expected a whole number"},
        {R"({"pending": [{"id": 1e999, "due": 5}]})", "n.json: not a JSON object"},
        {R"({"pending": [{"id": 3000000000, "due": 5}]})", "n.json: pending: id: expected a whole number"},
        {R"({"pending": [{"id": 1.5, "due": 5}]})", "n.json: pending: id: expected a whole number"},
        {R"({"pending": [{"id": 1, "due": 1e300}]})", "n.json: pending: reminder 1: due: expected a whole number"},
        {R"({"pending": [{"id": 1, "due": 18446744073709551615}]})", "n.json: pending: reminder 1: due: expected a whole number"},
        {R"({"pending": [{"id": 1, "due": 5, "title": 7}]})", "n.json: pending: reminder 1: title: expected text"},
        {R"({"pending": [{"id": 1, "due": 5, "sound": "yes"}]})", "n.json: pending: reminder 1: sound: expected true or false"},
        {R"({"pending": [{"id": 1, "due": 5, "accent": [1, 2, 3]}]})", "n.json: pending: reminder 1: accent: expected 4 numbers 0..255"},
        {R"({"pending": [{"id": 1, "due": 5, "accent": [1, 2, 3, 256]}]})", "n.json: pending: reminder 1: accent: expected 4 numbers 0..255"},
        {R"({"shown": [{"id": 2, "due": 5, "shown_at": "now"}]})", "n.json: shown: reminder 2: shown_at: expected a whole number"},
    };
    for (const BadReminderFile& c : cases) {
        // The text is passed in directly, so n.json serves only to name the file in the message.
        auto book = tv::parseReminderFile(c.text, "n.json");
        // Stops here if the text was accepted, since the next line asks for an error that exists
        // only after a failure.
        ASSERT_FALSE(book) << c.text;
        EXPECT_EQ(book.error().text(), c.message) << c.text;
    }
}

TEST(ReminderFile, WritesReadBackToTheSameBookAndLeaveNoTemporaryFile) {
    NotesWorld w("roundtrip");
    tv::ReminderBook book;
    // A negative id, quotes and a backslash must come back unchanged, so the number's sign and the
    // JSON escaping are both covered.
    book.pending = {note(1), note(-2, "\"quoted\" \\ title")};
    book.pending[0].dueMs = kStart;
    // The name has to be one isUnitName accepts. Any other text would be dropped on reading, and
    // the two books would differ.
    book.pending[0].sessionUnit = tv::DesktopNotifier::unitName(1, kStart);
    book.shown = {note(3)};
    book.shown[0].shownAtMs = kStart + 5;
    const std::string path = (w.dir / "n.json").string();
    ASSERT_TRUE(tv::writeReminderFile(path, book));
    auto read = tv::readReminderFile(path);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, book);
    // Writing goes through a file with .tmp added to the name, as the message below shows; after a
    // success none may be left behind.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A folder that is not there: one message, nothing half written.
    auto missing = tv::writeReminderFile((w.dir / "none" / "n.json").string(), book);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), (w.dir / "none" / "n.json.tmp").string() + ": cannot write: No such file or directory");
}

}  // namespace
