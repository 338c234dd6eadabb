// The reminder file (notifications.json): any bytes are a book or one error; a book that
// was read writes back and reads again to the same book; no timer name that is not ours
// survives the reading (it would reach systemctl).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/ReminderFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (tv::Log::setEcho(false), true);
    (void)quiet;
    auto book = tv::parseReminderFile(std::string(reinterpret_cast<const char*>(data), size), "notifications.json");
    if (!book) return 0;
    for (auto* list : {&book->pending, &book->shown})
        for (const tv::Reminder& r : *list)
            if (!r.sessionUnit.empty() && !tv::DesktopNotifier::isUnitName(r.sessionUnit)) std::abort();
    auto again = tv::parseReminderFile(tv::reminderFileText(*book), "notifications.json");
    if (!again || !(*again == *book)) std::abort();
    return 0;
}
