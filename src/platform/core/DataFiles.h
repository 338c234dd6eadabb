// core/DataFiles.h — small rules every file of the player's data folder follows: each is
// readable by the player alone (0600), and a damaged one is kept under a name of its own
// ("<name>.damaged-<N>", never over an earlier copy) for a look later. Knows no file format.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace tv {

// Renames path, and each "<path><sibling>" that exists, to the first "<path>.damaged-<N>"
// whose names are all free. Returns the new name of path; an error says what did not move.
Result<std::string> moveAsideDamaged(const std::string& path, std::initializer_list<const char*> siblings = {});

// Creates an empty file at path with mode 0600 when there is none; takes the group's and
// others' bits off an existing regular file (never adds the player's). Links are not followed.
Result<void> makePrivateFile(const std::string& path);

// Writes `bytes` to path whole, each write checked (a full disk is an error, never a short
// file reported as written) and synced before it returns. `atomic`: into "<path>.tmp" first,
// renamed over path and the folder synced, so a crash leaves the old file or the new one.
// A new file gets `mode`; errors read "<path>: cannot write: <why>".
Result<void> writeFileChecked(const std::string& path, std::string_view bytes, bool atomic, unsigned mode = 0600);

}  // namespace tv
