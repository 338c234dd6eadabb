/*
 * Converts a time point to local-time text and back through the C tm structure, so fractions of a
 * second are lost.
 */
#include "platform/services/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace tv {

std::string formatLocalDateTime(SystemTime t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (!localtime_r(&secs, &tm)) return "";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<SystemTime> parseLocalDateTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    // The final %c catches trailing text: a clean match stops at six conversions, and a seventh
    // means something followed the seconds.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // let the zone's rules decide
    std::time_t secs = std::mktime(&tm);
    // -1 is mktime's error value but also the real time 1969-12-31 23:59:59 UTC, which local zones
    // place in 1969 or 1970, so it is accepted for those years only.
    if (secs == static_cast<std::time_t>(-1) && !(y == 1969 || y == 1970)) return std::nullopt;
    // mktime normalises: 31 February is not a date.
    if (tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(secs);
}

}  // namespace tv
