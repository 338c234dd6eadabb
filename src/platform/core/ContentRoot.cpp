/*
 * Picks the content folder by trying the environment, then the installed folder, and taking the
 * source tree's unchecked as the last resort.
 */
#include "platform/core/ContentRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tv {

namespace fs = std::filesystem;

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::string defaultContentDir(const std::string& installedRelative, const std::string& sourceTree) {
    if (const char* env = std::getenv("TARVOLIN_CONTENT"); env && *env) return env;
    if (!installedRelative.empty()) {
        if (std::string bin = executableDir(); !bin.empty()) {
            // "/opt/g/bin" with "../share/g" becomes "/opt/g/share/g"; the ".." is folded as text,
            // without following links.
            fs::path installed = (fs::path(bin) / installedRelative).lexically_normal();
            std::error_code ec;
            if (fs::is_directory(installed / "scenes", ec)) return installed.string();
        }
    }
    return sourceTree;
}

}  // namespace tv
