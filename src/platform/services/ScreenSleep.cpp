/*
 * Records the choice, then turns SDL's screen saver off or on.
 */
#include "platform/services/ScreenSleep.h"

#include <SDL.h>

namespace tv {

void ScreenSleep::setNeverSleep(bool never) {
    never_ = never;
    if (never) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace tv
