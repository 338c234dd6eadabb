// The preference store's open: any bytes as prefs.db open to a store (a damaged file is
// moved aside, bad rows dropped) that then reads, writes and reopens with what it flushed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        // Memory-backed where there is one: every open and flush syncs, and a disk would
        // spend the run waiting for it.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tarvolin_prefs_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (tv::Log::setEcho(false), true);
    (void)quiet;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove_all(entry.path(), ec);
    const std::string path = folder() + "/prefs.db";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        auto store = tv::PrefsStore::open(path);
        for (const std::string& key : store->keys()) {
            (void)store->getInt(key);
            (void)store->getFloat(key);
            (void)store->getString(key);
        }
        (void)store->toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        store->setInt("level", 4);
        store->flush();
        if (store->persistent() && store->getInt("level") != 4) std::abort();
    }
    auto reopened = tv::PrefsStore::open(path);
    if (reopened->persistent() && reopened->getInt("level") != 4) std::abort();  // a flushed value is kept
    tv::Log::clear();
    return 0;
}
