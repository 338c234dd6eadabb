// Preference store: a flush of 8 changed keys to a real file with the real sync (target < 5 ms).
// The file goes to a fresh folder under the system temp dir; set TMPDIR to measure another disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

static void BM_PrefsFlush(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "tv_prefs_bench_XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    {
        auto store = tv::PrefsStore::open(dir + "/prefs.db");
        // A saved game's worth of keys that are not touched each time.
        for (int i = 1; i <= 13; ++i) store->setInt("Level" + std::to_string(i), 1);
        store->flush();
        if (!store->persistent()) state.SkipWithError("store fell back to memory");
        int round = 0;
        for (auto _ : state) {
            ++round;
            store->setInt("level", round);
            store->setInt("levelUnlock", round + 1);
            store->setInt("score", round * 10);
            store->setInt("id", round % 7);
            store->setFloat("px", 0.5f * round);
            store->setFloat("py", 1.0f + round);
            store->setFloat("pz", -0.25f * round);
            store->setString("launch_date", "2024-05-01 " + std::to_string(round));
            store->flush();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsFlush)->Unit(benchmark::kMillisecond)->UseRealTime();
