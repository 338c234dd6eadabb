// tasks/earthworks/soil/SoilSiteFile.h — the free-dig site's file in the data folder. A
// header (magic, length, FNV-1a of the payload) guards the bytes; a write goes to a synced
// temporary that replaces the file by rename, so a kill mid-write leaves the old site whole.
// A file that fails its checks is moved aside to "<path>.damaged-<N>" (an older damaged copy
// is never overwritten) with one log line, and the site starts fresh, as the store does.
#pragma once
#include <string>

#include "platform/core/Result.h"

namespace soil {

enum class SiteFileRead { Missing, Read, Damaged };

struct SiteFileResult {
    SiteFileRead outcome = SiteFileRead::Missing;
    std::string payload;   // when Read
    std::string message;   // when Damaged: what was wrong and where it went
};

// At most this many bytes are read: a 161-node site is about 230 KB.
constexpr size_t kMaxSiteFileBytes = 16u << 20;

tv::Result<void> writeSiteFile(const std::string& path, const std::string& payload);
SiteFileResult readSiteFile(const std::string& path);
// Moves a file the reader accepted but the site could not use (another grid size) aside.
std::string moveSiteFileAside(const std::string& path, const std::string& why);

}  // namespace soil
