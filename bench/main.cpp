// The benchmarks' main: their worlds are the game's, as in the game's tests.
#include <benchmark/benchmark.h>

#include "app/GameSetup.h"
#include "app/RegisterAll.h"
#include "support/HeadlessScene.h"

int main(int argc, char** argv) {
    tvtest::HeadlessScene::setDefaults(registerAllTypes, addGameSubsystems);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
