// shell/MainMenuUI.h — the main menu of "MainMenu": play (loads "LoadingScene" for the level
// the progress record already holds; the menu never changes it), help, rating, the
// publisher's other games, and the exit dialog. Every button handler plays the click sound
// first. At start it adds its own click source, un-pauses the game's sound and sets the time
// scale to 1. The store pages are settings of the services' config.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/AssetPath.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
}  // namespace tv

class MainMenuUI : public tv::Component {
public:
    static tv::Ref<MainMenuUI> instance;  // set at creation

    tv::AssetPath BtnClickClip;           // designer-set click sound
    tv::Ref<tv::AudioSource> srcBtnClick;  // made on this object at start
    tv::Ref<tv::SceneObject> MainMenu;    // the main menu panel
    tv::Ref<tv::SceneObject> exit_Panel;  // the exit confirmation

    void awake() override;
    void start() override;

    void PlaySound();
    void btn_Play();
    void btn_help();
    void btn_help_Back();
    void btn_More_Fun();
    void btn_rate_Now();
    void btn_rate_Later();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();

    static void registerType(tv::ReflectionRegistry& reg);
};
