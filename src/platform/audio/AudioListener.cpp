/*
 * On waking, joins the AudioSystem's list of listeners, from which placeListener picks; without a
 * runtime or an AudioSystem it does nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void AudioListener::registerType(ReflectionRegistry& reg) { reg.component<AudioListener>("AudioListener"); }

void AudioListener::awake() {
    if (!hasRuntime()) return;
    if (AudioSystem* sys = runtime().get<AudioSystem>()) sys->track(*this);
}

}  // namespace tv
