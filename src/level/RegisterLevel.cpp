/*
 * Gathers the registration of the level components in one call, in which each class describes
 * itself to the registry passed in. A component added here needs its header included above and a
 * static registerType of its own.
 */
#include "level/RegisterLevel.h"

#include "level/BlackScreenHandler.h"
#include "level/ControlSetChooser.h"
#include "level/FirstRunHint.h"
#include "level/FirstRunTutorial.h"
#include "level/GameManager.h"
#include "level/JobBarLabel.h"
#include "level/LevelManager.h"
#include "level/saveposition.h"
#include "level/updateHand.h"
#include "level/LevelPickerList.h"
#include "level/WatchDemo.h"
#include "platform/scene/ReflectionRegistry.h"

void registerLevelTypes(tv::ReflectionRegistry& reg) {
    LevelManager::registerType(reg);
    LevelPickerList::registerType(reg);
    saveposition::registerType(reg);
    GameManager::registerType(reg);
    updateHand::registerType(reg);
    FirstRunHint::registerType(reg);
    FirstRunTutorial::registerType(reg);
    BlackScreenHandler::registerType(reg);
    ControlSetChooser::registerType(reg);
    WatchDemo::registerType(reg);
    JobBarLabel::registerType(reg);
}
