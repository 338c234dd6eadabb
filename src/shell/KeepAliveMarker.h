// shell/KeepAliveMarker.h — keeps its scene object alive across scene loads, once per run: the
// first object that carries it survives every later load (the game's managers), and any later
// one, such as the same object arriving again with a reloaded scene, destroys itself at
// creation. Logs "Dont destroy : " and the object's name either way.
#pragma once
#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class KeepAliveMarker : public tv::Component {
public:
    static bool created;  // one object of the run already survives

    void awake() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
