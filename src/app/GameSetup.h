// app/GameSetup.h — what the game adds to a bare runtime: the engine subsystems for this
// run (window, renderer, audio, physics, UI — or their headless forms), the outside services,
// and the first scene. Kept apart from main() so tests start the game the same way.
#pragma once
#include <string>

#include "app/CommandLine.h"
#include "platform/core/Result.h"

namespace tv {
class PrefsStore;
class Runtime;
}  // namespace tv

tv::Result<void> setUpGame(tv::Runtime& rt, const AppOptions& opts);
// The engine's subsystems (platform/EngineSetup.h) with the game's settings, then the game's
// own (the demo player); the game's test worlds use the same set.
void addGameSubsystems(tv::Runtime& rt);
// The renderer stepped its quality down by itself: stored as the automatic level (the next
// start begins there unless the player picks one in Settings), applied, and said once on screen.
void qualitySteppedDown(tv::Runtime& rt, int level);
// Whether this frame's time may step the quality down: play that says how fast the machine
// is (not a menu, the consent screen, loading, a pause or an ad), while the player has not
// picked a level in Settings.
bool judgesFrameTime(tv::Runtime& rt);
// What to tell the player on screen about this store: its progress is not being saved (the
// data folder cannot be written, or the data is a newer version's), or "" when all is well.
// Also what was recovered when a damaged save was opened.
std::string progressNoticeFor(const tv::PrefsStore* store);
// Shows `message` on the player's notice strip and logs it ("on screen: ...").
void tellPlayer(tv::Runtime& rt, const std::string& message);
// What to tell the player when saving starts failing (with the store's reason) or works again.
std::string saveNoticeFor(bool failing, const std::string& why);
// The scene a run starts with when --scene is not given.
std::string firstSceneName(tv::Runtime& rt, const AppOptions& opts);
// After the last frame: screenshot and the like. Returns the exit code.
int finishGame(tv::Runtime& rt, const AppOptions& opts);
