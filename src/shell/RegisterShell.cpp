/*
 * Hands one registry to the static registerType of each shell component, one call per class. What
 * gets registered is decided in those functions: SettingControll's, for example, adds its fields,
 * its operations and the per-run reset of its class-wide choices. A class added to this list needs
 * its include as well as its call.
 */
#include "shell/RegisterShell.h"

#include "shell/FullscreenSetting.h"
#include "shell/FreeDigEntry.h"
#include "shell/KeepAliveMarker.h"
#include "shell/KemraPrivacyPolicyController.h"
#include "shell/LevelSelection.h"
#include "shell/LoadingScene.h"
#include "shell/MainMenuUI.h"
#include "shell/NotificationTest.h"
#include "shell/QualitySetting.h"
#include "shell/SettingControll.h"
#include "shell/SimpleSoundAdjustMent.h"
#include "shell/SoundOnOff.h"
#include "shell/SplashScene.h"

void registerShellTypes(tv::ReflectionRegistry& reg) {
    SoundOnOff::registerType(reg);
    QualitySetting::registerType(reg);
    SimpleSoundAdjustMent::registerType(reg);
    SettingControll::registerType(reg);
    FullscreenSetting::registerType(reg);
    SplashScene::registerType(reg);
    LoadingScene::registerType(reg);
    KeepAliveMarker::registerType(reg);
    FreeDigEntry::registerType(reg);
    MainMenuUI::registerType(reg);
    LevelSelection::registerType(reg);
    KemraPrivacyPolicyController::registerType(reg);
    NotificationTest::registerType(reg);
}
