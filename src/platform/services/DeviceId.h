// services/DeviceId.h — the device's unique identifier: 32 random hex digits made once and
// kept in the data folder (file "device_id", owner read/write only), so every run reports
// the same id. A missing or damaged file gets a new id. The id is an identifier: never log
// it or put it in an event file.
#pragma once
#include <string>

namespace tv {

class DeviceId {
public:
    // dataDir "" keeps a fresh id in memory only.
    explicit DeviceId(const std::string& dataDir);

    const std::string& value() const { return id_; }
    static bool wellFormed(const std::string& id);
    static std::string generate();

    static constexpr size_t kLength = 32;

private:
    std::string id_;
};

}  // namespace tv
