/*
 * Turns the argument list into an AppOptions in one pass from left to right, returning at the
 * first error. Options that exclude or need each other are checked after the pass, so their order
 * on the command line does not matter. A local helper fetches values by moving the loop's own
 * index, and numbers go through two parsers that must consume the whole text.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers: "12"
// passes, "12x" and "+12" fail. "12x" still leaves 12 in out, so callers must return on false.
bool parseInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// stof throws when there is no number or it overflows, hence the catch. "0.5s" stops after 3 of 4
// characters and fails; isfinite refuses "inf" and "nan", which stof accepts.
bool parseFloat(std::string_view s, float& out) {
    try {
        size_t used = 0;
        std::string str(s);
        out = std::stof(str, &used);
        return used == str.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* versionText() { return "tarvolin " TARVOLIN_VERSION "\n"; }

const char* usageText() {
    return "usage: tarvolin [options]\n"
           "  --headless            run without window or audio device\n"
           "  --frames N            run N frames, then quit\n"
           "  --scene NAME          start this scene (name in content/scenes, or a .json file)\n"
           "  --level N             start level N (1-13) directly\n"
           "  --data-dir DIR        where saved progress and settings live\n"
           "  --config FILE         settings file (default content/config.json)\n"
           "  --screenshot FILE     write a PNG of the last frame (with --frames)\n"
           "  --fixed-dt S          seconds per frame (deterministic runs)\n"
           "  --record FILE         write each frame's input as JSON lines\n"
           "  --replay FILE         feed a recorded input file instead of the devices\n"
           "  --dump-state FILE     write a JSON snapshot when the run ends\n"
           "  --watch PATH          add an object's world pose to the snapshot (repeatable)\n"
           "  --help                show this text\n"
           "  --version             print the game's version\n"
           "in play: F1 lists every key (W/S drive, A/D steer, one key per arm joint, Esc pauses)\n";
}

tv::Result<AppOptions> parseCommandLine(int argc, const char* const* argv) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Advances i past the value so the loop does not read it as an option. The next argument
        // is taken as it stands, even if it begins with dashes.
        auto value = [&](std::string_view name) -> tv::Result<std::string> {
            if (i + 1 >= argc) return tv::fail(std::string(name) + " needs a value");
            std::string v = argv[++i];
            if (v.empty()) return tv::fail(std::string(name) + " needs a value");
            return v;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after this one is still an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            auto v = value(a);
            if (!v) return v.error();
            if (!parseInt(*v, o.frames) || o.frames < 1) return tv::fail("--frames: expected a positive number, got '" + *v + "'");
        } else if (a == "--level") {
            auto v = value(a);
            if (!v) return v.error();
            if (!parseInt(*v, o.level) || o.level < 1 || o.level > 13)
                return tv::fail("--level: expected a level from 1 to 13, got '" + *v + "'");
        } else if (a == "--fixed-dt") {
            auto v = value(a);
            if (!v) return v.error();
            if (!parseFloat(*v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1)
                return tv::fail("--fixed-dt: expected seconds between 0 and 1, got '" + *v + "'");
        } else if (a == "--scene" || a == "--data-dir" || a == "--config" || a == "--screenshot" || a == "--record" ||
                   a == "--replay" || a == "--dump-state" || a == "--watch") {
            auto v = value(a);
            if (!v) return v.error();
            // A repeated option keeps its last value, except --watch, which collects them. The
            // final else is --watch, so a name added to the condition above needs its own branch
            // here.
            if (a == "--scene") o.scene = *v;
            else if (a == "--data-dir") o.dataDir = *v;
            else if (a == "--config") o.configFile = *v;
            else if (a == "--screenshot") o.screenshot = *v;
            else if (a == "--record") o.recordFile = *v;
            else if (a == "--replay") o.replayFile = *v;
            else if (a == "--dump-state") o.dumpStateFile = *v;
            else o.watch.push_back(*v);
        } else {
            return tv::fail("unknown option '" + std::string(a) + "'");
        }
    }
    // A given --frames is at least 1, so a negative count can only be the default, meaning not
    // given.
    if (!o.screenshot.empty() && o.frames < 0) return tv::fail("--screenshot needs --frames");
    if (!o.recordFile.empty() && !o.replayFile.empty()) return tv::fail("--record and --replay cannot be used together");
    if (o.level > 0 && !o.scene.empty()) return tv::fail("--level and --scene cannot be used together");
    return o;
}
