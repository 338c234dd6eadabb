// services/EventRecorder.h — what a local recipient (social, analytics, attribution, crash
// reporter…) does with an event: appends one JSON line {"seq","time","recipient","event",
// "params"} to its file in the data folder and keeps it in memory for tests. `seq` counts
// across every recorder of the process, so the order between recipients can be checked.
// Callers must not pass keys or ids as names or parameters: the files are plain text.
// A file that cannot be opened logs one warning; recording in memory goes on.
// Main thread only (the crash reporter included: the game calls it from handlers).
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "platform/services/EventParams.h"

namespace tv {

struct RecordedEvent {
    uint64_t seq = 0;
    std::string recipient;
    std::string name;
    EventParams params;
};

class EventRecorder {
public:
    // `filePath` "" keeps events in memory only.
    EventRecorder(std::string recipient, std::string filePath);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void record(std::string_view name, const EventParams& params = {});

    // The newest kMemoryCapacity events, oldest first.
    const std::deque<RecordedEvent>& events() const { return events_; }
    size_t count(std::string_view name) const;
    const RecordedEvent* last(std::string_view name) const;
    const std::string& recipient() const { return recipient_; }
    const std::string& filePath() const { return path_; }

    static constexpr size_t kMemoryCapacity = 4096;

private:
    void writeLine(const RecordedEvent& e);

    std::string recipient_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool openFailed_ = false;
    std::string line_;  // reused buffer
    std::deque<RecordedEvent> events_;
};

}  // namespace tv
