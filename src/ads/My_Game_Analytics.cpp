/*
 * Makes the component and its four hooks known to the registry by name; start() schedules one by
 * that same text, so a rename must change the strings together.
 */
#include "ads/My_Game_Analytics.h"

#include "platform/scene/ReflectionRegistry.h"

namespace {
constexpr float kGameStartDelay = 3;  // seconds of game time
}

void My_Game_Analytics::registerType(tv::ReflectionRegistry& reg) {
    reg.component<My_Game_Analytics>("My_Game_Analytics")
        .op("Game_Start", &My_Game_Analytics::Game_Start)
        .op("Level_Up", &My_Game_Analytics::Level_Up)
        .op("Level_Failed", &My_Game_Analytics::Level_Failed)
        .op("Reward", &My_Game_Analytics::Reward)
        .delayedCalls({"Game_Start"});
}

void My_Game_Analytics::start() { invoke("Game_Start", kGameStartDelay); }
