#include "platform/services/ReminderFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tv {

namespace {

using json = nlohmann::json;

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

// Throws json errors on a wrong type; the caller turns them into one message.
Reminder fromJson(const json& j) {
    Reminder r;
    r.id = j.at("id").get<int>();
    r.dueMs = j.at("due").get<int64_t>();
    r.title = j.value("title", "");
    r.message = j.value("message", "");
    if (j.contains("accent")) r.accent = j.at("accent").get<std::array<int, 4>>();
    r.sound = j.value("sound", true);
    r.vibrate = j.value("vibrate", true);
    r.lights = j.value("lights", true);
    r.largeIcon = j.value("large_icon", "");
    r.soundName = j.value("sound_name", "");
    r.channel = j.value("channel", "default");
    r.sessionUnit = j.value("session_unit", "");
    r.shownAtMs = j.value("shown_at", int64_t{0});
    return r;
}

}  // namespace

Result<ReminderBook> readReminderFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ReminderBook{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path + ": cannot read");
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(path + ": not a JSON object");
    ReminderBook book;
    try {
        for (const char* list : {"pending", "shown"}) {
            if (!doc.contains(list)) continue;
            auto& into = std::string_view(list) == "pending" ? book.pending : book.shown;
            for (auto& e : doc.at(list)) into.push_back(fromJson(e));
        }
    } catch (const json::exception& e) {
        return fail(path + ": " + e.what());
    }
    return book;
}

Result<void> writeReminderFile(const std::string& path, const ReminderBook& book) {
    json doc = {{"pending", json::array()}, {"shown", json::array()}};
    for (auto& r : book.pending) doc["pending"].push_back(toJson(r));
    for (auto& r : book.shown) doc["shown"].push_back(toJson(r));
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail(temp + ": cannot write");
        out << doc.dump(2) << '\n';
        out.flush();
        if (!out) return fail(temp + ": cannot write");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return fail(path + ": cannot replace: " + ec.message());
    return {};
}

}  // namespace tv
