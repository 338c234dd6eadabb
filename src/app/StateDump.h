// app/StateDump.h — the JSON snapshot --dump-state writes when a run ends: scene, frame, game
// time, every preference, the watched objects' world poses, the game's own entries (level,
// progress bar) and the last log lines. Same inputs, same bytes.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace tv {
class Runtime;
}

nlohmann::json buildStateDump(tv::Runtime& rt, const std::vector<std::string>& watch);
tv::Result<void> writeStateDump(tv::Runtime& rt, const std::vector<std::string>& watch, const std::string& path);
