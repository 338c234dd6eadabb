/*
 * Runs the main menu's buttons: each handler plays the click, then switches a panel, opens a store
 * page, loads a scene or requests a quit. awake publishes the shared instance, and start creates
 * the audio source that PlaySound depends on. Panels are reached through a helper that tolerates
 * unset references.
 */
#include "shell/MainMenuUI.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "level/ShellLinks.h"

tv::Ref<MainMenuUI> MainMenuUI::instance;

namespace {

void show(const tv::Ref<tv::SceneObject>& panel, bool on) {
    if (panel) panel->setActive(on);
}

}  // namespace

void MainMenuUI::registerType(tv::ReflectionRegistry& reg) {
    // A static reference would otherwise carry over from one run to the next.
    reg.perRun([] { instance.reset(); });  // shared manager
    using M = MainMenuUI;
    reg.component<MainMenuUI>("MainMenuUI")
        .field("BtnClickClip", &M::BtnClickClip)
        .field("MainMenu", &M::MainMenu)
        .field("exit_Panel", &M::exit_Panel)
        .op("PlaySound", &M::PlaySound)
        .op("btn_Play", &M::btn_Play)
        .op("btn_help", &M::btn_help)
        .op("btn_help_Back", &M::btn_help_Back)
        .op("btn_More_Fun", &M::btn_More_Fun)
        .op("btn_rate_Now", &M::btn_rate_Now)
        .op("btn_rate_Later", &M::btn_rate_Later)
        .op("btn_Exit", &M::btn_Exit)
        .op("btn_Exit_Yes", &M::btn_Exit_Yes)
        .op("btn_Exit_No", &M::btn_Exit_No);
}

void MainMenuUI::awake() { instance = this; }

void MainMenuUI::start() {
    auto& source = object().addComponent<tv::AudioSource>();
    // Keeps the new source silent until a button asks for it.
    source.playOnAwake = false;
    srcBtnClick = &source;
    // Clears a pause left by an earlier scene; a run without an audio system skips this.
    if (auto* audio = runtime().get<tv::AudioSystem>()) audio->setPaused(false);
    runtime().time().setTimeScale(1);
}

void MainMenuUI::PlaySound() {
    // Before start has made the source, or once it is gone, a click is silent and the handler
    // still does its work.
    if (!srcBtnClick) return;
    // Assigned at every click, so a changed BtnClickClip is heard from the next press.
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->play();
}

void MainMenuUI::btn_Play() {
    PlaySound();
    runtime().scenes().loadScene("LoadingScene");
}

// Only hides the main panel; btn_help_Back brings it back.
void MainMenuUI::btn_help() {
    PlaySound();
    show(MainMenu, false);
}

void MainMenuUI::btn_help_Back() {
    PlaySound();
    show(MainMenu, true);
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    openShellLink(runtime(), ShellLink::PublisherStore);
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    openShellLink(runtime(), ShellLink::GameStore);
}

// Stores no answer, just returns to the main panel.
void MainMenuUI::btn_rate_Later() {
    PlaySound();
    show(MainMenu, true);
}

// Leaves MainMenu as it is and only raises the dialog.
void MainMenuUI::btn_Exit() {
    PlaySound();
    show(exit_Panel, true);
}

void MainMenuUI::btn_Exit_Yes() {
    PlaySound();
    runtime().requestQuit();
}

// Shows the main panel explicitly, so the player lands there even if it was hidden when the dialog
// opened.
void MainMenuUI::btn_Exit_No() {
    PlaySound();
    show(exit_Panel, false);
    show(MainMenu, true);
}
