#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/GameSetup.h"
#include "app/RegisterAll.h"
#include "app/StateDump.h"
#include "platform/core/BoundedRead.h"
#include "level/DemoPlayback.h"
#include "platform/core/Log.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputRecording.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScreenNotice.h"

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset. The last fallback is relative to the
    // working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tarvolin";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tarvolin";
    return ".tarvolin";
}

namespace {

// A --scene given as a file (not a name from content/scenes) is checked before the loader
// reads it whole: a folder, a device or a pipe, or a file past the read cap is one message.
tv::Result<void> checkSceneFile(const std::string& scene) {
    // A bare name such as Gameplay passes unchecked, as does the empty string when no --scene was
    // given; level.json or maps/a is examined.
    if (scene.find('/') == std::string::npos && !scene.ends_with(".json")) return {};
    std::error_code ec;
    // Links are followed, so a link to a folder is refused as a folder.
    auto status = std::filesystem::status(scene, ec);
    if (ec) return {};  // missing: the loader says so
    if (std::filesystem::is_directory(status)) return tv::fail("--scene: " + scene + ": is a folder, not a file");
    if (!std::filesystem::is_regular_file(status)) return tv::fail("--scene: " + scene + ": not a regular file");
    auto size = std::filesystem::file_size(scene, ec);
    if (!ec && size > tv::kMaxReadBytes)
        return tv::fail("--scene: " + scene + ": larger than " + tv::byteSizeText(tv::kMaxReadBytes) + "; not read");
    return {};
}

// Looks at the environment only and opens no connection. A display that is named but unusable is
// dealt with later, when addEngineSubsystems fails to create the window.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// What one run holds from set-up to close, in the order it is made.
struct Run {
    AppOptions opts;
    std::string dataDir;
    std::unique_ptr<tv::Runtime> rt;
    std::unique_ptr<tv::PrefsStore> prefs;
    std::unique_ptr<tv::InputRecorder> recorder;
    std::unique_ptr<tv::ReplayDevice> replay;
};

// The runtime, the store, the recording or replay, the game and the first scene. Returns
// the exit code when the run cannot start.
std::optional<int> setUp(Run& run) {
    AppOptions& opts = run.opts;
    if (!opts.headless && !displayAvailable()) {
        tv::Log::info("no display found: running headless");
        opts.headless = true;
    }
    run.dataDir = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(run.dataDir, ec);

    tv::RuntimeDesc desc;
    desc.headless = opts.headless;
    desc.dataDir = run.dataDir;
    run.rt = std::make_unique<tv::Runtime>(desc);
    tv::Runtime& rt = *run.rt;
    registerAllTypes(rt.registry());
    if (!rt.registry().problems().empty()) {
        for (const std::string& p : rt.registry().problems()) std::fprintf(stderr, "tarvolin: %s\n", p.c_str());
        return 1;
    }

    run.prefs = tv::PrefsStore::open(run.dataDir + "/prefs.db");
    rt.setPrefs(run.prefs.get());
    rt.beginRun();

    if (!opts.recordFile.empty()) {
        auto r = tv::InputRecorder::open(opts.recordFile);
        if (!r) {
            std::fprintf(stderr, "tarvolin: %s\n", r.error().text().c_str());
            return 2;
        }
        run.recorder = std::move(*r);
        rt.setInputRecorder([&recorder = run.recorder](const tv::InputFrame& f) { recorder->write(f); });
    }
    if (!opts.replayFile.empty()) {
        auto r = tv::ReplayDevice::open(opts.replayFile);
        if (!r) {
            std::fprintf(stderr, "tarvolin: %s\n", r.error().text().c_str());
            return 2;
        }
        run.replay = std::move(*r);
        rt.setReplay(run.replay.get());
    }

    tv::catchQuitSignals();  // before the window's SDL, which then leaves both signals to us
    auto setup = setUpGame(rt, opts);
    if (!setup) {
        std::fprintf(stderr, "tarvolin: %s\n", setup.error().text().c_str());
        return 1;
    }

    if (auto b = rt.scenes().loadBuildList(); !b) tv::Log::warning(b.error().text());
    std::string first = opts.scene;
    if (first.empty()) first = firstSceneName(rt, opts);
    if (first.empty()) {
        std::fprintf(stderr, "tarvolin: no scene to start (content/scenes/build.json is empty)\n");
        return 1;
    }
    if (auto c = checkSceneFile(opts.scene); !c) {
        std::fprintf(stderr, "tarvolin: %s\n", c.error().text().c_str());
        return 1;
    }
    if (auto r = rt.scenes().loadSceneNow(first); !r) {
        std::fprintf(stderr, "tarvolin: %s\n", r.error().text().c_str());
        return 1;
    }
    if (std::string notice = progressNoticeFor(run.prefs.get()); !notice.empty()) tellPlayer(rt, notice);
    return std::nullopt;
}

// Frames until --frames, a quit, a failed recording or the end of a replay.
void loop(Run& run) {
    const AppOptions& opts = run.opts;
    tv::Runtime& rt = *run.rt;
    // Headless and replayed runs use a fixed frame time so they repeat exactly.
    const bool fixed = opts.fixedDt > 0 || opts.headless || run.replay;
    const float fixedDt = opts.fixedDt > 0 ? opts.fixedDt : 1.0f / 60.0f;
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; opts.frames < 0 || frame < opts.frames; ++frame) {
        float dt = fixedDt;
        if (!fixed) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (dt > 0.1f) dt = 0.1f;  // a hitch (window drag) is not a leap of game time
        }
        // A level demo replays each frame at the time step it was recorded with.
        if (auto* demo = DemoPlayback::of(rt))
            if (auto demoDt = demo->frameTime()) dt = *demoDt;
        rt.frame(dt);
        if (rt.quitRequested() || tv::quitSignalled()) break;
        if (run.recorder && run.recorder->failed()) break;  // a recording with holes is no recording
        if (opts.headless && opts.frames < 0 && !run.replay) {
            // A headless run without --frames runs until the game quits; do not spin a core.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (run.replay && opts.frames < 0 && run.replay->finished()) break;
    }
}

// The game's own close, the recording, the state dump and the last flush. Returns the exit
// code: the game's, else the first failure here.
int close(Run& run) {
    const AppOptions& opts = run.opts;
    tv::Runtime& rt = *run.rt;
    int code = finishGame(rt, opts);
    if (run.recorder) {
        if (auto closed = run.recorder->close(); !closed) {
            std::fprintf(stderr, "tarvolin: %s\n", closed.error().text().c_str());
            code = code ? code : 1;
        }
    }
    rt.shutdown();
    if (!opts.dumpStateFile.empty()) {
        if (auto w = writeStateDump(rt, opts.watch, opts.dumpStateFile); !w) {
            std::fprintf(stderr, "tarvolin: %s\n", w.error().text().c_str());
            code = code ? code : 1;
        }
    }
    if (run.prefs) run.prefs->flush();
    rt.setPrefs(nullptr);  // the store closes before the runtime: nothing may reach it after
    return code;
}

}  // namespace

int runApp(const AppOptions& options) {
    Run run{.opts = options};
    if (auto failed = setUp(run)) return *failed;
    loop(run);
    return close(run);
}
