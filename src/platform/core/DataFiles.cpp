/*
 * Writes and renames data files so that each failing system call comes back as an error with its
 * cause. A checked write goes through writeSynced(), either straight to the target or to a
 * temporary file that is then renamed and made durable by syncFolderOf(). Errors built from errno
 * are made before any clean-up call, which could overwrite it.
 */
#include "platform/core/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tv {

namespace fs = std::filesystem;

namespace {

// Looks at a link itself, so a dangling link counts as taken; so does a name whose status cannot
// be read.
bool taken(const std::string& name) {
    std::error_code ec;
    return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
}

Error systemError(const std::string& path, const char* what) {
    return fail(path + ": " + what + ": " + std::strerror(errno));
}

// The whole text into path, synced; the file is created or truncated.
Result<void> writeSynced(const std::string& path, std::string_view bytes, unsigned mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0) return systemError(path, "cannot write");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before anything was written; the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied to give the message a cause.
            if (n == 0) errno = ENOSPC;
            Error e = systemError(path, "cannot write");
            ::close(fd);
            return e;
        }
        done += static_cast<size_t>(n);
    }
    // A device (a pipe, /dev/full) cannot be synced; its writes were checked above.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) {
        Error e = systemError(path, "cannot sync");
        ::close(fd);
        return e;
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return systemError(path, "cannot write");
    return {};
}

Result<void> syncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as "a.json" has an empty parent, which means the working directory.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return systemError(folder, "cannot sync the folder");
    int rc = ::fsync(fd);
    Error e = rc != 0 ? systemError(folder, "cannot sync the folder") : Error{};
    ::close(fd);
    if (rc != 0) return e;
    return {};
}

}  // namespace

Result<void> writeFileChecked(const std::string& path, std::string_view bytes, bool atomic, unsigned mode) {
    if (!atomic) return writeSynced(path, bytes, mode);
    // Sits in the same folder as path, because rename() cannot cross file systems.
    const std::string temp = path + ".tmp";
    if (auto w = writeSynced(temp, bytes, mode); !w) {
        ::unlink(temp.c_str());
        return w;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Error e = systemError(path, "cannot replace");
        ::unlink(temp.c_str());
        return e;
    }
    // The rename is only durable once the folder's entry is on disk too.
    return syncFolderOf(path);
}

Result<std::string> moveAsideDamaged(const std::string& path, std::initializer_list<const char*> siblings) {
    for (int n = 1; n <= 10000; ++n) {
        const std::string dest = path + ".damaged-" + std::to_string(n);
        bool free = !taken(dest);
        // One N must be free for path and all siblings, so the set keeps a common suffix.
        for (const char* s : siblings) free = free && !taken(dest + s);
        if (!free) continue;
        std::error_code ec;
        fs::rename(path, dest, ec);
        if (ec) return fail(ec.message());
        for (const char* s : siblings) {
            if (!taken(path + s)) continue;
            fs::rename(path + s, dest + s, ec);
            // By now path itself already has its new name.
            if (ec) return fail(std::string("moving ") + s + ": " + ec.message());
        }
        return dest;
    }
    return fail("no free name left");
}

Result<void> makePrivateFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when path is a pipe with no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return fail(path + ": " + std::strerror(errno));
    struct stat st {};
    int rc = fstat(fd, &st);
    // Only ever takes bits away: a file the player made read-only stays read-only.
    const mode_t mode = st.st_mode & 07777;
    // 0644 becomes 0600 and 0444 becomes 0400; a file at 0600 or 0400 needs no change.
    if (rc == 0 && S_ISREG(st.st_mode) && (mode & ~mode_t{0600}) != 0) rc = fchmod(fd, mode & 0600);
    const int err = errno;
    ::close(fd);
    if (rc != 0) return fail(path + ": " + std::strerror(err));
    return {};
}

}  // namespace tv
