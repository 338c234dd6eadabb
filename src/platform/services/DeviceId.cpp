/*
 * Reads the device id from its file, or makes and stores a new one. The constructor takes the
 * stored first line only if wellFormed() accepts it; otherwise generate() supplies an id and
 * writePrivate() saves it. A failed save still leaves the new id usable in memory.
 */
#include "platform/services/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Log.h"

namespace tv {

namespace {

// Written beside the final file, then renamed over it: a crash never leaves half an id.
bool writePrivate(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure. The fsync comes before the rename so the final name does
    // not point at data still waiting to reach the disk.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

bool DeviceId::wellFormed(const std::string& id) {
    if (id.size() != kLength) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string DeviceId::generate() {
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < kLength; i += 8) {
        // One 32-bit draw gives eight digits, lowest four bits first, so four draws fill the id.
        unsigned v = rd();
        for (int k = 0; k < 8; ++k, v >>= 4) id += kHex[v & 15];
    }
    return id;
}

DeviceId::DeviceId(const std::string& dataDir) {
    if (dataDir.empty()) {
        id_ = generate();
        return;
    }
    const std::string path = dataDir + "/device_id";
    std::ifstream in(path);
    std::string stored;
    if (in && std::getline(in, stored) && wellFormed(stored)) {
        id_ = stored;
        return;
    }
    // The stream has not failed only if a line was read, so a missing or empty file gets its new
    // id without this warning.
    if (in) Log::warning("device id file was damaged; a new id was made");
    id_ = generate();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!writePrivate(path, id_ + "\n")) Log::warning("cannot keep the device id in " + path + "; it lasts this run only");
}

}  // namespace tv
