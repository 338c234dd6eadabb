// ads/My_Game_Analytics.h — report hooks kept for a future analytics service: Game_Start
// (called on itself 3 s after start), Level_Up, Level_Failed and Reward. They send nothing.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class My_Game_Analytics : public tv::Component {
public:
    void start() override;

    void Game_Start() {}
    void Level_Up(int Level_Number) {}
    void Level_Failed(int Level_Number) {}
    void Reward() {}

    static void registerType(tv::ReflectionRegistry& reg);
};
