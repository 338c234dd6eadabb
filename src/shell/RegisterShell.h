// shell/RegisterShell.h — registers the scene-chain components (splash, loading screen,
// keep-alive marker, main menu, level selection, privacy notice, return reminders) and the
// settings components (SettingControll, SoundOnOff, QualitySetting, SimpleSoundAdjustMent)
// with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerShellTypes(tv::ReflectionRegistry& reg);
