// level/LevelManager.h — level activation: when it starts it activates the root object of
// the current level (Levels[level − 1]) and nothing else; the other roots stay as the scene
// holds them. The test switch plays testLevelNum and stores it as the current level.
// Does not place the machine (saveposition) or know what a level's job is.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}

class LevelManager : public tv::Component {
public:
    std::vector<tv::Ref<tv::SceneObject>> Levels;  // index = level − 1; also bounds btn_Next
    bool testLevel = false;
    int testLevelNum = 1;
    int curLevel = 0;  // the level activated at this scene load

    void start() override;

    // Designer-wired: the object at scene path `obj` turns to (180, 0, 0) / (180, −90, 0).
    void angleZero(std::string obj);
    void angleRight(std::string obj);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void setAngle(const std::string& obj, const glm::vec3& eulerDeg, const char* op);
};
