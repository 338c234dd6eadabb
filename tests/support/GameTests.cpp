// The game's test binary: every world gets the game's types and subsystems unless a test
// names its own (the engine's tests are a binary of their own, linked to the engine only).
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "app/RegisterAll.h"
#include "support/HeadlessScene.h"

int main(int argc, char** argv) {
    tvtest::HeadlessScene::setDefaults(registerAllTypes, addGameSubsystems);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
