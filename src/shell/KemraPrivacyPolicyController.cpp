/*
 * Shows the privacy notice until the player agrees, then moves on to the splash scene. The stored
 * agreement links the two paths: the continue button writes it, and start reads it on later runs
 * to skip the notice. Both paths hide this object and request the same scene.
 */
#include "shell/KemraPrivacyPolicyController.h"

#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "level/ShellLinks.h"

namespace {
constexpr int kSplashBuildIndex = 1;
}

void KemraPrivacyPolicyController::registerType(tv::ReflectionRegistry& reg) {
    using K = KemraPrivacyPolicyController;
    reg.component<KemraPrivacyPolicyController>("KemraPrivacyPolicyController")
        .op("OnClickContinueButton", &K::OnClickContinueButton)
        .op("OnClickPrivayButton", &K::OnClickPrivayButton)
        .op("OnClickQuitButton", &K::OnClickQuitButton);
}

std::string KemraPrivacyPolicyController::PrivacyPolicyLink() const {
    return shellLinkAddress(runtime(), ShellLink::PrivacyPolicy);
}

// A stored 0 or 2 leaves the notice up, waiting for a button.
void KemraPrivacyPolicyController::start() {
    // Only exactly 1 counts as agreed.
    if (tv::PlayerPrefs::getInt(kAgreedKey) != 1) return;
    object().setActive(false);
    runtime().scenes().loadScene(kSplashBuildIndex);
}

// The load is requested before the agreement is written, so the lines after it must still run in
// this call.
void KemraPrivacyPolicyController::OnClickContinueButton() {
    runtime().scenes().loadScene(kSplashBuildIndex);
    tv::PlayerPrefs::setInt(kAgreedKey, 1);
    // On disk at once: an agreement lost to a crash would ask the player again.
    tv::PlayerPrefs::save();
    object().setActive(false);
}

// Stores nothing, so reading the policy does not count as agreeing.
void KemraPrivacyPolicyController::OnClickPrivayButton() { openShellLink(runtime(), ShellLink::PrivacyPolicy); }

void KemraPrivacyPolicyController::OnClickQuitButton() { runtime().requestQuit(); }
