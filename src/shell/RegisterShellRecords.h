// shell/RegisterShellRecords.h — registers the settings components (SettingControll,
// SoundOnOff, QualitySetting, SimpleSoundAdjustMent) with the reflection registry. The
// progress record is a plain class and needs no registration.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerShellRecordTypes(tv::ReflectionRegistry& reg);
