#include "shell/RegisterShell.h"

#include "shell/BlackScreenHandler.h"
#include "shell/KeepAliveMarker.h"
#include "shell/KemraPrivacyPolicyController.h"
#include "shell/LevelSelection.h"
#include "shell/LoadingScene.h"
#include "shell/MainMenuUI.h"
#include "shell/NotificationTest.h"
#include "shell/SplashScene.h"

void registerShellTypes(tv::ReflectionRegistry& reg) {
    SplashScene::registerType(reg);
    LoadingScene::registerType(reg);
    BlackScreenHandler::registerType(reg);
    KeepAliveMarker::registerType(reg);
    MainMenuUI::registerType(reg);
    LevelSelection::registerType(reg);
    KemraPrivacyPolicyController::registerType(reg);
    NotificationTest::registerType(reg);
}
