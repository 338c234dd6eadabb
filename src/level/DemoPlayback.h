// level/DemoPlayback.h — "watch how": plays a shipped level demo (LevelDemo) in the running
// game. watch() puts the player's store aside for a scratch one seeded with the level's
// start and reloads the gameplay scene; when it is active the clock restarts as in a fresh
// run and the replay device feeds the demo's frames, each frame at the time step it was
// recorded with (the app's loop asks frameTime()); waits already pending elsewhere keep their
// remaining time. The scratch store carries the player's settings (sound, quality, controls).
// Any touch, click, key or game-controller input of the player that begins after the demo's
// first moment, or the demo's end (and a few seconds more), stops it: through the loading
// screen the player's store comes back untouched (nothing the demo won is kept) and the
// gameplay scene loads again at the player's own start. From the demo's load until that
// return has started, the run's outside services know a demonstration plays: no analytics
// report goes out and no ad shows (the return is no level start).
// Does not draw the banner: WatchDemo shows it while playing() holds.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "level/LevelDemo.h"
#include "platform/core/Subsystem.h"

namespace tv {
class Runtime;
class PrefsStore;
class ReplayDevice;
}  // namespace tv

class DemoPlayback : public tv::Subsystem {
public:
    static constexpr tv::SubsystemSlot kSlot = tv::SubsystemSlot::Game;
    explicit DemoPlayback(tv::Runtime& runtime);
    ~DemoPlayback() override;
    static DemoPlayback& install(tv::Runtime& runtime);  // at set-up

    static DemoPlayback* of(tv::Runtime& runtime);

    // Starts the demo of `level` (content/demos); false, with one log line, when it has none
    // or it is damaged. `scene` is the gameplay scene to reload.
    bool watch(int level, const std::string& scene);
    void stop();
    bool playing() const { return state_ == State::Playing; }
    // From the tap on WATCH until the demo stops: the DEMO banner shows.
    bool starting() const { return state_ == State::Loading || state_ == State::Playing; }
    bool busy() const { return state_ != State::Idle; }

    // The time step the next frame must take while a demo plays.
    std::optional<float> frameTime() const;

    void poll(tv::Input& input) override;
    void sceneActivated() override;

private:
    enum class State { Idle, Loading, Playing, Ending, Returning, Settling };
    static constexpr float kLingerSeconds = 3;              // after the demo's last frame
    // Input in the demo's first moment is the tap on WATCH still going on, not a take-over.
    static constexpr float kDeafSeconds = 0.6f;
    static constexpr float kStickTakeOver = 0.5f;          // a stick this far off rest is the player's
    static constexpr int kSettlingFrames = 2;               // the return's components start
    // The settings screens' keys: a demo plays with the player's sound, quality and controls.
    static constexpr const char* kSettingKeys[] = {"Set", "Sound", "Quality", "QualityChosen", "QualityAuto",
                                                   "Control", "Fullscreen", "Levers", "ControlsLayout"};
    static constexpr const char* kLoadingScene = "LoadingScene";
    void useStore(tv::PrefsStore* store);
    void setDemonstrating(bool on);
    bool playerTouched();
    void copySettings(const tv::PrefsStore* from, tv::PrefsStore& to) const;

    tv::Runtime& rt_;
    State state_ = State::Idle;
    LevelDemo demo_;
    std::unique_ptr<tv::ReplayDevice> replay_;
    std::unique_ptr<tv::PrefsStore> scratch_;
    tv::PrefsStore* playerStore_ = nullptr;
    std::string scene_;
    size_t next_ = 0;      // frames fed so far
    size_t afterEnd_ = 0;  // frames since the last one
    float playedFor_ = 0;  // seconds of the demo so far
    int settled_ = 0;      // frames of the return scene
};
