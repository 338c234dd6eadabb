// tests/shell/ShellWorld.h — the game's scene chain run headless as the app runs it: the real
// build list and scenes, the outside services from content/config.json, a web-link service
// and a reminder service that record what they would start (on a desktop with notifications
// and session timers), a fake wall clock, and a preference store on disk in a fresh data
// folder. restart() ends the run as a quit does (quit delivered, store flushed and closed)
// and starts the next on the same folder.
//   ShellWorld w{"consent"};
//   w.start();                          // the build list's first scene
//   ASSERT_TRUE(w.tap("Canvas/Notice/Card/ContinueButton"));
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/RecordingLauncher.h"
#include "support/HeadlessScene.h"

namespace tv {
class LocalNotifications;
class PrefsStore;
class UiSystem;
struct ServiceConfig;
}  // namespace tv

namespace shelltest {

class ShellWorld {
public:
    explicit ShellWorld(const std::string& tag);
    ~ShellWorld();
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    // Written to the store before the first scene loads (a player who has played before).
    std::function<void(tv::PrefsStore&)> seed;

    // Loads a scene now ("" = the first of the build list), as the app does at start.
    void start(const std::string& scene = "");
    void restart(const std::string& scene = "");

    tvtest::HeadlessScene& s() { return *scene_; }
    tv::Runtime& rt() { return scene_->rt(); }
    tv::PrefsStore& store() { return *store_; }
    tv::LocalNotifications& notes();
    tv::UiSystem& ui();
    const std::string& dataDir() const { return dir_; }
    const tv::ServiceConfig& config();

    std::string activeScene();
    bool active(const std::string& path);
    // An int as the data folder holds it now, read by a second store: what a run killed at
    // this moment (no quit, no last flush) would find at its next start. -1 when absent.
    int onDisk(const std::string& key) const;
    // Through the UI's click path; false when the element is not on screen.
    bool tap(const std::string& path);
    // Frames of 1/60 s until `name` is the active scene; false after `seconds` of game time.
    bool runUntil(const std::string& name, double seconds);

    tvtest::RecordingLauncher launcher;
    int64_t nowMs = 1'700'000'000'000;  // the wall clock the reminders see

private:
    void end();

    std::string dir_;
    std::unique_ptr<tv::PrefsStore> store_;
    std::unique_ptr<tvtest::HeadlessScene> scene_;
};

}  // namespace shelltest
