/*
 * Turns the stored level number into one active level root when the scene starts. start() takes
 * the number from the progress record or from the test fields, pulls it into the range of Levels,
 * writes a corrected number back and only then indexes the list. The two angle operations stand
 * apart from that path and share setAngle, which looks its object up by scene path at the time of
 * the call.
 */
#include "level/LevelManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/scene/ReflectionRegistry.h"
#include "level/Preferences.h"

void LevelManager::registerType(tv::ReflectionRegistry& reg) {
    reg.component<LevelManager>("LevelManager")
        .field("Levels", &LevelManager::Levels)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum)
        .field("curLevel", &LevelManager::curLevel)
        .op("angleZero", &LevelManager::angleZero)
        .op("angleRight", &LevelManager::angleRight);
}

void LevelManager::start() {
    Preferences& record = Preferences::Instance();
    tv::Log::info("level " + std::to_string(record.Level()));
    // The test number goes into the record as well, so with a store it stays the level to play
    // after the switch is turned off.
    if (testLevel) {
        curLevel = testLevelNum;
        record.Level(testLevelNum);
    } else {
        curLevel = record.Level();
    }
    const int count = static_cast<int>(Levels.size());
    if (count > 0 && (curLevel < 1 || curLevel > count)) {
        // A damaged or foreign record: play the nearest real level rather than an empty site,
        // and keep the record in step so completion and the picker agree.
        const int nearest = curLevel < 1 ? 1 : count;
        tv::Log::warning(object().path() + " LevelManager: stored level " + std::to_string(curLevel) + " is outside 1-" +
                         std::to_string(count) + "; playing level " + std::to_string(nearest));
        curLevel = nearest;
        record.Level(nearest);
    }
    // The state entry captures a copy, so it neither refers to this component nor follows a later
    // change of curLevel.
    const int played = curLevel;
    runtime().addStateEntry("level", [played] { return nlohmann::json(played); });
    // A list without roots (a test scene) has nothing to activate: say so once.
    if (curLevel < 1 || curLevel > count) {
        tv::Log::error(object().path() + " LevelManager: no level root for level " + std::to_string(curLevel) +
                       " (Levels has " + std::to_string(Levels.size()) + ")");
        return;
    }
    // Level 1 is index 0; the range check above keeps the subtraction from going below zero. An
    // empty reference is skipped without a log line.
    if (tv::SceneObject* root = Levels[static_cast<size_t>(curLevel - 1)].get()) root->setActive(true);
}

void LevelManager::angleZero(std::string obj) { setAngle(obj, {180.0f, 0.0f, 0.0f}, "angleZero"); }

void LevelManager::angleRight(std::string obj) { setAngle(obj, {180.0f, -90.0f, 0.0f}, "angleRight"); }

void LevelManager::setAngle(const std::string& obj, const glm::vec3& eulerDeg, const char* op) {
    tv::SceneObject* target = runtime().scene().find(obj);
    if (!target) {
        tv::Log::error(object().path() + " LevelManager." + op + ": no object '" + obj + "'");
        return;
    }
    target->transform().setLocalEulerAngles(eulerDeg);
}
