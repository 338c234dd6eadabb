/*
 * Passes one registry through the registration function of each module in turn, the platform's
 * first and then the game's; nothing is kept here, so a new module needs its own call.
 */
#include "app/RegisterAll.h"

#include "ads/RegisterAds.h"
#include "level/RegisterLevel.h"
#include "machine/RegisterMachine.h"
#include "platform/RegisterPlatform.h"
#include "shell/RegisterShell.h"
#include "tasks/earthworks/RegisterEarthworks.h"
#include "tasks/special/RegisterSpecial.h"

void registerAllTypes(tv::ReflectionRegistry& reg) {
    tv::registerPlatformTypes(reg);
    registerMachineTypes(reg);
    registerAdsTypes(reg);
    registerLevelTypes(reg);
    registerShellTypes(reg);
    registerEarthworksTypes(reg);
    registerSpecialTypes(reg);
}
