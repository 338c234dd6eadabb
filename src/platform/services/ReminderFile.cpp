/*
 * Turns the reminder book into JSON text and back. Reading goes from the bounded file read through
 * the parser to fromJson for each entry, and the first error ends it with a message naming the
 * file label, the list and usually the reminder. One bad entry therefore fails the whole book
 * instead of being skipped. Writing builds the full text in memory before the file is replaced.
 */
#include "platform/services/ReminderFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedRead.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "platform/services/DesktopNotifier.h"

namespace tv {

namespace {

using json = nlohmann::json;

// The keys here have to match those fromJson looks up: apart from id and due, a key it does not
// find silently leaves the field at its default.
json toJson(const Reminder& r) {
    return {{"id", r.id},
            {"due", r.dueMs},
            {"title", r.title},
            {"message", r.message},
            {"accent", r.accent},
            {"sound", r.sound},
            {"vibrate", r.vibrate},
            {"lights", r.lights},
            {"large_icon", r.largeIcon},
            {"sound_name", r.soundName},
            {"channel", r.channel},
            {"session_unit", r.sessionUnit},
            {"shown_at", r.shownAtMs}};
}

// A whole number within [lo, hi], or nothing: a float or an out-of-range number would not
// convert safely.
std::optional<int64_t> wholeNumber(const json& v, int64_t lo, int64_t hi) {
    // The library counts unsigned values as integers too, and its parser stores non-negative
    // literals as unsigned and negative ones as signed. With the range 0..255, -1 fails here
    // against lo, 300 fails below against hi, and 7.0 is a float that matches neither branch. The
    // unsigned branch does not test lo, so lo must not be above 0, which holds for the callers
    // here.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        int64_t n = v.get<int64_t>();
        if (n >= lo && n <= hi) return n;
    } else if (v.is_number_unsigned()) {
        uint64_t n = v.get<uint64_t>();
        if (hi >= 0 && n <= static_cast<uint64_t>(hi)) return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

// The first field of the wrong type, named: "reminder 1: title: expected text".
Result<Reminder> fromJson(const json& j) {
    // Only id and due are required; other absent fields keep the defaults of Reminder, so a
    // shorter entry still loads.
    Reminder r;
    constexpr int64_t kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
    constexpr int64_t kTimeMax = std::numeric_limits<int64_t>::max(), kTimeMin = std::numeric_limits<int64_t>::min();
    auto id = j.contains("id") ? wholeNumber(j.at("id"), kIntMin, kIntMax) : std::nullopt;
    if (!id) return fail("id: expected a whole number");
    r.id = static_cast<int>(*id);
    auto due = j.contains("due") ? wholeNumber(j.at("due"), kTimeMin, kTimeMax) : std::nullopt;
    if (!due) return fail("reminder " + std::to_string(r.id) + ": due: expected a whole number");
    r.dueMs = *due;
    const std::string where = "reminder " + std::to_string(r.id) + ": ";
    std::string wrong;
    // Both helpers do nothing once wrong is set, so the calls can run in a row and be checked once
    // after the last; the message kept is that of the first mismatch among them.
    auto text = [&](const char* name, std::string& out) {
        if (!j.contains(name) || !wrong.empty()) return;
        if (j.at(name).is_string()) out = j.at(name).get<std::string>();
        else wrong = std::string(name) + ": expected text";
    };
    auto flag = [&](const char* name, bool& out) {
        if (!j.contains(name) || !wrong.empty()) return;
        if (j.at(name).is_boolean()) out = j.at(name).get<bool>();
        else wrong = std::string(name) + ": expected true or false";
    };
    text("title", r.title);
    text("message", r.message);
    if (j.contains("accent")) {
        const json& a = j.at("accent");
        if (!a.is_array() || a.size() != 4) return fail(where + "accent: expected 4 numbers 0..255");
        for (size_t i = 0; i < 4; ++i) {
            auto c = wholeNumber(a[i], 0, 255);
            if (!c) return fail(where + "accent: expected 4 numbers 0..255");
            r.accent[i] = static_cast<int>(*c);
        }
    }
    flag("sound", r.sound);
    flag("vibrate", r.vibrate);
    flag("lights", r.lights);
    text("large_icon", r.largeIcon);
    text("sound_name", r.soundName);
    text("channel", r.channel);
    text("session_unit", r.sessionUnit);
    if (!wrong.empty()) return fail(where + wrong);
    if (j.contains("shown_at")) {
        auto shown = wholeNumber(j.at("shown_at"), kTimeMin, kTimeMax);
        if (!shown) return fail(where + "shown_at: expected a whole number");
        r.shownAtMs = *shown;
    }
    return r;
}

}  // namespace

Result<ReminderBook> readReminderFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ReminderBook{};
    auto text = readBoundedFile(path);
    if (!text) return text.error();
    return parseReminderFile(*text, path);
}

Result<ReminderBook> parseReminderFile(const std::string& text, const std::string& label) {
    // With exceptions turned off, bad syntax gives a discarded value, which the next line turns
    // into an ordinary error.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(label + ": not a JSON object");
    ReminderBook book;
    for (const char* list : {"pending", "shown"}) {
        if (!doc.contains(list)) continue;
        if (!doc.at(list).is_array()) return fail(label + ": " + list + ": expected a list");
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        auto& into = std::string_view(list) == "pending" ? book.pending : book.shown;
        for (auto& e : doc.at(list)) {
            if (!e.is_object()) return fail(label + ": " + list + ": expected objects");
            auto r = fromJson(e);
            if (!r) return fail(label + ": " + list + ": " + r.error().text());
            into.push_back(std::move(*r));
        }
    }
    // Runs over both lists once everything has parsed. A bad timer name costs only the name: a
    // pending reminder with it cleared counts as not handed off, so deliverDue shows it from the
    // game.
    for (auto* list : {&book.pending, &book.shown})
        for (Reminder& r : *list)
            if (!r.sessionUnit.empty() && !DesktopNotifier::isUnitName(r.sessionUnit)) {
                Log::warning(label + ": reminder " + std::to_string(r.id) + ": session_unit is not a timer name of ours; ignored");
                r.sessionUnit.clear();
            }
    return book;
}

std::string reminderFileText(const ReminderBook& book) {
    json doc = {{"pending", json::array()}, {"shown", json::array()}};
    for (auto& r : book.pending) doc["pending"].push_back(toJson(r));
    for (auto& r : book.shown) doc["shown"].push_back(toJson(r));
    // Non-ASCII text is written as it is, not escaped. The replace handler puts U+FFFD in place of
    // invalid UTF-8, where the default would throw, so a title with a broken byte can still be
    // saved but reads back changed.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Result<void> writeReminderFile(const std::string& path, const ReminderBook& book) {
    return writeFileChecked(path, reminderFileText(book), /*atomic=*/true);
}

}  // namespace tv
