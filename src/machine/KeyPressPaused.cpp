/*
 * Polls four reflected key codes in each update and makes at most one setTimeScale call, leaving
 * the scale untouched in a frame without a matching press.
 */
#include "machine/KeyPressPaused.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

void KeyPressPaused::registerType(tv::ReflectionRegistry& reg) {
    reg.component<KeyPressPaused>("KeyPressPaused")
        .field("motionSlow0", &KeyPressPaused::motionSlow0)
        .field("motionSlow1", &KeyPressPaused::motionSlow1)
        .field("motionMedium", &KeyPressPaused::motionMedium)
        .field("motionFast", &KeyPressPaused::motionFast);
}

void KeyPressPaused::update() {
    const tv::Input& in = runtime().input();
    tv::Time& time = runtime().time();
    // Two fields with the same code hide the later one: were motionSlow1 also 55, key 55 would
    // pause and never give 0.05.
    if (in.getKeyDown(motionSlow0))
        time.setTimeScale(0);
    else if (in.getKeyDown(motionSlow1))
        time.setTimeScale(0.05f);
    else if (in.getKeyDown(motionMedium))
        time.setTimeScale(0.3f);
    else if (in.getKeyDown(motionFast))
        time.setTimeScale(1);
}
