#include "platform/services/EventRecorder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"

namespace tv {

namespace {
std::atomic<uint64_t> gNextSeq{1};
}

EventRecorder::EventRecorder(std::string recipient, std::string filePath)
    : recipient_(std::move(recipient)), path_(std::move(filePath)) {}

EventRecorder::~EventRecorder() {
    if (file_) std::fclose(file_);
}

void EventRecorder::record(std::string_view name, const EventParams& params) {
    RecordedEvent e{gNextSeq.fetch_add(1), recipient_, std::string(name), params};
    if (!path_.empty()) writeLine(e);
    events_.push_back(std::move(e));
    if (events_.size() > kMemoryCapacity) events_.pop_front();
}

namespace {

// JSON text of a string: quotes, backslashes and control characters escaped. Other bytes
// pass through (names and values here are the game's own ASCII).
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char* kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

}  // namespace

void EventRecorder::writeLine(const RecordedEvent& e) {
    if (!file_ && !openFailed_) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        // The player's data: theirs alone to read (a file from an older run is tightened too).
        if (makePrivateFile(path_)) file_ = std::fopen(path_.c_str(), "a");
        if (!file_) {
            openFailed_ = true;
            Log::warning(recipient_ + ": cannot write the event file " + path_ + "; keeping events in memory");
            return;
        }
    }
    if (!file_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Written by hand: a report goes to four of these, and a JSON tree per line cost more
    // than the rest of the report.
    line_.clear();
    line_ += "{\"seq\":";
    line_ += std::to_string(e.seq);
    line_ += ",\"time\":";
    line_ += std::to_string(ms);
    line_ += ",\"recipient\":";
    appendQuoted(line_, e.recipient);
    line_ += ",\"event\":";
    appendQuoted(line_, e.name);
    line_ += ",\"params\":{";
    bool first = true;
    for (auto& [k, v] : e.params) {
        if (!first) line_ += ',';
        first = false;
        appendQuoted(line_, k);
        line_ += ':';
        if (auto* i = std::get_if<int>(&v)) line_ += std::to_string(*i);
        else appendQuoted(line_, std::get<std::string>(v));
    }
    line_ += "}}\n";
    // Each line reaches the OS at once: a crash must not lose the report before it.
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0) {
        // A full disk: say so once and keep the rest in memory, as when the file cannot be opened.
        Log::warning(recipient_ + ": cannot write the event file " + path_ + " (" + std::strerror(errno) +
                     "); keeping events in memory");
        std::fclose(file_);
        file_ = nullptr;
        openFailed_ = true;
    }
}

size_t EventRecorder::count(std::string_view name) const {
    size_t n = 0;
    for (auto& e : events_) n += e.name == name;
    return n;
}

const RecordedEvent* EventRecorder::last(std::string_view name) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace tv
