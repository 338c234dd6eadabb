// tasks/earthworks/generictrrigerenter.h — a counting trigger: every entry of an object with
// `Tag` adds to one count shared by all instances (no lock: repeated entries count too). On
// level 7 the level bar jumps to count / `total`; at `total` the count restarts at 0 and
// `completeprocess` fires. Each counted entry fires `Trrigerenter` and starts the
// GameManager's wallbreak sound unless it is already playing.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Event.h"

namespace tv {
class Collider;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class generictrrigerenter : public tv::Component {
public:
    std::string Tag;
    tv::Event Trrigerenter;      // every counted entry
    tv::Event completeprocess;   // the count reached `total`
    int32_t total = 35;
    tv::Ref<GameManager> gm;     // looked up when the component starts
    static int32_t count;        // entries counted by every instance since the last reset

    void start() override;
    void onTriggerEnter(tv::Collider& other) override;

    static void registerType(tv::ReflectionRegistry& reg);
};
