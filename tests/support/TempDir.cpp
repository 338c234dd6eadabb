/*
 * Makes uniquely named temporary folders and loads the repository's service config, throwing if it
 * cannot be read.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "support/HeadlessScene.h"

namespace tvtest {

// The caller owns the folder: nothing here removes it unless a TempDir holds it. Each call gives a
// new folder, even for a repeated tag.
std::string freshDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvolin-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

tv::ServiceConfig repoConfig() {
    auto cfg = tv::loadServiceConfig(repoPath("content/config.json"));
    if (!cfg) throw std::runtime_error(cfg.error().text());
    return *cfg;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace tvtest
