/*
 * Reads a whole regular file into a string under a byte cap, and words the errors for it. The file
 * is opened first and then examined through its descriptor, so the type and size checks apply to
 * the very file that is read. Each way out after the open closes the descriptor.
 */
#include "platform/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

std::string byteSizeText(std::size_t bytes) {
    // Only exact multiples get the larger unit, so the text never rounds: 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string withoutPath(const std::string& error, const std::string& path) {
    const std::string prefix = path + ": ";
    // rfind from position 0 can match only at the start, so a path that appears later in the
    // message stays.
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

Result<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer, forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(path + ": cannot open: " + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // close() may overwrite errno, so it is saved first.
        int err = errno;
        ::close(fd);
        return fail(path + ": cannot read: " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": not a regular file"));
    }
    const std::string tooBig = path + ": larger than " + byteSizeText(maxBytes) + "; not read";
    // Refuses an oversized file before reading any of it; exactly maxBytes is allowed.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooBig);
    }
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return fail(path + ": cannot read: " + std::strerror(err));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the cap too.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(tooBig);
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace tv
