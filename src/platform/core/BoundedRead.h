// core/BoundedRead.h — reads a whole file the player or a tool names (--config, --replay,
// the data folder's small files) into memory, at most a cap. A folder, a read error or more
// bytes than the cap is one message naming the file: an endless device or a huge file must
// not grow memory without bound. Reads devices and pipes too, up to the cap.
#pragma once
#include <cstddef>
#include <string>

#include "platform/core/Result.h"

namespace tv {

// Plenty for every text file the game reads (the largest scene is a few hundred KB).
constexpr std::size_t kMaxReadBytes = 8u << 20;

// Errors read "<path>: <what>", e.g. "x.json: is a folder, not a file".
Result<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
// "8 MB" for kMaxReadBytes; for messages.
std::string byteSizeText(std::size_t bytes);

}  // namespace tv
