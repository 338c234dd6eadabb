// services/ReminderFile.h — the notification service's file in the data folder
// (notifications.json): the pending reminders by id and the ones already shown. Written whole
// to a temporary file that then replaces the old one, so a crash leaves the old or the new
// list, never half of one. A damaged file reads as an error naming it; the caller decides.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/services/Reminder.h"

namespace tv {

struct ReminderBook {
    std::vector<Reminder> pending;
    std::vector<Reminder> shown;
};

// A missing file is an empty book.
Result<ReminderBook> readReminderFile(const std::string& path);
Result<void> writeReminderFile(const std::string& path, const ReminderBook& book);

}  // namespace tv
