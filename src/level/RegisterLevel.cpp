#include "level/RegisterLevel.h"

#include "level/GameManager.h"
#include "level/JobBarLabel.h"
#include "level/LevelManager.h"
#include "level/saveposition.h"
#include "level/updateHand.h"
#include "shell/LevelPickerList.h"

void registerLevelTypes(tv::ReflectionRegistry& reg) {
    LevelManager::registerType(reg);
    LevelPickerList::registerType(reg);
    saveposition::registerType(reg);
    GameManager::registerType(reg);
    updateHand::registerType(reg);
    JobBarLabel::registerType(reg);
}
