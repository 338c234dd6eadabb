// app/CommandLine.h — the options of the tarvolin binary. Unknown options and bad values are
// errors: the caller prints usage and exits 2.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

struct AppOptions {
    bool headless = false;
    int frames = -1;            // run this many frames, then quit (-1: until the window closes)
    std::string scene;          // a scene name from content/scenes, or a .json path
    int level = -1;             // 1..13: start that level directly
    std::string dataDir;
    std::string configFile;
    std::string screenshot;     // PNG of the last frame (needs --frames)
    float fixedDt = -1;         // seconds per frame; headless defaults to 1/60
    std::string recordFile;
    std::string replayFile;
    std::string dumpStateFile;
    std::vector<std::string> watch;
    bool help = false;
    bool version = false;
};

tv::Result<AppOptions> parseCommandLine(int argc, const char* const* argv);
const char* usageText();
const char* versionText();  // "tarvolin <version>\n"
