// core/QuitSignals.h — SIGTERM and SIGINT as a request to quit: the frame loop sees it and
// ends the run through its shutdown path (the store flushed, exit code 0), as a window's
// close button does. Without it a headless run (a bot, a test, a service manager's stop)
// died at the signal with its last changes unsaved. Installed once, before SDL starts (SDL
// then leaves the two signals to us).
#pragma once

namespace tv {

void catchQuitSignals();
bool quitSignalled();

}  // namespace tv
