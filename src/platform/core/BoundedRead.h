// core/BoundedRead.h — the one way the game reads a whole file into memory (content files,
// --config, --replay, the data folder's small files), at most a cap. Only a regular file is
// read: a folder, a FIFO or a device is one message naming the file, and opening never waits
// for a writer (a FIFO as keyboard.json must not hang the game at start). A read error or more
// bytes than the cap is one message too: a huge file must not grow memory without bound.
#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Result.h"

namespace tv {

// Plenty for every text file the game reads (the largest scene is a few hundred KB).
constexpr std::size_t kMaxReadBytes = 8u << 20;

// Errors read "<path>: <what>", e.g. "x.json: is a folder, not a file".
Result<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// A readBoundedFile error without its leading "<path>: ", for callers that name the file
// their own way ("cannot open: No such file or directory").
std::string withoutPath(const std::string& error, const std::string& path);
// "8 MB" for kMaxReadBytes; for messages.
std::string byteSizeText(std::size_t bytes);

}  // namespace tv
