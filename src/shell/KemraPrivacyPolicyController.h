// shell/KemraPrivacyPolicyController.h — the privacy notice on the first scene. Continue asks
// for the scene at build position 1 (the splash), remembers the agreement as "PolicyAgreed"
// = 1 and hides the notice; once agreed, every later start skips the notice at once. The
// policy button opens the policy page and leaves the notice up; quit ends the game.
// "PolicyAgreed" is flushed at once, so a run that ends without a clean quit does not ask again.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class KemraPrivacyPolicyController : public tv::Component {
public:
    static constexpr const char* kAgreedKey = "PolicyAgreed";

    // The policy page's address: a setting of the services' config ("" without one).
    std::string PrivacyPolicyLink() const;

    void start() override;

    void OnClickContinueButton();
    void OnClickPrivayButton();
    void OnClickQuitButton();

    static void registerType(tv::ReflectionRegistry& reg);
};
