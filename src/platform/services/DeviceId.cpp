#include "platform/services/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/core/BoundedRead.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"

namespace tv {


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
    // An id is one short line: anything longer (or a link to an endless device) is damage.
    std::error_code exists;
    const bool present = std::filesystem::symlink_status(path, exists).type() != std::filesystem::file_type::not_found;
    auto text = readBoundedFile(path, 256);
    if (text) {
        std::string stored = text->substr(0, text->find('\n'));
        if (wellFormed(stored)) {
            id_ = stored;
            return;
        }
    }
    if (present) Log::warning("device id file was damaged; a new id was made");
    id_ = generate();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Beside the final file, then renamed over it: a crash never leaves half an id.
    if (!writeFileChecked(path, id_ + "\n", /*atomic=*/true)) Log::warning("cannot keep the device id in " + path + "; it lasts this run only");
}

}  // namespace tv
