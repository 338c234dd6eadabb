// audio/AudioListener.h — where the player hears from: put it on the camera. Each frame the
// AudioSystem places the listener at the first active, enabled one (its world position, its
// +Z facing). Without any, the listener stays where it last was (the origin at first).
#pragma once
#include "platform/core/Component.h"

namespace tv {

class ReflectionRegistry;

class AudioListener : public Component {
public:
    void awake() override;
    static void registerType(ReflectionRegistry& reg);
};

}  // namespace tv
