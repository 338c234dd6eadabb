// services/LocalDateTime.h — the device's local date and time as text and back, for dates
// a game keeps in its records. The form is "YYYY-MM-DD HH:MM:SS" in local time; it only has
// to read back on the same device.
#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace tv {

using SystemTime = std::chrono::system_clock::time_point;

std::string formatLocalDateTime(SystemTime t);
// nullopt when the text is not in the form above or names no real time.
std::optional<SystemTime> parseLocalDateTime(const std::string& text);

}  // namespace tv
