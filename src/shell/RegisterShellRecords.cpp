/*
 * Registers just the five settings components, a subset of what registerShellTypes() covers, for a
 * registry that does not need the menus and loading screens.
 */
#include "shell/RegisterShellRecords.h"

#include "shell/FullscreenSetting.h"
#include "shell/QualitySetting.h"
#include "shell/SettingControll.h"
#include "shell/SimpleSoundAdjustMent.h"
#include "shell/SoundOnOff.h"

void registerShellRecordTypes(tv::ReflectionRegistry& reg) {
    // SoundOnOff and QualitySetting first: SettingControll refers to them.
    SoundOnOff::registerType(reg);
    QualitySetting::registerType(reg);
    SimpleSoundAdjustMent::registerType(reg);
    SettingControll::registerType(reg);
    FullscreenSetting::registerType(reg);
}
