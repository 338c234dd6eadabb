/*
 * Reads a file through POSIX calls into a string under a byte cap, and words sizes for the
 * messages. A regular file is judged by its reported size before any read; the running total is
 * then checked for each chunk, which also covers a file that grows meanwhile. Each exit after a
 * successful open closes the descriptor.
 */
#include "platform/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

// Uses a larger unit only when it divides evenly: 2048 gives "2 KB", 1536 gives "1536 bytes".
std::string byteSizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

Result<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(path + ": cannot open: " + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(path + ": is a folder, not a file");
    }
    const std::string tooBig = path + ": larger than " + byteSizeText(maxBytes) + "; not read";
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooBig);
    }
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close() may change errno, so it is saved for the message.
            int err = errno;
            ::close(fd);
            return fail(path + ": cannot read: " + std::strerror(err));
        }
        if (n == 0) break;
        // A device or pipe has no size to check first: stop once past the cap.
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
