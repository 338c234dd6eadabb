// shell/SimpleSoundAdjustMent.h — makes one sound source follow the stored sound choice when
// it starts: enabled when "Sound" is 1, disabled for any other stored value, left alone when
// the choice was never stored.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
}  // namespace tv

class SimpleSoundAdjustMent : public tv::Component {
public:
    tv::Ref<tv::AudioSource> AS;

    void start() override;

    static void registerType(tv::ReflectionRegistry& reg);
};
