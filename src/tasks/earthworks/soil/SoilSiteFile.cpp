/*
 * Stores a payload behind a header that lets the reader tell a whole file from a damaged one.
 * Writing goes to a temporary file that is synced and then renamed over the old one, so a failure
 * before the rename leaves the previous save in place. Reading checks mark, size and checksum in
 * that order, and a file that fails is renamed aside, not overwritten by the next save.
 */
#include "tasks/earthworks/soil/SoilSiteFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/BoundedRead.h"
#include "platform/core/Log.h"

namespace soil {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'T', 'V', 'S', 'I', 'T', 'E', '0', '1'};
// 24 bytes: the mark, the payload size, then the checksum. `writeSiteFile` and `readSiteFile` both
// rely on this order.
constexpr size_t kHeader = sizeof kMagic + 2 * sizeof(uint64_t);

uint64_t fnv1a(const char* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        // Without the unsigned cast, bytes above 127 could be sign-extended and change the high
        // bits of the sum.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Reads `errno`, so it has to run before another system call can change it.
tv::Error systemError(const std::string& what) { return tv::fail(what + ": " + std::strerror(errno)); }

tv::Result<void> writeSynced(const std::string& path, const std::string& bytes) {
    // Truncation discards what an interrupted save left under this name; a new file is readable
    // and writable by its owner only.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return systemError(path + ": cannot write");
    size_t done = 0;
    while (done < bytes.size()) {
        // `write` may take only part of the data, so the loop continues from `done`. An
        // interrupted call is retried, and a return of 0 counts as failure so the loop cannot
        // spin.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Built before `close`, which may overwrite `errno`.
            tv::Error e = systemError(path + ": cannot write");
            ::close(fd);
            return e;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    tv::Error e = synced ? tv::Error{} : systemError(path + ": cannot sync");
    ::close(fd);
    if (!synced) return e;
    return {};
}

}  // namespace

tv::Result<void> writeSiteFile(const std::string& path, const std::string& payload) {
    std::string bytes(kMagic, sizeof kMagic);
    const uint64_t size = payload.size(), sum = fnv1a(payload.data(), payload.size());
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    bytes += payload;
    // Beside the target, so the rename stays within one file system and swaps the file in one
    // step.
    const std::string temp = path + ".tmp";
    if (auto w = writeSynced(temp, bytes); !w) return w;
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) return tv::fail(path + ": cannot replace: " + ec.message());
    // The rename is durable only once the folder's entry is on disk too.
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current folder. A failure
    // from here on is reported although the new file is already in place.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return systemError(folder + ": cannot sync the folder");
    const bool ok = ::fsync(fd) == 0;
    tv::Error e = ok ? tv::Error{} : systemError(folder + ": cannot sync the folder");
    ::close(fd);
    if (!ok) return e;
    return {};
}

std::string moveSiteFileAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string dest = path + ".damaged-" + std::to_string(n);
        // Takes the first free number, so earlier damaged files are kept: with 1 and 2 present,
        // this one becomes 3.
        if (fs::exists(dest, ec)) continue;
        fs::rename(path, dest, ec);
        std::string line = path + ": " + why + "; " +
                           (ec ? "could not move it aside (" + ec.message() + ")" : "moved to " + dest) +
                           "; the site starts fresh";
        tv::Log::error(line);
        return line;
    }
    // Reached only when all 999 names are taken; the file then stays where it is.
    std::string line = path + ": " + why + "; the site starts fresh";
    tv::Log::error(line);
    return line;
}

SiteFileResult readSiteFile(const std::string& path) {
    std::error_code ec;
    // A missing file is not damage: nothing is logged or moved.
    if (!fs::exists(path, ec)) return {};
    auto text = tv::readBoundedFile(path, kMaxSiteFileBytes);
    std::string why;
    if (!text) {
        why = text.error().text();
    } else if (text->size() < kHeader || std::memcmp(text->data(), kMagic, sizeof kMagic) != 0) {
        why = "not a free-dig site file";
    } else {
        uint64_t size, sum;
        std::memcpy(&size, text->data() + sizeof kMagic, sizeof size);
        std::memcpy(&sum, text->data() + sizeof kMagic + sizeof size, sizeof sum);
        // The length test above keeps this subtraction from wrapping, and equality here keeps the
        // checksum within the buffer. A 124-byte file must state a size of 100.
        if (size != text->size() - kHeader) {
            why = "cut short or padded (" + std::to_string(text->size() - kHeader) + " of " + std::to_string(size) +
                  " bytes)";
        } else if (fnv1a(text->data() + kHeader, size) != sum) {
            why = "its contents do not match their checksum";
        } else {
            return {SiteFileRead::Read, text->substr(kHeader), {}};
        }
    }
    return {SiteFileRead::Damaged, {}, moveSiteFileAside(path, why)};
}

}  // namespace soil
