// Return reminders: two on quit, none left after the next start or any focus change.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/services/LocalNotifications.h"
#include "shell/NotificationTest.h"
#include "support/ShellWorld.h"

namespace {

using shelltest::ShellWorld;

constexpr int64_t kHour = 3'600'000;

void expectReminder(const tv::Reminder* r, int64_t due) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dueMs, due);
    EXPECT_EQ(r->title, "Tarvolin!");
    EXPECT_EQ(r->message, "Play exciting new levels");
    EXPECT_EQ(r->accent, (std::array<int, 4>{255, 68, 68, 255}));
    EXPECT_TRUE(r->sound && r->vibrate && r->lights);
    EXPECT_EQ(r->largeIcon, "app_icon");
    EXPECT_EQ(r->soundName, "");
    EXPECT_EQ(r->channel, "default");
}

TEST(NotificationTest, QuitSchedulesBothRemindersAndTheNextStartCancelsThem) {
    ShellWorld w("reminders");
    w.start();
    w.s().frame();
    EXPECT_TRUE(w.notes().pending().empty());
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/QuitButton"));
    w.s().frame();  // the quit is delivered at the frame's end
    ASSERT_TRUE(w.rt().quitRequested());
    ASSERT_EQ(w.notes().pending().size(), 2u);
    EXPECT_EQ(w.notes().pending()[0].id, 1);  // 1 first, then 2
    expectReminder(w.notes().findPending(1), w.nowMs + 24 * kHour);
    expectReminder(w.notes().findPending(2), w.nowMs + 48 * kHour);
    // Handed to the desktop session, so they show while the game is closed.
    ASSERT_EQ(w.launcher.ran.size(), 2u);
    EXPECT_EQ(w.launcher.ran[0][5], "--on-active=86400s");
    EXPECT_EQ(w.launcher.ran[1][5], "--on-active=172800s");
    const std::string unit1 = w.notes().findPending(1)->sessionUnit, unit2 = w.notes().findPending(2)->sessionUnit;

    w.nowMs += 3 * kHour;  // back within a day
    w.launcher.ran.clear();
    w.restart();
    EXPECT_TRUE(w.notes().pending().empty());
    ASSERT_EQ(w.launcher.ran.size(), 2u);
    EXPECT_EQ(w.launcher.ran[0].back(), unit1 + ".timer");  // 1, then 2
    EXPECT_EQ(w.launcher.ran[1].back(), unit2 + ".timer");
    EXPECT_TRUE(w.launcher.started.empty()) << "nothing was shown";
}

TEST(NotificationTest, AFocusChangeClearsShownAndCancelsPendingButSchedulesNothing) {
    for (bool focus : {false, true}) {
        ShellWorld w("focus");
        w.start();
        w.s().frame();
        auto& notes = w.notes();
        notes.schedule(NotificationTest::reminder(3), 10);  // shown, so it is cleared too
        w.nowMs += 10;
        notes.deliverDue();
        notes.schedule(NotificationTest::reminder(1), 24 * kHour);
        notes.schedule(NotificationTest::reminder(2), 48 * kHour);
        w.rt().setFocus(focus);
        EXPECT_TRUE(notes.pending().empty()) << focus;
        EXPECT_TRUE(notes.shown().empty()) << focus;
    }
}

}  // namespace
