// tasks/earthworks/trrigerenter.h — a freeze trigger: logs the name of every entering object;
// for one carrying `Tag` it fires `Middle`, then freezes the machine's rigid body. It never
// releases the machine: whatever `Middle` starts must do that.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Event.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv

class trrigerenter : public tv::Component {
public:
    tv::Event Middle;
    std::string Tag;
    tv::Ref<tv::SceneObject> vehcile;  // the machine's body with its rigid body

    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
};
