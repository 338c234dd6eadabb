// shell/SoundOnOff.h — mutes or unmutes the sound source of each listed object (the game's
// sounds on a settings screen). An entry that is missing, or has no sound source, ends the
// pass there: the sources after it keep their state.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}

class SoundOnOff : public tv::Component {
public:
    std::vector<tv::Ref<tv::SceneObject>> obj;  // each carries an AudioSource
    bool value = false;                         // true while the toggle has muted them

    void onIt();
    void offIt();
    void onOff();

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void setMuted(bool muted);
};
