/*
 * Turns a quit signal into a flag that normal code polls, since a handler may do very little
 * itself.
 */
#include "platform/core/QuitSignals.h"

#include <csignal>

namespace tv {

namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void onQuitSignal(int) { signalled = 1; }

}  // namespace

void catchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls such as read() resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quitSignalled() { return signalled != 0; }

}  // namespace tv
