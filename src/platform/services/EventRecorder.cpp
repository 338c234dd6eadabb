#include "platform/services/EventRecorder.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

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

void EventRecorder::writeLine(const RecordedEvent& e) {
    if (!file_ && !openFailed_) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        file_ = std::fopen(path_.c_str(), "a");
        if (!file_) {
            openFailed_ = true;
            Log::warning(recipient_ + ": cannot write the event file " + path_ + "; keeping events in memory");
            return;
        }
    }
    if (!file_) return;
    nlohmann::json params = nlohmann::json::object();
    for (auto& [k, v] : e.params) {
        if (auto* i = std::get_if<int>(&v)) params[k] = *i;
        else params[k] = std::get<std::string>(v);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    nlohmann::json line = {{"seq", e.seq}, {"time", ms}, {"recipient", e.recipient}, {"event", e.name}, {"params", params}};
    line_ = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), file_);
    // Each line reaches the OS at once: a crash must not lose the report before it.
    std::fflush(file_);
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
