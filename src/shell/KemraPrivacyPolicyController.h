// shell/KemraPrivacyPolicyController.h — the privacy notice on the first scene. Continue asks
// for the scene at build position 1 (the splash), remembers the agreement as "PolicyAgreed"
// = 1 and hides the notice; once agreed, every later start skips the notice at once. The
// policy button opens the policy page and leaves the notice up; quit ends the game.
// "PolicyAgreed" is not flushed here: the store's next flush (the app flushes on exit, and
// every save of the progress record flushes) carries it to disk.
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
