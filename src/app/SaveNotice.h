// app/SaveNotice.h — tells the player, once per run and on screen, that progress is not being
// saved: the data folder cannot be written (the store runs in memory only) or the saved data
// belongs to a newer version of the game (read, never written). A small strip at the foot of
// the screen above every canvas but an ad's, kept across scene loads, gone after kSeconds of
// real time. The log line saying why is the store's; this is only for the player's eyes.
#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"

namespace tv {
class PrefsStore;
class Runtime;
class SceneObject;
}  // namespace tv

class SaveNotice : public tv::Subsystem {
public:
    static constexpr float kSeconds = 8.0f;
    static constexpr int kSortOrder = 29000;  // below the ad overlay

    // The text for this store, or "" when its progress is saved.
    static std::string messageFor(const tv::PrefsStore* store);
    // Adds the notice to the running scene when the store needs one; null otherwise.
    static SaveNotice* showIfNeeded(tv::Runtime& runtime, const tv::PrefsStore* store);

    SaveNotice(tv::Runtime& runtime, const std::string& message);
    void preRender(float unscaledDt) override;
    tv::SceneObject* root() const { return root_.get(); }

private:
    tv::Runtime& runtime_;
    tv::Ref<tv::SceneObject> root_;
    float shown_ = 0;  // real seconds
};
