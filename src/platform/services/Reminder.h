// services/Reminder.h — one local notification as the notification service keeps it: the
// caller's integer id, when it falls due (wall-clock milliseconds since 1970), its texts and
// the phone-style extras (accent colour, sound, vibration, light, icon, channel) that a
// desktop keeps but cannot all show. Plain data; LocalNotifications owns the list.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tv {

struct Reminder {
    int id = 0;
    int64_t dueMs = 0;                          // wall clock, ms since 1970 (UTC)
    std::string title;
    std::string message;
    std::array<int, 4> accent{255, 255, 255, 255};  // red, green, blue, alpha; 0..255
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string largeIcon;                      // image resource name ("" = the app's)
    std::string soundName;                      // "" = the device's default sound
    std::string channel = "default";
    std::string sessionUnit;                    // the desktop timer that shows it while the game is closed
    int64_t shownAtMs = 0;                      // when it was shown (shown list only)
    bool operator==(const Reminder&) const = default;
};

}  // namespace tv
