// services/ReminderFile.h — the notification service's file in the data folder
// (notifications.json): the pending reminders by id and the ones already shown. Written whole
// to a temporary file that is synced and then replaces the old one (the folder synced too),
// so a crash or power loss leaves the old or the new list, never half of one. A damaged file
// reads as an error naming it; the caller decides. A timer name that is not one of ours is
// dropped from its reminder with a warning, as it would reach systemctl.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/services/Reminder.h"

namespace tv {

struct ReminderBook {
    std::vector<Reminder> pending;
    std::vector<Reminder> shown;
    bool operator==(const ReminderBook&) const = default;
};

// A missing file is an empty book; at most kMaxReadBytes are read.
Result<ReminderBook> readReminderFile(const std::string& path);
// The file's text; `label` names it in messages.
Result<ReminderBook> parseReminderFile(const std::string& text, const std::string& label);
Result<void> writeReminderFile(const std::string& path, const ReminderBook& book);
// What writeReminderFile writes; parseReminderFile reads it back to the same book.
std::string reminderFileText(const ReminderBook& book);

}  // namespace tv
